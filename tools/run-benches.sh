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
for s in "$(dirname "$0")"/../bench/*.sh; do
    [ -f "$s" ] || continue
    echo "== $(basename "$s")"
    bash "$s" "$build" || status=1
done
exit $status
