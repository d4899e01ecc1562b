#!/usr/bin/env bash
# CPU seconds the real program takes per 10 seconds of play, under Xvfb
# (software OpenGL: the drawing is part of the figure), audio on the dummy
# driver. The game is entered with Enter on PLAY and Enter on EASY, and kept
# busy by clicking (letting go and shooting again) while it is measured.
# SECONDS is rounded up to whole parts of 5 seconds.
#   bench/cpu_play.sh [BUILD_DIR] [SECONDS]    (default build-bench, 10 s)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
bench_begin "${1:-}"
seconds=${2:-10}

bench_copy "$build" "$work/game"
bench_start "$work/game"
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
zb_key "$win" Return  # PLAY
sleep 1

bench_play_parts "$win" "$seconds" "$work"
awk -v s="$play_seconds" 'BEGIN { exit !(s > 0) }' || { echo "the monkey drowned in every part" >&2; exit 1; }
note=""
[ "$play_discarded" -eq 0 ] || note=" ($play_discarded parts played again: the monkey drowned)"
awk -v t="$play_ticks" -v m="$play_main_ticks" -v hz="$(bench_ticks_per_second)" -v s="$play_seconds" -v note="$note" \
  'BEGIN { printf "cpu_play_seconds_per_10s=%.2f main_thread=%.2f%s\n", t / hz * 10 / s, m / hz * 10 / s, note }'
