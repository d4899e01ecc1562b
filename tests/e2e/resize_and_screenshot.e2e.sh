#!/usr/bin/env bash
# The window resized by the player keeps the picture letterboxed between
# black bars, and F12 saves a PNG of the window's size into screenshots/.
# Made smaller than 640 x 480 (the smallest display mode), it comes back to it.
#   resize_and_screenshot.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
# ZB_E2E_KEEP keeps the saved screenshots too.
zb_before_cleanup() {
  if [ -n "${ZB_E2E_KEEP:-}" ]; then cp "$work"/game/screenshots/*.png "$ZB_E2E_KEEP"/ 2>/dev/null || true; fi
}
export SDL_AUDIODRIVER=dummy

size_of() { identify -format '%wx%h' "$1"; }

zb_start_small_game
zb_wait_small_menu
# The title's colour drifts, and at a dark moment its faint edges fall below
# what the extent sees: the title's extent is the widest seen over a few
# seconds of frames, in the 640 window as in the 1000 one.
narrow_w=0
narrow_x=0
for ((i = 0; i < 20; i++)); do
  zb_shot narrow
  read -r w x < <(zb_title_extent "$work/narrow.png")
  if [ "$w" -gt "$narrow_w" ] && [ "$w" -lt 400 ]; then
    narrow_w=$w
    narrow_x=$x
  fi
  sleep 0.15
done

echo "== the window made 1000 x 480: the 640 x 480 menu sits between two bars of 180"
# At the screen's left edge, so the whole window stays on the 1280 wide screen.
xdotool windowmove --sync "$win" 0 0 2>/dev/null || xdotool windowmove "$win" 0 0
xdotool windowsize --sync "$win" 1000 480 2>/dev/null || xdotool windowsize "$win" 1000 480
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  zb_shot wide
  [ "$(size_of "$work/wide.png")" = "1000x480" ] && break
done
[ "$(size_of "$work/wide.png")" = "1000x480" ] || zb_fail "the window was not resized ($(size_of "$work/wide.png"))"
# Look over a few seconds of frames for one where the title is lit, then
# compare its extent with the widest one of the 640 window.
for ((i = 0; i < 30; i++)); do
  sleep 0.2
  zb_shot wide
  left=$(zb_mean "$work/wide.png" "170x480+0+0")
  right=$(zb_mean "$work/wide.png" "170x480+830+0")
  title=$(zb_mean "$work/wide.png" "390x70+305+17")
  zb_brighter "$left" 0.005 && zb_fail "the left bar is not black ($left)"
  zb_brighter "$right" 0.005 && zb_fail "the right bar is not black ($right)"
  zb_brighter "$title" 0.03 || continue
  read -r wide_w wide_x < <(zb_title_extent "$work/wide.png")
  # Not stretched: the title is as wide as in the 640 window, 180 further right.
  [ $((wide_w - narrow_w)) -le 2 ] && [ $((narrow_w - wide_w)) -le 2 ] || continue
  [ $((wide_x - narrow_x - 180)) -le 2 ] && [ $((narrow_x + 180 - wide_x)) -le 2 ] || continue
  break
done
echo "bars $left $right, title $title"
echo "title: ${narrow_w:-?} wide at ${narrow_x:-?} in 640, ${wide_w:-?} wide at ${wide_x:-?} in 1000"
zb_brighter "$title" 0.03 || zb_fail "no menu title in the middle ($title)"
[ $((wide_w - narrow_w)) -le 2 ] && [ $((narrow_w - wide_w)) -le 2 ] || zb_fail "the picture was stretched"
[ $((wide_x - narrow_x - 180)) -le 2 ] && [ $((narrow_x + 180 - wide_x)) -le 2 ] || zb_fail "the picture is not centred"

echo "== F12 saves the frame as a PNG of the window's size"
zb_key "$win" F12
picture=$(zb_wait 10 bash -c "ls '$work/game/screenshots/'*.png 2>/dev/null | head -1") || zb_fail "no screenshot saved"
[ "$(size_of "$picture")" = "1000x480" ] || zb_fail "the screenshot is $(size_of "$picture"), not the window's 1000x480"
ls "$work/game/screenshots/" | grep -q '\.part$' && zb_fail "a part-written screenshot was left"
sleep 0.3
zb_shot label  # the label that says so, for a look
kill -0 "$game_pid" 2>/dev/null || zb_fail "the game ended"

echo "== the window made 200 x 150, where nothing could be read: it comes back to 640 x 480"
# Xvfb has no window manager to keep to the window's minimum: the game puts
# the size back itself. A size that stays wrong for 5 s fails.
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
window_is() { [ "$(geometry)" = "$1" ] && echo yes || true; }
for made in 200x150 900x300; do
  xdotool windowsize "$win" "${made%x*}" "${made#*x}"
  want=$(awk -v w="${made%x*}" -v h="${made#*x}" 'BEGIN { printf "%dx%d", (w > 640 ? w : 640), (h > 480 ? h : 480) }')
  zb_wait 5 window_is "$want" >/dev/null || zb_fail "the window made $made is $(geometry), not $want"
  sleep 0.3
  zb_shot "made_$made"
  [ "$(size_of "$work/made_$made.png")" = "$want" ] || zb_fail "the window made $made shows $(size_of "$work/made_$made.png")"
  echo "made $made: kept at $want"
done
kill -0 "$game_pid" 2>/dev/null || zb_fail "the game ended"
echo "PASS: a resized window stays letterboxed, no smaller than 640 x 480, and F12 saves a PNG of its size"
