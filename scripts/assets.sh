#!/usr/bin/env bash
# Builds the game's data packs into GAMEDIR when they are missing or older
# than what they are made from: sounds.dat (synthesised by tarvex-assets) and
# map.dat (the tracks of maps/, packed by tarvex-pack). Usage: scripts/assets.sh GAMEDIR
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=${1:?usage: scripts/assets.sh GAMEDIR}
mkdir -p "$game"
game=$(cd "$game" && pwd)

# stale TARGET SOURCE...: true when TARGET is missing or a source is newer.
stale() {
    local target=$1
    shift
    [[ ! -s "$target" ]] && return 0
    [[ -n $(find "$@" -newer "$target" -print -quit 2>/dev/null) ]]
}

cipher=(src/persistence/blob.cpp src/audio/pack.cpp)
need_sounds=0 need_maps=0
stale "$game/sounds.dat" tools/assets "${cipher[@]}" && need_sounds=1
stale "$game/map.dat" maps "${cipher[@]}" src/tracks/track_pack.cpp && need_maps=1
[[ $need_sounds == 0 && $need_maps == 0 ]] && exit 0

# The release build of the tools.
build=build/release
if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
fi
tools=(tarvex-assets)
[[ -d tools/pack ]] && tools+=(tarvex-pack)
cmake --build "$build" --target "${tools[@]}"

pack_tool=$build/tarvex-pack
if [[ $need_sounds == 1 ]]; then
    echo "Making the sound pack..."
    args=("$game")
    # Without the pack tool the sound tool packs the tracks as well.
    if [[ $need_maps == 1 && ! -x $pack_tool ]]; then args+=(--maps "$root/maps"); need_maps=0; fi
    "$build/tarvex-assets" "${args[@]}"
fi
if [[ $need_maps == 1 ]]; then
    echo "Packing the tracks..."
    if [[ -x $pack_tool ]]; then
        "$pack_tool" tracks "$root/maps" "$game/map.dat"
    else
        scratch=$(mktemp -d)
        trap 'rm -rf "$scratch"' EXIT
        "$build/tarvex-assets" "$scratch" --maps "$root/maps" >/dev/null
        mv "$scratch/map.dat" "$game/map.dat"
    fi
fi
