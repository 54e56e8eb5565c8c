#!/usr/bin/env bash
# The Debian package, as a user on a fresh Debian 12 meets it: built by CPack,
# checked by lintian, installed with apt into a clean root (its dependencies
# fetched from Debian), started from there on a real X display, then purged,
# leaving none of its files behind.
#
#   tests/package_install.sh <build folder>
#
# Needs root (chroot and mounts) and Debian's mirror; exits 77 (skipped)
# without root or without debootstrap. The clean root is made once per machine
# with debootstrap and kept in VORN_ROOT_CACHE (/var/cache/vorn-test-root),
# with the packages apt fetched into it; every run starts from that root
# through an overlay, so the cache itself never changes after it is made.
set -euo pipefail

TITLE='Vorn for Windows  Ver 1.60  Tessal Soft.'
APP_ID=io.github.tessalsoft.Vorn
CACHE=${VORN_ROOT_CACHE:-/var/cache/vorn-test-root}
MIRROR=${VORN_DEBIAN_MIRROR:-http://deb.debian.org/debian}

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/xsession.sh
source "$HERE/../scripts/xsession.sh"

say() { echo "package_install: $*"; }

if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
  echo "usage: $0 <build folder with CPackConfig.cmake>" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  say "SKIP: needs root for chroot and mounts"
  exit 77
fi
for tool in debootstrap cpack lintian dpkg-deb Xvfb openbox xdotool wmctrl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "SKIP: $tool is missing (run scripts/setup.sh)"
    exit 77
  fi
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-package.XXXXXX")
ROOT=$TMP/root
MOUNTS=()
VORN_PID=

# Unmounts what this run mounted, newest first; the temporary folder is removed
# only when nothing is mounted below it any more, so that a bind mount can
# never take a host folder down with it.
cleanup() {
  local i
  if [ -n "$VORN_PID" ]; then
    kill -KILL "$VORN_PID" 2>/dev/null || true
    wait "$VORN_PID" 2>/dev/null || true
  fi
  xsession_stop
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTS[i]}" 2>/dev/null || umount -l "${MOUNTS[i]}" 2>/dev/null || true
  done
  if grep -qF " $TMP/" /proc/self/mounts; then
    echo "package_install: still mounted below $TMP; left in place" >&2
  else
    rm -rf "$TMP"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "package_install: FAIL: $*" >&2
  [ -s "$TMP/vorn.log" ] && { echo "--- program output ---" >&2; tail -n 30 "$TMP/vorn.log" >&2; }
  exit 1
}

mount_at() {  # mount_at TARGET mount-arguments...
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  MOUNTS+=("$target")
}

in_root() {
  # shellcheck disable=SC2016 # $HOME is the chroot's, expanded by its shell
chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# --- the package --------------------------------------------------------------
start=$SECONDS
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1 ||
  { cat "$TMP/cpack.log" >&2; fail "cpack could not build the package"; }
DEB=$(find "$TMP/pkg" -maxdepth 1 -name 'vorn_*.deb' | head -n1)
[ -n "$DEB" ] || fail "cpack made no vorn_*.deb"
say "built $(basename "$DEB") in $((SECONDS - start)) s"
dpkg-deb -f "$DEB" Depends | grep -q 'fonts-ipafont-gothic' || fail "Depends lacks fonts-ipafont-gothic"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt 6 Widgets library"

if ! lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$DEB" >"$TMP/lintian.log" 2>&1; then
  cat "$TMP/lintian.log" >&2
  fail "lintian reports errors or warnings"
fi
say "lintian: no error or warning ($(grep -cE "^[A-Z]: " "$TMP/lintian.log" || true) other remarks)"

# --- the clean root, made once ------------------------------------------------
mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9
if [ ! -e "$CACHE/bookworm/.complete" ]; then
  say "making a clean Debian 12 root in $CACHE (once per machine; a few minutes)"
  start=$SECONDS
  rm -rf "$CACHE/bookworm"
  debootstrap --variant=minbase bookworm "$CACHE/bookworm" "$MIRROR" >"$TMP/debootstrap.log" 2>&1 ||
    { tail -n 20 "$TMP/debootstrap.log" >&2; fail "debootstrap failed"; }
  : >"$CACHE/bookworm/.complete"
  say "clean root made in $((SECONDS - start)) s"
fi
mkdir -p "$CACHE/archives/partial" "$CACHE/lists/partial"
flock -u 9

mkdir -p "$TMP/upper" "$TMP/work"
mount_at "$ROOT" -t overlay overlay \
  -o "lowerdir=$CACHE/bookworm,upperdir=$TMP/upper,workdir=$TMP/work"
mount_at "$ROOT/proc" -t proc proc
mount_at "$ROOT/dev" --bind /dev
# Fetched packages and package lists are kept for the next run.
mount_at "$ROOT/var/cache/apt/archives" --bind "$CACHE/archives"
mount_at "$ROOT/var/lib/apt/lists" --bind "$CACHE/lists"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
# A root thrown away after the test: no fsync for each file, no manual-page
# index, no translations.
echo force-unsafe-io >"$ROOT/etc/dpkg/dpkg.cfg.d/vorn-test-unsafe-io"
echo 'Acquire::Languages "none";' >"$ROOT/etc/apt/apt.conf.d/99vorn-test"
rm -f "$ROOT/var/lib/man-db/auto-update"
printf 'deb %s bookworm main\ndeb %s bookworm-updates main\n' "$MIRROR" "$MIRROR" \
  >"$ROOT/etc/apt/sources.list"
cp "$DEB" "$ROOT/tmp/vorn.deb"

# --- install ------------------------------------------------------------------
start=$SECONDS
in_root apt-get -q update >"$TMP/apt.log" 2>&1 || { tail -n 20 "$TMP/apt.log" >&2; fail "apt-get update failed"; }
in_root apt-get install -y -q --no-install-recommends /tmp/vorn.deb >>"$TMP/apt.log" 2>&1 ||
  { tail -n 30 "$TMP/apt.log" >&2; fail "apt could not install the package"; }
say "installed with its dependencies in $((SECONDS - start)) s"
for f in /usr/bin/vorn "/usr/share/applications/$APP_ID.desktop" "/usr/share/metainfo/$APP_ID.metainfo.xml" \
         "/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" "/usr/share/icons/hicolor/48x48/apps/$APP_ID.png" \
         /usr/share/man/man1/vorn.1.gz /usr/share/doc/vorn/copyright; do
  [ -f "$ROOT$f" ] || fail "the package did not install $f"
done
in_root dpkg -L vorn >"$TMP/files"

# --- start the installed program, as the menu would: in the home folder -------
mkdir -p "$ROOT/home/user" "$ROOT/tmp/runtime"
chmod 700 "$ROOT/tmp/runtime"
# shellcheck disable=SC2119 # no accessibility bus here: a plain session
xsession_start || fail "could not start Xvfb and openbox"
mount_at "$ROOT/tmp/.X11-unix" --bind /tmp/.X11-unix
# shellcheck disable=SC2016 # $HOME is the chroot's, expanded by its shell
chroot "$ROOT" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/user LANG=C.UTF-8 DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR=/tmp/runtime sh -c 'cd "$HOME" && exec vorn' >"$TMP/vorn.log" 2>&1 </dev/null &
VORN_PID=$!
WID=$(xsession_find_window "$TITLE" 30) || fail "the installed program showed no main window within 30 s"
say "the installed program shows its main window ($WID)"
wmctrl -i -c "$WID" || fail "wmctrl could not close window $WID"
status=0
xsession_wait_exit "$VORN_PID" 15 || status=$?
VORN_PID=
[ "$status" = 0 ] || fail "the installed program ended with status $status after the close"
[ -f "$ROOT/home/user/.config/!Tessal.ini" ] || fail "the installed program wrote no settings on close"
say "closed, settings written"

# --- purge: nothing of the package is left ------------------------------------
in_root apt-get purge -y -q vorn >>"$TMP/apt.log" 2>&1 || { tail -n 20 "$TMP/apt.log" >&2; fail "apt could not purge vorn"; }
! in_root dpkg -s vorn >/dev/null 2>&1 || fail "dpkg still knows vorn after the purge"
left=()
while IFS= read -r f; do
  if [ -e "$ROOT$f" ] && [ ! -d "$ROOT$f" ]; then left+=("$f"); fi
done <"$TMP/files"
[ ${#left[@]} -eq 0 ] || fail "files left after the purge: ${left[*]}"
[ ! -e "$ROOT/usr/share/doc/vorn" ] || fail "/usr/share/doc/vorn left after the purge"
say "purged, nothing left"
say "PASS"
