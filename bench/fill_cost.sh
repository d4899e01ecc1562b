#!/usr/bin/env bash
# What Mesa's software renderer charges for the kinds of pixels the game
# draws (bench/fill_cost.c says what each case draws): each case RUNS times,
# FRAMES frames each, in a window of its own under one Xvfb. Prints the
# median CPU milliseconds per frame of each case (the whole process: the
# renderer's threads and the main thread), what it costs above the bare
# clear, and that in seconds per 10 s at 60 frames a second, which is how
# bench/cpu_ratio.sh counts. LP_NUM_THREADS, when set, holds the renderer's
# threads to that many, as on a machine of that many cores.
#   bench/fill_cost.sh [FRAMES] [RUNS]   (default 400 frames, 5 runs)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
frames=${1:-400}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
cc -O2 -o "$work/fill_cost" "$here/fill_cost.c" $(sdl2-config --cflags --libs) -lGL

cases=(clear text sparks sparks_at_size water water_depth)
declare -A median
for name in "${cases[@]}"; do
  median[$name]=$(for ((i = 0; i < runs; i++)); do
    "$work/fill_cost" "$name" "$frames" | sed -n 's/.*cpu_ms_per_frame=\([0-9.]*\).*/\1/p'
  done | bench_median)
done
echo "llvmpipe threads: ${LP_NUM_THREADS:-one a core}; $frames frames, median of $runs runs; load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-15s %12s %14s %16s\n' case "cpu ms/frame" "above clear" "s/10s at 60 Hz"
for name in "${cases[@]}"; do
  awk -v n="$name" -v c="${median[$name]}" -v base="${median[clear]}" \
    'BEGIN { printf "%-15s %12.3f %14.3f %16.2f\n", n, c, c - base, c * 0.6 }'
done
