# Helpers of the fault tests of the real program: start a copy in a folder,
# wait for the menu, play a little, quit through the quit question. Sourced
# by the faults_*.e2e.sh scripts after lib.sh.

# Where a 1024 x 768 window shows what: a menu's title in canvas 200..824 x
# 30..134 on black (the left edge above the keys' hint, 0..60 x 640..700,
# stays black on every menu screen; the game-over screen is blue), and in a
# game of EASY the yellow banana bar in 310..410 x 20..28, above any title.
fault_title_band="624x104+200+30"
fault_corner="60x60+0+640"
fault_bar_band="100x8+310+20"

# fault_screen WINDOW: prints "game", "menu" or "other" for what the window shows.
fault_screen() {
  local shot="$work/screen.png" bar band corner
  import -window "$1" "$shot" 2>/dev/null || { echo other; return 0; }
  bar=$(zb_mean "$shot" "$fault_bar_band" 2>/dev/null) || { echo other; return 0; }
  band=$(zb_mean "$shot" "$fault_title_band" 2>/dev/null) || { echo other; return 0; }
  corner=$(zb_mean "$shot" "$fault_corner" 2>/dev/null) || { echo other; return 0; }
  if zb_brighter "$bar" 0.5; then
    echo game
  elif zb_brighter "$band" 0.03 && ! zb_brighter "$corner" 0.01; then
    echo menu
  else
    echo other
  fi
}

# fault_game_over WINDOW: true while the window shows the blue game-over screen.
fault_game_over() {
  local shot="$work/screen.png" blue red
  import -window "$1" "$shot" 2>/dev/null || return 1
  blue=$(convert "$shot" -crop "$fault_corner" +repage -format '%[fx:mean.b]' info: 2>/dev/null) || return 1
  red=$(convert "$shot" -crop "$fault_corner" +repage -format '%[fx:mean.r]' info: 2>/dev/null) || return 1
  zb_brighter "$blue" 0.8 && ! zb_brighter "$red" 0.1
}

# fault_shows WINDOW WHAT: prints "yes" while the window shows WHAT.
fault_shows() {
  [ "$(fault_screen "$1")" = "$2" ] && echo yes
  return 0
}

# fault_start DIR [VAR=VALUE | -u VAR ...]: starts ./zimbozar in DIR with that
# environment (as env takes it), output in DIR/out.log; sets game_pid.
fault_start() {
  local dir=$1
  shift
  (cd "$dir" && exec env "$@" ./zimbozar >"$dir/out.log" 2>&1) &
  game_pid=$!
}

# fault_alive WHEN: fails the test when the game has ended.
fault_alive() {
  kill -0 "$game_pid" 2>/dev/null || { cat "$work"/*/out.log >&2 2>/dev/null || true; zb_fail "the game ended: $1"; }
}

# fault_hold WINDOW KEY: holds the key down for a few frames. The game ends
# a game on Esc held at the end of a frame; a tap sent in one go can fall
# between two frames.
fault_hold() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool keydown --window "$1" "$2" 2>/dev/null || true
  sleep 0.2
  xdotool keyup --window "$1" "$2" 2>/dev/null || true
}

# fault_click_for WINDOW SECONDS: clicks above the monkey, left and right in
# turn, three times a second.
fault_click_for() {
  local i
  for ((i = 0; i < $2 * 3; i++)); do
    xdotool mousemove --window "$1" $((300 + (i % 5) * 100)) 150 click 1 2>/dev/null || true
    sleep 0.33
  done
}

# fault_play_easy WINDOW SECONDS: from the main menu, PLAY and EASY, plays
# for a while, and Esc back to the main menu.
fault_play_easy() {
  local win=$1
  zb_key "$win" Return
  sleep 1
  zb_key "$win" Return
  zb_wait 10 fault_shows "$win" game >/dev/null || zb_fail "the game did not start"
  fault_click_for "$win" "$2"
  fault_alive "while playing"
  # Blind clicks can miss every grab ball and let the monkey fall and drown:
  # the game-over screen is then up, and Esc leaves it as it leaves a game.
  if [ "$(fault_screen "$win")" != game ] && ! fault_game_over "$win"; then
    zb_fail "neither the game nor its game-over screen is showing"
  fi
  # The game-over screen ignores keys for its first 40 frames: Esc again
  # until the play menu is back.
  local back="" i
  for ((i = 0; i < 4; i++)); do
    fault_hold "$win" Escape
    back=$(zb_wait 4 fault_shows "$win" menu) && break
  done
  [ -n "$back" ] || zb_fail "the play menu did not come back after Esc"
  sleep 0.5
  zb_key "$win" Escape
  sleep 1
}

# fault_enter_game WINDOW: from the main menu, PLAY and EASY without looking
# at the menus (they may have no text): Return until the game shows. A Return
# lost while the splash or a menu is being set up is simply sent again.
fault_enter_game() {
  local i
  for ((i = 0; i < 8; i++)); do
    zb_key "$1" Return
    zb_wait 2 fault_shows "$1" game >/dev/null && return 0
    fault_alive "on Return towards a game"
  done
  zb_fail "no game started"
}

# fault_out_of_game WINDOW: prints "yes" while neither the game nor its
# game-over screen shows.
fault_out_of_game() {
  [ "$(fault_screen "$1")" != game ] && ! fault_game_over "$1" && echo yes
  return 0
}

# fault_leave_game WINDOW: Esc held until the game and its game-over screen
# are gone (the game-over screen ignores keys for its first 40 frames).
fault_leave_game() {
  local i
  for ((i = 0; i < 4; i++)); do
    fault_hold "$1" Escape
    zb_wait 4 fault_out_of_game "$1" >/dev/null && return 0
  done
  zb_fail "Esc did not leave the game"
}

# fault_quit WINDOW: Esc in the main menu (or in the play menu, then again in
# the main menu), Cancel on the quit question, and the game ends with status 0.
fault_quit() {
  local status=0 i
  # A key sent while a newly opened window is still being set up can be
  # lost: Esc again after a while, as a player would.
  for ((i = 0; i < 3; i++)); do
    zb_key "$1" Escape
    if zb_wait 5 zb_asked_or_gone >/dev/null; then break; fi
    fault_alive "on Esc in the main menu, without the quit question"
  done
  zb_quit_question 5 "after Esc in the main menu"
  zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || zb_fail "exit status $status"
}
