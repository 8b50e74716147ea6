#!/usr/bin/env bash
# Installs what is needed, builds the benchmark in Release and runs it on
# generated pages of 1 KB, 1 MB, 10 MB and 50 MB. The tables go to the
# terminal and to build-bench/performance.md; arguments go to the benchmark
# (for example --sizes 1k,10m).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMH_BUILD_BENCH=ON \
  -DMH_BUILD_TESTS=OFF
cmake --build build-bench --target mh_bench --parallel "$(nproc)"
exec ./build-bench/bench/mh_bench --markdown build-bench/performance.md "$@"
