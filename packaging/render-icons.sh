#!/usr/bin/env bash
# Renders the committed PNG icons from the hand-written SVG. Run it after
# changing the SVG (needs rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SVG=$HERE/icons/io.github.tessalsoft.Vorn.svg
for size in 16 24 32 48 64 128 256; do
  dir=$HERE/icons/hicolor/${size}x${size}
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" "$SVG" -o "$dir/io.github.tessalsoft.Vorn.png"
done
