#!/usr/bin/env bash
# The web page's start-up time and CPU in Debian's headless chromium, each
# against the least Emscripten WebGL 2 page (bench/web_floor/floor.c) built
# here with the flags of the game's page that matter (the web build's
# Release optimisation, WebGL 2, ASYNCIFY and its stack, memory growth, the
# web environment; a minimal shell) and loaded in the same run. Both pages
# are served on a free loopback port; bench/web_page.mjs drives the browser
# and prints what each figure is. ZB_BENCH_SHOTS=DIR keeps a screenshot of
# the game at the end of each run in DIR/RUN/play-end.png.
#   bench/web_page_figures.sh [BUILD_WEB_DIR] [SECONDS] [RUNS]   (default build-web, 10 s, 3)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web=$(cd "${1:-$here/../build-web}" && pwd)
seconds=${2:-10}
runs=${3:-3}
[ -f "$web/page/index.html" ] || { echo "no $web/page/index.html: build the page first (scripts/web)" >&2; exit 1; }

# The floor page, with the optimisation the web build compiles and links with.
opt=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$web/CMakeCache.txt")
mkdir -p "$web/floor"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # Debian's emcc needs acorn
# shellcheck disable=SC2086  # the flags are words
emcc $opt "$here/web_floor/floor.c" -o "$web/floor/index.html" \
  -sENVIRONMENT=web -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 \
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sMINIFY_HTML=0 \
  --shell-file "$here/web_floor/floor_shell.html"
echo "floor page built with $opt"

site=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$site"
}
trap cleanup EXIT
ln -s "$web/page" "$site/game"
ln -s "$web/floor" "$site/floor"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/floor/index.html')" 2>/dev/null && break
  sleep 0.1
done
if [ -n "${ZB_BENCH_SHOTS:-}" ]; then
  for r in $(seq "$runs"); do mkdir -p "$ZB_BENCH_SHOTS/$r"; done
fi
node --experimental-websocket --no-warnings "$here/web_page.mjs" "http://127.0.0.1:$port" "$seconds" "$runs"
