#!/usr/bin/env bash
# The settings window driven the way an assistive tool drives it: only
# accessible actions over AT-SPI (no mouse, no keys). It opens 設 定, asks for
# the settings to be saved, selects "all off" and toggles " 秒" back on,
# accepts with 決 定, closes the program through the window manager and checks
# what "!Tessal.ini" holds: the state the program kept must be the one the
# actions showed.
#
#   tests/atspi_settings.sh <path of vorn>
#
# Runs on a private Xvfb display with its own D-Bus and accessibility bus.
# Exits 77 (skipped) when Debian's python3-gi / gir1.2-atspi-2.0 are missing.
# On failure a screenshot and the program's output are left in the current
# folder as atspi_settings-fail.png and atspi_settings-fail.log.
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
WINDOW_TIMEOUT=20
EXIT_TIMEOUT=15

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "atspi_settings: $*"; }

xsession_program atspi_settings "$@"
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  say "SKIP: Debian's python3-gi and gir1.2-atspi-2.0 are missing"
  exit 77
fi
xsession_test_begin atspi_settings

mkdir -p "$TMP/home" "$TMP/work"
export HOME=$TMP/home
xsession_private_user "$TMP"
xsession_start --atspi || fail "could not start Xvfb, D-Bus, the accessibility bus and openbox"
say "display $DISPLAY"

cd "$TMP/work"
"$VORN" >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!

WID=$(xsession_find_window "$TITLE" "$WINDOW_TIMEOUT") || fail "no visible window titled '$TITLE'"
say "main window $WID"

/usr/bin/python3 - "$VORN_PID" "$HERE/support" <<'EOF' || fail "the settings window did not follow its accessible actions"
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
from atspi_tree import Atspi, act, checked, fail, find, named, say, start, wait_for, window  # noqa: E402

start("atspi_settings", int(sys.argv[1]))
MAIN = "Vorn for Windows  Ver 1.60  Tessal Soft."
SETTINGS = "Vorn : 設定画面"

main = wait_for("the main window to a screen reader", lambda: window(MAIN))
if main.get_role_name() != "frame":
    fail("the main window is announced as %r, not as a frame" % main.get_role_name())
now = wait_for("the date box named 現在", lambda: find(main, lambda n: n.get_name() == "現在" and n.get_role_name() == "text"))
labels = [t.get_name() for r in now.get_relation_set()
          if r.get_relation_type() == Atspi.RelationType.LABELLED_BY
          for t in (r.get_target(i) for i in range(r.get_n_targets()))]
if labels != ["現在"]:
    fail("the date box 現在 is labelled by %r" % labels)
act(wait_for("設 定", lambda: find(main, named("設 定", "push button"))), "Press")
dialog = wait_for("the settings window", lambda: window(SETTINGS))
if dialog.get_role_name() != "dialog":
    fail("the settings window is announced as %r, not as a dialog" % dialog.get_role_name())
say("settings window open: a dialog over a frame, the date box named by its label")

save = wait_for("設定を保存する", lambda: find(dialog, named("設定を保存する", "check box")))
all_off = find(dialog, named("すべてのチェックをはずす", "radio button"))
if all_off is None:
    fail("no radio button named すべてのチェックをはずす (is it reported as a check box?)")
seconds = find(dialog, named(" 秒", "check box"))
if seconds is None:
    fail("no check box named ' 秒'")

act(save, "Toggle")
wait_for("設定を保存する to be checked", lambda: checked(save))
act(all_off, "Toggle")
wait_for("the radio button to be selected", lambda: checked(all_off))
wait_for("' 秒' to be cleared by all off", lambda: not checked(seconds))
act(seconds, "Toggle")
wait_for("' 秒' to be checked", lambda: checked(seconds))
say("saved settings on, all lines off, then the seconds line on")

act(find(dialog, named("決 定", "push button")), "Press")
wait_for("the settings window to close", lambda: window(SETTINGS) is None and window(MAIN))
say("決 定 closed the settings window")
EOF

kill -0 "$VORN_PID" 2>/dev/null || fail "the program ended during the actions"
wmctrl -i -c "$WID" || fail "wmctrl could not close window $WID"
status=0
xsession_wait_exit "$VORN_PID" "$EXIT_TIMEOUT" || status=$?
VORN_PID=
[ "$status" = 0 ] || fail "the program exited with status $status after the close"

INI=$XDG_CONFIG_HOME/!Tessal.ini
[ -f "$INI" ] || fail "no settings file '$INI' after the close"
section=$(tr -d '\r' <"$INI" | awk '/^\[/ { inside = ($0 == "[Vorn]") } inside')
grep -qx 'SaveOption=1' <<<"$section" || fail "[Vorn] lacks SaveOption=1: $(tr '\n' ' ' <<<"$section")"
# Only the seconds line: the mask the actions left on screen.
grep -qx 'DispMode=1' <<<"$section" || fail "[Vorn] lacks DispMode=1: $(tr '\n' ' ' <<<"$section")"
say "settings written: $(tr '\n' ' ' <<<"$section")"
say "PASS"
