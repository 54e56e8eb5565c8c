#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, benchmarks) and
# runs every test. Then builds the tests a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-sanitize/ beside build/) and runs
# the window-free and the offscreen window tests under them. Fails if either
# run failed.
#   VORN_BUILD_DIR           the first build folder (default build/)
#   VORN_SANITIZE_BUILD_DIR  the second one (default build-sanitize/)
#   VORN_SANITIZE=0          skips the second run
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
SANITIZE_DIR=${VORN_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
cd "$ROOT"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 || status=$?

if [ "${VORN_SANITIZE:-1}" != 0 ]; then
  echo "test: the tests again, under AddressSanitizer and UndefinedBehaviorSanitizer"
  VORN_BUILD_DIR=$SANITIZE_DIR VORN_BUILD_TYPE=Debug \
    VORN_CMAKE_OPTIONS="-DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=OFF" \
    "$ROOT/scripts/build.sh" core_tests ui_tests hidpi_tests
  ctest --test-dir "$SANITIZE_DIR" --output-on-failure --timeout 1200 \
    -R '^(core_tests|ui_tests|hidpi_tests)$' || status=$?
fi
exit "$status"
