#!/usr/bin/env bash
# Runs the page's browser test: serves build-web/page (and a copy without its
# data file) on a free loopback port and drives Debian's headless chromium.
#   browser.sh BUILD_DIR BUILD_WEB_DIR [SHOTS_DIR]
# BUILD_DIR gives the native autopilot and replay-check: a native replay is
# played in the page, and the replay of a game scored in the page is checked
# natively.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
work=$(mktemp -d)
shots=${3:-$web/browser-shots}  # kept in the build folder for a look
mkdir -p "$shots"
server=""
# The server ends by our signal: its status is no failure of the test.
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/site/broken"
cp -R "$web/page" "$work/site/game"
cp "$web"/page/index.{html,js,wasm} "$work/site/broken/"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/game/index.html')" 2>/dev/null && break
  sleep 0.1
done

# A native game kept as a replay, for the page to play: what the native
# replay-check says of it is what the page must show.
"$build/autopilot" --difficulty 1 --seed 3 --frames 600 --name NATIVE --replay "$work/native.zbr" >/dev/null 2>&1
native=$("$build/replay-check" "$work/native.zbr")
echo "the native replay: $native"

node --experimental-websocket --no-warnings "$here/browser_test.mjs" "http://127.0.0.1:$port/game/index.html" \
  "http://127.0.0.1:$port/broken/index.html" "$shots" "$work/native.zbr" "$native" "$build/replay-check"
node --experimental-websocket --no-warnings "$here/browser_input_test.mjs" "http://127.0.0.1:$port/game/index.html" "$shots"
node --experimental-websocket --no-warnings "$here/browser_screens_test.mjs" "http://127.0.0.1:$port/game/index.html" "$shots"
[ -x "$build/zimbozar-board" ] && node --experimental-websocket --no-warnings "$here/browser_online_test.mjs" "$build" "$web/page" "$shots" "$work/online"

echo "PASS: the page in a real browser (screenshots in $shots)"
