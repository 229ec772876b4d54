#!/usr/bin/env bash
# Starts the real game on a virtual X display in an empty folder (no packs)
# and checks its window, the missing-assets box, and the three ways the box
# ends the game: Return, the window manager's close request, and Return with
# no audio device at all. Usage: window_under_xvfb.sh PATH_TO_TARVEX
# Exit 77 (skipped) only when Xvfb cannot start.
set -uo pipefail

game=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -f "$work/stderr" ]] && { echo "--- the game's standard error:" >&2; cat "$work/stderr" >&2; }
    exit 1
}

# Polls a condition for up to $1 seconds.
within() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
# Long auto-repeat delays, so a key held by the test never repeats.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_known() { [[ -s "$work/display" ]]; }
if ! within 20 display_known; then
    echo "Xvfb could not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"

window=""
find_window() {
    window=$(xdotool search --name '^Tarvex, testing build 4$' 2>/dev/null | head -n1)
    [[ -n "$window" ]]
}
box_shown() { grep -q '^Error: No assets were found' "$work/stderr"; }
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# Starts the game in a fresh empty folder and waits until the box waits.
start_game() {
    local audio_driver=$1
    rm -rf "$work/game" "$work/stderr"
    mkdir "$work/game"
    (cd "$work/game" && exec env SDL_AUDIODRIVER="$audio_driver" SDL_DISKAUDIOFILE="$work/sdlaudio.raw" "$game" </dev/null >/dev/null 2>"$work/stderr") &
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
    within 30 game_ended || fail "the game did not end after $1"
    wait "$game_pid"
    local code=$?
    game_pid=""
    [[ $code -eq 0 ]] || fail "the game ended with code $code after $1"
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
