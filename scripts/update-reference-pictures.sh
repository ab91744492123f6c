#!/usr/bin/env bash
# Renders the reference pictures of the picture tests anew into their tests/<area>/data
# folders. Look at every changed picture before committing it.
#   scripts/update-reference-pictures.sh [ctest regex, default: the "Pictures" suites]
# The build folder is $VORLANE_BUILD_DIR or build/; it must be built already.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORLANE_BUILD_DIR:-$root/build}"
regex="${1:-Pictures\.}"
cd "$build"
VORLANE_UPDATE_REFERENCE_PICTURES=1 ctest -R "$regex" --output-on-failure -j 4
git -C "$root" status --short -- '*.png'
