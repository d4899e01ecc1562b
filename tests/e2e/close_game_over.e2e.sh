#!/usr/bin/env bash
# The window's close button on the GAME OVER screen ends the game as it does
# elsewhere (the quit question when the build names a site, then status 0)
# instead of waiting for Enter or Esc. An idle EASY monkey drowns at 0 ft, where no name is asked, so no
# score is kept; keeping a score with the name typed so far is covered by the
# game-over screen's own tests, as a real game cannot be steered above 0 ft
# here.
#   close_game_over.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
export SDL_AUDIODRIVER=dummy
[ -x "$build/close_window" ] || zb_fail "no close_window helper in $build"

# A 640 x 480 window. Regions as WxH+X+Y: a band the game-over screen leaves
# blank, the play screen's banana bar, the menus' lower rows.
blank_band="600x30+20+440"
banana_bar="100x8+200+14"
lower_rows="300x60+170+380"

# The game-over screen, not the play screen under water (the banana bar stays
# on top of the water).
game_over_shown() { zb_blue "$1" "$blank_band" && zb_blue "$1" "$banana_bar"; }
playing() { zb_brighter "$(zb_mean "$1" "$banana_bar")" 0.3; }
# The play menu has four items, the main menu seven: its lower rows go dark.
play_menu_shown() { ! zb_brighter "$(zb_mean "$1" "$lower_rows")" 0.02; }

zb_start_small_game
zb_wait_small_menu

echo "== PLAY, EASY, the idle monkey drowns"
# A key that comes while a screen opens can be thrown away with the keys of
# the screen before: each key is sent again until its screen shows.
for ((try = 0; try < 5; try++)); do
  zb_key "$win" Return
  sleep 1
  zb_shot menu
  play_menu_shown "$work/menu.png" && break
done
play_menu_shown "$work/menu.png" || zb_fail "PLAY did not open the play menu"
for ((try = 0; try < 5; try++)); do
  zb_key "$win" Return
  sleep 1
  zb_shot start
  playing "$work/start.png" && break
done
playing "$work/start.png" || zb_fail "Return did not start the game"
over=""
for ((i = 0; i < 150; i++)); do
  zb_alive "during the game"
  sleep 0.5
  zb_shot play
  if game_over_shown "$work/play.png"; then
    over=yes
    break
  fi
done
[ -n "$over" ] || zb_fail "the monkey did not drown (no game-over screen)"
# The screen stays up, as it does until a key: several looks over a second.
for ((i = 0; i < 4; i++)); do
  sleep 0.3
  zb_shot still
  game_over_shown "$work/still.png" || zb_fail "the game-over screen went by itself"
done

echo "== letters typed, then the close button"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool type --delay 80 ab
[ -f "$work/game/scores.txt" ] && cp "$work/game/scores.txt" "$work/scores_before"
"$build/close_window" "$win" || zb_fail "the close message could not be sent"
zb_quit_question 15 "after the close button on GAME OVER"
zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || zb_fail "exit status $status"
# A game of 0 ft enters no table.
if [ -f "$work/scores_before" ]; then
  cmp -s "$work/scores_before" "$work/game/scores.txt" || zb_fail "scores.txt changed after a game of 0 ft"
fi
! grep -q '^AB' "$work/game/scores.txt" 2>/dev/null || zb_fail "a game of 0 ft was kept"
echo "PASS: the close button on GAME OVER ends the game"
