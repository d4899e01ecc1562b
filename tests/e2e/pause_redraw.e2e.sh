#!/usr/bin/env bash
# A paused game shows "PAUSED" and the key that carries on over its frozen
# picture, and draws that picture again whenever the window needs it: after
# another window covered part of it and went away (an expose), and after the
# window was resized (the picture then fills the new window, letterboxed).
#   pause_redraw.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
other_pid=""
zb_before_cleanup() { [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null || true; }
export SDL_AUDIODRIVER=dummy

# same IMAGE IMAGE: true when the two pictures are alike pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
# steady_as NAME REFERENCE: shots until three in a row are alike the
# reference; fails after 5 s.
steady_as() {
  local i run=0
  for ((i = 0; i < 25; i++)); do
    zb_shot "$1"
    if same "$work/$1.png" "$2"; then run=$((run + 1)); else run=0; fi
    [ "$run" -ge 3 ] && return 0
    sleep 0.2
  done
  return 1
}

zb_start_small_game
zb_wait_small_menu

echo "== PLAY, EASY, then P"
zb_key "$win" Return
sleep 1.5
zb_key "$win" Return
sleep 2
zb_shot play
zb_brighter "$(zb_mean "$work/play.png" "250x6+195+15")" 0.5 || zb_fail "no game started"
zb_key "$win" p
# The PAUSED line: a bright word in the middle of a dark band.
for ((i = 0; i < 25; i++)); do
  sleep 0.2
  zb_shot paused
  zb_brighter "$(zb_mean "$work/paused.png" "180x40+230+205")" 0.15 && break
done
zb_brighter "$(zb_mean "$work/paused.png" "180x40+230+205")" 0.15 || zb_fail "no PAUSED line"
# It stays as it is: the same picture over several frames.
steady_as paused-again "$work/paused.png" || zb_fail "the paused picture does not hold still"

echo "== another window over the game, then gone"
eval "$(xdotool getwindowgeometry --shell "$win")"
xmessage -geometry "300x200+$((X + 170))+$((Y + 140))" "a window dragged across the game" &
other_pid=$!
other=$(zb_wait 10 xdotool search --class xmessage) || zb_fail "no other window"
sleep 0.5
zb_shot covered
same "$work/covered.png" "$work/paused.png" && zb_fail "the other window did not cover the game"
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
other_pid=""
steady_as exposed "$work/paused.png" || zb_fail "the paused game was not drawn again after the other window went"
zb_alive "after the expose"

echo "== the paused window resized"
xdotool windowsize --sync "$win" 1000 480 2>/dev/null || xdotool windowsize "$win" 1000 480
for ((i = 0; i < 25; i++)); do
  sleep 0.2
  zb_shot resized
  [ "$(identify -format '%w' "$work/resized.png")" = 1000 ] && break
done
sleep 0.5
zb_shot resized
# The picture sits between two black bars of 180, PAUSED in its middle.
zb_brighter "$(zb_mean "$work/resized.png" "170x480+0+0")" 0.005 && zb_fail "the left bar is not black"
zb_brighter "$(zb_mean "$work/resized.png" "180x40+410+205")" 0.15 || zb_fail "no PAUSED line after the resize"
zb_brighter "$(zb_mean "$work/resized.png" "250x6+375+15")" 0.5 || zb_fail "the paused game is not drawn after the resize"

echo "== P carries on"
zb_key "$win" p
sleep 1
zb_shot going1
sleep 0.5
zb_shot going2
same "$work/going1.png" "$work/going2.png" && zb_fail "the game did not carry on after P"
zb_alive "after carrying on"
echo "PASS: a paused game says so, and is drawn again whenever the window needs it"
