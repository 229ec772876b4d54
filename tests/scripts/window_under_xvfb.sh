#!/usr/bin/env bash
# Starts the real game on a virtual X display in an empty folder (no packs)
# and checks its window, the missing-assets box, and the three ways the box
# ends the game: Return, the window manager's close request, and Return with
# no audio device at all. Usage: window_under_xvfb.sh PATH_TO_TARVEX
# Exit 77 (skipped) only when Xvfb cannot start.
set -uo pipefail

game=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/desktop.sh"

start_xvfb

window=""
find_window() {
    window=$(game_window)
    [[ -n "$window" ]]
}
box_shown() { grep -q '^Error: No assets were found' "$work/game.stderr"; }

# Starts the game in a fresh empty folder and waits until the box waits.
start_game() {
    local audio_driver=$1
    rm -rf "$work/game" "$work/game.stderr"
    mkdir "$work/game"
    (cd "$work/game" && exec env SDL_AUDIODRIVER="$audio_driver" SDL_DISKAUDIOFILE="$work/sdlaudio.raw" "$game" </dev/null >/dev/null 2>"$work/game.stderr") &
    game_pid=$!
    within 30 find_window || fail "the window \"Tarvex, testing build 4\" did not appear"
    # The window may be mapped more than once while it is set up; look it up
    # again until its size can be read.
    geometry=""
    window_size() {
        find_window || return 1
        geometry=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
        [[ "$geometry" == "500x500" ]]
    }
    within 10 window_size || fail "the window is $geometry, not 500x500"
    within 30 box_shown || fail "the \"Error\" box text did not reach standard error"
    sleep 0.5
    game_ended && fail "the game ended before the box was answered"
}

# Waits for the game to end and checks it ended well and wrote nothing.
expect_clean_end() {
    expect_exit_0 "$1"
    local written
    written=$(find "$work/game" -mindepth 1)
    [[ -z "$written" ]] || fail "the game wrote files after $1: $written"
}

start_game disk
xdotool key --window "$window" Return
expect_clean_end "Return"

start_game disk
"$here/close_window.py" "$window" || fail "the close request could not be sent"
expect_clean_end "a close request"

start_game no-such-audio-driver
xdotool key --window "$window" Return
expect_clean_end "Return with no audio device"

echo "PASS"
