#!/bin/bash
# Which sounds a player hears over a whole career: tarvex-autopilot rides the
# tour by ear on SEEDS seeds (default 3), each in a fresh game folder, and the
# census counts, from what the autopilot heard (its --log: the ear's
# transcript), the voices that became audible, by sound. It then names every
# sound the learn-the-sounds screen explains and every engineer call that no
# ride heard, and counts the power trips.
#
#   bench/sound_census.sh AUTOPILOT PACKS_DIR [SEEDS]
#
# AUTOPILOT is tarvex-autopilot (best from a release build, build/release);
# PACKS_DIR holds sounds.dat and map.dat. Exit status 0 when every taught
# sound and every engineer call was heard and a power trip happened, 1 when
# not, 2 on bad usage or a failed ride.
set -u
if [ $# -lt 2 ]; then
    echo "usage: bench/sound_census.sh AUTOPILOT PACKS_DIR [SEEDS]" >&2
    exit 2
fi
autopilot=$(realpath "$1")
packs=$(realpath "$2")
seeds=${3:-3}

tab=$'\t'
work=$(mktemp -d "${TMPDIR:-/tmp}/sound_census.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The learn-the-sounds screen's sounds (a variant pair counted as one: jump,
# land), then the engineer's calls.
taught="ramploop.flac rampdown.flac rampdone.flac jump tiltalarm.flac wind.flac land rfail.flac
sky_destroyerw.flac sky_destroyer.flac oindicate.flac vent.flac stoplt1.flac stoplt2.flac stoplt3.flac"
calls="eng-rampwarn.flac eng-rampwarns.flac eng-nosink.flac eng-sd1.flac eng-sd2.flac eng-sd3.flac
eng-st2.flac eng-st3.flac eng-wall.flac eng-crash.flac"
series="rampdone2.flac rampdone3.flac rampdone4.flac rampdone_final.flac"

for seed in $(seq 1 "$seeds"); do
    folder="$work/seed$seed"
    mkdir -p "$folder"
    ln -s "$packs/sounds.dat" "$packs/map.dat" "$folder/"
    if ! "$autopilot" --dir "$folder" --seed "$seed" --log "$work/log$seed" > "$work/report$seed"; then
        echo "seed $seed: the autopilot did not finish the tour" >&2
        cat "$work/report$seed" >&2
        exit 2
    fi
    echo "seed $seed: $(grep '^career:' "$work/report$seed")"
    # Each voice counts once, when it first becomes audible; a variant pair
    # (jump1, jump2) counts as its stem.
    grep -F '"ev":"voice","what":"appear"' "$work/log$seed" |
        sed -E 's/.*"v":([0-9]+),"name":"([^"]*)".*/\1\t\2/' | sort -u -t "$tab" -k1,1n | cut -f2 |
        sed -E 's/^(jump|land)[12]\.flac$/\1/' >> "$work/heard"
done

times() { grep -cxF "$1" "$work/heard"; }

missing=""
for group in taught calls series; do
    echo "${group}:"
    for sound in ${!group}; do
        n=$(times "$sound")
        echo "  $sound: $n"
        if [ "$n" -eq 0 ] && [ "$group" != series ]; then missing="$missing $sound"; fi
    done
done
trips=$(times "powertrip start.flac")
echo "power trips: $trips"
[ "$trips" -gt 0 ] || missing="$missing (no power trip)"
if [ -n "$missing" ]; then
    echo "never heard:$missing"
    exit 1
fi
echo "every taught sound and every engineer call heard"
