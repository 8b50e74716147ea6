#!/usr/bin/env bash
# Installs what building, running and testing the editor need on Debian 12.
# Idempotent: when every package is already there it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6printsupport6 qt6-tools-dev-tools
  libgl-dev libxkbcommon-dev
  qt6-qpa-plugins
  fonts-noto-cjk
  xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps netpbm desktop-file-utils python3
  clang-format binutils
  libuchardet-dev libtidy-dev
  qt6-translations-l10n
  qt6-webengine-dev
  dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
