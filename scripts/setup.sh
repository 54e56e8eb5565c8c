#!/usr/bin/env bash
# Installs whatever this project needs that the machine lacks (Debian 12).
# Quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6
  libgtest-dev libbenchmark-dev
  # iCalendar files (libical), and the outside reader that checks them
  libical-dev python3-icalendar python3-dateutil
  # fonts and the Japanese locale the program and its tests use
  fonts-ipafont-gothic locales
  # real-window smoke test, screenshots and benchmarks
  xvfb xauth openbox xdotool wmctrl x11-utils x11-apps imagemagick
  dbus dbus-x11 at-spi2-core gir1.2-atspi-2.0 python3 python3-gi strace valgrind
  # desktop notifications: a real server, and the program's clock set ahead
  dunst faketime
  # checks: shell scripts and the C++ layout
  shellcheck clang-format
)
# Desktop install and Debian package (validators, CPack, lintian, a clean
# Debian root) and a headless Wayland desktop (Weston with XWayland; Qt's
# Wayland plugin, which Qt would pick there by itself).
PACKAGES+=(
  desktop-file-utils appstream dpkg-dev file fakeroot lintian debootstrap
  weston xwayland qt6-wayland python3-xlib
)

# Root does it directly; anyone else through sudo, and only when there is
# something to do.
SUDO=()
need_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#SUDO[@]} -eq 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: $1, which needs root, and sudo is missing: run this as root" >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
}

missing=()
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)
for p in "${PACKAGES[@]}"; do
  if ! grep -qx "$p ii *" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  need_root "installing packages"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq update </dev/null
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}" </dev/null
fi

# Tests with Japanese regional settings run under ja_JP.UTF-8.
if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  need_root "generating a locale"
  if grep -qE '^#? *ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${SUDO[@]}" sed -i -E 's/^# *(ja_JP\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'ja_JP.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen >/dev/null
fi
