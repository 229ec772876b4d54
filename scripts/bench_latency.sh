#!/usr/bin/env bash
# Key-to-sound latency of the real game, for each period size (see
# bench/latency.cpp for what is measured and how): builds the release game and
# the benchmark, uses the packs of game/ (or makes them in a temporary folder,
# removed afterwards), starts a virtual display and prints min, median, p90
# and max over the presses. Run it on a quiet machine: other load delays the
# game's audio thread and shows in the figures.
# Usage: scripts/bench_latency.sh [--presses N] [--periods 512,256]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test  # Xvfb and xdotool

build=build/release
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target tarvex bench_latency -- -j "$(nproc)"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

packs=game
if [[ ! -s game/sounds.dat || ! -s game/map.dat ]]; then
    packs="$work/packs"
    scripts/assets.sh "$packs"
fi
cc -shared -fPIC -O2 -o "$work/unbuffered_fopen.so" bench/unbuffered_fopen.c -ldl

# Long auto-repeat delays, so no press repeats.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb could not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$build/bench_latency" "$build/tarvex" "$packs" --unbuffer "$work/unbuffered_fopen.so" "$@"
