#!/usr/bin/env bash
# Peak resident memory of the real editor opening a generated chart: each size
# runs the program under its own Xvfb with a fresh home, waits until the
# analysis of the opened difficulty is applied (the runtime log's
# "phase=analysis_apply" line) and reads VmHWM from /proc. A 1 KB chart gives
# the fixed cost; the last column is what each chart byte adds above it.
#
#   bench/editor_memory/editor_memory.sh [--shape taps|mixed|slides|braces|brackets|dashes] [--heaptrack DIR]
#                                        [--timeline] [MB ...]
#
# The charts are the ones of bench/chart_memory (same notes, one to a beat);
# braces, brackets and dashes are one line of "{", "[" or "-5" repeated, a
# syntax finding or a nesting level per token.
# VORLANE_EDITOR names the program (default build/bin/vorlane of this tree);
# --heaptrack runs each size under heaptrack and keeps the profiles in DIR.
# --timeline samples VmRSS and VmHWM every 20 ms from the program's start and
# prints, for each chart but the fixed one, the memory at each stage of the
# open the runtime log names (parse, editor bound, timeline, analysis, apply).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
editor="${VORLANE_EDITOR:-$root/build/bin/vorlane}"
shape=taps
heaptrack_dir=""
timeline=0
sizes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shape) shape="$2"; shift 2 ;;
    --heaptrack) heaptrack_dir="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    --timeline) timeline=1; shift ;;
    *) sizes+=("$1"); shift ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1 3)
[ -x "$editor" ] || { echo "no editor at $editor" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing" >&2; exit 1; }

case "$shape" in
  taps) tokens="1 2 3 4 5 6 7 8" ;;
  mixed) tokens="1 2/7 3h[4:1] C 4b B2/E6 1-5[8:1] 6h[8:3] A3f 3>7[4:1] 8\$ 5w1[4:1] D4 2-6-8[4:1]" ;;
  slides) tokens="1-5[8:1] 3>7[4:1] 4q8[8:3] 6V82[4:1] 8^2[8:1]*-4[8:1]" ;;
  braces) line_token="{" ;;
  brackets) line_token="[" ;;
  dashes) line_token="-5" ;;
  *) echo "unknown shape $shape" >&2; exit 1 ;;
esac

# Writes a chart of about `bytes` bytes of notes: eight groups a line, as the
# memory bench writes them, or one line of the shape's token.
write_chart() { # file bytes
  if [ -n "${line_token:-}" ]; then
    awk -v bytes="$2" -v token="$line_token" 'BEGIN {
      printf "&title=Memory\n&lv_5=13\n&inote_5="
      n = int(bytes / length(token)); chunk = ""
      for (i = 0; i < 4096; ++i) chunk = chunk token
      for (; n >= 4096; n -= 4096) printf "%s", chunk
      for (; n > 0; --n) printf "%s", token
      printf "\n"
    }' >"$1"
    return
  fi
  awk -v bytes="$2" -v tokens="$tokens" 'BEGIN {
    n = split(tokens, token, " ")
    notes = "(180){8}\n"; size = length(notes); index_ = 0
    printf "&title=Memory\n&lv_5=13\n&inote_5=%s", notes
    while (size < bytes) {
      line = ""
      for (beat = 0; beat < 8; ++beat) { line = line token[index_ % n + 1] ","; ++index_ }
      line = line "\n"; printf "%s", line; size += length(line)
    }
    printf "E\n"
  }' >"$1"
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Writes "HH:MM:SS.mmm rss_kb hwm_kb" (UTC, as the runtime log's times) every
# 20 ms while the process lives.
sample_memory() { # pid out
  local k v rss hwm secs frac tod
  while [ -r "/proc/$1/status" ]; do
    rss="" hwm=""
    while read -r k v _; do
      case "$k" in VmRSS:) rss="$v" ;; VmHWM:) hwm="$v" ;; esac
    done <"/proc/$1/status" 2>/dev/null || break
    secs="${EPOCHREALTIME%.*}" frac="${EPOCHREALTIME#*.}"
    TZ=UTC printf -v tod '%(%H:%M:%S)T' "$secs"
    [ -n "$hwm" ] || break # gone, not yet reaped
    echo "$tod.${frac:0:3} $rss $hwm"
    sleep 0.02
  done >"$2"
}

# The runtime log's lines that mark the open's stages, in time with the
# memory at the last sample before each (their tag and first fields), then
# the peak and when it was reached.
timeline_tags='editor/document_bound|action=workbench_ready|edit/|mem_stage|warmup_done|quick_item\] action=ready'
print_timeline() { # samples log
  { cat "$1"; grep -E "$timeline_tags" "$2" |
      sed -n 's/^[0-9-]*T\([0-9:.]*\)Z [A-Z]* *pid=[0-9]* tid=[0-9]* \(\[[^]]*\] [^ ]* *[^ ]*\).*$/\1 log \2/p'; } |
    sort -s -k1,1 | awk '
      { split($1, t, ":"); ms = ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 }
      $2 == "log" { if (start != "") printf "%8d %8.0f %8.0f  %s\n", ms - start, rss / 1024, hwm / 1024, substr($0, index($0, $3)); next }
      { if (start == "") { start = ms; printf "%8s %8s %8s  %s\n", "ms", "RSS MB", "HWM MB", "stage" }
        rss = $2; if ($3 > hwm) { hwm = $3; peakAt = ms - start } }
      END { printf "%8d %8s %8.0f  peak\n", peakAt, "", hwm / 1024 }'
}

# Runs the editor on a chart of `bytes` bytes; prints "bytes peak_kb".
measure() { # label bytes
  local home="$work/$1"
  mkdir -p "$home/chart" "$home/logs" "$home/xdg_config_home/Vorlane"
  for d in xdg_data_home xdg_cache_home xdg_state_home; do mkdir -p "$home/$d"; done
  echo '{"ui": {"setup_completed": true}}' >"$home/xdg_config_home/Vorlane/preferences_v2.json"
  write_chart "$home/chart/maidata.txt" "$2"
  local prefix=()
  [ -n "$heaptrack_dir" ] && prefix=(heaptrack -o "$heaptrack_dir/editor-$shape-$1")
  env -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/xdg_config_home" XDG_DATA_HOME="$home/xdg_data_home" \
    XDG_CACHE_HOME="$home/xdg_cache_home" XDG_STATE_HOME="$home/xdg_state_home" VORLANE_LOG_DIR="$home/logs" \
    VORLANE_LANG=en xvfb-run -a -s "-screen 0 1920x1080x24" \
    sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$home/pid" "${prefix[@]}" "$editor" --debug \
    "$home/chart/maidata.txt" >"$home/out.log" 2>&1 &
  local runner=$!
  local pid="" deadline=$((SECONDS + 600)) sampler=""
  while [ $SECONDS -lt $deadline ]; do
    if [ -z "$pid" ] && [ -s "$home/pid" ]; then
      pid="$(cat "$home/pid")"
      if [ "$timeline" = 1 ] && [ -z "$heaptrack_dir" ]; then
        sample_memory "$pid" "$home/samples" &
        sampler=$!
      fi
    fi
    if grep -qs "phase=analysis_apply" "$home"/logs/*runtime* 2>/dev/null; then break; fi
    kill -0 "$runner" 2>/dev/null || { echo "the editor ended early: $(tail -n 5 "$home/out.log")" >&2; return 1; }
    sleep 0.5
  done
  sleep 2 # what the apply itself and the next frame add
  # Under heaptrack the pid file names heaptrack's shell; the editor is its child.
  local target="$pid"
  if [ -n "$heaptrack_dir" ]; then
    target="$(pgrep -P "$pid" -x vorlane || true)"
    [ -n "$target" ] || target="$(pgrep -P "$(pgrep -P "$pid" | head -n 1)" | head -n 1)"
  fi
  local peak
  peak="$(awk '/^VmHWM:/ { print $2 }' "/proc/$target/status")"
  kill -TERM "$target" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  if [ -n "$sampler" ]; then
    wait "$sampler" 2>/dev/null || true
    [ "$1" = fixed ] || print_timeline "$home/samples" "$home"/logs/*runtime* >&2
  fi
  echo "$2 $peak"
}

read -r fixed_bytes fixed_kb < <(measure fixed 1024)
printf "%-7s %10s %10s %12s\n" shape "chart B" "peak MB" "B/B above"
printf "%-7s %10d %10.0f %12s\n" "$shape" "$fixed_bytes" "$(echo "$fixed_kb / 1024" | bc -l)" "(fixed)"
for mb in "${sizes[@]}"; do
  bytes="$(awk -v mb="$mb" 'BEGIN { printf "%d", mb * 1048576 }')"
  read -r chart_bytes peak_kb < <(measure "$mb" "$bytes")
  actual="$(stat -c %s "$work/$mb/chart/maidata.txt")"
  printf "%-7s %10d %10.0f %12.0f\n" "$shape" "$actual" "$(echo "$peak_kb / 1024" | bc -l)" \
    "$(echo "($peak_kb - $fixed_kb) * 1024 / $actual" | bc -l)"
done
