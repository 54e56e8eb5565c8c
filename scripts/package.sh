#!/usr/bin/env bash
# Installs what is missing, builds vorn with Debian's build flags in its own
# folder (build-package/, VORN_PACKAGE_DIR overrides) and packs it as a Debian
# package; prints the package's path. Install it with
#   sudo apt install ./build-package/vorn_<version>_<arch>.deb
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${VORN_PACKAGE_DIR:-$ROOT/build-package}

"$ROOT/scripts/setup.sh"

# What Debian builds its own packages with: fortified functions, stack
# protector, read-only relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

if [ ! -f "$OUT/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF
fi
cmake --build "$OUT" -j2
rm -f "$OUT"/vorn_*.deb
(cd "$OUT" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log" >&2; exit 1; }
deb=$(find "$OUT" -maxdepth 1 -name 'vorn_*.deb' | head -n1)
echo "package: $deb"
if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" 2>/dev/null || true
fi
