#!/usr/bin/env bash
# What a desktop sees of the installed program: `cmake --install` into a fresh
# prefix puts the program, menu entry, icons, metainfo and manual page in
# place; the menu entry and the metainfo pass the freedesktop and AppStream
# validators without a remark; and the menu entry, launched the way a desktop
# launches it, starts the program in the user's home folder (where its data
# file belongs) whatever folder the launcher itself is in.
#
#   tests/desktop_install.sh <build folder>
set -euo pipefail

APP_ID=io.github.tessalsoft.Vorn

say() { echo "desktop_install: $*"; }
fail() { echo "desktop_install: FAIL: $*" >&2; exit 1; }

if [ $# -ne 1 ] || [ ! -f "$1/cmake_install.cmake" ]; then
  echo "usage: $0 <build folder>" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
for tool in desktop-file-validate appstreamcli /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "SKIP: $tool is missing (run scripts/setup.sh)"
    exit 77
  fi
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-desktop.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

PREFIX=$TMP/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log" 2>&1 ||
  { cat "$TMP/install.log" >&2; fail "cmake --install failed"; }
DESKTOP=$PREFIX/share/applications/$APP_ID.desktop
METAINFO=$PREFIX/share/metainfo/$APP_ID.metainfo.xml
for f in "$PREFIX/bin/vorn" "$DESKTOP" "$METAINFO" "$PREFIX/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
         "$PREFIX/share/man/man1/vorn.1.gz"; do
  [ -f "$f" ] || fail "not installed: ${f#"$PREFIX"/}"
done
for size in 16 24 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG's own header says its size (bytes 16-23: width, height).
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
say "installed: program, menu entry, metainfo, icons, manual page"

out=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate remarks: $out"
say "desktop-file-validate: no remark"

out=$(appstreamcli validate --no-net --explain "$METAINFO" 2>&1) || fail "appstreamcli: $out"
if grep -qE '^[EWI]: ' <<<"$out"; then fail "appstreamcli remarks: $out"; fi
say "appstreamcli validate: $(tail -n1 <<<"$out")"

# The launch: a stand-in vorn on PATH notes the folder it was started in.
mkdir -p "$TMP/home" "$TMP/elsewhere" "$TMP/bin"
cat >"$TMP/bin/vorn" <<STUB
#!/bin/sh
pwd >"$TMP/started-in"
STUB
chmod +x "$TMP/bin/vorn"
(
  cd "$TMP/elsewhere"
  HOME=$TMP/home PATH=$TMP/bin:$PATH /usr/bin/python3 - "$DESKTOP" <<'PY'
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    sys.exit("desktop_install: Gio cannot read the menu entry")
info.launch([], None)
PY
) || fail "the menu entry could not be launched"
for ((i = 0; i < 100; i++)); do
  [ -s "$TMP/started-in" ] && break
  sleep 0.05
done
[ -s "$TMP/started-in" ] || fail "launching the menu entry did not start vorn"
started=$(cat "$TMP/started-in")
[ "$started" = "$TMP/home" ] || fail "the menu entry started vorn in $started, not the home folder"
say "the menu entry starts vorn in the home folder"
say "PASS"
