#!/usr/bin/env bash
# Builds a Debian package of the editor (build-deb/markhollow_*.deb): a
# release build of the program alone, installed under /usr by the package.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMH_BUILD_TESTS=OFF \
  -DMH_BUILD_BENCH=OFF
cmake --build build-deb
(cd build-deb && cpack -G DEB)
ls build-deb/markhollow_*.deb
