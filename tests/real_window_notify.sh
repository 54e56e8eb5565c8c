#!/usr/bin/env bash
# Desktop notifications from the real program to a real notification server
# (dunst) on a private session bus, with the program's clock started a few
# seconds before an end and a start (libfaketime, its clock running):
#  - one notification each, with the event's name and what happened when;
#  - the default action (a click) makes that event the main window's;
#  - with Notify=0 nothing arrives;
#  - a server that does not answer, a bus without one, and no bus at all
#    change nothing visible: the window goes on ticking, no box opens, and
#    at most one line goes to stderr.
#
#   tests/real_window_notify.sh <path of vorn>
#
# Skipped (77) when dunst, libfaketime or the AT-SPI Python bindings are
# missing. On failure a screenshot and the program's output are left in the
# current folder as real_window_notify-fail.png and .log.
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
WINDOW_TIMEOUT=20
NOTICE_TIMEOUT=15
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
START='2026-12-15 09:00:00'

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "real_window_notify: $*"; }

xsession_program real_window_notify "$@"
for tool in dunst dunstctl dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { say "SKIP: $tool is missing (run scripts/setup.sh)"; exit 77; }
done
[ -e "$FAKETIME_LIB" ] || { say "SKIP: $FAKETIME_LIB is missing (Debian's faketime)"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { say "SKIP: the AT-SPI Python bindings are missing"; exit 77; }

xsession_test_begin real_window_notify
DUNST_PID=
EMPTY_BUS_PID=
cleanup_servers() {
  if [ -n "$DUNST_PID" ]; then
    kill -CONT "$DUNST_PID" 2>/dev/null || true
    kill -TERM "$DUNST_PID" 2>/dev/null || true
    wait "$DUNST_PID" 2>/dev/null || true
  fi
  if [ -n "$EMPTY_BUS_PID" ]; then kill -TERM "$EMPTY_BUS_PID" 2>/dev/null || true; fi
}
trap 'cleanup_servers; _xs_test_cleanup' EXIT

mkdir -p "$TMP/home" "$TMP/work"
export HOME=$TMP/home
xsession_private_user "$TMP"
xsession_start --atspi || fail "could not start Xvfb, D-Bus and openbox"
SESSION_BUS=$DBUS_SESSION_BUS_ADDRESS
say "display $DISPLAY"

# dunst on the session bus of this display; its notifications stay on
# screen until acted on or closed, however slowly the test goes.
cat >"$TMP/dunstrc" <<'EOF'
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
EOF
dunst -config "$TMP/dunstrc" >"$TMP/dunst.log" 2>&1 </dev/null &
DUNST_PID=$!
# Asked before it owns the service's name, dunstctl would have the bus start
# another dunst, which takes the name: ask the bus instead.
service_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}
for ((i = 0; i < 100; i++)); do
  service_owned && break
  sleep 0.1
done
if ! service_owned || ! kill -0 "$DUNST_PID" 2>/dev/null; then
  fail "dunst did not come up: $(cat "$TMP/dunst.log")"
fi

# Entry 0 is current at start-up. 朝会 began before the program and ends
# 4 s after it starts; 会議 starts 8 s after.
cd "$TMP/work"
printf '2030/01/01,00:00:00,ずっと先, ,0\r\n2026/12/15,08:00:04,朝会, ,60\r\n2026/12/15,09:00:08,会議, ,60\r\n' |
  iconv -f UTF-8 -t CP932 >Vorn.dat
cp Vorn.dat Vorn.dat.before
INI=$XDG_CONFIG_HOME/!Tessal.ini

# Starts the program on the faked clock, with the bus given (empty: none),
# and waits for its main window; sets VORN_PID and WID.
start_program() {
  local bus=$1
  env -u DBUS_SESSION_BUS_ADDRESS ${bus:+DBUS_SESSION_BUS_ADDRESS=$bus} \
    LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$START" \
    "$VORN" >"$TMP/vorn.log" 2>"$TMP/vorn.err" </dev/null &
  VORN_PID=$!
  WID=$(xsession_find_window "$TITLE" "$WINDOW_TIMEOUT") || fail "no main window within $WINDOW_TIMEOUT s"
}

close_program() {
  wmctrl -i -c "$WID" || fail "wmctrl could not close the main window"
  local status=0
  xsession_wait_exit "$VORN_PID" 15 || status=$?
  VORN_PID=
  [ "$status" = 0 ] || fail "the program exited with status $status"
}

# dunst's history (closed notifications, newest first) as "summary / body" lines.
history_lines() {
  dunstctl history | /usr/bin/python3 -c '
import json, sys
for n in json.load(sys.stdin)["data"][0]:
    print(n["summary"]["data"] + " / " + n["body"]["data"])'
}

wait_displayed() {
  local want=$1 i
  for ((i = 0; i < NOTICE_TIMEOUT * 10; i++)); do
    [ "$(dunstctl count displayed)" -ge "$want" ] && return 0
    sleep 0.1
  done
  fail "no notification on screen within $NOTICE_TIMEOUT s; history: $(history_lines | tr '\n' ';')"
}

# Which of the names given the main window shows (a label, as a screen
# reader reads it), waiting up to 10 s for one; fails when none shows.
current_name_among() {
  /usr/bin/python3 - "$VORN_PID" "$TITLE" "$HERE/support" "$@" <<'EOF'
import sys
sys.path.insert(0, sys.argv[3])
from atspi_tree import find, named, start, wait_for, window  # noqa: E402

pid, title, names = int(sys.argv[1]), sys.argv[2], sys.argv[4:]
start("real_window_notify", pid)
main = wait_for("the main window", lambda: window(title))
shown = wait_for("one of " + " ".join(names) + " in the main window",
                 lambda: next((n for n in names if find(main, named(n, "label"))), None), 10)
print(shown)
EOF
}

# Whether the window still changes (its clock ticks) over two seconds.
window_ticks() {
  import -window "$WID" "$TMP/a.png" 2>/dev/null || return 1
  sleep 2.2
  import -window "$WID" "$TMP/b.png" 2>/dev/null || return 1
  ! cmp -s <(convert "$TMP/a.png" rgb:-) <(convert "$TMP/b.png" rgb:-)
}

only_main_window() {
  local ids
  ids=$(xdotool search --all --pid "$VORN_PID" --onlyvisible --name '.*' 2>/dev/null | sort -u | wc -l)
  [ "$ids" -le 1 ]
}

# ---- 1. An end and a start, each told once; a click shows the event --------
start_program "$SESSION_BUS"
current_name_among 'ずっと先' >/dev/null || fail "entry 0 is not the current event at start-up"
wait_displayed 2
sleep 2  # nothing more is due: nothing more may come
[ "$(dunstctl count displayed)" = 2 ] || fail "$(dunstctl count displayed) notifications for one end and one start"
# A click on each (dunst's order on screen is its own): each shows its event.
dunstctl action 0
first=$(current_name_among '会議' '朝会') || fail "a notification's default action made neither event current"
# dunst keeps a notification whose action ran: close it, the other comes first.
dunstctl close
dunstctl action 0
if [ "$first" = '会議' ]; then second='朝会'; else second='会議'; fi
current_name_among "$second" >/dev/null || fail "the second notification's default action did not show $second"
say "the default actions made $first, then $second the current event"
dunstctl close-all
got=$(history_lines | sort)
expected=$(printf '%s\n' '会議 / 開始しました（2026/12/15 09:00）' '朝会 / 終了しました（2026/12/15 09:00）' | sort)
[ "$got" = "$expected" ] || fail "dunst's history is not one end and one start: $got"
say "told: $(tr '\n' ';' <<<"$got")"
close_program
cmp -s Vorn.dat Vorn.dat.before || fail "the data file changed"
[ ! -s "$TMP/vorn.err" ] || fail "the program wrote to stderr: $(cat "$TMP/vorn.err")"

# ---- 2. Notify=0: nothing arrives ---------------------------------------------
printf '[Vorn]\r\nNotify=0\r\n' >"$INI"
before=$(dunstctl count history)
start_program "$SESSION_BUS"
sleep 11
if [ "$(dunstctl count displayed)" != 0 ] || [ "$(dunstctl count history)" != "$before" ]; then
  fail "a notification arrived with Notify=0"
fi
close_program
say "Notify=0: nothing arrived"
grep -q 'Notify=0' "$INI" || fail "Notify=0 went from the settings file"
rm -f "$INI"

# ---- 3. A server that does not answer, a bus without one, no bus ------------
# A session bus of its own that starts no services (Debian's session bus
# settings without their service folders): nothing owns the notification
# service's name.
sed -e 's|<standard_session_servicedirs */>||' -e "s|<listen>[^<]*</listen>|<listen>unix:dir=$TMP</listen>|" \
  /usr/share/dbus-1/session.conf >"$TMP/empty-bus.conf"
{ read -r EMPTY_BUS; read -r EMPTY_BUS_PID; } < <(
  dbus-daemon --config-file="$TMP/empty-bus.conf" --fork --nopidfile --print-address=1 --print-pid=1 </dev/null)

for case in stopped empty none; do
  case $case in
  stopped)
    bus=$SESSION_BUS
    kill -STOP "$DUNST_PID" 2>/dev/null || fail "dunst is gone: $(cat "$TMP/dunst.log")"
    ;;
  empty) bus=$EMPTY_BUS ;;
  none) bus= ;;
  esac
  start_program "$bus"
  sleep 9  # past the end and the start
  kill -0 "$VORN_PID" 2>/dev/null || fail "$case: the program ended"
  window_ticks || fail "$case: the main window stopped ticking"
  only_main_window || fail "$case: a window besides the main window opened"
  close_program
  lines=$(wc -l <"$TMP/vorn.err")
  [ "$lines" -le 1 ] || fail "$case: $lines lines on stderr: $(cat "$TMP/vorn.err")"
  say "$case: the window ticked on, no box, stderr: $(cat "$TMP/vorn.err")"
  if [ "$case" = stopped ]; then kill -CONT "$DUNST_PID"; fi
done

say "PASS"
