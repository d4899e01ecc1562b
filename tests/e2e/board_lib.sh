# The real world board and the game beside it, for the ONLINE window tests:
# zimbozar-board started on 127.0.0.1 with the test's data folder, the game
# started in $work/game and waited for until its main menu shows. Source it
# after lib.sh.

board_pid=""
zb_before_cleanup() { [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null; wait "$board_pid" 2>/dev/null; }

# start_board LISTEN: the board on that address with the test's data folder;
# sets board_pid and port.
start_board() {
  (cd "$build" && exec ./zimbozar-board --listen "$1" --data "$work/board" >"$work/board.out" 2>>"$work/board.log") &
  board_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/board.out" 2>/dev/null | head -1 || true)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  zb_fail "the board did not start: $(cat "$work/board.log")"
}
stop_board() {
  kill "$board_pid"
  wait "$board_pid" 2>/dev/null || true
  board_pid=""
}
# board_table TABLE: the board's table as the board gives it.
board_table() { curl -s --max-time 5 "http://127.0.0.1:$port/v1/boards/$1"; }
# waits SECONDS command...: true once the command is, within the time.
waits() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 5; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
runs_waiting() { find "$work/game/outbox" -maxdepth 1 -name 'run-*.zbr' 2>/dev/null | wc -l; }
no_runs_waiting() { [ "$(runs_waiting)" -eq 0 ]; }

# A 1024 x 768 window: the title band of the menus.
title_band="624x112+200+27"
lit() { zb_brighter "$(zb_mean "$work/$1.png" "$2")" "$3"; }
start_game() {
  (cd "$work/game" && exec ./zimbozar >>"$work/game/out.log" 2>&1) &
  game_pid=$!
  win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
  local i
  for ((i = 0; i < 100; i++)); do
    zb_shot menu
    lit menu "$title_band" 0.03 && return 0
    sleep 0.2
  done
  zb_fail "the main menu never showed"
}
# keys KEY...: one at a time, each given time to act.
keys() {
  local k
  for k in "$@"; do
    zb_key "$win" "$k"
    sleep 0.4
  done
}
# restart_game: the game ended at once, as by a crash (a polite end would
# ask the quit question), and started again.
restart_game() {
  kill -9 "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  start_game
}
