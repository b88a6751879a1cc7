#!/usr/bin/env bash
# Long fuzzing runs of the catalogue import, resumed from the kept corpus.
#
#   scripts/fuzz.sh [seconds] [jobs] [extra libFuzzer options...]
#       fuzzes for `seconds` (default 3600) in `jobs` forked processes (default 2); new inputs
#       go to build/fuzz/work, findings to build/fuzz/findings/. A crash, a leak, a sanitizer
#       report or an allocation over the limit stops the run; a timeout is kept in findings/
#       and the run goes on (a grid of a million slots can take seconds on a slow machine).
#   scripts/fuzz.sh merge
#       adds the inputs of build/fuzz/work that reach new code to the kept corpus.
#
# MAX_LEN (default 4096) bounds the inputs the fuzzer makes.
set -euo pipefail
cd "$(dirname "$0")/.."

corpus=fuzz/corpus/catalogue
work=build/fuzz/work
findings=build/fuzz/findings
limits=(-malloc_limit_mb=256 -rss_limit_mb=1024 -timeout=2)

bash scripts/install-deps.sh
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMO_GENERATIONS=26 -DPELMO_TESTS=OFF -DPELMO_BENCH=OFF -DPELMO_FUZZ=ON >/dev/null
cmake --build build/fuzz --target fuzz_catalogue -j "${BUILD_JOBS:-4}"
mkdir -p "$work" "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${1:-}" = merge ]; then
    exec build/fuzz/fuzz_catalogue -merge=1 "${limits[@]}" -max_len="${MAX_LEN:-4096}" \
        "$corpus" "$work"
fi

seconds=${1:-3600}
jobs=${2:-2}
shift $(( $# < 2 ? $# : 2 ))
cd build/fuzz
exec ./fuzz_catalogue "${limits[@]}" -max_len="${MAX_LEN:-4096}" \
    -dict=../../fuzz/catalogue.dict -max_total_time="$seconds" -print_final_stats=1 \
    -fork="$jobs" -ignore_timeouts=1 -ignore_ooms=0 -ignore_crashes=0 \
    -artifact_prefix=findings/ "$@" \
    work ../../"$corpus"
