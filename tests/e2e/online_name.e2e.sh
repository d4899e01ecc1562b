#!/usr/bin/env bash
# ONLINE says what becomes of a run, against the real world board on
# 127.0.0.1. The player's key already plays as ANNA on the board (a short
# climb of the autopilot's under that name waits in the outbox as the game
# starts, and goes up); the game learns the name from the board's answer.
# An EASY game played in the window: GAME OVER's name starts as ANNA and,
# with BOB typed over it, says the run goes up as ANNA; the local table keeps
# BOB, the board keeps the run under ANNA, nothing is refused. Then, with the
# board stopped, another game's run waits and the difficulty menu and
# SCORES say so; the board back on its port, the run goes within seconds
# (not after a half-minute pause) and SCORES and WORLD say it was sent. The
# screens' words are read back with tesseract.
#   online_name.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/climb_lib.sh"
source "$here/online_lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy
[ -x "$build/zimbozar-board" ] || { echo "no zimbozar-board in this build: nothing to test"; exit 0; }
command -v tesseract >/dev/null || zb_fail "tesseract is not installed (scripts/deps --test installs it)"

# The longest a run may wait once the board is back: the pause after a try
# that found no board is at most 8 s, and the board takes a run in well under
# a second (a safety bound, not a speed goal).
back_within_s=15

start_board 127.0.0.1:0
echo "board on port $port"
make_game_folder
sed -i 's/^ONLINE=0$/ONLINE=1/' "$work/game/online.txt"
mkdir "$work/game/outbox"
# A player's key as the game makes it (its 32-byte seed in base64).
printf 'ZIMBOZAR PLAYER KEY 1\n%s\n' "$(head -c 32 /dev/urandom | base64)" >"$work/game/player.key"
chmod 600 "$work/game/player.key"
(cd "$build" && ./autopilot --difficulty 1 --seed 7 --frames 600 --name ANNA --replay "$work/anna.zbr" >/dev/null)
cp "$work/anna.zbr" "$work/game/outbox/run-000000000000001.zbr"

# name_runs NAME: how many of the key's runs (own-runs.txt) the board keeps
# under NAME.
name_runs() {
  local id n=0
  while read -r id; do
    curl -s --max-time 5 "http://127.0.0.1:$port/v1/runs/$id" | grep -q "\"name\":\"$1\"" && n=$((n + 1))
  done <"$work/game/own-runs.txt"
  echo "$n"
}
logged() { grep -qF "zimbozar: online: $1" "$work/game/out.log"; }
logged_times() { grep -cF "zimbozar: online: $1" "$work/game/out.log" || true; }
nothing_refused() { [ -z "$(ls "$work/game/outbox/refused" 2>/dev/null)" ]; }

echo "== the key plays as ANNA on the board, and the game learns it"
start_game
waits 30 grep -q '^NAME=ANNA$' "$work/game/online-name.txt" 2>/dev/null ||
  zb_fail "the game did not keep the key's name: $(cat "$work/game/online-name.txt" 2>&1); $(tail -5 "$work/game/out.log")"
[ "$(name_runs ANNA)" -eq 1 ] || zb_fail "the board does not keep ANNA's first run"

echo "== a game named BOB at GAME OVER: warned, kept here as BOB, on the board as ANNA"
climb_scored_game BOB 30 "$work/game/scores.txt" || zb_fail "no game climbed above the start"
cp "$work/climb_named.png" "$work/name_warned.png"
# The screen before the name was typed over names ANNA as the board's name
# (ONLINE AS ANNA, or the warning when the rope key the hand held as the
# game ended typed letters after it).
cp "$work/climb_over.png" "$work/name_at_start.png"
shows name_at_start "AS ANNA"
# (The typed BOB itself, in the name's large letters over the blue, is read
# unreliably; the local table below shows it was typed and kept.)
shows name_warned "KNOWS YOU AS ANNA" "GOES UP AS ANNA"
waits 30 test "$(name_runs ANNA)" -eq 2 ||
  zb_fail "the board does not keep the BOB game under ANNA: $(name_runs ANNA) runs; $(tail -5 "$work/game/out.log")"
nothing_refused || zb_fail "a run was refused: $(cat "$work/game/outbox/refused/"*.txt)"
grep -qx BOB <(tr -d '\r' <"$work/game/scores.txt") || zb_fail "the local table does not keep BOB"
logged "LAST RUN SENT TO THE BOARD AS ANNA" || zb_fail "the game never said the run went up as ANNA: $(grep online: "$work/game/out.log")"

echo "== the board away: the run waits and SCORES says so"
stop_board
climb_scored_game BOB 30 "$work/game/scores.txt" || zb_fail "no game climbed above the start"
waits 10 test "$(runs_waiting)" -eq 1 || zb_fail "the run did not wait in the outbox"
waits 20 logged "1 RUN WAITING: THE BOARD CANNOT BE REACHED" ||
  zb_fail "the game never said the run waits: $(grep online: "$work/game/out.log")"
# The difficulty menu, which the game came back to, says so under its lines.
zb_shot play_waiting
shows_live play_waiting "1 RUN WAITING" "CANNOT BE REACHED"
# From the play menu: Esc to the main menu at PLAY; SCORES is six lines
# down with DAILY CLIMB shown; EASY is the chooser's first line.
keys Escape Down Down Down Down Down Down Return Return
sleep 1.5
zb_shot scores_waiting
shows_live scores_waiting "1 RUN WAITING" "CANNOT BE REACHED"

echo "== the board back: the run goes within seconds, and SCORES says it was sent"
sent_before=$(logged_times "LAST RUN SENT TO THE BOARD AS ANNA")
start_board "127.0.0.1:$port"
back=$(date +%s.%N)
waits "$back_within_s" no_runs_waiting ||
  zb_fail "the run still waited $back_within_s s after the board came back: $(cat "$work/game/outbox/pause.txt")"
took=$(awk -v a="$back" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
echo "the waiting run went $took s after the board came back"
waits 5 test "$(logged_times "LAST RUN SENT TO THE BOARD AS ANNA")" -gt "$sent_before" ||
  zb_fail "the game never said the waiting run was sent: $(grep online: "$work/game/out.log")"
sleep 0.5
zb_shot scores_sent
shows_live scores_sent "LAST RUN SENT" "AS ANNA"
waits 10 test "$(name_runs ANNA)" -eq 3 || zb_fail "the board does not keep the waiting run under ANNA"
# WORLD, the chooser's fourth line, says it too, under the table's status.
keys Escape Down Down Down Return
sleep 1.5
zb_shot world_sent
shows_live world_sent "LAST RUN SENT" "AS ANNA"
nothing_refused || zb_fail "a run was refused: $(cat "$work/game/outbox/refused/"*.txt)"
zb_alive "after the delivery"
echo "ONLINE names the run as the board knows the key, says it waits while the board is away, and sends it within seconds of its return"
