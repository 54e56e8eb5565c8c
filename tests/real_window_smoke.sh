#!/usr/bin/env bash
# The real program in a real X window under a window manager: it starts in an
# empty folder, shows its main window (to the eye and to a screen reader), and
# when the window manager closes that window it writes its settings and exits 0.
#
#   tests/real_window_smoke.sh <path of vorn>
#
# Runs on a private Xvfb display of its own, whatever DISPLAY says. On failure a
# screenshot and the program's output are left in the current folder as
# real_window_smoke-fail.png and real_window_smoke-fail.log.
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
WINDOW_TIMEOUT=20   # seconds for the main window to appear (first start builds font caches)
EXIT_TIMEOUT=15     # seconds for the program to end after the close

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "real_window_smoke: $*"; }

xsession_program real_window_smoke "$@"
xsession_test_begin real_window_smoke
SHOT=$TMP/shot.png

# A fresh user: settings, runtime files and caches all inside $TMP.
mkdir -p "$TMP/home" "$TMP/work"
export HOME=$TMP/home
xsession_private_user "$TMP"

ATSPI=0
if /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  ATSPI=1
fi

if [ "$ATSPI" = 1 ]; then
  xsession_start --atspi || fail "could not start Xvfb, D-Bus and openbox"
else
  xsession_start || fail "could not start Xvfb and openbox"
fi
say "display $DISPLAY"

cd "$TMP/work"
"$VORN" >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!

if ! WID=$(xsession_find_window "$TITLE" "$WINDOW_TIMEOUT"); then
  if ! kill -0 "$VORN_PID" 2>/dev/null; then
    status=0
    wait "$VORN_PID" || status=$?
    VORN_PID=
    fail "the program ended (status $status) without showing its main window"
  fi
  fail "no visible window titled '$TITLE' within $WINDOW_TIMEOUT s"
fi
say "main window $WID"

info=$(xwininfo -id "$WID") || fail "xwininfo cannot read window $WID"
grep -q 'Map State: IsViewable' <<<"$info" || fail "the main window is not viewable"
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
if [ "${width:-0}" -lt 100 ] || [ "${height:-0}" -lt 50 ]; then
  fail "the main window is only ${width}x${height}"
fi

# Something has been drawn: a window still blank after 5 s shows one colour.
colours=0
for ((i = 0; i < 25; i++)); do
  if import -window "$WID" "$SHOT" 2>/dev/null; then
    colours=$(identify -format '%k' "$SHOT" 2>/dev/null || echo 0)
    [ "$colours" -gt 1 ] && break
  fi
  sleep 0.2
done
[ "$colours" -gt 1 ] || fail "the main window shows nothing (${colours} colours)"
say "main window ${width}x${height}, ${colours} colours"

if [ "$ATSPI" = 1 ]; then
  /usr/bin/python3 - "$VORN_PID" "$TITLE" 10 <<'EOF' || fail "a screen reader does not see the main window"
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, title, secs = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
deadline = time.monotonic() + secs
seen = set()
while time.monotonic() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for j in range(app.get_child_count()):
                win = app.get_child_at_index(j)
                name = win.get_name() if win is not None else None
                if name == title:
                    print("real_window_smoke: a screen reader sees the window %r (%s)"
                          % (name, win.get_role_name()))
                    sys.exit(0)
                seen.add(name)
        except Exception as e:  # the program may still be registering
            seen.add(repr(e))
    time.sleep(0.2)
print("real_window_smoke: no accessible window named %r for process %d; seen: %r"
      % (title, pid, sorted(map(str, seen))), file=sys.stderr)
sys.exit(1)
EOF
else
  say "skipping the screen-reader check (Debian's gir1.2-atspi-2.0 and python3-gi are missing)"
fi

kill -0 "$VORN_PID" 2>/dev/null || fail "the program ended while its window was up"

# The window manager's close, as the title bar's close button does it.
wmctrl -i -c "$WID" || fail "wmctrl could not close window $WID"
status=0
xsession_wait_exit "$VORN_PID" "$EXIT_TIMEOUT" || status=$?
VORN_PID=
if [ "$status" = 124 ]; then
  fail "the program was still running $EXIT_TIMEOUT s after its window was closed"
fi
[ "$status" = 0 ] || fail "the program exited with status $status after the close"
say "closed, exit status 0"

INI=$XDG_CONFIG_HOME/!Tessal.ini
[ -f "$INI" ] || fail "no settings file '$INI' after the close"
section=$(tr -d '\r' <"$INI" | awk '/^\[/ { inside = ($0 == "[Vorn]") } inside')
[ -n "$section" ] || fail "the settings file has no [Vorn] section: $(tr -d '\r' <"$INI")"
grep -qx 'SaveOption=0' <<<"$section" ||
  fail "[Vorn] lacks SaveOption=0: $(tr '\n' ' ' <<<"$section")"
grep -qE '^LSKey=-?[0-9]+$' <<<"$section" ||
  fail "[Vorn] lacks an LSKey line: $(tr '\n' ' ' <<<"$section")"
say "settings written: $(tr '\n' ' ' <<<"$section")"

say "PASS"
