#!/usr/bin/env bash
# Writes the demo chart's track: 48 s of a synthetic beat at 120 BPM
# (kick on every beat, a higher click on every off-beat).
set -euo pipefail
out="$1"
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "aevalsrc=0.6*sin(2*PI*(55+90*exp(-30*mod(t\,0.5)))*t)*exp(-9*mod(t\,0.5))+0.25*sin(2*PI*1760*t)*exp(-60*mod(t+0.25\,0.5)):s=44100:d=48" \
  -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k "$out"
