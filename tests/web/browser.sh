#!/usr/bin/env bash
# Runs the page's browser test: serves build-web/page (and a copy without its
# data file) on a free loopback port with scripts/serve-page and drives
# Debian's headless chromium.
#   browser.sh BUILD_DIR BUILD_WEB_DIR [SHOTS_DIR]
# BUILD_DIR gives the native autopilot and replay-check: a native replay is
# played in the page, and the replay of a game scored in the page is checked
# natively.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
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
cp -R "$web"/page/. "$work/site/broken/"
rm "$work"/site/broken/index.*.data*
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$root/scripts/serve-page" "$work/site" "$port" 127.0.0.1 >/dev/null 2>&1 &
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
# The quit question is asked only by a page built with the maker's site.
ZB_MAKER_URL=$(sed -n 's/^ZB_MAKER_URL:[A-Z]*=//p' "$web/CMakeCache.txt") \
  node --experimental-websocket --no-warnings "$here/browser_page_fixes_test.mjs" "http://127.0.0.1:$port/game/index.html" "$shots"
phone_board=()  # ONLINE, WORLD and DAILY CLIMB by touch need a board
[ -x "$build/zimbozar-board" ] && phone_board=("$web/page")
node --experimental-websocket --no-warnings "$here/browser_phone_test.mjs" "http://127.0.0.1:$port/game/index.html" "$shots" \
  "$build/replay-check" "${phone_board[@]}"
[ -x "$build/zimbozar-board" ] && node --experimental-websocket --no-warnings "$here/browser_online_test.mjs" "$build" "$web/page" "$shots" "$work/online"

python3 "$here/serve_page_test.py" "$root/scripts/serve-page"
# A second build of the page, as a new version served at the same address
# would be: the same link with one line more in index.js, through the page step.
cp -R "$web/page-link" "$work/link-b"
echo "// another build" >>"$work/link-b/index.js"
# shellcheck disable=SC2046  # the later media are words
python3 "$root/cmake/web_page_files.py" "$work/link-b" "$root/media" "$root/src/platform/web" "$work/build-b" \
  $(cat "$web/page-link/later-media.txt") >/dev/null
node --experimental-websocket --no-warnings "$here/browser_offline_test.mjs" "$root/scripts/serve-page" "$work/live" \
  "$web/page" "$work/build-b" "$shots"
node --experimental-websocket --no-warnings "$here/browser_loading_test.mjs" "$root/scripts/serve-page" "$web/page" "$shots"
node --experimental-websocket --no-warnings "$here/browser_board_test.mjs" "$build" "$web" "$shots"

echo "PASS: the page in a real browser (screenshots in $shots)"
