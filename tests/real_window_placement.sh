#!/usr/bin/env bash
# Where the main window is saved, in a real X window under a window manager:
# placed from the settings, it is saved where it was, however the window
# manager reported the program's own placing of it and of the list beside it;
# moved by the user through the window manager, it is saved where the user
# left it.
#
#   tests/real_window_placement.sh <path of vorn>
#
# Runs on a private Xvfb display of its own. On failure a screenshot and the
# program's output are left in the current folder as
# real_window_placement-fail.png and real_window_placement-fail.log.
set -euo pipefail

MAIN_TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
LIST_TITLE='Vorn : データの選択'
WINDOW_TIMEOUT=20
EXIT_TIMEOUT=15
KEY_DELAY=100

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "real_window_placement: $*"; }

xsession_program real_window_placement "$@"
xsession_test_begin real_window_placement

mkdir -p "$TMP/home" "$TMP/work"
export HOME=$TMP/home
xsession_private_user "$TMP"
xsession_start || fail "could not start Xvfb and openbox"
INI=$XDG_CONFIG_HOME/!Tessal.ini

WID=
start_at() {  # left top
  printf '[Vorn]\r\nLeft=%s\r\nTop=%s\r\nSaveOption=1\r\n' "$1" "$2" >"$INI"
  (cd "$TMP/work" && exec "$VORN") >"$TMP/vorn.log" 2>&1 </dev/null &
  VORN_PID=$!
  WID=$(xsession_find_window "$MAIN_TITLE" "$WINDOW_TIMEOUT") || fail "no main window"
  xdotool windowactivate --sync "$WID" 2>/dev/null || true
}

# The outer frame's top-left corner on the screen, as "X Y".
frame_corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {ax = $4} /Absolute upper-left Y/ {ay = $4}
    /Relative upper-left X/ {rx = $4} /Relative upper-left Y/ {ry = $4} END {print ax - rx, ay - ry}'
}

close_program() {
  wmctrl -i -c "$WID" || fail "wmctrl could not close the main window"
  local status=0
  xsession_wait_exit "$VORN_PID" "$EXIT_TIMEOUT" || status=$?
  VORN_PID=
  [ "$status" = 0 ] || fail "the program exited with status $status after the close"
}

saved() {  # -> "Left Top" as saved
  tr -d '\r' <"$INI" | awk -F= '/^Left=/ {l = $2} /^Top=/ {t = $2} END {print l, t}'
}

# ---- Placed by the program: the list opened beside it and closed at once ----
start_at 200 150
xdotool key --delay "$KEY_DELAY" Tab Tab space  # データ
LIST=$(xsession_find_window "$LIST_TITLE" 10) || fail "the list did not open"
xdotool key --delay "$KEY_DELAY" Escape
for ((i = 0; i < 50; i++)); do
  xdotool search --onlyvisible --name "$(xsession_regex "$LIST_TITLE")" >/dev/null 2>&1 || break
  sleep 0.1
done
say "list $LIST opened and closed"
close_program
saved=$(saved)
[ "$saved" = "200 150" ] || fail "placed at 200 150, saved at $saved"
say "placed at 200 150, saved there"

# ---- Moved by the user through the window manager --------------------------
start_at 200 150
sleep 1.5
wmctrl -i -r "$WID" -e 0,320,240,-1,-1 || fail "wmctrl could not move the main window"
for ((i = 0; i < 50; i++)); do
  [ "$(frame_corner "$WID")" != "200 150" ] && break
  sleep 0.1
done
moved=$(frame_corner "$WID")
[ "$moved" != "200 150" ] || fail "the window manager did not move the window"
close_program
saved=$(saved)
[ "$saved" = "$moved" ] || fail "moved to $moved, saved at $saved"
say "moved to $moved, saved there"

say "PASS"
