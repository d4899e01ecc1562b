#!/usr/bin/env bash
# The real drawer's pictures stay as they were: the main menu, the options
# screen, the EASY score table, two frames of the autopilot's game (EASY,
# seed 1: one in its middle, one with the water over most of the screen
# before the monkey drowns), a frame of the tutorial and the GAME OVER screen
# with a name typed in, each drawn by the SDL backend in a 1024 x 768 window
# (frame_snapshot) and compared with the picture committed in pictures/.
# Pixels may differ by rounding where edges are filtered, nothing more: a
# pixel counts as different when a channel is off by more than the fuzz, and
# only a few such pixels are allowed in a frame. Each frame is compared twice:
# drawn once (every string glyph by glyph) and drawn twice more, as it looks
# when it stays on the screen (strings then copied from the cache of kept
# text; on the menus every string must be).
# READABLE TEXT's options, off in all of those, are then turned on one at a
# time in a frame where each shows: LINE MARKER on the main menu and on
# OPTIONS (whose chosen line the drift has made as dark as the screen there),
# SHOW HEIGHT in the middle of the game, SEE-THROUGH WATER in the frame with
# the monkey under the water. Each such frame is compared with its own
# picture, and with today's picture of the same frame: it differs from it,
# and only inside the place where its option draws.
# After a deliberate change of the pictures, make them again with
#   (cd build && ../tests/e2e/xvfb_run.sh ./frame_snapshot SCENE FRAME --png ../tests/e2e/pictures/PICTURE.png)
# (with --readable OPTIONS for the pictures of option_scenes).
#   pictures.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
[ -x "$build/frame_snapshot" ] || zb_fail "no $build/frame_snapshot: build it first"
export SDL_AUDIODRIVER=dummy

fuzz="3%"             # a channel off by up to 7 of 255 is rounding
allowed_pixels=400    # of 786,432: a thin seam of edge pixels at most

# picture scene frame
scenes=(
  "menu menu 90"
  "options options 60"
  "scores scores 150"
  "play play 900"
  "play_water play 34200"
  "tutorial tutorial 600"
  "game_over game_over 100"
)
# picture scene frame options today's-picture, and where the option draws:
# left top right bottom (pixels; every changed pixel lies inside)
option_scenes=(
  "menu_marked menu 90 marker menu 0 180 1024 240"
  "options_marked options 60 marker options 0 260 1024 310"
  "play_height play 900 height play 724 0 1024 90"
  "play_water_seen play 34200 water play_water 0 200 1024 768"
)
# compare_picture PICTURE PNG: counts the pixels that differ from the reference.
compare_picture() {
  local picture=$1 png=$2 size differ
  size=$(identify -format '%wx%h' "$png")
  [ "$size" = "1024x768" ] || zb_fail "$picture: the picture is $size"
  # compare prints the count on stderr and exits 1 when the pictures differ.
  differ=$(compare -metric AE -fuzz "$fuzz" "$here/pictures/$picture.png" "$png" "${png%.png}-diff.png" 2>&1 >/dev/null || true)
  differ=${differ%% *}
  [[ "$differ" =~ ^[0-9.e+]+$ ]] || zb_fail "$picture: compare said '$differ'"
  echo "$(basename "$png" .png) frame $frame: $differ pixels differ by more than $fuzz"
  if awk -v d="$differ" -v a="$allowed_pixels" 'BEGIN { exit !(d > a) }'; then
    echo "FAIL: $(basename "$png") differs from pictures/$picture.png in $differ pixels (at most $allowed_pixels)" >&2
    failed=1
  fi
}

failed=0
for entry in "${scenes[@]}"; do
  read -r picture scene frame <<<"$entry"
  line=$(cd "$build" && ./frame_snapshot "$scene" "$frame" --png "$work/$picture.png" \
    --steady-png "$work/$picture-steady.png") || zb_fail "$picture: frame_snapshot failed"
  compare_picture "$picture" "$work/$picture.png"
  compare_picture "$picture" "$work/$picture-steady.png"
  kept=$(sed -n 's/.* kept_text=\([0-9]*\).*/\1/p' <<<"$line")
  case "$scene" in
    menu | options | scores | game_over)
      [ "${kept:-0}" -gt 0 ] || {
        echo "FAIL: $scene: no string came from the cache of kept text ($line)" >&2
        failed=1
      }
      ;;
  esac
done

# changed_box BEFORE AFTER: the box of the pixels that differ by more than the
# fuzz, as "W H X Y" (W 0 when none do).
changed_box() {
  local box
  box=$(convert "$1" "$2" -compose difference -composite -colorspace gray -threshold "$fuzz" -format '%@' info: 2>/dev/null)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || zb_fail "the box of changes is '$box'"
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

for entry in "${option_scenes[@]}"; do
  read -r picture scene frame options today left top right bottom <<<"$entry"
  (cd "$build" && ./frame_snapshot "$scene" "$frame" --readable "$options" --png "$work/$picture.png" \
    --steady-png "$work/$picture-steady.png" >/dev/null) || zb_fail "$picture: frame_snapshot failed"
  compare_picture "$picture" "$work/$picture.png"
  compare_picture "$picture" "$work/$picture-steady.png"
  read -r w h x y < <(changed_box "$here/pictures/$today.png" "$work/$picture.png")
  echo "$picture: changed from pictures/$today.png in a box ${w}x${h} at ($x, $y)"
  if [ "$w" -le 1 ] || [ "$h" -le 1 ]; then
    echo "FAIL: $picture: with $options on the frame looks as it does without" >&2
    failed=1
  elif [ "$x" -lt "$left" ] || [ "$y" -lt "$top" ] || [ $((x + w)) -gt "$right" ] || [ $((y + h)) -gt "$bottom" ]; then
    echo "FAIL: $picture: $options changed pixels outside ($left, $top)-($right, $bottom)" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "PASS: pictures"
