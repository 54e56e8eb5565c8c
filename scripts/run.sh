#!/usr/bin/env bash
# Installs what is missing, builds vorn (build/vorn) and starts it in the
# current folder, where it keeps its data file Vorn.dat.
#
# On a machine without a display (neither DISPLAY nor WAYLAND_DISPLAY set) it
# starts the program on a virtual X display with a window manager, saves a
# screenshot of the main window to ./vorn-screenshot.png (VORN_SCREENSHOT
# overrides) and closes the window as a user would, so that the program writes
# its settings and data before it exits.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
WORKDIR=$PWD
TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" vorn
VORN=$BUILD_DIR/vorn

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$WORKDIR"
  exec "$VORN"
fi

# No display: a virtual one, a screenshot, and a close through the window manager.
SHOT=${VORN_SCREENSHOT:-$WORKDIR/vorn-screenshot.png}
case $SHOT in /*) ;; *) SHOT=$WORKDIR/$SHOT ;; esac

# shellcheck source=xsession.sh
source "$ROOT/scripts/xsession.sh"
VORN_PID=
RUNTIME_DIR=
# shellcheck disable=SC2317  # reached through the EXIT trap
cleanup() {
  if [ -n "$VORN_PID" ]; then
    kill -KILL "$VORN_PID" 2>/dev/null || true
    wait "$VORN_PID" 2>/dev/null || true
  fi
  xsession_stop
  if [ -n "$RUNTIME_DIR" ]; then rm -rf "$RUNTIME_DIR"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

xsession_start
# The virtual session's own runtime folder (private, as a desktop's is); Qt
# warns without one.
RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vorn-runtime.XXXXXX")
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR=$RUNTIME_DIR
echo "run: no display; running vorn on the virtual display $DISPLAY"
cd "$WORKDIR"
"$VORN" </dev/null &
VORN_PID=$!

if ! WID=$(xsession_find_window "$TITLE" 30); then
  echo "run: the main window did not appear within 30 s" >&2
  exit 1
fi
# Let the first ticks of the clock land before the picture is taken.
sleep 1.5
import -window "$WID" "$SHOT"
echo "run: screenshot of the main window: $SHOT"

wmctrl -i -c "$WID"
status=0
xsession_wait_exit "$VORN_PID" 15 || status=$?
VORN_PID=
if [ "$status" = 124 ]; then
  echo "run: vorn did not exit within 15 s of closing its window" >&2
  exit 1
fi
echo "run: vorn closed (exit status $status)"
exit "$status"
