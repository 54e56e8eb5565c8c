#!/usr/bin/env bash
# The real program in a real X window under a window manager, where the user's
# files are at stake:
#   - SIGTERM and SIGHUP end it as a close does: settings written, exit 0;
#   - a second start in the same folder says so and ends, touching nothing,
#     while one in another folder starts;
#   - settings that cannot be written are reported once, and the close goes on;
#   - another user's link planted in a shared sticky folder is not written
#     through (two users: the second is an unused uid through setpriv);
#   - a FIFO as the data file does not hang the start.
#
#   tests/data_safety_real_window.sh <path of vorn>
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
BOX_TITLE='Vorn'
WINDOW_TIMEOUT=20
EXIT_TIMEOUT=15
OTHER_UID=54321

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "data_safety: $*"; }

xsession_program data_safety "$@"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-safety.XXXXXX")
chmod 755 "$TMP"
PIDS=()

cleanup() {
  for p in "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  xsession_stop
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "data_safety: FAIL: $*" >&2
  for log in "$TMP"/*.log; do
    [ -s "$log" ] && { echo "--- $log ---" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

mkdir -p "$TMP/home"
export HOME=$TMP/home
xsession_private_user "$TMP"
xsession_start || fail "could not start Xvfb and openbox"
say "display $DISPLAY"

EVENT=$'2024/05/12,21:00:00,test, ,60\r\n'
printf '%s' "$EVENT" >"$TMP/event.dat"
same_event() { cmp -s "$1" "$TMP/event.dat"; }

# start NAME DIR: runs vorn in DIR, sets PID.
start() {
  (cd "$2" && exec "$VORN") >"$TMP/$1.log" 2>&1 </dev/null &
  PID=$!
  PIDS+=("$PID")
}

main_window() {
  xsession_find_window "$TITLE" "$WINDOW_TIMEOUT" || fail "$1: no main window within $WINDOW_TIMEOUT s"
}

# Presses the default button of the program's message box; prints its id.
answer_box() {
  local id i
  id=$(xsession_find_window "$BOX_TITLE" "$WINDOW_TIMEOUT") || fail "$1: no message box within $WINDOW_TIMEOUT s"
  for ((i = 0; i < 10; i++)); do
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return >/dev/null 2>&1 || true
    sleep 0.3
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
  done
  fail "$1: the message box does not go away"
}

expect_exit() {
  local status=0
  xsession_wait_exit "$PID" "$EXIT_TIMEOUT" || status=$?
  [ "$status" = 124 ] && fail "$1: still running $EXIT_TIMEOUT s later"
  [ "$status" = 0 ] || fail "$1: exit status $status"
}

settings_written() {
  local ini=$1
  [ -f "$ini" ] || fail "$2: no settings file"
  tr -d '\r' <"$ini" | grep -qE '^LSKey=-?[0-9]+$' || fail "$2: no LSKey in $(tr -d '\r' <"$ini")"
}

# --- stop signals ---------------------------------------------------------
for sig in TERM HUP; do
  dir=$TMP/sig-$sig
  mkdir -p "$dir"
  printf '%s' "$EVENT" >"$dir/Vorn.dat"
  rm -f "$XDG_CONFIG_HOME/!Tessal.ini"
  start "sig-$sig" "$dir"
  main_window "SIG$sig" >/dev/null
  kill "-$sig" "$PID"
  expect_exit "after SIG$sig"
  settings_written "$XDG_CONFIG_HOME/!Tessal.ini" "SIG$sig"
  same_event "$dir/Vorn.dat" || fail "SIG$sig: the data file changed"
  say "SIG$sig: closed as by the user, settings written, data file kept"
done

# --- a second instance ------------------------------------------------------
one=$TMP/one
two=$TMP/two
mkdir -p "$one" "$two"
printf '%s' "$EVENT" >"$one/Vorn.dat"
start first "$one"
FIRST=$PID
main_window "first instance" >/dev/null
cp "$XDG_CONFIG_HOME/!Tessal.ini" "$TMP/ini.before"
start second "$one"
answer_box "second instance"
expect_exit "second instance"
same_event "$one/Vorn.dat" || fail "the second instance changed the data file"
cmp -s "$XDG_CONFIG_HOME/!Tessal.ini" "$TMP/ini.before" || fail "the second instance changed the settings"
kill -0 "$FIRST" || fail "the first instance ended"
say "second start in the same folder: told, ended, nothing touched"

start other "$two"
n=$(timeout "$WINDOW_TIMEOUT" bash -c "until [ \$(xdotool search --onlyvisible --name '$(xsession_regex "$TITLE")' | wc -l) -ge 2 ]; do sleep 0.2; done; echo ok" || true)
[ "$n" = ok ] || fail "an instance in another folder did not start"
kill -TERM "$PID"; expect_exit "instance in another folder"
PID=$FIRST; kill -TERM "$PID"; expect_exit "first instance"
say "an instance in another folder runs beside it"

# --- settings that cannot be written --------------------------------------------
dir=$TMP/unwritable
mkdir -p "$dir"
printf '%s' "$EVENT" >"$dir/Vorn.dat"
rm -f "$XDG_CONFIG_HOME/!Tessal.ini"
mkdir "$XDG_CONFIG_HOME/!Tessal.ini"
start unwritable "$dir"
wid=$(main_window "unwritable settings")
wmctrl -i -c "$wid"
answer_box "unwritable settings"
expect_exit "close with unwritable settings"
rmdir "$XDG_CONFIG_HOME/!Tessal.ini"
say "unwritable settings: reported once, the program closed"

# --- another user's links in a shared sticky folder ---------------------------------
shared=$TMP/shared
mkdir -p "$shared/config"
chmod 1777 "$shared" "$shared/config"
printf 'private\n' >"$TMP/notes.txt"
chmod 644 "$TMP/notes.txt"
as_other() { setpriv --reuid="$OTHER_UID" --regid="$OTHER_UID" --clear-groups "$@"; }
as_other ln -s "$TMP/notes.txt" "$shared/config/!Tessal.ini" || fail "the second user could not plant a link"
as_other ln -s "$TMP/notes.txt" "$shared/Vorn.dat"
[ "$(stat -c %u "$shared/Vorn.dat")" = "$OTHER_UID" ] || fail "the planted link is not the second user's"
(
  export XDG_CONFIG_HOME=$shared/config
  cd "$shared" && exec "$VORN"
) >"$TMP/shared.log" 2>&1 </dev/null &
PID=$!
PIDS+=("$PID")
# The data file (the victim's notes) holds no events: that is reported at start.
answer_box "planted links, start"
wid=$(main_window "planted links")
wmctrl -i -c "$wid"
answer_box "planted links, settings refused"
expect_exit "close beside planted links"
[ "$(cat "$TMP/notes.txt")" = private ] || fail "the victim's file was replaced"
if [ ! -L "$shared/Vorn.dat" ] || [ ! -L "$shared/config/!Tessal.ini" ]; then
  fail "a planted link was replaced"
fi
say "another user's links: not written through, the victim's file intact"

# --- a FIFO as the data file ---------------------------------------------------
dir=$TMP/fifo
mkdir -p "$dir"
mkfifo "$dir/Vorn.dat"
start fifo "$dir"
answer_box "FIFO data file"
wid=$(main_window "FIFO data file")
wmctrl -i -c "$wid"
expect_exit "close with a FIFO data file"
[ -p "$dir/Vorn.dat" ] || fail "the FIFO was replaced"
say "a FIFO as the data file: reported, the window came up, the FIFO left alone"

say "PASS"
