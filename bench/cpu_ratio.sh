#!/usr/bin/env bash
# CPU use of the real program next to a bare window, in one X server and one
# run: a bare SDL2 + OpenGL 2.1 window of 1024 x 768 presenting 60 frames a
# second (bench/bare_window.c), then the game in a window of the same size on
# its main menu, in games of EASY (kept busy by clicks, as in cpu_play.sh)
# and in the tutorial, SECONDS each. Prints the CPU seconds per 10 s of each,
# for the whole process and for its main thread, and their ratios to the
# bare window's. Under Xvfb the drawing is done in software by Mesa's
# llvmpipe, on threads inside the process; audio goes to the dummy driver.
#   bench/cpu_ratio.sh [BUILD_DIR] [SECONDS]    (default build-bench, 10 s)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
bench_begin "${1:-}"
seconds=${2:-10}

# measure NAME: SECONDS of the process $pid; sets NAME_all and NAME_main
# (CPU seconds per 10 s).
measure() {
  local t0 m0 t1 m1 hz
  [ -z "${ZB_BENCH_SHOTS:-}" ] || import -window root "$ZB_BENCH_SHOTS/$1.png"
  hz=$(bench_ticks_per_second)
  t0=$(bench_cpu_ticks "$pid")
  m0=$(bench_main_thread_ticks "$pid")
  sleep "$seconds"
  t1=$(bench_cpu_ticks "$pid")
  m1=$(bench_main_thread_ticks "$pid")
  kill -0 "$pid" 2>/dev/null || { echo "$1: the program ended during the measurement" >&2; exit 1; }
  printf -v "$1_all" '%s' "$(awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", t / hz * 10 / s }')"
  printf -v "$1_main" '%s' "$(awk -v t="$((m1 - m0))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", t / hz * 10 / s }')"
}

# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$here/bare_window.c" $(sdl2-config --cflags --libs) -lGL

echo "== bare window"
(cd "$work" && exec ./bare_window $((seconds + 5)) >/dev/null 2>&1) &
pid=$!
sleep 2
measure bare
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

echo "== main menu"
bench_copy "$build" "$work/game"
bench_start "$work/game"
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
sleep 1
measure menu

echo "== games of EASY"
zb_key "$win" Return  # PLAY
sleep 1
bench_play_parts "$win" "$seconds" "$work" || exit 1
[ "$play_seconds" -gt 0 ] || { echo "the monkey drowned in every part" >&2; exit 1; }
hz=$(bench_ticks_per_second)
easy_all=$(awk -v t="$play_ticks" -v hz="$hz" -v s="$play_seconds" 'BEGIN { printf "%.2f", t / hz * 10 / s }')
easy_main=$(awk -v t="$play_main_ticks" -v hz="$hz" -v s="$play_seconds" 'BEGIN { printf "%.2f", t / hz * 10 / s }')

echo "== tutorial"
# A fresh start: after a drowned part of play the game may stand on any of
# its end-of-game screens, and keys meant for the menu would land elsewhere.
kill "$pid" 2>/dev/null || true
for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
bench_start "$work/game"
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
sleep 1
zb_key "$win" Down
sleep 0.3
zb_key "$win" Return  # TUTORIAL
sleep 2
measure tutorial

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo
printf '%-10s %14s %14s %12s %12s\n' "" "process s/10s" "main s/10s" "ratio" "main ratio"
printf '%-10s %14s %14s %12s %12s\n' bare "$bare_all" "$bare_main" 1.00 1.00
for what in menu easy tutorial; do
  all_var="${what}_all" main_var="${what}_main"
  printf '%-10s %14s %14s %12s %12s\n' "$what" "${!all_var}" "${!main_var}" \
    "$(ratio "${!all_var}" "$bare_all")" "$(ratio "${!main_var}" "$bare_main")"
done
note=""
[ "$play_discarded" -eq 0 ] || note=" ($play_discarded parts of play played again: the monkey drowned)"
echo "cpu_ratio menu=$(ratio "$menu_all" "$bare_all") easy=$(ratio "$easy_all" "$bare_all") tutorial=$(ratio "$tutorial_all" "$bare_all")$note"
