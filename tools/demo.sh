#!/usr/bin/env bash
# The demonstration that `make run` shows: the main job of the program through burnwell-cli.
# With no board configured, the port leads to the built-in stand-in board.
set -eu
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/burnwell-cli"
hex="$src/examples/demo/blink_16f84a.hex"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/bin/chipinfo.cid" "$dir/"
run() { echo; echo "\$ burnwell-cli $*"; "$cli" --dir "$dir" "$@"; }

# This machine may have serial ports with no board behind them: name the stand-in explicitly.
port=sim
run chips | tr "\n" " " | fold -s -w 100; echo
run --chip 16F84A --port $port --yes program "$hex"
run --chip 16F84A --port $port read -o "$dir/readback.hex"
run --chip 16F84A --port $port verify "$hex"
run --chip 16F84A view "$dir/readback.hex" | head -8
echo
echo "The chip as read back from the stand-in board:"
cat "$dir/readback.hex"
