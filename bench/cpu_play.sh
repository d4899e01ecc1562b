#!/usr/bin/env bash
# CPU seconds the real program takes per 10 seconds of play, under Xvfb
# (software OpenGL: the drawing is part of the figure), audio on the dummy
# driver. The game is entered with Enter on PLAY and Enter on EASY, and kept
# busy by clicking around the monkey while it is measured.
#   bench/cpu_play.sh [BUILD_DIR] [SECONDS]    (default build-bench, 10 s)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
build=$(cd "${1:-$bench_root/build-bench}" && pwd)
seconds=${2:-10}

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

bench_copy "$build" "$work/game"
(cd "$work/game" && exec ./zimbozar >/dev/null 2>&1) &
pid=$!
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
zb_key "$win" Return  # PLAY
sleep 1
zb_key "$win" Return  # EASY
sleep 2

# Clicks above the monkey, left and right in turn, three a second.
clicker() {
  local i=0 x
  while :; do
    x=$((300 + (i % 5) * 100))
    xdotool mousemove --window "$win" "$x" 150 click 1 2>/dev/null || true
    i=$((i + 1))
    sleep 0.33
  done
}
clicker &
clicker_pid=$!
t0=$(bench_cpu_ticks "$pid")
sleep "$seconds"
t1=$(bench_cpu_ticks "$pid")
kill "$clicker_pid" 2>/dev/null || true
wait "$clicker_pid" 2>/dev/null || true
kill -0 "$pid" 2>/dev/null || { echo "the game ended during the measurement" >&2; exit 1; }
awk -v t="$((t1 - t0))" -v hz="$(bench_ticks_per_second)" -v s="$seconds" \
  'BEGIN { printf "cpu_play_seconds_per_10s=%.2f\n", t / hz * 10 / s }'
