#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run (play) or to
# build and run its tests (test), when any is missing. Installs nothing, and
# needs no root, when all are there. Usage: scripts/deps.sh play|test
set -euo pipefail

play_packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libflac-dev libvorbis-dev libogg-dev
               libssl-dev libspeechd2 libespeak-ng1 espeak-ng-data espeak-ng libpipewire-0.3-dev)
# The window and game tests run the real game on Xvfb, find its window and
# press its keys with xdotool and xwininfo, close it with a small Python helper
# speaking Xlib, and hear it through a private speech-dispatcher. The fuzz
# targets are built with clang and its libFuzzer runtime. The sound output is
# tested against private PipeWire servers, with WirePlumber on a D-Bus session
# bus of their own; the latency benchmark also starts pipewire-pulse and a
# PulseAudio server (pactl adds their null sinks).
test_packages=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils python3 libx11-6 speech-dispatcher clang
               libclang-rt-14-dev pipewire pipewire-bin wireplumber dbus-daemon pipewire-pulse pulseaudio
               pulseaudio-utils libpulse-dev)

case "${1:-play}" in
    play) packages=("${play_packages[@]}") ;;
    test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: scripts/deps.sh play|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        echo "These packages are missing and installing them needs root (or sudo): ${missing[*]}" >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
