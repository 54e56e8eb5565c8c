#!/usr/bin/env bash
# Checks that every C++ source git tracks (.cpp, .h) is laid out as
# .clang-format says; prints each difference and fails if there is any.
# Changes nothing: `clang-format -i FILE...` lays a file out.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}

if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
  echo "check-format: $CLANG_FORMAT is missing (run scripts/setup.sh)" >&2
  exit 1
fi

mapfile -d '' -t files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no tracked C++ sources found" >&2
  exit 1
fi
"$CLANG_FORMAT" --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files, all laid out as .clang-format says"
