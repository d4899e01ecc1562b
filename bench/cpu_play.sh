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
bench_start "$work/game"
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
zb_key "$win" Return  # PLAY
sleep 1

# Clicks keep the game busy: each second a click lets go of the rope and a
# second one shoots the hook straight up again at the grab ball above.
clicker() {
  while :; do
    xdotool mousemove --window "$win" 512 250 click 1 2>/dev/null || true
    sleep 0.12
    xdotool click 1 2>/dev/null || true
    sleep 0.9
  done
}

# A monkey that misses falls into the water within seconds; so the time is
# measured in parts of 5 seconds, each in a fresh game (Esc back to the play
# menu, Enter on EASY, highlighted again after a game), and a part that ends
# on the blue game-over screen is not counted but played again.
part=5
total=0 main=0 done_s=0 discarded=0
while [ "$done_s" -lt "$seconds" ] && [ "$discarded" -lt 10 ]; do
  zb_key "$win" Return  # EASY
  sleep 1.5
  clicker &
  clicker_pid=$!
  t0=$(bench_cpu_ticks "$pid")
  m0=$(bench_main_thread_ticks "$pid")
  sleep "$part"
  t1=$(bench_cpu_ticks "$pid")
  m1=$(bench_main_thread_ticks "$pid")
  kill "$clicker_pid" 2>/dev/null || true
  wait "$clicker_pid" 2>/dev/null || true
  kill -0 "$pid" 2>/dev/null || { echo "the game ended during the measurement" >&2; exit 1; }
  import -window "$win" "$work/end.png"
  blue=$(convert "$work/end.png" -crop 60x60+0+700 +repage -format '%[fx:mean.b - mean.r]' info:)
  if awk -v b="$blue" 'BEGIN { exit !(b > 0.8) }'; then
    discarded=$((discarded + 1))
    sleep 1  # past the game-over screen's first moments, when keys are ignored
    zb_key "$win" Return
  else
    total=$((total + t1 - t0))
    main=$((main + m1 - m0))
    done_s=$((done_s + part))
    xdotool keydown --window "$win" Escape; sleep 0.2; xdotool keyup --window "$win" Escape
  fi
  sleep 1
done
[ "$done_s" -gt 0 ] || { echo "the monkey drowned in every part" >&2; exit 1; }
note=""
[ "$discarded" -eq 0 ] || note=" ($discarded parts played again: the monkey drowned)"
awk -v t="$total" -v m="$main" -v hz="$(bench_ticks_per_second)" -v s="$done_s" -v note="$note" \
  'BEGIN { printf "cpu_play_seconds_per_10s=%.2f main_thread=%.2f%s\n", t / hz * 10 / s, m / hz * 10 / s, note }'
