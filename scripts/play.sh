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
# The track checker goes beside the game: the build menu runs it.
for program in tarvex tarvex-trackcheck; do
    cmp -s "$build/$program" "game/$program" || cp "$build/$program" "game/$program"
done
# The sound pack and the track pack are made from the sources in the
# repository, once, into the game folder.
if [[ -x scripts/assets.sh ]]; then
    scripts/assets.sh game
fi

cd game
exec ./tarvex "$@"
