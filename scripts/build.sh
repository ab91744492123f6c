#!/usr/bin/env bash
# Sets the machine up (scripts/setup.sh) and builds Vorlane in build/ (Release,
# with tests unless VORLANE_BUILD_TESTS=OFF). Extra arguments go to CMake.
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

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DVORLANE_BUILD_TESTS="${VORLANE_BUILD_TESTS:-ON}" "$@" >/dev/null
cmake --build "$build"
