#!/usr/bin/env bash
# Key-to-sound latency of the real game, for each period size (see
# bench/latency.cpp for what is measured and how): builds the release game and
# the benchmark, uses the packs of game/ (or makes them in a temporary folder,
# removed afterwards), starts a virtual display and prints min, median, p90
# and max over the presses: first the game's own share, then what a player
# feels at the sink of private sound servers that it starts (PipeWire with
# WirePlumber and pipewire-pulse, then PulseAudio), through each path: the
# game's own PipeWire stream, SDL's PipeWire, SDL's PulseAudio to
# pipewire-pulse, and to PulseAudio. Run it on a quiet machine: other load
# delays the game's audio thread and shows in the figures.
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
source tests/scripts/sound_servers.sh
cleanup() {
    servers_stop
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

# What a player feels: PipeWire's paths, then PulseAudio's.
sink=tarvex-bench-sink
mkdir "$work/pipewire" "$work/pulseaudio"
if servers_start "$work/pipewire" pipewire-pulse && servers_add_null_sink "$sink"; then
    for backend in tarvex-pipewire pipewire pulseaudio; do
        echo
        "$build/bench_latency" "$build/tarvex" "$packs" --backend "$backend" --sink "$sink" "$@"
    done
else
    echo "the private PipeWire server could not start:" >&2
    cat "$work/pipewire/"*.log >&2
fi
servers_stop
if servers_start "$work/pulseaudio" pulseaudio && servers_add_null_sink "$sink"; then
    echo
    "$build/bench_latency" "$build/tarvex" "$packs" --backend pulseaudio --pulse-sink "$sink" "$@"
else
    echo "the private PulseAudio server could not start:" >&2
    cat "$work/pulseaudio/"*.log >&2
fi
