#!/usr/bin/env bash
# Builds the program, the autopilot and the benchmarks (Release) into
# build-bench/ and prints every figure of BENCHMARKS.md. Never fails a
# build: a figure that cannot be taken here says so and the rest go on.
#   bench/run_all.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${ZB_BENCH_BUILD_DIR:-build-bench}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 0
cmake --build "$build" --target zimbozar autopilot play_frame_bench -j "$jobs" >/dev/null || exit 0

echo "== play frame and ghost frame on the headless backend (autopilot, EASY)"
"$build/bench/play_frame_bench" 2>/dev/null | grep -E '(play|ghost)_frame' || echo "not taken"
echo "== start-up to the first frame"
bench/startup.sh "$build" 7 2>&1 | tail -n 2 || echo "not taken"
echo "== CPU per 10 s under Xvfb"
bench/cpu_menu.sh "$build" 10 2>&1 | tail -n 1 || echo "not taken"
bench/cpu_play.sh "$build" 10 2>&1 | tail -n 1 || echo "not taken"
echo "== what the software renderer charges for each kind of pixel, two threads"
LP_NUM_THREADS=2 bench/fill_cost.sh 300 3 2>&1 | tail -n 8 || echo "not taken"
echo "== instructions per play frame"
bench/callgrind_frame.sh "$build" 2>&1 | tail -n 1 || echo "not taken"
echo "== machine"
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
exit 0
