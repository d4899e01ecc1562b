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
# speed_kept PERCENT: assist.txt, written as ASSIST is left, keeps that speed.
speed_kept() { grep -q "^GAME SPEED=$1"$'\r' "$work/game/assist.txt" 2>/dev/null; }

zb_start_small_game
zb_wait_small_menu

echo "== three Downs at once: OPTIONS; four: ASSIST; two Rights: 50 %"
burst Down Down Down
zb_keys Return
burst Down Down Down Down
zb_keys Return
zb_shot quick_assist
burst Right Right
zb_keys Escape
speed_kept 50 || zb_fail "quick presses were lost on the way to GAME SPEED= 50 %: assist.txt $(cat "$work/game/assist.txt" 2>/dev/null || echo missing)"
echo "== two Lefts at once: 100 %"
zb_keys Return
burst Left Left
zb_keys Escape
speed_kept 100 || zb_fail "two quick Lefts did not bring back 100 %: $(cat "$work/game/assist.txt")"
zb_keys Escape # the main menu, still on OPTIONS

echo "== PLAY, EASY: the idle monkey drowns"
burst Up Up Up
zb_keys Return # PLAY
zb_start_from_play_menu # EASY

blue_seen=""
for ((i = 0; i < 150; i++)); do
  zb_alive "during the game"
  zb_shot quick_play
  if zb_game_over_small "$work/quick_play.png"; then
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
zb_game_over_small "$work/quick_game_over.png" || zb_fail "the game-over screen went by itself"

echo "== a 10 ms tap of Return leaves GAME OVER"
within_one_frame xdotool keydown Return sleep 0.01 keyup Return
closed=""
for ((i = 0; i < 12; i++)); do
  sleep 0.25
  zb_shot quick_after
  if ! zb_game_over_small "$work/quick_after.png"; then
    closed=yes
    break
  fi
done
[ -n "$closed" ] || zb_fail "the game-over screen stayed after a 10 ms tap of Return"

zb_quit_on_term
echo "PASS: quick presses each count, and a short tap leaves GAME OVER"
