#!/usr/bin/env bash
# Programming and verifying through burnwell-cli against burnwell-boardsim over RFC 2217 on
# loopback, with the stand-in paced at the real line rate (1920 bytes per second at 19200 baud)
# and unpaced. Prints measured time / wire time, where wire time is every byte both ways at
# 1920 bytes per second (the stand-in counts them). The runs marked "traced" write the wire trace
# (--trace) as well: its ratio next to the untraced one shows what tracing costs the link.
set -eu
build=${1:-build-bench}
bin="$build/bin"
work=$(mktemp -d)
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$bin/chipinfo.cid" "$work/"

# Test images: a 16K-word 16-bit chip and an 8K-word 14-bit chip with 256 bytes of EEPROM.
python3 - "$work" <<'PY'
import random, sys
random.seed(7)
def rec(addr, typ, data):
    b = [len(data), (addr >> 8) & 255, addr & 255, typ] + data
    return ':' + ''.join('%02X' % x for x in b) + '%02X' % ((-sum(b)) & 255)
def image(path, words, mask, eeprom_at, eeprom, upper):
    lines = [rec(0, 4, [0, 0])] if upper else []
    data = []
    for _ in range(words):
        w = random.randrange(0, mask + 1)
        data += [w & 255, w >> 8]
    for i in range(0, len(data), 16):
        lines.append(rec(i, 0, data[i:i + 16]))
    if eeprom:
        if upper: lines.append(rec(0, 4, [0, 0xF0]))
        e = []
        for _ in range(eeprom):
            e += [random.randrange(0, 255)] + ([] if upper else [0])
        base = 0 if upper else eeprom_at
        for i in range(0, len(e), 16):
            lines.append(rec(base + i, 0, e[i:i + 16]))
    lines.append(':00000001FF')
    open(path, 'w').write('\r\n'.join(lines) + '\r\n')
image(sys.argv[1] + '/big18.hex', 16384, 0xFFFF, 0, 0, True)
image(sys.argv[1] + '/big14.hex', 8192, 0x3FFF, 0x4200, 256, False)
PY

run() { # chip file pace [traced]
    local chip=$1 file=$2 pace=$3 log="$work/sim.log" traced=${4:-} trace=()
    [ -n "$traced" ] && trace=(--trace "$work/wire.trace")
    "$bin/burnwell-boardsim" --port 0 --type 1 --chip "$chip" --chipinfo "$work/chipinfo.cid" \
        $pace >"$work/sim.out" 2>"$log" &
    sim=$!
    for _ in $(seq 100); do grep -q rfc2217 "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
    local port
    port=$(grep -o 'rfc2217://[0-9.:]*' "$work/sim.out")
    local t0 t1
    t0=$(date +%s.%N)
    local rc=0
    "$bin/burnwell-cli" --dir "$work" --chip "$chip" --port "$port" "${trace[@]}" --yes program "$file" \
        >/dev/null 2>"$work/cli.err" || rc=$?
    [ $rc -eq 0 ] && { "$bin/burnwell-cli" --dir "$work" --chip "$chip" --port "$port" "${trace[@]}" \
        verify "$file" >/dev/null 2>>"$work/cli.err" || rc=$?; }
    t1=$(date +%s.%N)
    kill -TERM $sim; wait $sim 2>/dev/null || true
    if [ $rc -ne 0 ]; then
        echo "$chip ${pace:-unpaced}: burnwell-cli failed with exit status $rc"; tail -5 "$work/cli.err"
        return 0
    fi
    local bytes
    bytes=$(grep -o '[0-9]* bytes from the host, [0-9]* bytes to the host' "$log" | awk '{print $1 + $6}')
    # Two sessions each open with a 1000 ms reset pulse that is not line time.
    python3 -c "import sys; m=$t1-$t0; w=$bytes/1920; r=2.0; print('%-8s %-8s %-6s measured %7.2f s  wire %7.2f s  (bytes %d)  measured/wire %.3f  without the two 1 s reset pulses %.3f' % ('$chip', '${pace:-unpaced}', '${traced:-}', m, w, $bytes, m/w, (m-r)/w))"
}

echo "program + verify through burnwell-cli and RFC 2217 (goal: paced under 1.02 of wire time)"
run 18F452 "$work/big18.hex" --pace
run 18F452 "$work/big18.hex" --pace traced
run 16F877A "$work/big14.hex" --pace
run 16F877A "$work/big14.hex" --pace traced
run 18F452 "$work/big18.hex" ""
run 18F452 "$work/big18.hex" "" traced
run 16F877A "$work/big14.hex" ""
run 16F877A "$work/big14.hex" "" traced
