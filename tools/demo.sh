#!/usr/bin/env bash
# The demonstration that `make run` shows, through the command-line front end.
set -eu
build=${1:-build}
cli="$build/bin/burnwell-cli"
echo "== Chips offered for the Birch-A board (burnwell-cli chips)"
"$cli" --model 1 chips | column -c 100
echo
echo "== The chip record of the 16F84A (burnwell-cli chip 16F84A)"
"$cli" chip 16F84A
