#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the whole suite, then runs each fuzz target
# for a short while. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test

build=build/test
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S . -B "$build" -G Ninja -DTARVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -- -j "$(nproc)"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

# Every reader of outside bytes under the fuzzer for a short while (its own
# clang build tree, build/fuzz).
scripts/fuzz.sh 20
