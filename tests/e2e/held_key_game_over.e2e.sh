#!/usr/bin/env bash
# A key held from the game does not close the game-over screen: Return is
# held while an idle EASY monkey drowns; the blue screen stays, through the
# system's key repeats, until Return is released and pressed again. (An idle
# monkey ends at 0 ft, where no name is asked; the name entry under a held
# key is covered by the game-over screen's own tests.)
#   held_key_game_over.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
# Return may still be held down by the test when it ends.
zb_before_cleanup() { xdotool keyup Return 2>/dev/null || true; }

export SDL_AUDIODRIVER=dummy

# A 640 x 480 window. Regions as WxH+X+Y: a band the game-over screen
# leaves blank, its height line, the menus' title band and their lower rows.
blank_band="600x30+20+440"
height_band="400x40+120+130"
title_band="390x70+125+17"
lower_rows="300x60+170+380"
banana_bar="100x8+200+14"  # the left end of the play screen's banana bar

is_blue() { zb_game_over_small "$1"; }

zb_start_small_game

menu_seen=""
for ((i = 0; i < 100; i++)); do
  zb_shot menu
  if zb_brighter "$(zb_mean "$work/menu.png" "$title_band")" 0.03; then
    menu_seen=yes
    break
  fi
  sleep 0.2
done
[ -n "$menu_seen" ] || zb_fail "the main menu never showed"

echo "== PLAY, EASY, then Return held while the idle monkey drowns"
# The play menu has four items, the main menu seven: its lower rows go dark.
menu_rows_lit() { zb_brighter "$(zb_mean "$1" "$lower_rows")" 0.02; }
play_menu_shown() {
  zb_shot menu
  menu_rows_lit "$work/menu.png" || echo yes
}
# A key that comes while a screen opens can be thrown away with the keys of
# the screen before: press again until the play menu shows.
for ((try = 0; try < 5; try++)); do
  zb_key "$win" Return
  zb_wait 3 play_menu_shown >/dev/null && break
done
play_menu_shown >/dev/null || zb_fail "PLAY did not open the play menu"
zb_start_from_play_menu
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Return

blue_seen=""
for ((i = 0; i < 150; i++)); do
  zb_alive "during the game"
  zb_shot play
  if is_blue "$work/play.png"; then
    blue_seen=yes
    break
  fi
  # Neither the banana bar nor the blue screen: the game is over and its
  # screen already gone, closed by the held Return.
  zb_brighter "$(zb_mean "$work/play.png" "$banana_bar")" 0.03 ||
    zb_fail "the game-over screen closed while Return was held"
  sleep 0.5
done
[ -n "$blue_seen" ] || zb_fail "the monkey did not drown (no game-over screen)"
echo "game over after about $((i / 2)) s"

echo "== Return still held: the screen stays"
for t in 1 2 3 4; do
  sleep 1
  zb_alive "with Return held"
  zb_shot "held$t"
  is_blue "$work/held$t.png" || zb_fail "the game-over screen closed while Return was held (after $t s)"
done
# The height line shows after 40 frames: the screen did run on. Its colour
# drifts and can come near the blue for a moment, so it is looked for, lighter
# or darker than the blue, over several frames.
height_line=""
for ((i = 0; i < 10; i++)); do
  zb_shot line
  height=$(zb_mean "$work/line.png" "$height_band")
  blank=$(zb_mean "$work/line.png" "$blank_band")
  if awk -v h="$height" -v b="$blank" 'BEGIN { d = h - b; if (d < 0) d = -d; exit !(d > 0.02) }'; then
    height_line=yes
    break
  fi
  sleep 0.2
done
[ -n "$height_line" ] || zb_fail "no height line (height band $height, blank band $blank)"

echo "== released: the screen still stays; a new press of Return ends it"
xdotool keyup Return
sleep 1
zb_shot released
is_blue "$work/released.png" || zb_fail "releasing Return closed the game-over screen"
# The screen looks at the held state once a frame: hold the key for a few.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Return
sleep 0.2
xdotool keyup Return
closed=""
for ((i = 0; i < 20; i++)); do
  sleep 0.25
  zb_shot after
  if ! is_blue "$work/after.png"; then
    closed=yes
    break
  fi
done
[ -n "$closed" ] || zb_fail "the game-over screen stayed after a new press of Return"

zb_quit_on_term
echo "PASS: a key held from the game does not close the game-over screen"
