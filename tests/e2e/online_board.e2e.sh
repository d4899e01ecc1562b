#!/usr/bin/env bash
# ONLINE against the real world board: zimbozar-board started on 127.0.0.1
# with a temporary data folder. An EASY game is played in the window with
# ONLINE off: its score enters the table and nothing is sent. ONLINE is
# turned on through OPTIONS (the consent screen, Enter to confirm); another
# EASY game played in the window enters the table, is sent, kept by the
# board and shown on SCORES, WORLD. Then, with the board stopped, a third
# game's run stays in the outbox while the game plays on, across a crash,
# and is delivered once the board is back on the same port. Then DAILY CLIMB
# starts a try on the board's seed of the day and shows the day's table.
# Last, the ghost: an autopilot's climb of the day's seed goes on the day's
# table through the outbox, and the next try climbs beside it, see-through,
# with its readout.
#   online_board.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/climb_lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy
[ -x "$build/zimbozar-board" ] || { echo "no zimbozar-board in this build: nothing to test"; exit 0; }

source "$here/online_lib.sh"
# on_board NAME: the EASY table names NAME.
on_board() { board_table easy | grep -q "\"name\":\"$1\""; }

start_board 127.0.0.1:0
echo "board on port $port"

make_game_folder

# game_tcp: the game's TCP connections, one line each.
game_tcp() { ss -tnp 2>/dev/null | grep "pid=$game_pid," || true; }
# no_game_tcp: fails when the game has a connection open.
no_game_tcp() { [ -z "$(game_tcp)" ] || zb_fail "the game connected with ONLINE off: $(game_tcp)"; }
# score_of NAME: the height kept under NAME in scores.txt (a name line, then
# its height).
score_of() { tr -d '\r' <"$work/game/scores.txt" | awk -v n="$1" 'found { print; exit } $0 == n { found = 1 }'; }
echo "== an EASY game played with ONLINE off: kept, and nothing sent"
start_game
no_game_tcp
climb_scored_game OFFLINE 30 "$work/game/scores.txt" || zb_fail "no game climbed above the start"
[ "$(score_of OFFLINE)" -gt 0 ] || zb_fail "the game kept no height: $(score_of OFFLINE)"
# With ONLINE off the game opens no connection at all, and makes no key and
# no outbox.
for ((i = 0; i < 15; i++)); do
  no_game_tcp
  sleep 0.2
done
[ "$(runs_waiting)" -eq 0 ] || zb_fail "a run was put out with ONLINE off"
[ ! -e "$work/game/player.key" ] || zb_fail "a key was made with ONLINE off"
restart_game

echo "== OPTIONS, ONLINE: what becomes public, then confirmed"
# OPTIONS is the fourth line of the main menu; Up from its first line wraps
# round to ONLINE, its last.
keys Down Down Down Return
sleep 0.5
keys Up Return
sleep 0.5
keys Right
zb_shot consent
keys Return
sleep 0.5
zb_shot online_on
[ -e "$work/game/player.key" ] || zb_fail "no key after ONLINE was confirmed"
[ "$(stat -c %a "$work/game/player.key")" = 600 ] || zb_fail "player.key is not the owner's alone"
grep -q '^ONLINE=1$' "$work/game/online.txt" || zb_fail "online.txt does not say ONLINE=1"
keys Escape Escape

# The game played before stays the player's own.
sleep 3
board_table easy | grep -q '"runs":\[\]' || zb_fail "the game played with ONLINE off reached the board: $(board_table easy)"

echo "== an EASY game played with ONLINE on goes to the board"
restart_game
climb_scored_game FIRSTRUN 30 "$work/game/scores.txt" || zb_fail "no game climbed above the start"
height=$(score_of FIRSTRUN)
echo "the game kept $height ft"
cp "$work/climb_named.png" "$work/online_name.png"
waits 60 on_board FIRSTRUN ||
  zb_fail "the board never showed the run: $(board_table easy); scores.txt: $(tr '\r\n' '  ' <"$work/game/scores.txt"); $(cat "$work/board.log")"
waits 10 no_runs_waiting || zb_fail "the run stayed in the outbox after the board kept it"
waits 10 test -s "$work/game/own-runs.txt" || zb_fail "the game did not note the board's number of its run"
board_height=$(board_table easy | python3 -c '
import json, sys
print(*[r["height"] for r in json.load(sys.stdin)["runs"] if r["name"] == "FIRSTRUN"])')
[ "$board_height" = "$height" ] || zb_fail "the board shows $board_height ft, the game kept $height ft"
# The look for connections sees them: the game keeps its connection to the
# board open for the next request.
has_tcp() { [ -n "$(game_tcp)" ]; }
waits 5 has_tcp || zb_fail "no connection of the game's is seen, even with ONLINE on"

echo "== SCORES, WORLD"
# On the main menu at PLAY: SCORES is six lines down with DAILY CLIMB
# shown; WORLD the fourth line of its chooser.
restart_game
keys Down Down Down Down Down Down Return
sleep 0.5
keys Down Down Down Return
world_kept() { grep -q '"name":"FIRSTRUN"' "$work/game/world/easy.txt" 2>/dev/null; }
waits 10 world_kept || zb_fail "the WORLD page did not fetch the EASY table: $(ls "$work/game/world" 2>&1)"
sleep 1
zb_shot world
zb_alive "on the WORLD page"
keys Escape Escape
sleep 0.5

echo "== the board stopped: a game played meanwhile waits, and the game plays on"
stop_board
zb_alive "before the board went"
restart_game
climb_scored_game FIRSTRUN 30 "$work/game/scores.txt" || zb_fail "no game climbed above the start"
zb_alive "playing with the board away"
waits 10 test "$(runs_waiting)" -eq 1 || zb_fail "the run did not wait in the outbox: $(runs_waiting) runs wait: $(ls "$work/game/outbox"); scores.txt: $(tr '\r\n' '  ' <"$work/game/scores.txt")"
tried() { grep -q '^TRIES=[1-9]' "$work/game/outbox/pause.txt" 2>/dev/null; }
waits 20 tried || zb_fail "no try was counted: $(cat "$work/game/outbox/pause.txt" 2>&1)"
# The run waits across a crash.
restart_game
sleep 3
zb_alive "with the board away"
[ "$(runs_waiting)" -eq 1 ] || zb_fail "the run did not wait in the outbox across the restart"

echo "== the board back on its port: the run is delivered"
start_board "127.0.0.1:$port"
waits 90 no_runs_waiting || zb_fail "the run was never delivered: $(cat "$work/game/outbox/pause.txt")"
# The board keeps a player's best on the table: both runs are its, by number.
waits 10 test "$(wc -l <"$work/game/own-runs.txt")" -eq 2 || zb_fail "the board did not keep the second run"
id=$(tail -1 "$work/game/own-runs.txt")
curl -s --max-time 5 "http://127.0.0.1:$port/v1/runs/$id" | grep -q '"name":"FIRSTRUN"' ||
  zb_fail "the board has no run $id"
zb_alive "after the delivery"

echo "== DAILY CLIMB: the day's seed from the board, a try, the day's table"
restart_game
# DAILY CLIMB stands second on the main menu while ONLINE is on; Enter
# on the card of the day starts the try.
keys Down Return
through_daily_card
sleep 3
zb_shot daily_play
zb_alive "in the daily climb"
# P pauses the try: the PAUSED line over the clear colour, nothing of the
# level that lit the play picture (a pause is no time to study it); P carries on.
keys p
sleep 0.7
zb_shot daily_paused
keys p
sleep 0.3
above_line="1024x280+0+0"
paused_line="1024x140+0+300"
lit daily_play "$above_line" 0.01 || zb_fail "the daily climb's play picture shows no level"
lit daily_paused "$above_line" 0.001 &&
  zb_fail "the daily climb's pause shows its level: $(zb_mean "$work/daily_paused.png" "$above_line")"
lit daily_paused "$paused_line" 0.01 || zb_fail "the daily climb's pause shows no PAUSED line"
# Esc ends the try, Esc leaves GAME OVER; the day's table follows.
keys Escape
sleep 1.5
keys Escape
sleep 2
zb_shot daily_results
zb_alive "on the day's table"

echo "== the ghost: the day's best climbs beside the next try"
grep -q '^GHOST=BEST$' "$work/game/online.txt" || zb_fail "online.txt does not keep the ghost's choice"
grep -q "no ghost in this try: no climb on the day's table yet" "$work/game/out.log" ||
  zb_fail "the first try of the day says nothing of its ghost: $(cat "$work/game/out.log")"
seed=$(day_seed)
# A climb of that seed by the autopilot, as this player (the board keeps one
# name a key), waits in the outbox, which the game reads when it starts, and
# is sent, signed, naming the try the game started above (its token, which
# the game keeps in memory only, read from the board's store), once that try
# has been going as long as the climb lasts (600 frames, under ten seconds).
(cd "$build" && ./autopilot --difficulty 1 --seed "$seed" --frames 600 --name FIRSTRUN --replay "$work/day.zbr" >/dev/null)
try=$(board_sql "SELECT token FROM daily_tries WHERE run_id = 0 ORDER BY started_ms DESC LIMIT 1")
[ -n "$try" ] || zb_fail "the daily climb started no try on the board"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
sleep 5
cp "$work/day.zbr" "$work/game/outbox/run-000000000000003-$try.zbr"
start_game
on_daily_board() { board_table daily | grep -q "\"name\":\"$1\""; }
waits 60 on_daily_board FIRSTRUN || zb_fail "the day's climb never reached the day's table: $(cat "$work/board.log")"
# DAILY CLIMB: the day's table is asked for as the try starts, and its first
# run climbs beside the try.
keys Down Return
through_daily_card
has_ghost() { grep -q "the ghost in this try: FIRSTRUN" "$work/game/out.log"; }
waits 10 has_ghost || zb_fail "the try started without the day's best as its ghost: $(tail -5 "$work/game/out.log")"
# A swing the other way, so the two part; the readout stands top right.
# Its letters are light grey (210, at 0.8 over the level): every channel of
# their pixels is over 0.55 of full and under 0.92, whatever is behind them.
# The level's balls, bananas and stars each have a dark channel, and a rope
# or a monkey's belly across the band lights under 200 such pixels; the
# readout about 620, over black or over a ball. (The band's brightness does
# not tell: the day's seed changes with the board's secret, and a ball in the
# band of the picture without a ghost outshone the readout.)
readout_band="200x28+812+6"
readout_least=400
readout_pixels() {
  convert "$work/$1.png" -crop "$readout_band" +repage -fx '(min(r,min(g,b)) > 0.55 && max(r,max(g,b)) < 0.92) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:
}
# The same level without a ghost shows none.
plain=$(readout_pixels daily_play)
[ "$plain" -lt "$readout_least" ] || zb_fail "the try without a ghost lit $plain readout pixels"
xdotool keydown --window "$win" a
lit_shots=0
seen=""
for i in 1 2 3 4 5 6 7 8 9 10; do
  sleep 0.5
  if [ "$i" -eq 4 ]; then xdotool keyup --window "$win" a; fi
  zb_shot "ghost_$i"
  n=$(readout_pixels "ghost_$i")
  seen="$seen $n"
  [ "$n" -ge "$readout_least" ] && lit_shots=$((lit_shots + 1))
done
[ "$lit_shots" -ge 7 ] ||
  zb_fail "the ghost's readout showed in $lit_shots of 10 pictures (readout pixels:$seen; without a ghost $plain)"
zb_alive "climbing beside the ghost"
cp "$work/ghost_2.png" "$work/ghost.png"
keys Escape
sleep 1.5
keys Escape
sleep 2
zb_alive "after the try with a ghost"
echo "ONLINE against the real board: sent, shown, kept while away, delivered; the daily climb played, with a ghost"
