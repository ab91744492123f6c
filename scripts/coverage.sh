#!/usr/bin/env bash
# A coverage map for developers: builds Vorlane with GCC's --coverage in a
# build folder of its own (Debug), runs the whole suite, and writes a summary of
# the lines, functions and branches run per folder and per file under src/,
# with an HTML report beside it. Not a check: no threshold, nothing fails on a
# figure. QML is not counted. Extra arguments go to ctest (for example -R Net).
#
#   bash scripts/coverage.sh            # whole suite
#   VORLANE_COVERAGE_DIR=/tmp/cov VORLANE_COVERAGE_JOBS=4 bash scripts/coverage.sh -R Parser
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
if ! command -v gcovr >/dev/null 2>&1; then
  echo "coverage: installing gcovr"
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gcovr >/dev/null
  else
    sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gcovr >/dev/null
  fi
fi

build="${VORLANE_COVERAGE_DIR:-$root/build-coverage}"
out="$build/coverage"
jobs="${VORLANE_COVERAGE_JOBS:-$(nproc)}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vorlane-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DVORLANE_BUILD_TESTS=ON \
  -DCMAKE_C_FLAGS="--coverage -fprofile-update=atomic" -DCMAKE_CXX_FLAGS="--coverage -fprofile-update=atomic" \
  -DCMAKE_EXE_LINKER_FLAGS="--coverage" -DCMAKE_SHARED_LINKER_FLAGS="--coverage" >/dev/null
cmake --build "$build" -j "$jobs"

# Counters of an earlier run would add up with this one's.
find "$build" -name '*.gcda' -delete
status=0
(cd "$build" && ctest -j "$jobs" --timeout 1200 "$@" >"$build/coverage-ctest.log" 2>&1) || status=$?
tail -n 25 "$build/coverage-ctest.log" | sed -n '/tests passed/,$p'
[ "$status" -eq 0 ] || echo "coverage: some tests failed (see $build/coverage-ctest.log); the map counts what ran"

rm -rf "$out"
mkdir -p "$out"
gcovr --root "$root" --object-directory "$build" --filter "$root/src/" -j "$jobs" \
  --exclude-throw-branches --exclude-unreachable-branches --gcov-ignore-parse-errors \
  --json-summary "$out/summary.json" --json-summary-pretty \
  --txt "$out/files.txt" \
  --html-details "$out/index.html" --html-title "Vorlane coverage"

# Per-folder figures: every folder below src/, counting the files beneath it.
python3 - "$out/summary.json" "$out/folders.txt" <<'EOF'
import json, os, sys
summary = json.load(open(sys.argv[1]))
folders = {}
for f in summary["files"]:
    parts = os.path.dirname(f["filename"]).split("/")
    for depth in range(1, len(parts) + 1):
        key = "/".join(parts[:depth])
        agg = folders.setdefault(key, [0, 0, 0, 0, 0, 0])
        for i, name in enumerate(("line_covered", "line_total", "function_covered",
                                  "function_total", "branch_covered", "branch_total")):
            agg[i] += f[name]
def pct(a, b):
    return f"{100.0 * a / b:5.1f} %" if b else "    - "
with open(sys.argv[2], "w") as out:
    out.write(f"{'folder':60} {'lines':>22} {'functions':>20} {'branches':>22}\n")
    for key in sorted(folders):
        lc, lt, fc, ft, bc, bt = folders[key]
        out.write(f"{key:60} {pct(lc, lt)} {lc:>7}/{lt:<7} {pct(fc, ft)} {fc:>6}/{ft:<6} "
                  f"{pct(bc, bt)} {bc:>7}/{bt:<7}\n")
t = summary
print(f"coverage: lines {pct(t['line_covered'], t['line_total'])}, functions "
      f"{pct(t['function_covered'], t['function_total'])}, branches "
      f"{pct(t['branch_covered'], t['branch_total'])}")
EOF
grep -E '^src/[a-z_]+ ' "$out/folders.txt" || true
echo "coverage: per folder $out/folders.txt, per file $out/files.txt, report $out/index.html"
