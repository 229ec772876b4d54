#!/usr/bin/env bash
# Installs what is missing, builds the game, prepares the game folder game/
# and starts the game from it. Running it again redoes only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh play

build=build/release
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF
fi
cmake --build "$build" -- -j "$(nproc)"

mkdir -p game
cmp -s "$build/tarvex" game/tarvex || cp "$build/tarvex" game/tarvex
# The sound pack and the track pack are made from the sources in the
# repository, once, into the game folder.
if [[ -x scripts/assets.sh ]]; then
    scripts/assets.sh game
fi

cd game
exec ./tarvex "$@"
