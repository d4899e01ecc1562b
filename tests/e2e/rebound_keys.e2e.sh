#!/usr/bin/env bash
# The player's own keys on the real game under X: SWING LEFT and SWING RIGHT
# are given J and L on the CONTROLS screen of OPTIONS (kept in controls.txt
# beside a four-line prefs.txt), then in a PRACTICE game (no water, no
# energy drain) J swings the hanging monkey left and L right, while A, the
# old key, moves nothing. The monkey's place is read from the step log the
# game writes when ZIMBOZAR_STEP_LOG names a file. Before each key the test
# waits until the log shows the swing of the start has died down, and each
# key is held for a count of the game's steps, not of seconds, so a slow
# machine sees the same swing. A screenshot of the CONTROLS screen is kept as
# controls_options.png (with ZB_E2E_KEEP, lib.sh).
#   rebound_keys.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
# A key may still be held down by the test when it ends.
zb_before_cleanup() { for k in a j l; do xdotool keyup "$k" 2>/dev/null || true; done; }

export SDL_AUDIODRIVER=dummy

zb_install_copy "$build" "$work"
printf '3\r\n0\r\n0\r\n0\r\n' >"$work/prefs.txt"  # a 1024 x 768 window, silent
(cd "$work" && ZIMBOZAR_STEP_LOG="$work/steps.log" exec ./zimbozar >"$work/out.log" 2>&1) &
game_pid=$!
alive() { kill -0 "$game_pid" 2>/dev/null || { cat "$work/out.log" >&2 || true; zb_fail "the game ended: $1"; }; }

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

# keys KEY...: one key at a time, each given a few frames to be seen.
keys() {
  local k
  for k in "$@"; do
    zb_key "$win" "$k"
    sleep 0.3
  done
}

echo "== OPTIONS, CONTROLS: SWING LEFT on J, SWING RIGHT on L"
keys Down Down Down Return # OPTIONS
keys Up Up Up Return       # CONTROLS, above GHOST and ONLINE, the last two
keys Return j              # SWING LEFT
keys Down Return l         # SWING RIGHT
keys Down                  # the highlight off the keys, for the picture
import -window "$win" "$work/controls_options.png"
keys Escape Escape # OPTIONS, then the main menu
alive "after the CONTROLS screen"
grep -q '^SWING LEFT=13' "$work/controls.txt" || zb_fail "controls.txt: $(cat "$work/controls.txt" 2>/dev/null)"
grep -q '^SWING RIGHT=15' "$work/controls.txt" || zb_fail "controls.txt: $(cat "$work/controls.txt")"
grep -q '^SHORTEN ROPE=26' "$work/controls.txt" || zb_fail "controls.txt: $(cat "$work/controls.txt")"
cmp "$work/prefs.txt" <(printf '3\r\n0\r\n0\r\n0\r\n') || zb_fail "prefs.txt is no longer its four lines"

echo "== a PRACTICE game"
keys Up Up Up Return # PLAY
keys Up Return       # PRACTICE
zb_wait 10 test -s "$work/steps.log" >/dev/null || [ -s "$work/steps.log" ] || zb_fail "no step log"

# The monkey's x in the step log's "step F ms T x X" lines, one a step.
steps() { wc -l <"$work/steps.log"; }
# settle: waits until the monkey hangs still: over the last 120 steps (two
# seconds of game) its x stays within 20 units. Its swing dies down to a
# twentieth in about ten seconds.
settle() {
  local i
  for ((i = 0; i < 300; i++)); do
    alive "while the monkey settles"
    if tail -n 120 "$work/steps.log" | awk 'NF >= 6 { if (!n++ || $6 < lo) lo = $6; if ($6 > hi || n == 1) hi = $6 }
        END { exit !(n >= 120 && hi - lo < 20) }'; then
      return 0
    fi
    sleep 0.2
  done
  zb_fail "the monkey did not settle in 60 s: $(tail -n 120 "$work/steps.log" | awk '{print $6}' | sort -n | sed -n '1p;$p' | tr '\n' ' ')"
}
# hold KEY STEPS: the key held down in the game's window for that many of the
# game's steps; prints how far the monkey went left and right of where it was
# as the key went down, as "LEFT RIGHT" in whole units.
hold() {
  local from i
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  from=$(steps)
  xdotool keydown "$1"
  for ((i = 0; i < 300 && $(steps) < from + $2; i++)); do sleep 0.05; done
  xdotool keyup "$1"
  [ "$(steps)" -ge $((from + $2)) ] || zb_fail "the game made no $2 steps in 15 s with $1 held"
  awk -v from="$from" -v to="$((from + $2))" 'NR == from { x0 = $6; lo = 0; hi = 0 }
    NR > from && NR <= to { d = $6 - x0; if (d < lo) lo = d; if (d > hi) hi = d }
    END { printf "%d %d\n", -lo, hi }' "$work/steps.log"
}

# swing KEY: the key held for a second of the game's steps from a monkey at
# rest, up to three times until the monkey goes 150 units one way (the level
# is new every game: a ball or block beside the monkey, or a swing that has
# not quite died down, can cut one short); sets swing_left and swing_right
# from the widest try.
swing() {
  local l r try
  swing_left=0
  swing_right=0
  for ((try = 1; try <= 3; try++)); do
    settle
    read -r l r < <(hold "$1" 63)
    if (((l > r ? l : r) > (swing_left > swing_right ? swing_left : swing_right))); then
      swing_left=$l
      swing_right=$r
    fi
    ((swing_left > 150 || swing_right > 150)) && return 0
    echo "a short swing with $1 held: $l-$r" >&2
  done
}

settle
# A second of the game's steps each.
read -r a_left a_right < <(hold a 63)
swing j
j_left=$swing_left j_right=$swing_right
swing l
l_left=$swing_left l_right=$swing_right
alive "during the game"
echo "moved left-right while held: A $a_left-$a_right, J $j_left-$j_right, L $l_left-$l_right"
[ "$a_left" -lt 40 ] && [ "$a_right" -lt 40 ] || zb_fail "A, no longer bound, moved the monkey"
[ "$j_left" -gt 150 ] && [ "$j_right" -lt 40 ] || zb_fail "J did not swing the monkey left"
[ "$l_right" -gt 150 ] && [ "$l_left" -lt 40 ] || zb_fail "L did not swing the monkey right"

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
echo "PASS: rebound keys"
