#!/bin/sh
# The layer rule of src/: each folder includes only its own folder and the
# folders below it, in this order from the bottom:
#
#   platform core audio ui state economy tracks persistence race builder app
#
# and besides:
# - platform/*.h and platform/*.cpp are the contracts: they include only platform/;
# - platform/sdl/ and platform/headless/ implement them: they include platform/,
#   core/ and audio/ (they alone feed the mixer to a device), nothing above;
# - only audio/ and the two platform implementations include audio/mixer.h;
# - no game code includes platform/sdl/ or platform/headless/ (the platform is
#   chosen at link time).
#
# Usage: check_layers.sh [SRC_DIR]   (default: the src/ next to this script)
# Prints every include that breaks the rule and exits 1; exits 0 when none does.
set -eu

src=${1:-$(dirname "$0")/../src}
if [ ! -d "$src" ]; then
    echo "check_layers: no folder $src" >&2
    exit 2
fi

layers="platform core audio ui state economy tracks persistence race builder app"

rank() {
    n=0
    for layer in $layers; do
        if [ "$layer" = "$1" ]; then
            echo $n
            return
        fi
        n=$((n + 1))
    done
    echo -1
}

cd "$src"
for file in $(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort); do
    folder=${file%%/*}
    if [ "$folder" = "$file" ]; then
        echo "$file: a source file outside every layer folder"
        continue
    fi
    own=$(rank "$folder")
    if [ "$own" -lt 0 ]; then
        echo "$file: $folder/ is not a layer ($layers)"
        continue
    fi
    case $file in
        platform/sdl/* | platform/headless/*) kind=implementation ;;
        platform/*) kind=contract ;;
        *) kind=game ;;
    esac
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r line; do
        number=${line%%:*}
        target=$(echo "$line" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
        target_folder=${target%%/*}
        [ "$target_folder" = "$target" ] && continue  # a header beside the file
        target_rank=$(rank "$target_folder")
        [ "$target_rank" -lt 0 ] && continue          # not one of ours
        where="$file:$number: $folder/ includes $target"
        case $kind in
            contract)
                [ "$target_folder" = platform ] || echo "$where, but the platform contracts include only platform/"
                case $target in platform/sdl/* | platform/headless/*)
                    echo "$where: a contract may not name an implementation" ;;
                esac
                ;;
            implementation)
                case $target_folder in
                    platform | core | audio) ;;
                    *) echo "$where, above what a platform implementation may use" ;;
                esac
                ;;
            game)
                if [ "$target_rank" -gt "$own" ]; then
                    echo "$where, a layer above $folder/"
                fi
                case $target in
                    platform/sdl/* | platform/headless/*)
                        echo "$where: the platform is chosen at link time" ;;
                    audio/mixer.h)
                        [ "$folder" = audio ] || echo "$where: only audio/ and the platform implementations use the mixer" ;;
                esac
                ;;
        esac
    done
done > "${TMPDIR:-/tmp}/check_layers.$$"

cat "${TMPDIR:-/tmp}/check_layers.$$"
broken=$(wc -l < "${TMPDIR:-/tmp}/check_layers.$$")
rm -f "${TMPDIR:-/tmp}/check_layers.$$"
if [ "$broken" -gt 0 ]; then
    echo "check_layers: $broken include(s) break the layer rule"
    exit 1
fi
echo "check_layers: every include of $src keeps to the layers"
