#!/usr/bin/env bash
# Figures of the web build: the bytes of the page over the wire (each file
# compressed with gzip -9, as a web server sends it), and the headless frame
# under node against the native one (the golden game, seed 1, EASY, 3,000
# autopilot frames, the best of RUNS runs of each).
#   bench/web_figures.sh [BUILD_DIR] [BUILD_WEB_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web=$(cd "${2:-$root/build-web}" && pwd)
runs=${3:-5}

total=0
for f in index.html index.js index.wasm index.data; do
  raw=$(stat -c %s "$web/page/$f")
  packed=$(gzip -9 -c "$web/page/$f" | wc -c)
  total=$((total + packed))
  printf '%-11s %9d bytes, %9d gzipped\n' "$f" "$raw" "$packed"
done
printf 'page over the wire: %d bytes (%.2f MB)\n' "$total" "$(echo "$total / 1000000" | bc -l)"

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
