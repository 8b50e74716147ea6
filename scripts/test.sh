#!/usr/bin/env bash
# Installs what is needed, builds everything (the benchmark too, so it keeps
# compiling; it is not run here) and runs every test. Under CI (CI=true)
# compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
# Release: the same optimised code as the program, without the debug
# information that makes every test's link several times slower.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMH_BUILD_TESTS=ON \
  -DMH_BUILD_BENCH=ON -DMH_WERROR="$werror"
cmake --build build
ctest --test-dir build --output-on-failure --parallel 2 --no-tests=error
