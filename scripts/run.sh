#!/usr/bin/env bash
# Installs what is needed, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMH_BUILD_TESTS=OFF
cmake --build build --target markhollow
exec ./build/markhollow "$@"
