#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when any
# is missing. Usage: scripts/deps.sh play|test
set -euo pipefail

play_packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libflac-dev libvorbis-dev libogg-dev
               libssl-dev libspeechd2 espeak-ng libespeak-ng1)
test_packages=(googletest libgtest-dev libgmock-dev xvfb xauth xdotool)

packages=("${play_packages[@]}")
if [[ "${1:-play}" == "test" ]]; then packages+=("${test_packages[@]}"); fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null; then as_root=(sudo); else
        echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
