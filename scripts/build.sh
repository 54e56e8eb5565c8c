#!/usr/bin/env bash
# Configures the Release build (once) and builds the given targets, or all.
#   scripts/build.sh [target...]
# The build folder is build/ at the top of the tree (VORN_BUILD_DIR overrides).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}

if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # Keep whatever generator the folder was made with: cmake refuses a change.
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j2 "${targets[@]}"
