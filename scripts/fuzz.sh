#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for a while on a
# copy of its seed corpus (fuzz/corpus/<target>) with its dictionary
# (fuzz/dict/<target>.dict) when there is one. Exits non-zero on a finding;
# the input that caused it is kept in build/fuzz/findings.
# Usage: scripts/fuzz.sh [seconds per target, default 20] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

build=build/fuzz
if [[ ! -f "$build/build.ninja" ]]; then
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_FUZZ=ON \
        -DTARVEX_TESTS=OFF "${launcher[@]}"
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -- -j "$(nproc)"

# The targets write the files they read (saves with fsync among them): a
# folder in memory keeps that fast.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets' scratch folders go inside it too, whichever way a target ends.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
mkdir -p "$build/findings"
# Undefined behaviour is a finding too: the first report stops the target and
# keeps its input.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in "${targets[@]}"; do
    corpus="$work/$target"
    mkdir -p "$corpus"
    [[ -d fuzz/corpus/$target ]] && cp fuzz/corpus/"$target"/* "$corpus"/
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$PWD/$build/findings/$target-")
    [[ -f fuzz/dict/$target.dict ]] && options+=(-dict="fuzz/dict/$target.dict")
    echo "fuzz_$target: $seconds s"
    if ! "$build/fuzz_$target" "${options[@]}" "$corpus" >"$work/$target.log" 2>&1; then
        tail -n 60 "$work/$target.log" >&2
        echo "fuzz_$target: FAILED (input kept in $build/findings)" >&2
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$target.log" | sed "s/^/  /" || true
    fi
done
exit "$status"
