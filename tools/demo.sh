#!/usr/bin/env bash
# The demonstration that `make run` shows. With a display: the desktop program on the built-in
# stand-in board, with the demo chip selected and the demo file loaded (press F9 to program).
# Without one: the main job of the program through burnwell-cli.
set -eu
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/burnwell" ]; then
    # A program directory of its own, kept between runs like an installed program's: the
    # settings, the stand-in's chip and ports.conf (port 1 is the stand-in) live there.
    demo="$build/demo"
    mkdir -p "$demo"
    cp "$build/bin/burnwell" "$build/bin/chipinfo.cid" "$demo/"
    [ -f "$demo/ports.conf" ] || printf '# the demonstration runs on the built-in stand-in\n1 = sim\n' > "$demo/ports.conf"
    if [ ! -f "$demo/pro.dat" ]; then
        # The chip named on the command line is taken when the saved chip count matches the list.
        count=$("$build/bin/burnwell-cli" --dir "$demo" --model 1 chips | wc -l)
        printf '1\r\n%s\r\n-1\r\n\r\nT\r\n1\r\n' "$count" > "$demo/pro.dat"
    fi
    echo "Burnwell opens on the built-in stand-in board with the 16F84A and examples/demo/blink_16f84a.hex."
    echo "Press F9 to program the chip; the settings are kept in $demo."
    exec "$demo/burnwell" "$src/examples/demo/blink_16f84a.hex" 16F84A
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the demonstration through burnwell-cli."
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
