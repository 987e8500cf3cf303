#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang 14, -DBW_FUZZ=ON, in build-fuzz) and runs each for
# FUZZ_SECONDS (default 60) on a copy of its seed corpus, so the committed corpus never grows by
# itself. Fails when any harness finds a crash, a leak or a broken invariant; the reproducer is
# kept under build-fuzz/findings/<harness>/.
#   FUZZ_SECONDS=10 tools/run-fuzz.sh            every harness, 10 s each
#   tools/run-fuzz.sh settings hex_reader        only these harnesses
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$src/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-2}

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

failed=()
for name in "${names[@]}"; do
    exe=$build/fuzz/fuzz_$name
    [ -x "$exe" ] || { echo "no harness fuzz_$name" >&2; failed+=("$name"); continue; }
    corpus=$work/corpus-$name
    mkdir -p "$corpus"
    [ -d "$src/fuzz/corpus/$name" ] && cp "$src/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
    findings=$build/findings/$name
    mkdir -p "$findings"
    echo "== fuzz_$name for ${seconds}s"
    log=$work/$name.log
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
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
