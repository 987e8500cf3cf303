#!/usr/bin/env bash
# Several boards at once: burnwell-cli auto on four burnwell-boardsim instances paced at the real
# line rate, against the same run on one of them. One process drives all four, so the four take
# about as long as one (goal: under 1.1 times one board's time).
set -eu
build=${1:-build-bench}
bin="$build/bin"
work=$(mktemp -d)
# The stand-ins' process ids live in this shell (never filled inside a $(...) subshell), and every
# way out ends them by id and waits for them.
sims=()
stop_sims() {
    local p
    for p in "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${sims[@]}"; do wait "$p" 2>/dev/null || true; done
    sims=()
}
trap 'stop_sims; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cp "$bin/chipinfo.cid" "$work/"
hex="$(dirname "$0")/../examples/demo/blink_16f84a.hex"
chips=3

# Starts a paced stand-in whose chips come and go by themselves (in this shell, so its id is
# kept), and adds its address to ports.
ports=()
start_sim() {
    local n=$1
    "$bin/burnwell-boardsim" --port 0 --type 1 --chip 16F84A --chipinfo "$work/chipinfo.cid" \
        --pace --auto-chip 5 >"$work/sim$n.out" 2>/dev/null &
    sims+=($!)
    for _ in $(seq 200); do grep -q rfc2217 "$work/sim$n.out" 2>/dev/null && break; sleep 0.05; done
    ports+=(--port "$(grep -o 'rfc2217://[0-9.:]*' "$work/sim$n.out")")
}

for n in 1 2 3 4; do start_sim $n; done
printf 'area = eeprom\naddress = 0\nwidth = 2\nnext = 1\n' >"$work/serial.txt"

timed() { # label, then the burnwell-cli arguments
    local label=$1
    shift
    local t0 t1 rc=0
    t0=$(date +%s.%N)
    "$bin/burnwell-cli" --dir "$work" --chip 16F84A --yes --count $chips \
        --serial "$work/serial.txt" --log "$work/log.jsonl" "$@" auto "$hex" \
        >"$work/cli.out" 2>"$work/cli.err" || rc=$?
    t1=$(date +%s.%N)
    if [ $rc -ne 0 ]; then
        echo "$label: burnwell-cli failed with exit status $rc" >&2
        tail -5 "$work/cli.err" >&2
        exit 1
    fi
    python3 -c "print('%.3f' % ($t1 - $t0))"
}

one=$(timed "one board" "${ports[@]:0:2}")
four=$(timed "four boards" "${ports[@]}")
python3 - "$one" "$four" "$chips" <<'PY'
import sys
one, four, chips = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print('auto program, %d chips a board, paced stand-ins (goal: four under 1.1 x one)' % chips)
print('  one board    %7.2f s' % one)
print('  four boards  %7.2f s   four / one %.3f' % (four, four / one))
PY
serials=$(grep -c '"operation":"program"' "$work/log.jsonl")
echo "  log lines of programming runs: $serials (each with its own serial number)"
