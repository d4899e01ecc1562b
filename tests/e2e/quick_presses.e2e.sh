#!/usr/bin/env bash
# Quick fingers on the real game under X: presses that come within one frame
# each count. Three Downs sent 5 ms apart in the main menu reach OPTIONS,
# four there reach ASSIST, two Rights there slow the game by two steps
# (50 %, kept in assist.txt) and two Lefts bring it back (100 %). Then an
# idle EASY monkey drowns and a tap of Return 10 ms long, down and up
# within one frame, leaves the GAME OVER screen. The game is stopped
# (SIGSTOP) while the keys are sent, so that they surely come within one
# frame: the X server keeps them, and the game's next look at its events
# finds them all. Screenshots (quick_*.png) are kept with ZB_E2E_KEEP (lib.sh).
#   quick_presses.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
zb_before_cleanup() { xdotool keyup Return 2>/dev/null || true; }

export SDL_AUDIODRIVER=dummy

# A 640 x 480 window. Regions as WxH+X+Y: a band the game-over screen leaves
# blank and the left end of the play screen's banana bar.
blank_band="600x30+20+440"
banana_bar="100x8+200+14"
is_blue() { zb_blue "$1" "$blank_band" && zb_blue "$1" "$banana_bar"; }

# within_one_frame COMMAND...: the command's keys reach the game together.
within_one_frame() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  kill -STOP "$game_pid"
  "$@" 2>/dev/null || true
  kill -CONT "$game_pid"
}
# burst KEY...: the keys sent 5 ms apart within one frame (xdotool holds
# each for half of that), then time for the screen to act.
burst() {
  within_one_frame xdotool key --delay 5 "$@"
  sleep 0.4
}
# keys KEY...: one key at a time, each given a few frames to be seen.
keys() {
  local k
  for k in "$@"; do
    zb_key "$win" "$k"
    sleep 0.4
  done
}
# speed_kept PERCENT: assist.txt, written as ASSIST is left, keeps that speed.
speed_kept() { grep -q "^GAME SPEED=$1"$'\r' "$work/game/assist.txt" 2>/dev/null; }

zb_start_small_game
zb_wait_small_menu

echo "== three Downs at once: OPTIONS; four: ASSIST; two Rights: 50 %"
burst Down Down Down
keys Return
burst Down Down Down Down
keys Return
zb_shot quick_assist
burst Right Right
keys Escape
speed_kept 50 || zb_fail "quick presses were lost on the way to GAME SPEED= 50 %: assist.txt $(cat "$work/game/assist.txt" 2>/dev/null || echo missing)"
echo "== two Lefts at once: 100 %"
keys Return
burst Left Left
keys Escape
speed_kept 100 || zb_fail "two quick Lefts did not bring back 100 %: $(cat "$work/game/assist.txt")"
keys Escape # the main menu, still on OPTIONS

echo "== PLAY, EASY: the idle monkey drowns"
burst Up Up Up
keys Return # PLAY
game_started=""
for ((try = 0; try < 5; try++)); do
  zb_alive "in the play menu"
  zb_key "$win" Return # EASY
  for ((i = 0; i < 12; i++)); do
    sleep 0.25
    zb_shot quick_start
    if zb_brighter "$(zb_mean "$work/quick_start.png" "$banana_bar")" 0.3; then
      game_started=yes
      break
    fi
  done
  [ -n "$game_started" ] && break
done
[ -n "$game_started" ] || zb_fail "Return did not start the game"

blue_seen=""
for ((i = 0; i < 150; i++)); do
  zb_alive "during the game"
  zb_shot quick_play
  if is_blue "$work/quick_play.png"; then
    blue_seen=yes
    break
  fi
  sleep 0.5
done
[ -n "$blue_seen" ] || zb_fail "the monkey did not drown (no game-over screen)"
echo "game over after about $((i / 2)) s"
# Past the first 40 passes, which throw every key away.
sleep 2
zb_shot quick_game_over
is_blue "$work/quick_game_over.png" || zb_fail "the game-over screen went by itself"

echo "== a 10 ms tap of Return leaves GAME OVER"
within_one_frame xdotool keydown Return sleep 0.01 keyup Return
closed=""
for ((i = 0; i < 12; i++)); do
  sleep 0.25
  zb_shot quick_after
  if ! is_blue "$work/quick_after.png"; then
    closed=yes
    break
  fi
done
[ -n "$closed" ] || zb_fail "the game-over screen stayed after a 10 ms tap of Return"

kill -TERM "$game_pid"
box=$(zb_wait 15 zb_dialog) || zb_fail "no quit question after the close request"
zb_answer "$box" Escape || zb_fail "the message box does not take Escape"
zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || zb_fail "exit status $status"
echo "PASS: quick presses each count, and a short tap leaves GAME OVER"
