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
exit $status
