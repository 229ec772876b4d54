#!/usr/bin/env bash
# How the real game's first word reaches the player: starts the game N times
# (default 20) on a virtual display without a window manager, with a private
# speech-dispatcher, and prints how many starts spoke the main menu's greeting
# first, and the time from exec to the greeting reaching the speech server.
# Usage: bench/first_word.sh PATH_TO_TARVEX PACKS_DIR [N]
# (PACKS_DIR holds sounds.dat and map.dat; run it under nice on a busy machine.)
set -uo pipefail

game=$(realpath "$1")
packs=$(realpath "$2")
starts=${3:-20}
source "$(dirname "$(realpath "$0")")/../tests/scripts/desktop.sh"

start_xvfb
start_speech_server stamped
mkdir "$work/game"
ln -s "$packs/sounds.dat" "$packs/map.dat" "$work/game/"

end_game() {
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

greeting="Welcome! Select an option and press enter to activate."
first=0
times=()
for ((run = 1; run <= starts; ++run)); do
    : >"$work/spoken"
    rm -f "$work/game/zodezaro.ini" "$work/game/TerrainData.dat"
    started=$(date +%s.%N)
    (cd "$work/game" && exec "$game" </dev/null >/dev/null 2>"$work/game.stderr") &
    game_pid=$!
    # The greeting, or the first item's description 1.7 s after it when the
    # greeting was lost.
    something_heard() { [[ -s "$work/spoken" ]]; }
    within 10 something_heard || fail "start $run: nothing was spoken"
    line=$(head -n1 "$work/spoken")
    if [[ "${line#* }" == "$greeting"* ]]; then
        first=$((first + 1))
        times+=("$(awk -v a="$started" -v b="${line%% *}" 'BEGIN { printf "%d", (b - a) * 1000 }')")
    else
        echo "start $run: first heard \"${line#* }\"" >&2
    fi
    end_game
done

echo "greeting first: $first of $starts starts"
if ((${#times[@]} > 0)); then
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
        printf "exec to greeting at the speech server: median %d ms, fastest %d ms, slowest %d ms\n",
               t[int((NR + 1) / 2)], t[1], t[NR] }'
fi
