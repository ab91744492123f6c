#!/bin/sh
# Runs a command on its own Xvfb screen (the server picks a free display) with
# the xcb platform, so Qt Quick renders through OpenGL and shader effects draw.
dir=$(mktemp -d)
Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset > "$dir/display" 2> "$dir/server.log" &
server=$!
tries=0
while [ ! -s "$dir/display" ] && [ $tries -lt 400 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start" >&2
  cat "$dir/server.log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
