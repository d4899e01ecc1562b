#!/usr/bin/env bash
# Watching a score entry's replay in the real game: a HARD game the autopilot
# played to a score entry (AUTOPILOT, 7 ft) is in the player's folder with
# its replay; SCORES, HARD: Enter alone plays the table's only replay in the
# game's window (the play screen with its banana bar) and Esc stops it; Down
# chooses the entry, Enter plays the replay again, and when the game has
# drowned again the table comes back.
#   replay_watch.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy

# A 1024 x 768 window. Regions as WxH+X+Y: the title band of the menus and
# the table, the hint line under the table's entries, the left end of the
# play screen's banana bar.
title_band="624x112+200+27"
hint_band="600x30+212+695"
banana_bar="160x12+320+22"

# lit NAME REGION THRESHOLD: the region of screenshot NAME is brighter.
lit() { zb_brighter "$(zb_mean "$work/$1.png" "$2")" "$3"; }
# hint_shown: the table's replay line shows in one of the screenshots taken
# over three seconds. Its colour drifts, from black as the table opens and
# near black now and then, so one look can miss it.
hint_shown() {
  local i
  for ((i = 0; i < 15; i++)); do
    zb_shot hint
    lit hint "$hint_band" 0.02 && return 0
    sleep 0.2
  done
  return 1
}

mkdir "$work/game"
zb_install_copy "$build" "$work/game"
printf '3\r\n0\r\n0\r\n0\r\n' >"$work/game/prefs.txt"
# The HARD game of seed 4: 814 frames, about 13 s at the game's pace.
mkdir "$work/game/replays"
played=$(cd "$build" && ./autopilot --difficulty 3 --seed 4 --frames 20000 --replay "$work/game/replays/game.zbr" 2>/dev/null)
height=$(sed -n 's/.*best_height=\([0-9]*\).*/\1/p' <<<"$played")
[ "${height:-0}" -gt 0 ] || zb_fail "the autopilot's game scored nothing: $played"
{
  for ((i = 0; i < 20; i++)); do printf 'NOBODY\r\n0\r\n'; done
  printf 'AUTOPILOT\r\n%d\r\n' "$height"
  for ((i = 0; i < 9; i++)); do printf 'NOBODY\r\n0\r\n'; done
} >"$work/game/scores.txt"

(cd "$work/game" && exec ./zimbozar >"$work/game/out.log" 2>&1) &
game_pid=$!
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
for ((i = 0; i < 100; i++)); do
  zb_shot menu
  lit menu "$title_band" 0.03 && break
  sleep 0.2
done
lit menu "$title_band" 0.03 || zb_fail "the main menu never showed"

echo "== SCORES, HARD: the table tells of its replay"
# Keys that come while a screen opens can be thrown away with the screen
# before: each step waits for what its key should show.
for ((i = 0; i < 5; i++)); do zb_key "$win" Down; sleep 0.15; done
zb_key "$win" Return
sleep 1
for ((i = 0; i < 2; i++)); do zb_key "$win" Down; sleep 0.15; done
hint=""
for ((try = 0; try < 5; try++)); do
  zb_alive "in the menus"
  zb_key "$win" Return
  sleep 0.3
  if hint_shown; then
    hint=yes
    break
  fi
done
[ -n "$hint" ] || zb_fail "no HARD table with a replay line"

# playing: the play screen shows, in one of the screenshots taken over three
# seconds.
playing() {
  local i
  for ((i = 0; i < 10; i++)); do
    sleep 0.3
    zb_shot replay
    lit replay "$banana_bar" 0.3 && return 0
  done
  return 1
}

echo "== Enter alone: the table's only replay plays; Esc stops it"
zb_key "$win" Return
playing || zb_fail "Enter on the table's only replay did not play it"
zb_key "$win" Escape
hint_shown || zb_fail "Esc did not stop the replay and bring back the table"

echo "== Down, Enter: the replay plays"
playing=""
for ((try = 0; try < 5; try++)); do
  zb_key "$win" Down
  sleep 0.3
  zb_key "$win" Return
  for ((i = 0; i < 10; i++)); do
    sleep 0.3
    zb_shot replay
    if lit replay "$banana_bar" 0.3; then
      playing=yes
      break
    fi
  done
  [ -n "$playing" ] && break
done
[ -n "$playing" ] || zb_fail "Enter did not play the replay"
started=$SECONDS

echo "== the replay ends by itself and the table comes back"
back=""
for ((i = 0; i < 120; i++)); do
  zb_alive "during the replay"
  sleep 0.5
  zb_shot after
  if ! lit after "$banana_bar" 0.03 && lit after "$title_band" 0.03; then
    back=yes
    break
  fi
done
[ -n "$back" ] || zb_fail "the table did not come back after the replay"
took=$((SECONDS - started))
echo "the replay took about $took s"
[ "$took" -ge 8 ] || zb_fail "the replay ended after $took s: it did not play its 814 frames"
hint_shown || zb_fail "not the table after the replay (no replay line)"
[ -f "$work/game/replays/game.zbr" ] || zb_fail "watching removed the replay"

zb_quit_on_term
echo "PASS: a score entry's replay plays in the game's window and the table comes back"
