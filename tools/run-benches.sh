#!/usr/bin/env bash
# Runs every benchmark executable under BUILD/bench.
set -eu
build=${1:-build-bench}
shopt -s nullglob
status=0
for b in "$build"/bench/*; do
    [ -x "$b" ] && [ -f "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" || status=1
done
# Each script runs in a process group of its own, so whatever it leaves running is found by that
# group afterwards: a bench that leaves a process behind fails, and the process is ended by id.
set -m
group=
trap '[ -n "$group" ] && kill -TERM -- "-$group" 2>/dev/null; exit 130' INT TERM
for s in "$(dirname "$0")"/../bench/*.sh; do
    [ -f "$s" ] || continue
    echo "== $(basename "$s")"
    bash "$s" "$build" &
    group=$!
    wait "$group" || status=1
    left=$(pgrep -g "$group" || true)
    if [ -n "$left" ]; then
        echo "$(basename "$s") left processes running: $(echo $left)" >&2
        for p in $left; do kill "$p" 2>/dev/null || true; done
        status=1
    fi
done
exit $status
