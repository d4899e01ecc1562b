#!/usr/bin/env bash
# Start-up time: from starting the program to its first presented frame (the
# splash, after the display, the images and the font), next to a bare SDL2 +
# OpenGL window that only clears and swaps. The moment of the first buffer
# swap is taken by a small preloaded library; the program is not changed.
# Median of RUNS starts each, under Xvfb (llvmpipe), audio on the dummy driver.
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build-bench, 7 runs)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
bench_begin "${1:-}"
runs=${2:-7}

cc -shared -fPIC -O2 -o "$work/first_frame.so" "$here/first_frame_shim.c" -ldl
# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$here/bare_window.c" $(sdl2-config --cflags --libs) -lGL

# first_frame_ms DIR COMMAND: milliseconds from start to the first swap.
first_frame_ms() {
  local dir=$1 stamp="$work/stamp" start i
  shift
  rm -f "$stamp"
  start=$(date +%s%N)
  (cd "$dir" && ZB_FIRST_FRAME_FILE="$stamp" LD_PRELOAD="$work/first_frame.so" exec "$@" >/dev/null 2>&1) &
  pid=$!
  for ((i = 0; i < 400; i++)); do
    [ -s "$stamp" ] && break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  [ -s "$stamp" ] || { echo "no frame within 20 s" >&2; return 1; }
  awk -v s="$start" -v e="$(cat "$stamp")" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
}

bench_copy "$build" "$work/game"
game=() bare=()
for ((r = 0; r < runs; r++)); do
  game+=("$(first_frame_ms "$work/game" ./zimbozar)")
  bare+=("$(first_frame_ms "$work" ./bare_window)")
done
game_ms=$(printf '%s\n' "${game[@]}" | bench_median)
bare_ms=$(printf '%s\n' "${bare[@]}" | bench_median)
echo "startup runs:        $runs (game: ${game[*]} ms; bare window: ${bare[*]} ms)"
echo "startup_first_frame_ms=$game_ms bare_sdl_gl_window_ms=$bare_ms difference_ms=$(awk -v a="$game_ms" -v b="$bare_ms" 'BEGIN { printf "%.1f", a - b }')"
