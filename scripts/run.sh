#!/usr/bin/env bash
# Sets up, builds and starts the editor on the bundled demo chart.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Only the editor is built here; the folder keeps the configuration the test
# command uses, so neither command rebuilds what the other built.
VORLANE_BUILD_TARGETS="${VORLANE_BUILD_TARGETS:-vorlane}" "$root/scripts/build.sh"
build="${VORLANE_BUILD_DIR:-$root/build}"
chart="${1:-$root/examples/demo}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found, starting under Xvfb" >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/vorlane" "$chart"
fi
exec "$build/bin/vorlane" "$chart"
