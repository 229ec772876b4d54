#!/usr/bin/env bash
# The real game against sound servers of its own (see sound_servers.sh).
# Usage: game_with_sound_servers.sh CASE PATH_TO_TARVEX PACKS_DIR HIDE_LIBRARY_SO,
# where CASE is
#   no-sink   PipeWire and WirePlumber run, but there is no output device:
#             the game gives PipeWire up, opens the next output (here ALSA's
#             null device) and speaks its greeting on a private desktop (see
#             desktop.sh); SDL's own PipeWire backend, named by the player, is
#             given up after 1.5 s and the game runs silently, speaking
#   outputs   with a null sink: the output each choice opens, and without
#             libpipewire (hidden by HIDE_LIBRARY_SO) the next one, as before
#             the game had an output of its own. No display is needed: the
#             sound output opens before the window.
# Exit 77 (skipped) only when Xvfb or a sound server cannot start.
set -uo pipefail

case_name=$1
game=$(realpath "$2")
packs=$(realpath "$3")
hide_library=$(realpath "$4")
here=$(dirname "$(realpath "$0")")
source "$here/desktop.sh"
source "$here/sound_servers.sh"
trap 'servers_stop; desktop_cleanup' EXIT

folder=$work/game
mkdir "$folder" "$work/servers"
ln -s "$packs/sounds.dat" "$packs/map.dat" "$folder/"
greeting="Welcome! Select an option and press enter to activate."
printf 'pcm.!default { type null }\n' >"$work/asound.conf"

start_servers() {
    servers_start "$work/servers" pipewire && return 0
    echo "the private PipeWire server could not start:" >&2
    cat "$work/servers/"*.log >&2
    exit 77
}

# Runs the game in place of the calling shell, with the extra environment
# given (options of env first); its standard error goes to $work/game.stderr.
game_env() {
    exec env "$@" ALSA_CONFIG_PATH="$work/asound.conf" "$game" </dev/null >/dev/null 2>"$work/game.stderr"
}

start_game() {
    : >"$work/spoken"
    : >"$work/game.stderr"
    started_at=$EPOCHREALTIME
    set -m
    (cd "$folder" && game_env "$@") &
    game_pid=$!
    set +m
}

sound_said() { grep -qE '^tarvex: (sound through |no audio device)' "$work/game.stderr"; }
greeted() { heard "$greeting"; }

# expect_line LINE: the game said LINE on standard error.
expect_line() { grep -qxF -- "$1" "$work/game.stderr" || fail "no line \"$1\" on standard error"; }

# greeted_with LINE ENV...: the game started with ENV says LINE about its
# sound output, speaks its greeting, and ends on SIGTERM. How long after the
# start the sound output was said is shown (the game gives an output up
# after 1.5 s).
greeted_with() {
    local line=$1
    shift
    start_game "$@"
    within 30 sound_said || fail "the game said nothing about its sound output"
    echo "the sound output was said $(awk "BEGIN { printf \"%.2f\", $EPOCHREALTIME - $started_at }") s after the start"
    expect_line "$line"
    within 30 greeted || fail "the game did not speak its greeting"
    kill -TERM "$game_pid"
    expect_exit_0 "SIGTERM"
}

# opens LINE ENV...: the game started with ENV and without a display says
# LINE. A loaded machine may keep PipeWire from starting the game's stream in
# the time the game allows (it then says so and goes on to the next output):
# that start is tried again, three times at most.
opens() {
    local line=$1 attempt
    shift
    for attempt in 1 2 3; do
        (cd "$folder" && game_env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-video-driver "$@")
        grep -q "did not start the game's stream" "$work/game.stderr" || break
    done
    expect_line "$line"
}

case "$case_name" in
no-sink)
    start_xvfb
    start_speech_server
    start_servers
    greeted_with "tarvex: sound through alsa: 128 frames (2.7 ms) at 48000 Hz"
    expect_line "tarvex: PipeWire runs but has no output device."
    greeted_with "tarvex: no audio device (none opened in time); the game runs silently." SDL_AUDIODRIVER=pipewire
    expect_line "tarvex: the sound output through pipewire did not open within 1500 ms; giving it up."
    ;;
outputs)
    start_servers
    servers_add_null_sink tarvex-test-sink || fail "no null sink could be added"
    opens "tarvex: sound through tarvex-pipewire: 128 frames (2.7 ms) at 48000 Hz"
    opens "tarvex: sound through tarvex-pipewire: 256 frames (5.3 ms) at 48000 Hz (as TARVEX_AUDIO_FRAMES asks)" \
        TARVEX_AUDIO_FRAMES=256
    opens "tarvex: sound through pipewire: 128 frames (2.7 ms) at 48000 Hz" SDL_AUDIODRIVER=pipewire
    # Without the library neither PipeWire output exists; no PulseAudio
    # server answers, so ALSA it is.
    opens "tarvex: sound through alsa: 128 frames (2.7 ms) at 48000 Hz" LD_PRELOAD="$hide_library" \
        HIDE_LIBRARY=libpipewire ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS"
