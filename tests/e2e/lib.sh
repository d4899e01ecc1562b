# Helpers for driving the real game under Xvfb: the common start of a script,
# finding the game's windows, sending keys, looking at the screen. Sourced by
# the end-to-end scripts, which begin:
#   set -euo pipefail
#   here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
#   source "$here/lib.sh"
#   zb_begin "$1"

# zb_begin BUILD_DIR: sets build (the build folder, absolute), work (a fresh
# temporary folder) and game_pid (empty until a script starts the game), and
# on exit ends a game still running, with the message box it may have open
# (a box runs in a child of the game), and removes work.
zb_begin() {
  build=$(cd "$1" && pwd)
  work=$(mktemp -d)
  game_pid=""
  trap zb_cleanup EXIT
}

# A script may define zb_before_cleanup for steps of its own (releasing a
# held key). ZB_E2E_KEEP=folder keeps the screenshots for a look.
zb_cleanup() {
  if declare -F zb_before_cleanup >/dev/null; then zb_before_cleanup || true; fi
  if [ -n "${game_pid:-}" ] && kill -0 "$game_pid" 2>/dev/null; then
    pkill -9 -P "$game_pid" 2>/dev/null || true
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [ -n "${ZB_E2E_KEEP:-}" ]; then cp "$work"/*.png "$ZB_E2E_KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}

# Visible top-level windows titled Zimbozar, newest last.
zb_windows() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/"Zimbozar"/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

zb_is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; }

# The visible message box, or the visible game window.
zb_dialog() {
  local id
  for id in $(zb_windows); do zb_is_dialog "$id" && { echo "$id"; return 0; }; done
  return 0
}
zb_main_window() {
  local id
  for id in $(zb_windows); do zb_is_dialog "$id" || { echo "$id"; return 0; }; done
  return 0
}

# zb_wait SECONDS command...: retries the command every 0.1 s until it prints
# something; prints that, or fails after the time.
zb_wait() {
  local limit=$1 out i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    out=$("$@")
    if [ -n "$out" ]; then
      echo "$out"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# zb_key WINDOW KEY: focus the window and send it the key. The game may act
# on the key press and close the window before the release is sent, so a
# failure to send is not an error here: the callers check what the key did.
zb_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key --window "$1" "$2" 2>/dev/null || true
}

# zb_answer DIALOG KEY: answers a message box with a key, again if the box
# is still there a moment later (a key sent while the box is still being
# set up can be lost).
zb_answer() {
  local i
  for ((i = 0; i < 10; i++)); do
    zb_key "$1" "$2"
    sleep 0.5
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
  done
  return 1
}

# zb_maker_url: the maker's web address the build names (ZB_MAKER_URL), empty
# for none (the default).
zb_maker_url() { sed -n 's/^ZB_MAKER_URL:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true; }

# zb_asked_or_gone: prints yes once the game shows a box or has ended.
zb_asked_or_gone() { if [ -n "$(zb_dialog)" ] || ! kill -0 "$game_pid" 2>/dev/null; then echo yes; fi; }

# zb_quit_question SECONDS WHAT: once the game was told to quit, the question
# whether to visit the maker's site is answered with Escape, when the build
# names a site; a build without one asks nothing, and the game must end
# within the time without showing a box. WHAT names the moment in a failure.
zb_quit_question() {
  local box i
  if [ -n "$(zb_maker_url)" ]; then
    box=$(zb_wait "$1" zb_dialog) || zb_fail "no quit question $2"
    zb_answer "$box" Escape || zb_fail "the quit question does not take Escape"
    return 0
  fi
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    [ -z "$(zb_dialog)" ] || zb_fail "a build without a maker's site asked a question $2"
    sleep 0.1
  done
  zb_fail "the game did not end $2"
}

# zb_rgb IMAGE GEOMETRY: the mean colour of a region as "R G B", each 0..255.
zb_rgb() {
  convert "$1" -crop "$2" +repage -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# zb_blue IMAGE GEOMETRY: the region is the game-over screen's blue.
zb_blue() {
  local r g b
  read -r r g b < <(zb_rgb "$1" "$2")
  [ "$r" -lt 30 ] && [ "$g" -lt 30 ] && [ "$b" -gt 200 ]
}

# zb_mean IMAGE GEOMETRY: mean brightness 0..1 of a region (WxH+X+Y).
zb_mean() {
  convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# zb_brighter VALUE THRESHOLD: true when VALUE > THRESHOLD.
zb_brighter() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }

# zb_process_gone PID: prints "gone" once the process has ended.
zb_process_gone() { kill -0 "$1" 2>/dev/null || echo gone; }

zb_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A copy of the program and its media in a fresh folder, as a player has it.
zb_install_copy() {
  local build=$1 dest=$2
  cp "$build/zimbozar" "$dest/"
  cp -r "$build/media" "$dest/media"
}

# zb_start_small_game: the program copied into $work/game with prefs.txt for
# a 640 x 480 window (no first-run question, music 3, sounds 0) and started;
# sets game_pid and win (its window).
zb_start_small_game() {
  mkdir "$work/game"
  zb_install_copy "$build" "$work/game"
  printf '1\r\n0\r\n3\r\n0\r\n' >"$work/game/prefs.txt"
  (cd "$work/game" && exec ./zimbozar >"$work/game/out.log" 2>&1) &
  game_pid=$!
  win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
}

# zb_shot NAME: the game's window as $work/NAME.png.
zb_shot() { import -window "$win" "$work/$1.png"; }

# zb_alive WHAT: fails, with the game's output, when the game has ended.
zb_alive() { kill -0 "$game_pid" 2>/dev/null || { cat "$work/game/out.log" >&2 || true; zb_fail "the game ended: $1"; }; }

# zb_title_extent IMAGE: "WIDTH LEFT" of the lit pixels in the rows of the
# main menu's title.
zb_title_extent() {
  convert "$1" -crop "$(identify -format '%w' "$1")x70+0+17" +repage -colorspace Gray -threshold 3% -trim \
    -format '%w %X\n' info: | tr -d '+'
}

# zb_wait_small_menu: waits for the main menu of a 640 x 480 canvas, once the
# splash is gone: its title spans the top rows (the splash has only the tips
# of leaves there, less wide). Leaves its picture in $work/menu.png.
zb_wait_small_menu() {
  local i w x
  for ((i = 0; i < 100; i++)); do
    zb_shot menu
    read -r w x < <(zb_title_extent "$work/menu.png")
    if [ "$w" -gt 200 ] && [ "$w" -lt 400 ]; then return 0; fi
    sleep 0.2
  done
  zb_fail "the main menu never showed"
}

# zb_keys KEY...: one key at a time, each given a few frames to be seen.
zb_keys() {
  local k
  for k in "$@"; do
    zb_key "$win" "$k"
    sleep 0.4
  done
}

# zb_game_over_small IMAGE: a 640 x 480 window shows the game-over screen,
# not the play screen under water: the water is as blue, but the banana bar
# (its left end at 200,14) stays on top of it; 20,440 is a band the screen
# leaves blank.
zb_game_over_small() { zb_blue "$1" "600x30+20+440" && zb_blue "$1" "100x8+200+14"; }

# zb_start_from_play_menu: in the play menu of a 640 x 480 window, Return
# until the play screen's banana bar shows (a key that comes while a screen
# opens can be thrown away with the keys of the screen before).
zb_start_from_play_menu() {
  local try i
  for ((try = 0; try < 5; try++)); do
    zb_alive "in the play menu"
    zb_key "$win" Return
    for ((i = 0; i < 12; i++)); do
      sleep 0.25
      zb_shot start
      zb_brighter "$(zb_mean "$work/start.png" "100x8+200+14")" 0.3 && return 0
    done
  done
  zb_fail "Return did not start the game"
}

# zb_quit_on_term: the game is asked to end as the system asks (SIGTERM)
# and ends with status 0, its quit question (if the build asks one)
# answered with Escape.
zb_quit_on_term() {
  local status=0
  kill -TERM "$game_pid"
  zb_quit_question 15 "after the close request"
  zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || zb_fail "exit status $status"
}
