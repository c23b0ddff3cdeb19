#!/bin/sh
# Builds kyve and runs every test: the unit tests and corpus replays in an optimised build,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer. JOBS sets how many
# processors the build and the tests use (by default all of them).
set -e
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build -j "$JOBS" --output-on-failure --timeout 300
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKYVE_SANITIZE=ON -DKYVE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build build-san -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
  ctest --test-dir build-san -j "$JOBS" --output-on-failure --timeout 600
