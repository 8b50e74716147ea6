#!/usr/bin/env bash
# Installs the editor for the current user: the program in ~/.local/bin, the
# desktop entry and the icons under ~/.local/share, then refreshes the caches.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target markhollow mh_desktop_icons
# The prefix is given to this install only; the build folder keeps its own.
cmake --install build --prefix "$HOME/.local"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$HOME/.local/share/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
  gtk-update-icon-cache -q -t "$HOME/.local/share/icons/hicolor" || true
fi
echo "Installed markhollow in $HOME/.local"
