#!/usr/bin/env bash
# Installs what is missing, builds every host API generation and a sanitizer
# configuration and runs all tests in both, and fuzzes the catalogue import for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# Plain build: all three generations and the benchmarks (built, not timed: their figures come
# from a build of their own, see bench/README.md). -O2 compiles faster than CMake's -O3.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure --no-tests=error --timeout 600
# The fault sweep's table: a passing test's output is not shown above.
sed -n '/^Fault sweep of the demo/,/^\[  PASSED  \]/p' build/release/Testing/Temporary/LastTest.log

# A short fuzzing run of the catalogue import (clang, libFuzzer; generation 26 and only the
# libraries the fuzz target links), from the kept corpus with a fixed seed. New inputs go to
# a scratch folder, so the kept corpus stays as it is. The timeout leaves room for the largest
# grids on a slow machine.
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMO_GENERATIONS=26 -DPELMO_TESTS=OFF -DPELMO_BENCH=OFF -DPELMO_FUZZ=ON >/dev/null
cmake --build build/fuzz --target fuzz_catalogue -j "$jobs"
rm -rf build/fuzz/short-run && mkdir -p build/fuzz/short-run/corpus
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/fuzz_catalogue -seed=1 -max_total_time=60 -max_len=4096 \
    -malloc_limit_mb=256 -rss_limit_mb=1024 -timeout=10 -dict=fuzz/catalogue.dict \
    -artifact_prefix=build/fuzz/short-run/ build/fuzz/short-run/corpus fuzz/corpus/catalogue \
    </dev/null

# AddressSanitizer and UndefinedBehaviorSanitizer on the newest generation; the generations
# differ only in record layouts, which the plain build above tests in all three. Line tables
# (-g1) are enough for the sanitizers' stack traces and compile far faster than full -g.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DPELMO_SANITIZE=ON -DPELMO_BENCH=OFF -DPELMO_GENERATIONS=26 >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --no-tests=error --timeout 600
