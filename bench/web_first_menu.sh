#!/usr/bin/env bash
# The page's first menu over a network (bench/web_first_menu.mjs says what
# each figure is): build-web/page served by scripts/serve-page on a free
# loopback port, Debian's headless chromium over the DevTools protocol; with
# a native build folder, then the same page from a world board's /play/ in
# the same run.
#   bench/web_first_menu.sh [BUILD_WEB_DIR] [RUNS] [BUILD_DIR]   (default build-web, 3, none)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web=$(cd "${1:-$here/../build-web}" && pwd)
runs=${2:-3}
native=${3:-}
[ -f "$web/page/index.html" ] || { echo "no $web/page/index.html: build the page first (scripts/web)" >&2; exit 1; }
server=""
board=""
board_data=""
cleanup() {
  for pid in $server $board; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$board_data" ] || rm -rf "$board_data"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {  # wait_for URL: until it answers, 10 s at most
  for _ in $(seq 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('$1')" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
port=$(free_port)
python3 "$here/../scripts/serve-page" "$web/page" "$port" 127.0.0.1 >/dev/null 2>&1 &
server=$!
wait_for "http://127.0.0.1:$port/sw.js"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== the page from scripts/serve-page"
node --experimental-websocket --no-warnings "$here/web_first_menu.mjs" "http://127.0.0.1:$port/index.html" "$runs"
if [ -n "$native" ]; then
  board_port=$(free_port)
  board_data=$(mktemp -d)
  "$native/zimbozar-board" --listen "127.0.0.1:$board_port" --data "$board_data" --page "$web/page" >/dev/null 2>&1 &
  board=$!
  wait_for "http://127.0.0.1:$board_port/healthz"
  echo "== the same page from the board's /play/"
  node --experimental-websocket --no-warnings "$here/web_first_menu.mjs" "http://127.0.0.1:$board_port/play/index.html" "$runs"
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
