#!/usr/bin/env bash
# Long fuzzing runs of the catalogue import, resumed from the kept corpus.
#
#   scripts/fuzz.sh [seconds] [jobs] [extra libFuzzer options...]
#       fuzzes for `seconds` (default 3600) in `jobs` parallel processes (default 2); new
#       inputs go to build/fuzz/work, findings to build/fuzz/findings/, logs to
#       build/fuzz/job-<n>.log. A crash, a leak, a sanitizer report or an allocation over the
#       limit stops the run with an error; a timeout is kept in findings/ and its process
#       starts again (a grid of a million slots can take seconds on a loaded machine).
#   scripts/fuzz.sh merge
#       adds the inputs of build/fuzz/work that reach new code to the kept corpus.
#
# MAX_LEN (default 4096) bounds the inputs the fuzzer makes.
set -euo pipefail
cd "$(dirname "$0")/.."

corpus=fuzz/corpus/catalogue
limits=(-malloc_limit_mb=256 -rss_limit_mb=1024 -timeout=2)
timeout_code=70
error_code=77

bash scripts/install-deps.sh
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMO_GENERATIONS=26 -DPELMO_TESTS=OFF -DPELMO_BENCH=OFF -DPELMO_FUZZ=ON >/dev/null
cmake --build build/fuzz --target fuzz_catalogue -j "${BUILD_JOBS:-4}"
mkdir -p build/fuzz/work build/fuzz/findings
# A small quarantine lets freed memory be used again soon, so that large grids do not fault in
# fresh pages at every input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${1:-}" = merge ]; then
    exec build/fuzz/fuzz_catalogue -merge=1 "${limits[@]}" -max_len="${MAX_LEN:-4096}" \
        "$corpus" build/fuzz/work
fi

seconds=${1:-3600}
jobs=${2:-2}
shift $(( $# < 2 ? $# : 2 ))
end=$(( $(date +%s) + seconds ))
cd build/fuzz

# One process after another until the time is up; only a timeout lets the next one start.
run_job() {
    local n=$1 left status
    while left=$(( end - $(date +%s) )); [ "$left" -gt 0 ]; do
        status=0
        ./fuzz_catalogue "${limits[@]}" -max_len="${MAX_LEN:-4096}" \
            -dict=../../fuzz/catalogue.dict -max_total_time="$left" -print_final_stats=1 \
            -timeout_exitcode=$timeout_code -error_exitcode=$error_code \
            -entropic_scale_per_exec_time=1 \
            -artifact_prefix=findings/ "${@:2}" work ../../"$corpus" >>"job-$n.log" 2>&1 ||
            status=$?
        [ "$status" -eq 0 ] && return 0
        [ "$status" -eq "$timeout_code" ] || return "$status"
        echo "job $n: timeout kept in findings/, starting again" >>"job-$n.log"
    done
}

pids=()
for n in $(seq 1 "$jobs"); do
    run_job "$n" "$@" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=$?
done
# Executions of every run whose log is in build/fuzz.
grep -h "stat::number_of_executed_units" job-*.log | awk '{n += $2} END {print "executions:", n}'
exit "$status"
