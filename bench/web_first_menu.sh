#!/usr/bin/env bash
# The page's first menu over a network (bench/web_first_menu.mjs says what
# each figure is): build-web/page served by scripts/serve-page on a free
# loopback port, Debian's headless chromium over the DevTools protocol.
#   bench/web_first_menu.sh [BUILD_WEB_DIR] [RUNS]   (default build-web, 3)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web=$(cd "${1:-$here/../build-web}" && pwd)
runs=${2:-3}
[ -f "$web/page/index.html" ] || { echo "no $web/page/index.html: build the page first (scripts/web)" >&2; exit 1; }
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$here/../scripts/serve-page" "$web/page" "$port" 127.0.0.1 >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/sw.js')" 2>/dev/null && break
  sleep 0.1
done
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
node --experimental-websocket --no-warnings "$here/web_first_menu.mjs" "http://127.0.0.1:$port/index.html" "$runs"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
