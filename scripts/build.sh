#!/usr/bin/env bash
# Sets the machine up (scripts/setup.sh) and builds Vorlane in build/ (Release).
# One configuration serves both README commands: the tests are configured
# unless VORLANE_BUILD_TESTS=OFF is asked for, and an existing build folder keeps
# its own choice, so the editor and the suite share every object built.
# VORLANE_BUILD_TARGETS names the targets to build (default: all). Extra
# arguments go to CMake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VORLANE_BUILD_DIR:-$root/build}"
# A fixed cache folder and a base dir at the clone's root let a fresh clone in
# another folder still hit the warm cache.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vorlane-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

options=(-DCMAKE_BUILD_TYPE=Release)
if [ -n "${VORLANE_BUILD_TESTS:-}" ]; then
  options+=(-DVORLANE_BUILD_TESTS="$VORLANE_BUILD_TESTS")
elif [ ! -f "$build/CMakeCache.txt" ]; then
  options+=(-DVORLANE_BUILD_TESTS=ON)
fi
[ -f "$build/CMakeCache.txt" ] || options+=(-G Ninja)
cmake -S "$root" -B "$build" "${options[@]}" "$@" >/dev/null

targets=()
for t in ${VORLANE_BUILD_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$build" "${targets[@]}"
