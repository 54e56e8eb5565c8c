#!/usr/bin/env bash
# The real program on a Wayland desktop: a headless Weston with XWayland. The
# program must choose XWayland by itself (its windows are placed at given
# pixels, which Wayland clients cannot do), show its main window there, and
# write its settings when that window is closed.
#
#   tests/wayland_session.sh <path of vorn>
#
# Exits 77 (skipped) when weston or Xwayland is not installed.
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
WINDOW_TIMEOUT=20
EXIT_TIMEOUT=15

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "wayland_session: $*"; }

xsession_program wayland_session "$@"
for tool in weston Xwayland xdotool xwininfo xprop /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "SKIP: $tool is missing (run scripts/setup.sh)"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
  say "SKIP: python3-xlib is missing (run scripts/setup.sh)"
  exit 77
fi

TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-wayland.XXXXXX")
WESTON_PID=
VORN_PID=
cleanup() {
  if [ -n "$VORN_PID" ]; then
    kill -KILL "$VORN_PID" 2>/dev/null || true
    wait "$VORN_PID" 2>/dev/null || true
  fi
  _xs_kill_tree "$WESTON_PID"
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "wayland_session: FAIL: $*" >&2
  for log in weston vorn; do
    if [ -s "$TMP/$log.log" ]; then
      echo "--- $log output ---" >&2
      tail -n 30 "$TMP/$log.log" >&2
    fi
  done
  exit 1
}

mkdir -p "$TMP/home" "$TMP/work"
export HOME=$TMP/home
xsession_private_user "$TMP"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

SOCKET=vorn-wayland-$$
weston --backend=headless-backend.so --xwayland --socket="$SOCKET" --idle-time=0 \
  --log="$TMP/weston.log" </dev/null >/dev/null 2>&1 &
WESTON_PID=$!

# Weston names the X display its XWayland listens on once it is ready.
display=
for ((i = 0; i < 200; i++)); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$TMP/weston.log" 2>/dev/null |
    head -n1) || true  # no log yet
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break
  kill -0 "$WESTON_PID" 2>/dev/null || fail "weston ended at start"
  sleep 0.05
done
[ -n "$display" ] || fail "weston announced no XWayland display within 10 s"
export WAYLAND_DISPLAY=$SOCKET DISPLAY=$display XDG_SESSION_TYPE=wayland
say "weston on $WAYLAND_DISPLAY, XWayland on $DISPLAY"

cd "$TMP/work"
"$VORN" >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!

# The window is on the X side: the program went through XWayland.
if ! WID=$(xsession_find_window "$TITLE" "$WINDOW_TIMEOUT"); then
  kill -0 "$VORN_PID" 2>/dev/null || fail "the program ended without showing its main window"
  fail "no window titled '$TITLE' on XWayland's display within $WINDOW_TIMEOUT s"
fi
info=$(xwininfo -id "$WID") || fail "xwininfo cannot read window $WID"
grep -q 'Map State: IsViewable' <<<"$info" || fail "the main window is not viewable"
# The desktop ties the window to its menu entry (icon, name) by this class,
# the entry's StartupWMClass.
class=$(xprop -id "$WID" WM_CLASS 2>/dev/null) || fail "xprop cannot read window $WID"
grep -q '"vorn"' <<<"$class" || fail "the main window's class is not vorn: $class"
say "main window $WID on XWayland: $(awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}' <<<"$info")"

# A desktop's close button: WM_DELETE_WINDOW sent to the window.
/usr/bin/python3 - "$WID" <<'PY' || fail "could not ask the window to close"
import sys
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
win = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
ev = event.ClientMessage(window=win, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
win.send_event(ev, event_mask=X.NoEventMask)
d.flush()
PY
status=0
xsession_wait_exit "$VORN_PID" "$EXIT_TIMEOUT" || status=$?
VORN_PID=
[ "$status" != 124 ] || fail "the program was still running $EXIT_TIMEOUT s after the close"
[ "$status" = 0 ] || fail "the program exited with status $status after the close"

INI=$XDG_CONFIG_HOME/!Tessal.ini
[ -f "$INI" ] || fail "no settings file '$INI' after the close"
tr -d '\r' <"$INI" | grep -qx '\[Vorn\]' || fail "the settings file has no [Vorn] section"
say "closed, exit status 0, settings written"
say "PASS"
