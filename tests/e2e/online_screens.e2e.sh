#!/usr/bin/env bash
# The online screens in the real window against the real board
# (zimbozar-board on 127.0.0.1 with a temporary data folder), their words
# read back from screenshots with tesseract: the ONLINE screen names the
# board the runs go to and says what the key is, and offers FORGET ME only
# once there is a key; an empty WORLD table says NO RUNS YET, and Enter on a
# table of one run watches it; DAILY CLIMB shows the card of the day before
# a try (the board hands out no try until Enter, none when Esc leaves the
# card), and once a try is on the day's table the card names it as the
# day's best.
#   online_screens.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/online_lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy
[ -x "$build/zimbozar-board" ] || { echo "no zimbozar-board in this build: nothing to test"; exit 0; }
command -v tesseract >/dev/null || zb_fail "tesseract is not installed (scripts/deps --test installs it)"

# The name of every run this player sends (the board keeps the first name a
# key used).
player=CARDTEST

own_runs() { [ -s "$work/game/own-runs.txt" ] && wc -l <"$work/game/own-runs.txt" || echo 0; }

start_board 127.0.0.1:0
echo "board on port $port"
make_game_folder
start_game

echo "== ONLINE without a key: the board named, the key told of, no FORGET ME"
# OPTIONS is the fourth line of the main menu; Up from its first line wraps
# round to ONLINE, its last.
keys Down Down Down Return
sleep 0.5
keys Up Return
sleep 1
zb_shot online_no_key
shows_live online_no_key "127.0.0.1:$port" "YOUR KEY" "NO KEY YET" "BOARD="
lacks online_no_key "FORGET ME"

echo "== ONLINE turned on: a key is made, and FORGET ME comes with it"
keys Right
sleep 0.5
keys Return
sleep 1
zb_shot online_key
[ -e "$work/game/player.key" ] || zb_fail "no key after ONLINE was confirmed"
shows_live online_key "127.0.0.1:$port" "YOU HAVE A KEY" "FORGET ME"
keys Escape Escape

echo "== WORLD EASY before any run: NO RUNS YET"
# Started again, on the main menu at PLAY: SCORES is six lines down with
# DAILY CLIMB shown; WORLD the fourth line of its chooser.
restart_game
keys Down Down Down Down Down Down Return
sleep 0.5
keys Down Down Down Return
waits 10 test -s "$work/game/world/easy.txt" || zb_fail "the WORLD page did not fetch the EASY table"
sleep 1
zb_shot world_empty
shows_live world_empty "WORLD EASY" "NO RUNS YET"
keys Escape Escape

echo "== an EASY run on the board: Enter, with no run chosen, watches the table's only run"
# The autopilot's EASY game, as this player, waits in the outbox, which the
# game reads when it starts and sends.
(cd "$build" && ./autopilot --difficulty 1 --seed 7 --frames 600 --name "$player" --replay "$work/easy.zbr" >/dev/null)
mkdir -p "$work/game/outbox"
cp "$work/easy.zbr" "$work/game/outbox/run-000000000000001.zbr"
restart_game
on_easy() { board_table easy | grep -q "\"name\":\"$player\""; }
waits 60 on_easy || zb_fail "the EASY run never reached the board: $(cat "$work/board.log")"
keys Down Down Down Down Down Down Return
sleep 0.5
keys Down Down Down Return
world_has_run() { grep -q "\"name\":\"$player\"" "$work/game/world/easy.txt" 2>/dev/null; }
waits 10 world_has_run || zb_fail "the WORLD page did not fetch the EASY table with the run"
sleep 1
zb_shot world_one
shows_live world_one "1: $player"
# The play screen's banana bar lights up once the replay plays.
banana_bar="160x12+320+22"
keys Return
watching=""
for ((i = 0; i < 20; i++)); do
  sleep 0.3
  zb_shot world_watch
  if lit world_watch "$banana_bar" 0.3; then
    watching=yes
    break
  fi
done
[ -n "$watching" ] || zb_fail "Enter on a table of one run did not watch it"
shows_live world_watch "REPLAY"
keys Escape
sleep 1
zb_alive "after watching a world run"

echo "== DAILY CLIMB: the card of the day first, and no try until Enter"
# DAILY CLIMB stands second on the main menu while ONLINE is on.
restart_game
keys Down Return
sleep 2
zb_shot card_first
today=$(curl -s --max-time 5 "http://127.0.0.1:$port/v1/daily" | sed -n 's/.*"day":"\([0-9-]*\)".*/\1/p')
shows_live card_first "DAILY CLIMB $today" "EVERYONE TODAY" "OPEN UNTIL 00:00 UTC" "NO CLIMBS YET TODAY" "GHOST"
[ "$(tries_started)" -eq 0 ] || zb_fail "a try was started while the card was read"
# Esc leaves the card, and starts no try.
keys Escape
sleep 1
[ "$(tries_started)" -eq 0 ] || zb_fail "leaving the card started a try"
zb_alive "after leaving the card"
# Back on the main menu at DAILY CLIMB.
keys Return
through_daily_card
# Esc ends the try at once (no height, nothing sent), Esc leaves GAME
# OVER; the day's table follows. (No third Esc: where the day's table is
# slow or away, it would land on the main menu and quit the game, which
# asks nothing in a build without a maker's site.)
sleep 2
keys Escape
sleep 1.5
keys Escape
sleep 2
zb_alive "after a try"

echo "== a climb of the day on its table: the card names the day's best"
# The autopilot's climb of the day's seed, as this player, naming the try
# started above (its token read from the board's store), sent once the try
# has gone on as long as the climb lasts (600 frames, under ten seconds).
seed=$(day_seed)
(cd "$build" && ./autopilot --difficulty 1 --seed "$seed" --frames 600 --name "$player" --replay "$work/day.zbr" >/dev/null)
try=$(board_sql "SELECT token FROM daily_tries WHERE run_id = 0 ORDER BY started_ms DESC LIMIT 1")
[ -n "$try" ] || zb_fail "the board has no try waiting for its run"
started=$(board_sql "SELECT started_ms FROM daily_tries WHERE token = '$try'")
wait_ms=$((started + 11000 - $(date +%s%3N)))
[ "$wait_ms" -gt 0 ] && sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
cp "$work/day.zbr" "$work/game/outbox/run-000000000000002-$try.zbr"
restart_game
on_daily() { board_table daily | grep -q "\"name\":\"$player\""; }
waits 60 on_daily || zb_fail "the day's climb never reached the day's table: $(cat "$work/board.log")"
two_own() { [ "$(own_runs)" -eq 2 ]; }
waits 10 two_own || zb_fail "the game did not note the board's number of the day's climb"
best=$(board_table daily | python3 -c 'import json, sys; print(json.load(sys.stdin)["runs"][0]["height"])')
tries=$(tries_started)
keys Down Return
sleep 2
zb_shot card_best
shows_live card_best "DAILY CLIMB $today" "THE DAY'S BEST: $player $best FT (YOU)" "GHOST: THE DAY'S BEST, $player $best FT"
lacks card_best "NO CLIMBS YET TODAY"
[ "$(tries_started)" -eq "$tries" ] || zb_fail "a try was started while the card was read"
keys Escape
sleep 0.5
zb_alive "after the card with the day's best"
echo "the ONLINE screen with and without a key, NO RUNS YET, Enter on a world table, the card of the day before and after a climb"
