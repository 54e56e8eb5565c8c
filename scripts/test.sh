#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, benchmarks) and
# runs every test. Exits with the test run's status.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
cd "$ROOT"
exec ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600
