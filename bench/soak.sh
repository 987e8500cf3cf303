#!/usr/bin/env bash
# A long unattended run: burnwell-cli auto program on unpaced stand-ins, with serial numbers and
# the production log on. 1000 chips on one board, then 250 on each of four, then the four again
# with one board that falls silent part way. Reports the command line's memory (resident set) at
# the start and at the end, the log lines, the serial numbers given and where the counter stands.
# SOAK_CHIPS sets the chips of the one-board run (the four-board runs take a quarter each).
set -eu
build=${1:-build-bench}
bin="$build/bin"
chips=${SOAK_CHIPS:-1000}
quarter=$(( (chips + 3) / 4 ))
work=$(mktemp -d)

# The stand-ins' process ids live in this shell; every way out ends them by id and waits.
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

ports=()
start_sim() { # n, then extra stand-in options
    local n=$1
    shift
    "$bin/burnwell-boardsim" --port 0 --type 1 --chip 16F84A --chipinfo "$work/chipinfo.cid" \
        --auto-chip 1 "$@" >"$work/sim$n.out" 2>/dev/null &
    sims+=($!)
    for _ in $(seq 200); do grep -q rfc2217 "$work/sim$n.out" 2>/dev/null && break; sleep 0.05; done
    ports+=(--port "$(grep -o 'rfc2217://[0-9.:]*' "$work/sim$n.out")")
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

# label, chips a board, then the ports; prints one report line.
soak() {
    local label=$1 count=$2
    shift 2
    rm -f "$work/log.jsonl" "$work/serial.txt.lock"
    printf 'area = eeprom\naddress = 0\nwidth = 2\nnext = 1\n' >"$work/serial.txt"
    local t0 t1 rc=0 first="" last="" now
    t0=$(date +%s.%N)
    "$bin/burnwell-cli" --dir "$work" --chip 16F84A --yes --count "$count" \
        --serial "$work/serial.txt" --log "$work/log.jsonl" "$@" auto "$hex" \
        >"$work/cli.out" 2>"$work/cli.err" &
    local cli=$!
    # The start: once the first chip is logged, the program has all it will hold for a run.
    while kill -0 "$cli" 2>/dev/null; do
        now=$(rss_kb "$cli")
        if [ -n "$now" ]; then
            [ -z "$first" ] && [ -s "$work/log.jsonl" ] && first=$now
            last=$now
        fi
        sleep 0.2
    done
    wait "$cli" || rc=$?
    last_rc=$rc
    t1=$(date +%s.%N)
    python3 - "$label" "$rc" "$t0" "$t1" "${first:-0}" "${last:-0}" "$work/log.jsonl" \
        "$work/serial.txt" <<'PY'
import json, os, sys
label, rc, t0, t1, first, last, log, counter = sys.argv[1:]
lines = open(log, encoding='utf-8').read().splitlines() if os.path.exists(log) else []
records = [json.loads(l) for l in lines]
programmed = [r for r in records if r.get('operation') == 'program' and r.get('outcome') == 'success']
serials = [r['serial'] for r in records if r.get('serial') is not None]
nxt = [l.split('=', 1)[1].strip() for l in open(counter) if l.startswith('next')]
print('  %-34s exit %s  %6.1f s  memory %5.1f MB at the start, %5.1f MB at the end' %
      (label, rc, float(t1) - float(t0), int(first) / 1024, int(last) / 1024))
print('  %-34s log lines %d (%d programmed), serial numbers %d given, %d distinct, counter next = %s'
      % ('', len(lines), len(programmed), len(serials), len(set(serials)), nxt[0] if nxt else '?'))
PY
    # Every line is a record; every number was given once.
    python3 - "$work/log.jsonl" <<'PY' || return 1
import json, sys, os
log = sys.argv[1]
lines = open(log, encoding='utf-8').read().splitlines() if os.path.exists(log) else []
serials = [json.loads(l).get('serial') for l in lines]
serials = [s for s in serials if s is not None]
if len(serials) != len(set(serials)):
    sys.exit('a serial number was given twice')
PY
}

must_pass() {
    [ "$last_rc" = 0 ] && return 0
    echo "burnwell-cli failed with exit status $last_rc" >&2
    tail -5 "$work/cli.err" >&2
    exit 1
}

last_rc=0
for n in 1 2 3 4; do start_sim $n; done
echo "auto program soak on unpaced stand-ins, serial numbers and log on"
soak "one board, $chips chips" "$chips" "${ports[@]:0:2}"
must_pass
soak "four boards, $quarter chips each" "$quarter" "${ports[@]}"
must_pass
stop_sims
ports=()
for n in 1 2 3; do start_sim $n; done
# The fourth board falls silent after a few hundred commands: it ends with its failure, the
# others go on to their count.
start_sim 4 --fault "silence,nth=$(( quarter * 8 ))"
soak "four boards, one falls silent" "$quarter" "${ports[@]}" || true
