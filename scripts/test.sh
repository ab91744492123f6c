#!/usr/bin/env bash
# Sets up, builds (Release, with tests) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VORLANE_BUILD_TESTS=ON "$root/scripts/build.sh"
build="${VORLANE_BUILD_DIR:-$root/build}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
