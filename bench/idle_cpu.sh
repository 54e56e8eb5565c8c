#!/usr/bin/env bash
# CPU time and wake-ups of vorn at rest, beside a bare Qt 6 window, the same
# window as a clock (its Japanese label set to the time every second: the
# least a Qt window that shows the time each second costs), a Qt window that
# repaints the time each second from images of its characters (the least a Qt
# widget's repaint each second costs, text layout left out) and an X clock
# that redraws every second (`xclock -update 1`, package x11-apps: the least
# any window that shows the time each second costs), on a virtual X display
# with a window manager (Xvfb + openbox).
#
#   bench/idle_cpu.sh [seconds]        measuring span, default 60
#
# All run side by side (the others first, so that vorn's main window is the
# active one, as it is when a user looks at it); vorn in a
# scratch folder with a full data file (512 events). After 5 s to settle, the
# script reads the time each has run on a CPU, to the nanosecond, summed over
# its threads (/proc/PID/task/*/schedstat), and the context switches
# (voluntary + involuntary, /proc/PID/task/*/status) of each, waits, and reads
# them again. Context switches count every time a thread is put to sleep or
# pre-empted, so they overstate the wake-ups a little; afterwards strace counts
# for 10 s the waits (poll and the like) that actually slept, 1 ms or more,
# which are the wake-ups proper. The goal: vorn's CPU time at most 1.5 times
# the bare Qt clock's.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
SPAN=${1:-60}
SETTLE=5
VORN_TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
BARE_TITLE='Bare Qt window'
QT_CLOCK_TITLE='Bare Qt clock'
QT_CELLS_TITLE='Bare Qt cells'
CLOCK_TITLE='xclock'

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" vorn bare_qt_window >/dev/null

# shellcheck source=../scripts/xsession.sh
source "$ROOT/scripts/xsession.sh"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-idle.XXXXXX")
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  xsession_stop
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$TMP/work"
"$ROOT/scripts/sample-data.sh" "$TMP/work/Vorn.dat"
xsession_private_user "$TMP"

xsession_start
cd "$TMP/work"

"$BUILD_DIR/bench/bare_qt_window" >"$TMP/bare.log" 2>&1 </dev/null &
BARE_PID=$!
PIDS+=("$BARE_PID")
xsession_find_window "$BARE_TITLE" 30 >/dev/null || { echo "idle_cpu: no bare window" >&2; exit 1; }

"$BUILD_DIR/bench/bare_qt_window" --clock >"$TMP/qtclock.log" 2>&1 </dev/null &
QT_CLOCK_PID=$!
PIDS+=("$QT_CLOCK_PID")
xsession_find_window "$QT_CLOCK_TITLE" 30 >/dev/null || { echo "idle_cpu: no Qt clock window" >&2; exit 1; }

"$BUILD_DIR/bench/bare_qt_window" --cells >"$TMP/qtcells.log" 2>&1 </dev/null &
QT_CELLS_PID=$!
PIDS+=("$QT_CELLS_PID")
xsession_find_window "$QT_CELLS_TITLE" 30 >/dev/null || { echo "idle_cpu: no Qt cells window" >&2; exit 1; }

CLOCK_PID=
if command -v xclock >/dev/null 2>&1; then
  xclock -update 1 -title "$CLOCK_TITLE" >"$TMP/xclock.log" 2>&1 </dev/null &
  CLOCK_PID=$!
  PIDS+=("$CLOCK_PID")
  xsession_find_window "$CLOCK_TITLE" 30 >/dev/null || { echo "idle_cpu: no xclock window" >&2; exit 1; }
else
  echo "idle_cpu: xclock is missing (package x11-apps): measuring without it" >&2
fi

"$BUILD_DIR/vorn" >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!
PIDS+=("$VORN_PID")
VORN_WID=$(xsession_find_window "$VORN_TITLE" 30) || { echo "idle_cpu: no vorn window" >&2; exit 1; }
xdotool windowactivate --sync "$VORN_WID" >/dev/null 2>&1 || true

# Nanoseconds on a CPU, all threads.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}
# Context switches: of all threads ("all") or of the main thread alone ("main").
switches() {
  local files
  if [ "$2" = all ]; then files=(/proc/"$1"/task/*/status); else files=(/proc/"$1"/status); fi
  cat "${files[@]}" 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

sleep "$SETTLE"
[ "$(xdotool getactivewindow 2>/dev/null)" = "$VORN_WID" ] ||
  echo "idle_cpu: warning: vorn's main window is not the active window" >&2
sample() { echo "$(cpu_ns "$1") $(switches "$1" all) $(switches "$1" main)"; }
read -r v_cpu0 v_all0 v_main0 < <(sample "$VORN_PID")
read -r b_cpu0 b_all0 b_main0 < <(sample "$BARE_PID")
read -r q_cpu0 q_all0 q_main0 < <(sample "$QT_CLOCK_PID")
read -r g_cpu0 g_all0 g_main0 < <(sample "$QT_CELLS_PID")
[ -z "$CLOCK_PID" ] || read -r c_cpu0 c_all0 c_main0 < <(sample "$CLOCK_PID")
echo "idle_cpu: measuring ${SPAN} s at rest on $DISPLAY (Xvfb + openbox) ..."
sleep "$SPAN"
read -r v_cpu1 v_all1 v_main1 < <(sample "$VORN_PID")
read -r b_cpu1 b_all1 b_main1 < <(sample "$BARE_PID")
read -r q_cpu1 q_all1 q_main1 < <(sample "$QT_CLOCK_PID")
read -r g_cpu1 g_all1 g_main1 < <(sample "$QT_CELLS_PID")
[ -z "$CLOCK_PID" ] || read -r c_cpu1 c_all1 c_main1 < <(sample "$CLOCK_PID")

report() {
  awk -v name="$1" -v cpu="$2" -v all="$3" -v main="$4" -v span="$SPAN" 'BEGIN {
    printf "%-16s %8.1f %16.1f %22.2f %22.2f\n", name, cpu / 1e6,
      cpu / 1e6 * 60 / span, all / span, main / span
  }'
}
printf '%-16s %8s %16s %22s %22s\n' program "CPU ms" "CPU ms / minute" \
  "switches/s all threads" "switches/s main thread"
report vorn $((v_cpu1 - v_cpu0)) $((v_all1 - v_all0)) $((v_main1 - v_main0))
report bare_qt_window $((b_cpu1 - b_cpu0)) $((b_all1 - b_all0)) $((b_main1 - b_main0))
report "bare Qt clock" $((q_cpu1 - q_cpu0)) $((q_all1 - q_all0)) $((q_main1 - q_main0))
report "bare Qt cells" $((g_cpu1 - g_cpu0)) $((g_all1 - g_all0)) $((g_main1 - g_main0))
[ -z "$CLOCK_PID" ] ||
  report "xclock -update 1" $((c_cpu1 - c_cpu0)) $((c_all1 - c_all0)) $((c_main1 - c_main0))

# Sleeping waits per second, main thread and all threads, traced for 10 s: a
# wait that lasted 1 ms or more slept; a shorter one found work waiting.
TRACE_SPAN=10
loop_wakeups() {
  local out=$TMP/strace-$1.txt
  timeout -s INT "$TRACE_SPAN" strace -f -q -T -o "$out" \
    -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait -p "$1" >/dev/null 2>&1 || true
  # Each finished call ends in "<seconds>"; with -f a call cut by another
  # thread's line ends on its "resumed" line, which carries the time.
  awk -v main="$1" -v span="$TRACE_SPAN" '
    match($0, /<[0-9.]+>$/) {
      if (substr($0, RSTART + 1, RLENGTH - 2) + 0 < 0.001) next
      all++; if ($1 == main) own++
    }
    END { printf "%.2f %.2f\n", own / span, all / span }' "$out"
}
if command -v strace >/dev/null 2>&1; then
  read -r v_loop_main v_loop_all < <(loop_wakeups "$VORN_PID")
  read -r b_loop_main b_loop_all < <(loop_wakeups "$BARE_PID")
  read -r q_loop_main q_loop_all < <(loop_wakeups "$QT_CLOCK_PID")
  read -r g_loop_main g_loop_all < <(loop_wakeups "$QT_CELLS_PID")
  printf '\n%-16s %22s %22s\n' program "wake-ups/s main thread" "wake-ups/s all threads"
  printf '%-16s %22s %22s\n' vorn "$v_loop_main" "$v_loop_all"
  printf '%-16s %22s %22s\n' bare_qt_window "$b_loop_main" "$b_loop_all"
  printf '%-16s %22s %22s\n' "bare Qt clock" "$q_loop_main" "$q_loop_all"
  printf '%-16s %22s %22s\n' "bare Qt cells" "$g_loop_main" "$g_loop_all"
  if [ -n "$CLOCK_PID" ]; then
    read -r c_loop_main c_loop_all < <(loop_wakeups "$CLOCK_PID")
    printf '%-16s %22s %22s\n' "xclock -update 1" "$c_loop_main" "$c_loop_all"
  fi
else
  echo "(strace is missing: no count of the event loops' sleeps)"
fi
