#!/usr/bin/env bash
# Configures the build (once) and builds the given targets, or all.
#   scripts/build.sh [target...]
#   VORN_BUILD_DIR      the build folder (default build/ at the top of the tree)
#   VORN_BUILD_TYPE     CMake's build type (default Release)
#   VORN_CMAKE_OPTIONS  more -D options for CMake, separated by blanks
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
read -r -a options <<<"${VORN_CMAKE_OPTIONS:-}"
options+=("-DCMAKE_BUILD_TYPE=${VORN_BUILD_TYPE:-Release}")

if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # Keep whatever generator the folder was made with: cmake refuses a change.
  cmake -S "$ROOT" -B "$BUILD_DIR" "${options[@]}" >/dev/null
else
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${options[@]}"
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j2 "${targets[@]}"
