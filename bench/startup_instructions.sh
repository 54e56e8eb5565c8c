#!/usr/bin/env bash
# Instructions vorn and the Japanese bare Qt window execute from exec until
# their window has shown, counted by callgrind: unlike a timed start, the
# count barely moves with the machine's load, so it shows what a change to
# start-up saves even on a busy machine.
#
#   bench/startup_instructions.sh [--vorn-only]
#
# Each program first runs once uncounted: on a fresh machine the first run of
# a Qt program builds the font caches, which costs ten times a start and
# which no later start pays. Then it runs once under callgrind on a virtual X
# display with a window manager (Xvfb + openbox); vorn in a scratch folder
# with a full data file (512 events) and a fresh settings folder. One second
# after its window is mapped (so the first paints are in), the count is
# dumped, before the program is asked to end. It prints both totals and their
# ratio (the start-up goal is 1.3 times the bare window's), and leaves the
# profiles in $OUT (default a scratch folder, removed) for callgrind_annotate.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
VORN_ONLY=0
[[ ${1:-} == --vorn-only ]] && VORN_ONLY=1

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" vorn bare_qt_window >/dev/null
command -v valgrind >/dev/null || { echo "startup_instructions: valgrind is missing" >&2; exit 1; }

# shellcheck source=../scripts/xsession.sh
source "$ROOT/scripts/xsession.sh"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-instr.XXXXXX")
OUT=${OUT:-$TMP/profiles}
mkdir -p "$OUT" "$TMP/work"
cleanup() { xsession_stop; rm -rf "$TMP"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

"$ROOT/scripts/sample-data.sh" "$TMP/work/Vorn.dat"
xsession_private_user "$TMP"
xsession_start

# Runs one program uncounted until its window shows, in a folder and with
# settings of its own, and ends it.
warm() {
  local title=$1
  shift
  mkdir -p "$TMP/warm/config"
  cp "$TMP/work/Vorn.dat" "$TMP/warm/Vorn.dat"
  (cd "$TMP/warm" && XDG_CONFIG_HOME=$TMP/warm/config exec "$@") >/dev/null 2>&1 </dev/null &
  local pid=$!
  xsession_find_window "$title" 120 >/dev/null || true
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Runs one program under callgrind; prints its instruction total.
count() {
  local name=$1 title=$2
  shift 2
  local out="$OUT/callgrind.$name"
  (cd "$TMP/work" && exec valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$@") \
    >"$TMP/$name.log" 2>&1 </dev/null &
  local pid=$!
  xsession_find_window "$title" 120 >/dev/null || {
    echo "startup_instructions: $name showed no window" >&2
    cat "$TMP/$name.log" >&2
    return 1
  }
  sleep 1
  # Dumped before the program is asked to end, so that what it does on its
  # way out (vorn saves its data) is not counted.
  callgrind_control --dump=shown "$pid" >/dev/null 2>&1
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  local files=("$out".*.1)
  local file=${files[0]}
  [[ -e $file ]] || { echo "startup_instructions: no profile for $name" >&2; return 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$file"
}

VORN_TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
BARE_TITLE='Bare Qt window (Japanese)'
warm "$VORN_TITLE" "$BUILD_DIR/vorn"
((VORN_ONLY)) || warm "$BARE_TITLE" "$BUILD_DIR/bench/bare_qt_window" --japanese
vorn=$(count vorn "$VORN_TITLE" "$BUILD_DIR/vorn")
echo "vorn           $vorn instructions"
((VORN_ONLY)) && exit 0
bare=$(count bare_japanese "$BARE_TITLE" "$BUILD_DIR/bench/bare_qt_window" --japanese)
echo "bare_japanese  $bare instructions"
awk -v a="$vorn" -v b="$bare" 'BEGIN { printf "vorn / bare_japanese  %.2f   (goal: 1.3)\n", a / b }'
