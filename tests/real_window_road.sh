#!/usr/bin/env bash
# The road of one event in the real program, in a real X window under a
# window manager: open the list, start a new event, type its name, pick a
# date and a time, choose Y, set 60 minutes with the arrows, accept; move,
# delete and sort in the list; close. Once with the keyboard alone, once with
# the mouse, and once through a screen reader's actions when AT-SPI is there.
# After each close the data file must hold exactly the expected lines.
#
#   tests/real_window_road.sh <path of vorn>
#
# Runs on a private Xvfb display of its own. On failure a screenshot and the
# program's output are left in the current folder as real_window_road-fail.*.
set -euo pipefail

MAIN_TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
LIST_TITLE='Vorn : データの選択'
EDITOR_TITLE='Vorn : よろしいですか？'
CONFIRM_TITLE='Vorn : 確認'
WINDOW_TIMEOUT=20
EXIT_TIMEOUT=15
KEY_DELAY=100  # ms between keys, as a quick typist

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "real_window_road: $*"; }

xsession_program real_window_road "$@"
xsession_test_begin real_window_road

mkdir -p "$TMP/home"
export HOME=$TMP/home
xsession_private_user "$TMP"
ATSPI=0
if /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  ATSPI=1
  xsession_start --atspi || fail "could not start Xvfb, D-Bus and openbox"
else
  xsession_start || fail "could not start Xvfb and openbox"
fi
say "display $DISPLAY"

# The start: three one-off events, in the past and the future whatever today
# is; the first is the current event, from which a new one is prefilled.
START=$'2020/01/01,00:00:00,Start, ,0\r\n'
FAR=$'9000/01/01,00:00:00,Far, ,0\r\n'
OLD=$'2001/01/01,00:00:00,Old, ,0\r\n'
START_LINES=$START$FAR$OLD

WID=
start_program() {  # folder
  mkdir -p "$1"
  printf '%s' "$START_LINES" >"$1/Vorn.dat"
  (cd "$1" && exec "$VORN") >"$TMP/vorn.log" 2>&1 </dev/null &
  VORN_PID=$!
  WID=$(xsession_find_window "$MAIN_TITLE" "$WINDOW_TIMEOUT") || fail "no main window"
  xdotool windowactivate --sync "$WID" 2>/dev/null || true
  sleep 0.5
}

window() {  # title -> id, waiting for it to show and take the keyboard
  local id i
  id=$(xsession_find_window "$1" 10) || fail "no window titled '$1'"
  for ((i = 0; i < 50; i++)); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && break
    sleep 0.1
  done
  sleep 0.2
  echo "$id"
}

gone() {  # title: waits until no visible window has it
  local i
  for ((i = 0; i < 50; i++)); do
    xdotool search --onlyvisible --name "$(xsession_regex "$1")" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' is still open"
}

key() { xdotool key --delay "$KEY_DELAY" "$@"; }
click_at() {  # window x y (client pixels of the window)
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

close_and_check() {  # folder, expected file content
  wmctrl -i -c "$WID" || fail "wmctrl could not close the main window"
  local status=0
  xsession_wait_exit "$VORN_PID" "$EXIT_TIMEOUT" || status=$?
  VORN_PID=
  [ "$status" = 0 ] || fail "the program exited with status $status after the close"
  if ! cmp -s <(printf '%s' "$2") "$1/Vorn.dat"; then
    echo "expected:" >&2
    printf '%s' "$2" | cat -A >&2
    echo "found:" >&2
    cat -A "$1/Vorn.dat" >&2
    fail "the data file is not what the list showed"
  fi
}

# ---- With the keyboard alone -----------------------------------------------
DIR=$TMP/keyboard
start_program "$DIR"
key Tab Tab space  # to データ (after 設 定's place in the tab order)
LIST=$(window "$LIST_TITLE")
key Insert
window "$EDITOR_TITLE" >/dev/null
key ctrl+a
xdotool type --delay "$KEY_DELAY" 'Hanabi'
# Date 2020/01/01 -> 2020/08/03: month 7 up, day 2 up.
key Tab Right Up Up Up Up Up Up Up Right Up Up
# Time 00:00:00 -> 19:30:00.
key Tab
for _ in $(seq 19); do key Up; done
key Right
for _ in $(seq 30); do key Up; done
# Duration: 60 with the arrows.
key Tab Up Up Up Up Up Up
key Tab ctrl+a y Return
gone "$EDITOR_TITLE"
gone "$LIST_TITLE"
say "keyboard: the new event is accepted"
# The list again: the new entry (row 3) up twice, then the first entry down
# once: Hanabi Start Far Old, the selection on Start.
key Tab Tab space
LIST=$(window "$LIST_TITLE")
key Home Down Down Down shift+Up shift+Up
key Home shift+Down
# Delete the entry on row 2 ("Far") after the confirmation.
key Down Delete
window "$CONFIRM_TITLE" >/dev/null
key Return
gone "$CONFIRM_TITLE"
key Escape
gone "$LIST_TITLE"
close_and_check "$DIR" $'2020/08/03,19:30:00,Hanabi,Y,60\r\n'"$START$OLD"
say "keyboard: PASS"

# ---- With the mouse --------------------------------------------------------
DIR=$TMP/mouse
start_program "$DIR"
click_at "$WID" 304 60                      # データ
LIST=$(window "$LIST_TITLE")
click_at "$LIST" 304 48                     # 新 規
ED=$(window "$EDITOR_TITLE")
click_at "$ED" 130 18                       # the name box
key ctrl+a
xdotool type --delay "$KEY_DELAY" 'Party'
for _ in $(seq 6); do click_at "$ED" 145 112; done   # the up arrow, 6 x 10 minutes
click_at "$ED" 190 62                       # the option box's text
key ctrl+a
xdotool type --delay "$KEY_DELAY" 'M'
click_at "$ED" 200 92                       # 決 定
gone "$EDITOR_TITLE"
click_at "$WID" 304 60                      # データ
LIST=$(window "$LIST_TITLE")
click_at "$LIST" 100 $((20 + 18 * 3 + 9))   # row 3, the new entry
click_at "$LIST" 292 76                     # ↑
click_at "$LIST" 100 $((20 + 18 * 0 + 9))   # row 0
click_at "$LIST" 304 104                    # 削 除
CONF=$(window "$CONFIRM_TITLE")
click_at "$CONF" 48 44                      # 削 除 in the confirmation
gone "$CONFIRM_TITLE"
click_at "$LIST" 304 132                    # ソート
click_at "$LIST" 304 160                    # 中 止
gone "$LIST_TITLE"
# Start Far Party Old after the move, Far Party Old after the deletion, and
# sorted: Party (monthly, within a month), Far (in 9000), Old (ended).
close_and_check "$DIR" $'2020/01/01,00:00:00,Party,M,60\r\n'"$FAR$OLD"
say "mouse: PASS"

# ---- Through a screen reader's actions ----------------------------------------
if [ "$ATSPI" != 1 ]; then
  say "skipping the screen-reader road (Debian's python3-gi and gir1.2-atspi-2.0 are missing)"
  say "PASS"
  exit 0
fi
DIR=$TMP/atspi
start_program "$DIR"
/usr/bin/python3 -W ignore::DeprecationWarning - "$VORN_PID" "$HERE/support" <<'PY' || fail "the road did not follow its accessible actions"
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
from atspi_tree import Atspi, act, described, fail, find, named, start, wait_for, window  # noqa: E402

start("real_window_road", int(sys.argv[1]))


def press(win, caption):
    act(wait_for(caption, lambda: find(win, named(caption, "push button"))), "Press")


def set_text(node, text):
    editable = node.get_editable_text_iface() if hasattr(node, "get_editable_text_iface") else node
    if not Atspi.EditableText.set_text_contents(editable, text):
        fail("could not set the text of %r" % node.get_name())


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


main = wait_for("the main window", lambda: window("Vorn for Windows  Ver 1.60  Tessal Soft."))
press(main, "データ")
lst = wait_for("the list", lambda: window("Vorn : データの選択"))
press(lst, "新 規")
ed = wait_for("the editor", lambda: window("Vorn : よろしいですか？"))
name = wait_for("the name box", lambda: find(ed, lambda n: described("Vornの名称を入力してください")(n)
                                                and n.get_role_name() == "text"))
set_text(name, "Atspi")
wait_for("the name to arrive", lambda: text_of(name) == "Atspi")
arrows = wait_for("the arrows", lambda: find(ed, described("カーソルキーでも上下します")))
for _ in range(6):
    act(arrows, "Increase")
option = wait_for("the option box", lambda: find(ed, lambda n: n.get_role_name() == "combo box"))
entry = find(option, lambda n: n.get_role_name() == "text") or option
set_text(entry, "D")
time.sleep(0.3)
press(ed, "決 定")
wait_for("the editor to close", lambda: window("Vorn : よろしいですか？") is None)
print("real_window_road: screen reader: the new event is accepted", flush=True)
PY
close_and_check "$DIR" "$START$FAR$OLD"$'2020/01/01,00:00:00,Atspi,D,60\r\n'
say "screen reader: PASS"
say "PASS"
