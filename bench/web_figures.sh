#!/usr/bin/env bash
# Figures of the web build: the bytes of the page over the wire (each file
# as scripts/serve-page sends it: the .gz made at build time where there is
# one), before the first menu and in all, and the headless frame under node
# against the native one (the golden game, seed 1, EASY, 3,000
# autopilot frames, the best of RUNS runs of each).
#   bench/web_figures.sh [BUILD_DIR] [BUILD_WEB_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web=$(cd "${2:-$root/build-web}" && pwd)
runs=${3:-5}

# The files the first menu needs, then the rest (the later media, the
# service worker, the manifest and its icons), as build-web/page/ names them.
sum_files() {
  local total=0 f raw packed
  for f in "$@"; do
    raw=$(stat -c %s "$f")
    packed=$raw  # sent as it is where the build left no .gz beside it (gzip does not help)
    [ ! -f "$f.gz" ] || packed=$(stat -c %s "$f.gz")
    total=$((total + packed))
    printf '%-28s %9d bytes, %9d as sent\n' "${f#"$web/page/"}" "$raw" "$packed" >&2
  done
  echo "$total"
}
# shellcheck disable=SC2046  # the later files' names have no spaces
first=$(sum_files "$web/page/index.html" "$web"/page/index.*.js "$web"/page/index.*.wasm "$web"/page/index.*.data)
rest=$(sum_files $(ls "$web"/page/later/* | grep -v '\.gz$') "$web/page/sw.js" "$web/page/manifest.webmanifest" "$web"/page/icon-*.png)
printf 'before the first menu: %d bytes (%.2f MB); the whole page over the wire: %d bytes (%.2f MB)\n' "$first" \
  "$(echo "$first / 1000000" | bc -l)" "$((first + rest))" "$(echo "($first + $rest) / 1000000" | bc -l)"

# best_seconds DIR COMMAND...: the least wall time of the runs, in seconds.
best_seconds() {
  local dir=$1 best="" t
  shift
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    (cd "$dir" && "$@" >/dev/null 2>&1)
    end=$(date +%s%N)
    t=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
game=(--difficulty 1 --seed 1 --frames 3000)
native=$(best_seconds "$build" ./autopilot "${game[@]}")
node_us=$(best_seconds "$web" node --no-experimental-fetch autopilot.js "${game[@]}")
startup=$(best_seconds "$web" node --no-experimental-fetch autopilot.js --difficulty 1 --seed 1 --frames 2)
printf 'golden game, 3,000 frames: native %d us, node %d us (node starting and ending: %d us)\n' "$native" "$node_us" "$startup"
printf 'headless frame: native %.1f us, node %.1f us without its start; node / native = %.2f\n' \
  "$(echo "$native / 3000" | bc -l)" "$(echo "($node_us - $startup) / 2998" | bc -l)" \
  "$(echo "($node_us - $startup) / 2998 / ($native / 3000)" | bc -l)"
