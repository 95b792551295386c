#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Telvanta need.
# Idempotent: a package already installed is not asked for again. Run as root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libicu-dev libxcb1-dev qt6-serialport-dev qt6-multimedia-dev libqt6multimedia6
  gstreamer1.0-plugins-base gstreamer1.0-pulseaudio
  libgtest-dev libbenchmark-dev
  dbus dbus-x11 xvfb xauth trayer x11-utils
  pulseaudio pulseaudio-utils sox multimon-ng
  python3 python3-icalendar
  desktop-file-utils xdg-utils libglib2.0-bin
  bindfs fuse3
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
