#!/usr/bin/env bash
# The real game on a machine without PipeWire or PulseAudio (neither server
# can be reached) still opens its sound output, on ALSA (here a null device),
# at the smallest period or at the one TARVEX_AUDIO_FRAMES asks for. No
# display is needed: the sound output opens before the window, and the game
# then ends for want of one (no video driver is allowed to open).
# Usage: sound_without_pipewire.sh PATH_TO_TARVEX
set -uo pipefail

game=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'pcm.!default { type null }\n' >"$work/asound.conf"
mkdir "$work/game"

# Runs the game with the given extra environment and prints its standard error.
run_game() {
    (cd "$work/game" && env -u SDL_AUDIODRIVER -u DISPLAY -u WAYLAND_DISPLAY \
        PIPEWIRE_REMOTE=no-such-server PULSE_SERVER="unix:$work/no-such-socket" XDG_RUNTIME_DIR="$work" \
        ALSA_CONFIG_PATH="$work/asound.conf" SDL_VIDEODRIVER=no-such-video-driver "$@" timeout 60 "$game" </dev/null 2>&1 >/dev/null)
}

status=0
expect_line() {
    local output=$1 line=$2
    if ! grep -qxF -- "$line" <<<"$output"; then
        echo "FAIL: no line \"$line\" in the game's standard error:" >&2
        echo "$output" >&2
        status=1
    fi
}

expect_line "$(run_game)" "tarvex: sound through alsa: 128 frames (2.7 ms) at 48000 Hz"
expect_line "$(run_game TARVEX_AUDIO_FRAMES=1024)" \
    "tarvex: sound through alsa: 1024 frames (21.3 ms) at 48000 Hz (as TARVEX_AUDIO_FRAMES asks)"
[[ $status -eq 0 ]] && echo "PASS"
exit $status
