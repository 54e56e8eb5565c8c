#!/usr/bin/env bash
# Runs shellcheck on every shell script of the project: scripts/, bench/,
# tests/ and the CI entry. Prints each finding; fails if there is any.
# Its settings are in .shellcheckrc at the top of the tree.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

if ! command -v shellcheck >/dev/null 2>&1; then
  echo "check-shell: shellcheck is missing (run scripts/setup.sh)" >&2
  exit 1
fi

shopt -s nullglob
files=(scripts/*.sh bench/*.sh tests/*.sh .ci/run)
shellcheck "${files[@]}"
echo "check-shell: ${#files[@]} scripts, no findings"
