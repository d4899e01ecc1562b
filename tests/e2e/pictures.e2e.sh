#!/usr/bin/env bash
# The real drawer's pictures stay as they were: the main menu, the options
# screen, a frame of the autopilot's game (EASY, seed 1) and a frame of the
# tutorial, each drawn by the SDL backend in a 1024 x 768 window
# (frame_snapshot) and compared with the picture committed in pictures/.
# Pixels may differ by rounding where edges are filtered, nothing more: a
# pixel counts as different when a channel is off by more than the fuzz, and
# only a few such pixels are allowed in a frame.
# After a deliberate change of the pictures, make them again with
#   (cd build && ../tests/e2e/xvfb_run.sh ./frame_snapshot SCENE FRAME --png ../tests/e2e/pictures/SCENE.png)
#   pictures.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
[ -x "$build/frame_snapshot" ] || zb_fail "no $build/frame_snapshot: build it first"
export SDL_AUDIODRIVER=dummy

fuzz="3%"             # a channel off by up to 7 of 255 is rounding
allowed_pixels=400    # of 786,432: a thin seam of edge pixels at most

# scene frame
scenes=(
  "menu 90"
  "options 60"
  "play 900"
  "tutorial 600"
)
failed=0
for entry in "${scenes[@]}"; do
  read -r scene frame <<<"$entry"
  (cd "$build" && ./frame_snapshot "$scene" "$frame" --png "$work/$scene.png" >/dev/null) ||
    zb_fail "$scene: frame_snapshot failed"
  size=$(identify -format '%wx%h' "$work/$scene.png")
  [ "$size" = "1024x768" ] || zb_fail "$scene: the picture is $size"
  # compare prints the count on stderr and exits 1 when the pictures differ.
  differ=$(compare -metric AE -fuzz "$fuzz" "$here/pictures/$scene.png" "$work/$scene.png" "$work/$scene-diff.png" 2>&1 >/dev/null || true)
  differ=${differ%% *}
  [[ "$differ" =~ ^[0-9.e+]+$ ]] || zb_fail "$scene: compare said '$differ'"
  echo "$scene frame $frame: $differ pixels differ by more than $fuzz"
  if awk -v d="$differ" -v a="$allowed_pixels" 'BEGIN { exit !(d > a) }'; then
    echo "FAIL: $scene differs from pictures/$scene.png in $differ pixels (at most $allowed_pixels)" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "PASS: pictures"
