#!/usr/bin/env bash
# The list's iCalendar menu in the real program, in a real X window under a
# window manager: a right click on the grid opens its menu and its first item
# the file dialog, where a typed name takes the export; the menu key and the
# second item read a file in, whose report box Enter closes; Shift+F10 opens
# the menu too. After the close the data file holds the added event.
#
#   tests/real_window_ics.sh <path of vorn>
#
# Runs on a private Xvfb display of its own. On failure a screenshot and the
# program's output are left in the current folder as real_window_ics-fail.*.
set -euo pipefail

MAIN_TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
LIST_TITLE='Vorn : データの選択'
EXPORT_TITLE='iCalendar形式で書き出す'
IMPORT_TITLE='iCalendarから読み込む'
REPORT_TITLE='Vorn'
KEY_DELAY=100

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "real_window_ics: $*"; }

xsession_program real_window_ics "$@"
xsession_test_begin real_window_ics
mkdir -p "$TMP/home"
export HOME=$TMP/home
xsession_private_user "$TMP"
xsession_start || fail "could not start Xvfb and openbox"

key() { xdotool key --delay "$KEY_DELAY" "$@"; }
window() {  # title -> id, once it shows
  xsession_find_window "$1" 10 || fail "no window titled '$1'"
  sleep 0.5
}
gone() {  # title: waits until no visible window has it
  local i
  for ((i = 0; i < 50; i++)); do
    xdotool search --onlyvisible --name "$(xsession_regex "$1")" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' is still open"
}

DIR=$TMP/folder
mkdir -p "$DIR"
EVENTS=$'2020/01/01,00:00:00,Start, ,0\r\n1990/05/10,00:00:00,Birthday,B,0\r\n'
printf '%s' "$EVENTS" >"$DIR/Vorn.dat"
printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 'PRODID:-//x//x//EN' BEGIN:VEVENT \
  'DTSTART:20300101T090000' 'DURATION:PT30M' 'RRULE:FREQ=MONTHLY' 'SUMMARY:Imported' END:VEVENT \
  BEGIN:VEVENT 'DTSTART:20300101T090000' 'RRULE:FREQ=WEEKLY' 'SUMMARY:Weekly' END:VEVENT \
  END:VCALENDAR >"$TMP/in.ics"

(cd "$DIR" && exec "$VORN") >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!
WID=$(window "$MAIN_TITLE")
xdotool windowactivate --sync "$WID" 2>/dev/null || true
key Tab Tab space  # データ
LIST=$(window "$LIST_TITLE")

xdotool mousemove --window "$LIST" 60 60 click 3
sleep 0.5
key Down Return
window "$EXPORT_TITLE" >/dev/null
key ctrl+a
xdotool type --delay 20 "$TMP/out.ics"
key Return
gone "$EXPORT_TITLE"
[ -f "$TMP/out.ics" ] || fail "the export wrote no file"
grep -q $'^SUMMARY:Birthday\r$' "$TMP/out.ics" || fail "the exported file lacks an event"
grep -q $'^X-VORN-ANNIVERSARY:TRUE\r$' "$TMP/out.ics" || fail "the anniversary lost its mark"
say "a right click and the file dialog export the list"

key Menu
sleep 0.5
key Down Down Return
window "$IMPORT_TITLE" >/dev/null
key ctrl+a
xdotool type --delay 20 "$TMP/in.ics"
key Return
gone "$IMPORT_TITLE"
window "$REPORT_TITLE" >/dev/null
key Return
gone "$REPORT_TITLE"
say "the menu key and the file dialog import a file, and its report is shown"

key shift+F10
sleep 0.5
key Down Return
window "$EXPORT_TITLE" >/dev/null
key Escape
gone "$EXPORT_TITLE"
say "Shift+F10 opens the menu"

wmctrl -i -c "$WID" || fail "wmctrl could not close the main window"
status=0
xsession_wait_exit "$VORN_PID" 15 || status=$?
VORN_PID=
[ "$status" = 0 ] || fail "the program exited with status $status after the close"
expected=$EVENTS$'2030/01/01,09:00:00,Imported,M,30\r\n'
if ! cmp -s <(printf '%s' "$expected") "$DIR/Vorn.dat"; then
  cat -A "$DIR/Vorn.dat" >&2
  fail "the data file does not hold the imported event"
fi
say "PASS"
