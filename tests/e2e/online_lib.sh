# The real world board for the real-window tests: zimbozar-board started on
# 127.0.0.1 with the test's data folder ($work/board), ways to ask it, and
# the game in $work/game that talks to it, in a 1024 x 768 window. Source it
# after lib.sh (zb_begin sets build and work).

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
# board_sql QUERY: the first column of the first row the board's store
# answers, empty when none.
board_sql() {
  python3 -c '
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()
print(row[0] if row else "")' "$work/board/board.sqlite" "$1"
}
# day_seed: prints the board's daily seed of today, as the board makes it
# from its secret (kept in its store; BLAKE2b keyed with the secret, over the
# day, folded into the generator's range).
day_seed() {
  day=$(curl -s --max-time 5 "http://127.0.0.1:$port/v1/daily" | sed -n 's/.*"day":"\([0-9-]*\)".*/\1/p')
  [ -n "$day" ] || zb_fail "the board names no day"
  python3 -c '
import hashlib, sqlite3, sys
secret = bytes(sqlite3.connect(sys.argv[1]).execute("SELECT secret FROM board_secret").fetchone()[0])
v = int.from_bytes(hashlib.blake2b(sys.argv[2].encode(), digest_size=8, key=secret).digest(), "big")
print(v % 2147483646 + 1)' "$work/board/board.sqlite" "$day"
}

# make_game_folder: the program and its media in $work/game, for a 1024 x
# 768 window (music 0, sounds 0), with ONLINE off and the board started here
# as its board.
make_game_folder() {
  mkdir "$work/game"
  zb_install_copy "$build" "$work/game"
  printf '3\r\n0\r\n0\r\n0\r\n' >"$work/game/prefs.txt"
  printf 'ONLINE=0\nBOARD=http://127.0.0.1:%s\n' "$port" >"$work/game/online.txt"
}

# A 1024 x 768 window: the title band of the menus.
title_band="624x112+200+27"
lit() { zb_brighter "$(zb_mean "$work/$1.png" "$2")" "$3"; }
# start_game: the game in $work/game started; back once its main menu shows.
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
# restart_game: the game ended at once, as by a crash (a polite end would
# ask the quit question), and started again; the outbox is read as it
# starts.
restart_game() {
  kill -9 "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  start_game
}

# keys KEY...: one at a time, each given time to act.
keys() {
  local k
  for k in "$@"; do
    zb_key "$win" "$k"
    sleep 0.4
  done
}

# runs_waiting: how many runs the game's outbox holds for the board.
runs_waiting() { find "$work/game/outbox" -maxdepth 1 -name 'run-*.zbr' 2>/dev/null | wc -l; }
no_runs_waiting() { [ "$(runs_waiting)" -eq 0 ]; }
# tries_started: how many tries of the daily climb the board has handed out.
tries_started() { board_sql "SELECT COUNT(*) FROM daily_tries"; }
# through_daily_card: DAILY CLIMB was chosen: once its card of the day is up,
# Enter starts the try, which the board then has.
tries_before=0
tries_more() { [ "$(tries_started)" -gt "$tries_before" ]; }
through_daily_card() {
  local i
  tries_before=$(tries_started)
  sleep 1.5
  for ((i = 0; i < 3; i++)); do
    keys Return
    waits 5 tries_more && return 0
  done
  zb_fail "Enter on the card of the day started no try"
}

# screen_text NAME: the words tesseract reads in screenshot NAME. Each pixel
# is taken at its brightest channel (the drifting colours may be a dark
# blue), light on dark made dark on light, and enlarged, as it reads best;
# read three ways (stretched to full contrast, and cut to black and white,
# as one block; larger, as a page), one after the other, since a lone digit
# of the game's font is misread by one way or another now and then.
screen_text() {
  local bright="$work/$1.bright.png" page="$work/$1.read.png"
  convert "$work/$1.png" -separate -evaluate-sequence Max "$bright"
  {
    convert "$bright" -normalize -negate -resize 200% "$page"
    tesseract "$page" - --psm 6 2>/dev/null
    convert "$bright" -threshold 25% -negate -resize 200% "$page"
    tesseract "$page" - --psm 6 2>/dev/null
    convert "$bright" -negate -resize 300% "$page"
    tesseract "$page" - --psm 3 2>/dev/null
  } | tr -s ' \n' ' '
}
# shows NAME TEXT...: each text is read in screenshot NAME (by one way at
# least).
shows() {
  local name=$1 read t
  shift
  read=$(screen_text "$name")
  for t in "$@"; do
    grep -qF -- "$t" <<<"$read" || zb_fail "$name does not show \"$t\"; it reads: $read"
  done
}
# shows_live NAME TEXT...: as shows, for the screen still on the window: the
# screens' colours drift, now and then to near black where no way reads
# them, so the window is taken again as NAME, a few times, before a text
# counts as missing.
shows_live() {
  local name=$1 read t missing try
  shift
  for ((try = 0; try < 5; try++)); do
    if ((try > 0)); then
      sleep 0.7
      zb_shot "$name"
    fi
    read=$(screen_text "$name")
    missing=""
    for t in "$@"; do
      grep -qF -- "$t" <<<"$read" || { missing=$t; break; }
    done
    [ -z "$missing" ] && return 0
  done
  zb_fail "$name does not show \"$missing\"; it reads: $read"
}
# lacks NAME TEXT: the text is read in screenshot NAME by no way (and the
# picture shows other words: a picture read as nothing proves nothing).
lacks() {
  local read
  read=$(screen_text "$1")
  [ "${#read}" -gt 40 ] || zb_fail "$1 reads as almost nothing: $read"
  if grep -qF -- "$2" <<<"$read"; then zb_fail "$1 shows \"$2\": $read"; fi
}
