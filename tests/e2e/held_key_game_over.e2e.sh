#!/usr/bin/env bash
# A key held from the game does not close the game-over screen: Return
# chooses EASY and stays held while the idle monkey drowns; the blue screen
# and its name prompt stay, through the system's key repeats, until Return is
# released and pressed again, and the typed name is saved.
#   held_key_game_over.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

work=$(mktemp -d)
game_pid=""
cleanup() {
  xdotool keyup Return 2>/dev/null || true
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    pkill -9 -P "$game_pid" 2>/dev/null || true
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  # ZB_E2E_KEEP=folder keeps the screenshots for a look.
  if [ -n "${ZB_E2E_KEEP:-}" ]; then cp "$work"/*.png "$ZB_E2E_KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# A 640 x 480 window. The blank band below the name, the prompt's band and
# the menu's title band, as WxH+X+Y.
blank_band="600x30+20+440"
prompt_band="600x30+20+283"
title_band="390x70+125+17"

# rgb IMAGE GEOMETRY: the mean colour of a region as "R G B", each 0..255.
rgb() {
  convert "$1" -crop "$2" +repage -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# is_blue IMAGE: the game-over screen's blue fills the blank band.
is_blue() {
  local r g b
  read -r r g b < <(rgb "$1" "$blank_band")
  [ "$r" -lt 30 ] && [ "$g" -lt 30 ] && [ "$b" -gt 200 ]
}
shot() { import -window "$win" "$work/$1.png"; }
alive() { kill -0 "$game_pid" 2>/dev/null || { cat "$work/game/out.log" >&2 || true; zb_fail "the game ended: $1"; }; }

mkdir "$work/game"
zb_install_copy "$build" "$work/game"
printf '1\r\n0\r\n3\r\n0\r\n' >"$work/game/prefs.txt"
(cd "$work/game" && exec ./zimbozar >"$work/game/out.log" 2>&1) &
game_pid=$!
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"

menu_seen=""
for ((i = 0; i < 100; i++)); do
  shot menu
  if zb_brighter "$(zb_mean "$work/menu.png" "$title_band")" 0.03; then
    menu_seen=yes
    break
  fi
  sleep 0.2
done
[ -n "$menu_seen" ] || zb_fail "the main menu never showed"

echo "== PLAY, then EASY chosen with Return, which stays held"
zb_key "$win" Return
sleep 1
alive "after PLAY"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Return
echo "auto repeat: $(xset q 2>/dev/null | awk '/auto repeat:/ {print $3; exit}')"

blue_seen=""
for ((i = 0; i < 600; i++)); do
  alive "during the game"
  shot play
  if is_blue "$work/play.png"; then
    blue_seen=yes
    break
  fi
  sleep 0.5
done
[ -n "$blue_seen" ] || zb_fail "the monkey did not drown (no game-over screen)"
echo "game over after about $((i / 2)) s"

echo "== Return still held: the screen stays and asks for the name"
sleep 4
alive "with Return held"
shot held
is_blue "$work/held.png" || zb_fail "the game-over screen closed while Return was held ($(rgb "$work/held.png" "$blank_band"))"
prompt=$(zb_mean "$work/held.png" "$prompt_band")
blank=$(zb_mean "$work/held.png" "$blank_band")
zb_brighter "$prompt" "$(awk -v b="$blank" 'BEGIN { print b + 0.02 }')" ||
  zb_fail "no name prompt (prompt band $prompt, blank band $blank)"

echo "== released: the screen still stays; a name and a new press of Return end it"
xdotool keyup Return
sleep 1
shot released
is_blue "$work/released.png" || zb_fail "releasing Return closed the game-over screen"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool type --delay 80 held
sleep 0.5
xdotool key Return
zb_wait 10 grep -l HELD "$work/game/scores.txt" >/dev/null || zb_fail "the name typed after the held Return was not saved"
sleep 1
shot after
is_blue "$work/after.png" && zb_fail "the game-over screen stayed after a new press of Return"

kill -TERM "$game_pid"
box=$(zb_wait 15 zb_dialog) || zb_fail "no quit question after the close request"
zb_answer "$box" Escape || zb_fail "the message box does not take Escape"
zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || zb_fail "exit status $status"
echo "PASS: a key held from the game does not close the game-over screen"
