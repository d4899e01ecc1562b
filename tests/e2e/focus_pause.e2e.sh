#!/usr/bin/env bash
# Losing the focus pauses a game as P does: another window takes the focus,
# the picture stops and the game's CPU use drops as low as in the P pause; a
# key in the game's window carries on.
#   focus_pause.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
other_pid=""
zb_before_cleanup() { [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null || true; }
export SDL_AUDIODRIVER=dummy

# cpu_percent: the game's share of one core over two seconds.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
cpu_percent() {
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(cpu_ticks)
  sleep 2
  t1=$(cpu_ticks)
  echo $(((t1 - t0) * 100 / (2 * hz)))
}
# same IMAGE IMAGE: true when the two pictures are alike pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

zb_start_small_game
zb_wait_small_menu

echo "== PLAY, EASY"
zb_key "$win" Return
sleep 1.5
zb_key "$win" Return
sleep 2
zb_shot play0
# The banana bar, full at the start, lies across the top of a game.
zb_brighter "$(zb_mean "$work/play0.png" "250x6+195+15")" 0.5 || zb_fail "no game started"
zb_alive "after EASY"
play_cpu=$(cpu_percent)
zb_shot play1
sleep 0.5
zb_shot play2
same "$work/play1.png" "$work/play2.png" && zb_fail "the game does not move before the pause"

echo "== P pause"
zb_key "$win" p
sleep 0.5
p_cpu=$(cpu_percent)
zb_key "$win" p
sleep 1

echo "== another window takes the focus"
xmessage -geometry 200x60+700+700 "elsewhere" &
other_pid=$!
other=$(zb_wait 10 xdotool search --class xmessage) || zb_fail "no other window"
other=$(echo "$other" | head -1)
xdotool windowfocus --sync "$other" 2>/dev/null || xdotool windowfocus "$other"
sleep 0.5
zb_alive "after the focus went"
zb_shot lost1
focus_cpu=$(cpu_percent)
zb_shot lost2
same "$work/lost1.png" "$work/lost2.png" || zb_fail "the game went on without the focus"
echo "CPU: playing $play_cpu%, P pause $p_cpu%, focus pause $focus_cpu%"
[ $((focus_cpu * 2)) -lt "$play_cpu" ] || zb_fail "CPU did not drop in the focus pause"
[ "$focus_cpu" -le $((p_cpu + 5)) ] || zb_fail "the focus pause takes more CPU than the P pause"

echo "== a key in the game's window carries on"
zb_key "$win" x
sleep 1
zb_shot back1
sleep 0.5
zb_shot back2
same "$work/back1.png" "$work/back2.png" && zb_fail "the game did not carry on after a key"
zb_alive "after carrying on"
echo "PASS: losing the focus pauses the game as P does"
