#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang 14, -DBW_FUZZ=ON, in build-fuzz) and runs them, each on a
# copy of its seed corpus so the committed corpus never grows by itself. Fails when a harness finds
# a crash, a leak or a broken invariant; the reproducer is kept under build-fuzz/findings/<name>/.
#
# Two ways to run:
#   tools/run-fuzz.sh [NAME...]        explore: a random seed for FUZZ_SECONDS (default 60) each,
#                                      for a developer's machine (make fuzz)
#   tools/run-fuzz.sh --ci [NAME...]   the test run's stage: replay every seed and kept finding,
#                                      then explore FUZZ_RUNS inputs (default 20000) from the fixed
#                                      seed FUZZ_SEED (default 1), so one commit always gives the
#                                      same result
# Examples:
#   FUZZ_SECONDS=600 tools/run-fuzz.sh hex_reader
#   tools/run-fuzz.sh --ci telnet settings
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$src/build-fuzz}
jobs=${JOBS:-2}
mode=explore
if [ "${1:-}" = --ci ]; then
    mode=ci
    shift
fi
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:-20000}
seed=${FUZZ_SEED:-1}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DBW_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs" --target bw_fuzzers

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for f in "$src"/fuzz/fuzz_*.cpp; do
        n=$(basename "$f" .cpp)
        names+=("${n#fuzz_}")
    done
fi

# Scratch space for the corpus copies and the files the harnesses write; memory-backed where the
# machine has it, since the harnesses write and read back a file on every run.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/bw-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The options every run shares. In the test run, nothing may follow the clock: the time-out only
# catches a harness that hangs, generous so that a busy machine never turns into a finding, and
# the corpus is not re-read and the allocator not purged every second (both change what the
# fuzzer does next depending on how fast the machine is).
common=(-rss_limit_mb=2048 -max_len=4096 -print_final_stats=1)
if [ "$mode" = ci ]; then
    common+=(-timeout=120 -reload=0 -purge_allocator_interval=-1)
else
    common+=(-timeout=10)
fi

failed=()
for name in "${names[@]}"; do
    exe=$build/fuzz/fuzz_$name
    [ -x "$exe" ] || { echo "no harness fuzz_$name" >&2; failed+=("$name"); continue; }
    findings=$build/findings/$name
    mkdir -p "$findings"
    log=$work/$name.log
    # The seeds in name order, copied in that order: the fuzzer then meets them the same way on
    # every machine.
    seeds=()
    [ -d "$src/fuzz/corpus/$name" ] && mapfile -t seeds < <(find "$src/fuzz/corpus/$name" \
        -maxdepth 1 -type f | LC_ALL=C sort)
    corpus=$work/corpus-$name
    mkdir -p "$corpus"
    for f in "${seeds[@]}"; do cp "$f" "$corpus"/; done

    if [ "$mode" = ci ]; then
        echo "== fuzz_$name: ${#seeds[@]} seeds, then $runs runs from seed $seed"
        if [ ${#seeds[@]} -gt 0 ] && ! "$exe" "${common[@]}" -artifact_prefix="$findings/" \
            "${seeds[@]}" >"$log" 2>&1; then
            tail -n 60 "$log"
            echo "fuzz_$name FAILED on a committed seed (see above)" >&2
            failed+=("$name")
            continue
        fi
        args=(-seed="$seed" -runs="$runs")
    else
        echo "== fuzz_$name for ${seconds}s"
        args=(-max_total_time="$seconds")
    fi
    if "$exe" "${common[@]}" "${args[@]}" -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+.*DONE' "$log" || true
    else
        tail -n 60 "$log"
        echo "fuzz_$name FAILED; reproducer in $findings/" >&2
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found problems in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: no findings in ${names[*]}"
