#!/usr/bin/env bash
# F12 says on the screen that the picture was saved, within a few frames,
# and the label is never in the saved picture; F12 pressed while the game is
# paused saves at once, and the label shows over the paused picture too.
#   screenshot_label.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
zb_before_cleanup() {
  if [ -n "${ZB_E2E_KEEP:-}" ]; then cp "$work"/game/screenshots/*.png "$ZB_E2E_KEEP"/ 2>/dev/null || true; fi
}
export SDL_AUDIODRIVER=dummy

# The label stands in the top-left corner, left of any menu title: white
# letters over black there. label_lit IMAGE prints "lit" while it shows.
label_box="110x18+8+8"
label_lit() { zb_brighter "$(zb_mean "$1" "$label_box")" 0.06 && echo lit || true; }

# Over a paused game the corner shows whatever the frozen picture has there
# (a banana, a spark): there the label is what differs from the paused
# picture before F12. label_over IMAGE REFERENCE prints "lit" while it shows.
label_over() {
  local d
  convert "$1" -crop "$label_box" +repage "$work/corner.png"
  convert "$2" -crop "$label_box" +repage "$work/corner-before.png"
  d=$(compare -metric MAE "$work/corner.png" "$work/corner-before.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  zb_brighter "${d:-1}" 0.02 && echo lit || true
}

# label_shots NAME [REFERENCE]: shots from now on, until the label has shown
# and gone (at most 20); prints how many showed it. Several shots with the
# label mean it stayed for several frames, not one moment.
label_shots() {
  local i n=0
  for ((i = 0; i < 20; i++)); do
    zb_shot "$1-$i"
    if [ -n "$(if [ -n "${2:-}" ]; then label_over "$work/$1-$i.png" "$2"; else label_lit "$work/$1-$i.png"; fi)" ]; then
      n=$((n + 1))
    elif [ "$n" -gt 0 ]; then
      break
    fi
  done
  echo "$n"
}
pictures() { ls "$work/game/screenshots/"*.png 2>/dev/null | wc -l; }

zb_start_small_game
zb_wait_small_menu
[ -n "$(label_lit "$work/menu.png")" ] && zb_fail "the corner is lit before F12"

echo "== F12 on the main menu"
zb_key "$win" F12
shown=$(label_shots menu-label)
echo "the label was in $shown shots after F12"
[ "$shown" -ge 2 ] || zb_fail "the label did not show for several frames"
picture=$(zb_wait 5 bash -c "ls '$work/game/screenshots/'*.png 2>/dev/null | head -1") || zb_fail "no screenshot saved"
[ -n "$(label_lit "$picture")" ] && zb_fail "the label is in the saved picture $picture"
# The menu's lines below the title: the grey of those not chosen does not
# drift, so the one saved frame shows them at any moment.
zb_brighter "$(zb_mean "$picture" "640x320+0+120")" 0.01 || zb_fail "the saved picture has no menu in it"
# It goes again after a moment.
zb_wait 6 bash -c "import -window $win '$work/gone.png' && \
  convert '$work/gone.png' -crop $label_box +repage -colorspace Gray -format '%[fx:mean<0.02?1:0]' info: | grep 1" \
  >/dev/null || zb_fail "the label never went"

echo "== F12 in a paused game"
zb_key "$win" Return
sleep 1.5
zb_key "$win" Return
sleep 2
zb_alive "after EASY"
zb_key "$win" p
sleep 1
zb_shot paused
before=$(pictures)
zb_key "$win" F12
shown=$(label_shots pause-label "$work/paused.png")
echo "paused: the label was in $shown shots"
[ "$shown" -ge 2 ] || zb_fail "no label over the paused game for several frames"
[ "$(pictures)" -gt "$before" ] || zb_fail "F12 in the pause saved nothing while paused"
paused_picture=$(ls -t "$work/game/screenshots/"*.png | head -1)
[ -n "$(label_over "$paused_picture" "$work/paused.png")" ] && zb_fail "the label is in the picture saved while paused"
zb_alive "at the end"
echo "PASS: F12 shows its label on the screen and never in the picture, paused or not"
