#!/usr/bin/env bash
# Installs what is missing, builds the game, prepares the game folder and
# starts the game from it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
cmake --build build/release
mkdir -p game
cp -u build/release/tarvex game/tarvex
cd game
exec ./tarvex
