#!/usr/bin/env bash
# The real game with the shipped packs, played on a private desktop (see
# desktop.sh): it waits on what the game says, presses keys with xdotool and
# records the game's sound output through SDL's disk audio driver.
# Usage: game_under_xvfb.sh CASE PATH_TO_TARVEX PACKS_DIR, where CASE is
#   story         a new player's first session, then a second start that
#                 turns a volume up in the Options
#   signals       SIGTERM, SIGINT and SIGHUP end the game as a close request
#   display-loss  the X server goes away under the game
#   no-display    no desktop session at all
#   track-tools   with --track-tools, a track built through a form, checked and saved
# Exit 77 (skipped) only when Xvfb cannot start.
set -uo pipefail

case_name=$1
game=$(realpath "$2")
packs=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/desktop.sh"

folder=$work/game
mkdir "$folder"
ln -s "$packs/sounds.dat" "$packs/map.dat" "$folder/"
audio=$work/audio.raw
greeting="Welcome! Select an option and press enter to activate."

# Starts the game in $folder (with the options given) and forgets what was
# spoken before. Job control
# is on while it starts, so the game does not inherit the ignored SIGINT of a
# background job.
start_game() {
    : >"$work/spoken"
    heard_at=0
    set -m
    (cd "$folder" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$game" "$@" \
        </dev/null >/dev/null 2>>"$work/game.stderr") &
    game_pid=$!
    set +m
}

# The texts spoken since the start, one a line. The speech server's output
# module is handed a long text in parts; every part after the first begins
# with the space it was cut at, so such lines are joined to the one before.
spoken_texts() {
    awk 'NR > 1 && /^ / { text = text $0; next } NR > 1 { print text } { text = $0 } END { if (NR) print text }' \
        "$work/spoken"
}

# heard_since TEXT: a text spoken after the last one heard contains TEXT; it
# becomes the last one heard. Run after run, this checks the order of texts.
heard_at=0
heard_since() {
    local at
    at=$(spoken_texts | awk -v from="$heard_at" -v want="$1" 'NR > from && index($0, want) { print NR; exit }')
    [[ -n "$at" ]] && heard_at=$at
}

# hear TEXT [SECONDS]: waits until the game says TEXT (see heard_since).
hear() {
    local limit=${2:-20}
    within "$limit" heard_since "$1" || fail "the game did not say \"$1\" within $limit s (after text $heard_at)"
}

# hear_first TEXT: the very first text of this start begins with TEXT. A busy
# machine may take seconds to start the game; how soon the first word comes
# is measured by bench/first_word.sh, not here.
hear_first() {
    hear "$1" 30
    [[ $heard_at -eq 1 && "$(spoken_texts | head -n1)" == "$1"* ]] ||
        fail "the first text was \"$(spoken_texts | head -n1)\", not \"$1...\""
}

# Keys go to the window that has the focus, as a player's do, a moment after
# the words they answer.
press() {
    sleep 0.2
    xdotool key --delay 30 "$@" || fail "xdotool could not press $*"
}

# answer KEYS TEXT: presses KEYS until the game says TEXT. A key pressed
# before a new screen's first pass (the screen may still be loading its music
# after its first words) counts as the key that opened the screen, held down,
# and does nothing; a player presses again, and so does this, when nothing
# was said within 10 s (the shop takes 5 s to open), three times at most.
answer() {
    local attempt
    for attempt in 1 2 3; do
        press $1
        within 10 heard_since "$2" && return 0
    done
    fail "the game did not answer $1 with \"$2\" (after text $heard_at)"
}

# expect_quit WHAT: the game ends by itself with code 0 after WHAT, having
# written the settings and the save since $work/mark was touched.
expect_quit() {
    expect_exit_0 "$1"
    local file
    for file in zodezaro.ini TerrainData.dat; do
        [[ "$folder/$file" -nt "$work/mark" ]] || fail "$file was not written after $1"
    done
}

mark() { rm -f "$work/mark"; touch "$work/mark"; sleep 0.01; }

# loudness FROM TO: the RMS of the recorded float samples between two byte
# offsets of the audio file.
loudness() {
    python3 - "$audio" "$1" "$2" <<'EOF'
import array, math, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
start -= start % 8
with open(path, "rb") as f:
    f.seek(start)
    samples = array.array("f")
    samples.frombytes(f.read(max(0, end - start) // 4 * 4))
print(math.sqrt(sum(x * x for x in samples) / len(samples)) if samples else 0.0)
EOF
}

audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }

# heard_to_its_end TEXT DESCRIPTION: the menu's description, heard within
# 30 s, started only after TEXT (a menu's intro and first item) had been said
# to its end: the speech server logs when each text ends in $work/voice.
heard_to_its_end() {
    hear "$2" 30
    awk -v text="$1" -v next_text="$2" '
        index($0, "end ") == 1 && index($0, text) { ended = 1 }
        index($0, "start ") == 1 && index($0, next_text) { exit !ended }
        END { if (!ended) exit 1 }' "$work/voice" ||
        fail "\"$2\" started before \"$1\" was said to its end: $(cat "$work/voice")"
}

# A new player buys the first bike in the shop and comes back to the main
# menu, which now offers a race. With "described", the shop's first item is
# heard to its end and then its description.
buy_first_bike() {
    answer Return "Purchase a new bike"
    [[ "${1:-}" == described ]] && heard_to_its_end "Purchase a new bike" "Upon purchasing a bike"
    answer Return "the testerface 123 for 1500 tarvs"
    answer Return "That's a new bike!"
    answer Return "the testerface 123"
    answer Escape "Shop: You have"
    answer Escape "$greeting Single race"
}

# Closes the track's story with Shift+Return and asks for the position (C)
# until the race answers it.
start_race() {
    local attempt
    ask_position() {
        press c
        heard_since "driving on 0"
    }
    for attempt in 1 2 3; do
        press shift+Return
        within 10 ask_position && return 0
    done
    fail "the race did not start after Shift+Return (after text $heard_at)"
}

case "$case_name" in
story)
    start_xvfb
    start_speech_server
    start_game
    hear_first "$greeting Enter the shop"
    heard_to_its_end "$greeting Enter the shop" "The shop allows you"
    answer Down "Learn game sounds"
    answer Up "Enter the shop"
    buy_first_bike described
    answer Return "Select a track.  Copperhead Training Fields"
    answer Return "Welcome to Copperhead Training Fields"
    start_race
    race_start=$(audio_size)
    xdotool keydown x
    hear "What a ride! You completed the track in" 120
    race_end=$(audio_size)
    xdotool keyup x
    rms=$(loudness "$race_start" "$race_end")
    awk -v rms="$rms" 'BEGIN { exit !(rms > 0.001) }' ||
        fail "the race was silent in the recorded audio (RMS $rms over $((race_end - race_start)) bytes)"
    echo "the race's recorded audio: RMS $rms"
    answer Return "that is a new record"
    answer Return "$greeting Single race"
    mark
    "$here/close_window.py" "$(game_window)" || fail "the close request could not be sent"
    expect_quit "the close request"

    start_game
    hear_first "$greeting Single race"
    # The Options, through the real window: the bike's volume up one step.
    answer End "quit the game"
    answer Up "Options"
    answer Return "Options. Left and Right change a setting."
    answer Down "bike volume, 0 dB"
    answer Right "bike volume, +3 dB"
    answer F1 "Left, Right: change the setting."
    answer Escape "$greeting Single race"
    grep -q "^BikeVolume = 3"$'\r'"\$" "$folder/zodezaro.ini" || fail "leaving the Options did not keep the bike volume"
    mark
    "$here/close_window.py" "$(game_window)" || fail "the close request could not be sent"
    expect_quit "the close request at the second start"
    ;;
signals)
    start_xvfb
    start_speech_server
    for signal in TERM INT HUP; do
        rm -f "$folder/zodezaro.ini" "$folder/TerrainData.dat"
        start_game
        hear_first "$greeting Enter the shop"
        mark
        kill -s "$signal" "$game_pid"
        expect_quit "SIG$signal"
    done
    ;;
display-loss)
    start_xvfb
    start_speech_server
    start_game
    hear_first "$greeting Enter the shop"
    buy_first_bike
    mark
    stop_xvfb
    expect_quit "the display went away"
    grep -q "connection to the display was lost" "$work/game.stderr" ||
        fail "the game did not say on standard error that the display was lost"
    # The bike bought since the game started was saved.
    start_xvfb
    start_game
    hear_first "$greeting Single race"
    kill -s TERM "$game_pid"
    expect_quit "SIGTERM"
    ;;
no-display)
    start=$SECONDS
    (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" \
        </dev/null >/dev/null 2>"$work/game.stderr")
    code=$?
    ((code != 0 && code != 124)) || fail "the game ended with code $code without a display"
    ((SECONDS - start < 15)) || fail "the game took $((SECONDS - start)) s to give up"
    grep "DISPLAY" "$work/game.stderr" | grep -q "WAYLAND_DISPLAY" ||
        fail "no line on standard error names DISPLAY and WAYLAND_DISPLAY"
    written=$(find "$folder" -mindepth 1 -not -name sounds.dat -not -name map.dat)
    [[ -z "$written" ]] || fail "the game wrote files without a display: $written"
    ;;
track-tools)
    # Typed text reaches the dialogs and the builder's forms through the
    # desktop's text input.
    start_xvfb
    start_speech_server
    start_game --track-tools
    hear_first "$greeting Enter the shop"
    answer c "create a track"
    answer Return "enter the name of this track"
    xdotool type --delay 50 "Road" || fail "xdotool could not type"
    hear "d"
    answer Return "Enter the length of this track"
    press Return
    answer p "build menu"
    answer r "ramp"
    answer Return "ramp. leftmost x, edit, blank"
    for field in 5 9 2; do
        xdotool type --delay 50 "$field" || fail "xdotool could not type"
        hear "$field"
        press Tab
    done
    hear "OK, button"
    press Return
    # The track checker beside the game rides the track while the window
    # keeps answering: from the start, 5 squares are too short a run-up.
    answer p "build menu"
    answer End "return to the game"
    for item in "save this map" "move to a location" "set map attributes" "check this track"; do
        answer Up "$item"
    done
    press Return
    hear "Checking the track."
    hear "is trapped at square 5: a ramp not cleared" 60
    press Return
    answer p "build menu"
    answer End "return to the game"
    answer Up "save this map for packing"
    answer Return "$greeting Enter the shop"
    expected=$(printf 'Road\r\nlength 500\r\nreward 1000\r\nramp 5 9 2\r\n')
    [[ "$(cat "$folder/maps/Road.mpp" 2>/dev/null)" == "$expected" ]] ||
        fail "maps/Road.mpp holds $(od -c "$folder/maps/Road.mpp" 2>&1 | head -5)"
    mark
    "$here/close_window.py" "$(game_window)" || fail "the close request could not be sent"
    expect_quit "the close request"
    ;;
*)
    echo "usage: game_under_xvfb.sh story|signals|display-loss|no-display|track-tools PATH_TO_TARVEX PACKS_DIR" >&2
    exit 2
    ;;
esac
echo "PASS"
