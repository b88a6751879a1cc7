#!/usr/bin/env bash
# Installs what is missing, builds every host API generation and a sanitizer
# configuration, and runs all tests in both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# Plain build: all three generations and the benchmarks.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure --no-tests=error --timeout 600

# AddressSanitizer and UndefinedBehaviorSanitizer on the newest generation; the generations
# differ only in record layouts, which the plain build above tests in all three.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DPELMO_SANITIZE=ON -DPELMO_BENCH=OFF \
    -DPELMO_GENERATIONS=26 >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --no-tests=error --timeout 600
