#!/usr/bin/env bash
# Runs a command with DISPLAY set to a fresh Xvfb server (1280x1024, 24 bit),
# started on a free display number and stopped afterwards. The server keeps
# running as it is when its last client leaves (-noreset): a game started
# right after another one quit would otherwise meet a server in the middle of
# its reset and find no display.
#   xvfb_run.sh command [args...]
set -euo pipefail

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$fifo_dir"
}
trap stop_xvfb EXIT

# Xvfb writes the display number it took once it is ready for clients.
display=""
if ! read -r -t 20 display <"$fifo_dir/display" || [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
status=0
"$@" || status=$?
# What the X server said is part of a failure's story (refused clients,
# resets).
if [ "$status" -ne 0 ] && [ -s "$fifo_dir/xvfb.log" ]; then
  echo "--- Xvfb on :$display said:" >&2
  cat "$fifo_dir/xvfb.log" >&2
fi
exit "$status"
