#!/usr/bin/env bash
# The ASSIST options on the real game under X: GAME SPEED stepped both ways
# (Right slower, Left faster), then turned to its slowest, 40 %, and AIM
# GUIDE turned on from the OPTIONS screen, kept in
# assist.txt beside a four-line prefs.txt, and an EASY game that then steps
# about 24 times a second (counted from outside through the step log the
# game writes when ZIMBOZAR_STEP_LOG names a file). Screenshots of the
# ASSIST screen (assist_screen.png) and of the falling monkey with the aim
# guide (assist_aim_guide_N.png) are kept with ZB_E2E_KEEP (lib.sh).
#   assist_options.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
export SDL_AUDIODRIVER=dummy

zb_install_copy "$build" "$work"
printf '3\r\n0\r\n0\r\n0\r\n' >"$work/prefs.txt"  # a 1024 x 768 window, silent
(cd "$work" && ZIMBOZAR_STEP_LOG="$work/steps.log" exec ./zimbozar >"$work/out.log" 2>&1) &
game_pid=$!

win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
menu_seen=""
for ((i = 0; i < 100; i++)); do
  import -window "$win" "$work/shot.png"
  if zb_brighter "$(zb_mean "$work/shot.png" 624x104+200+30)" 0.03; then
    menu_seen=yes
    break
  fi
  sleep 0.2
done
[ -n "$menu_seen" ] || zb_fail "the main menu never showed"

keys() { zb_keys "$@"; }

# speed_kept PERCENT: assist.txt, written as ASSIST is left, keeps that speed.
speed_kept() { grep -q "^GAME SPEED=$1"$'\r' "$work/assist.txt" 2>/dev/null; }

echo "== OPTIONS, ASSIST: GAME SPEED both ways"
keys Down Down Down Return         # OPTIONS
keys Down Down Down Down Return    # ASSIST
keys Right Escape                  # 100 -> 75 %; back to OPTIONS, assist.txt written
speed_kept 75 || zb_fail "Right on 100 % did not slow the game: $(cat "$work/assist.txt" 2>/dev/null)"
keys Return Right Left Left Escape  # ASSIST again: 75 -> 50 -> 75 -> 100 %
speed_kept 100 || zb_fail "Left did not step back to 100 %: $(cat "$work/assist.txt" 2>/dev/null)"

echo "== GAME SPEED 40 %, AIM GUIDE on"
keys Return                        # ASSIST
keys Right Right Right Right Down Right  # 100 -> 75 -> 50 -> 40 %, and no slower; AIM GUIDE on
import -window "$win" "$work/assist_screen.png"
keys Escape                        # back to OPTIONS, assist.txt written
keys Escape                        # the main menu
speed_kept 40 || zb_fail "assist.txt: $(cat "$work/assist.txt" 2>/dev/null)"
grep -q '^AIM GUIDE=1' "$work/assist.txt" || zb_fail "assist.txt: $(cat "$work/assist.txt")"
cmp "$work/prefs.txt" <(printf '3\r\n0\r\n0\r\n0\r\n') || zb_fail "prefs.txt is no longer its four lines"

echo "== an EASY game at 40 %"
keys Up Up Up Return   # PLAY
keys Return            # EASY
zb_wait 10 test -s "$work/steps.log" >/dev/null || [ -s "$work/steps.log" ] || zb_fail "no step log"
sleep 1
# Steps a second over five seconds of play, the monkey hanging on.
first=$(tail -n 1 "$work/steps.log")
sleep 5
last=$(tail -n 1 "$work/steps.log")
rate=$(awk -v a="$first" -v b="$last" 'BEGIN {
  split(a, x, " "); split(b, y, " ")
  printf "%.1f", (y[2] - x[2]) / ((y[4] - x[4]) / 1000) }')
echo "steps a second at GAME SPEED 40 %: $rate ($first .. $last)"
awk -v r="$rate" 'BEGIN { exit !(r >= 20 && r <= 26) }' || zb_fail "$rate steps a second, not about 24"

# Let go of the rope with the pointer up and to the right: while the monkey
# falls the guide shows the hook's path.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool mousemove --window "$win" 800 150 2>/dev/null || true
sleep 0.2
# The game looks at the button once a frame: hold it down for a few.
xdotool mousedown 1 2>/dev/null || true
sleep 0.15
xdotool mouseup 1 2>/dev/null || true
for n in 1 2 3 4; do
  sleep 0.15
  import -window "$win" "$work/assist_aim_guide_$n.png"
done

echo "== the end: Esc ends the game (or leaves its game-over screen), the menus, then the quit question"
for ((i = 0; i < 20; i++)); do
  zb_key "$win" Escape
  sleep 0.7
  [ -n "$(zb_asked_or_gone)" ] && break
done
zb_quit_question 5 "after Esc in the main menu"
zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || zb_fail "exit status $status"
echo "PASS: assist options"
