#!/usr/bin/env bash
# The real game with media files missing: without a picture and sounds it
# still plays; without its font it still runs (with no text); without the
# monkey file PLAY shows the message box and the play menu comes back;
# without the tutorial movie TUTORIAL leaves the main menu showing.
#   faults_missing_media.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/faults_lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy

# copy NAME FILE...: a fresh copy of the game without the files; starts it
# and sets win to its window.
copy_and_start() {
  local name=$1 f
  shift
  echo "== $name"
  mkdir "$work/$name"
  zb_install_copy "$build" "$work/$name"
  printf '3\r\n0\r\n6\r\n6\r\n' >"$work/$name/prefs.txt"
  for f in "$@"; do rm -f "$work/$name/media/$f"; done
  fault_start "$work/$name"
  win=$(zb_wait 20 zb_main_window) || {
    fault_alive "before its window showed"
    cat "$work/$name/out.log" >&2
    xwininfo -root -children >&2 || true
    zb_fail "no game window in 20 s (the game still runs)"
  }
}

copy_and_start picture-and-sounds ball.png hit.wav music.ogg monkey.ogg
zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed"
fault_play_easy "$win" 4
fault_quit "$win"

# No font: no text anywhere, so the menus cannot be seen; the game can.
# The menus cannot be seen, so each step waits for what the screen shows.
copy_and_start font zekton__.ttf
fault_alive "without the font"
fault_enter_game "$win"
fault_click_for "$win" 3
fault_alive "playing without the font"
fault_leave_game "$win"
fault_quit "$win"

copy_and_start monkey-file man.txt
zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed"
zb_key "$win" Return
sleep 1
zb_key "$win" Return
box=$(zb_wait 15 zb_dialog) || zb_fail "no message about the monkey file"
zb_answer "$box" Return || zb_fail "the message does not take Return"
zb_wait 10 fault_shows "$win" menu >/dev/null || zb_fail "the play menu did not come back after the message"
[ "$(fault_screen "$win")" != game ] || zb_fail "a game started without the monkey file"
zb_key "$win" Escape
sleep 1
fault_quit "$win"

copy_and_start tutorial-movie moviefile.zbm
zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed"
zb_key "$win" Down
sleep 0.5
zb_key "$win" Return
# The main menu stays: no tutorial scene (the world with its banana bar)
# shows in the next two seconds. The menu's title drifts through dark
# colours, so a single dim sample is not taken for a scene; the menu must be
# recognised again at the end.
for ((i = 0; i < 8; i++)); do
  sleep 0.25
  fault_alive "after TUTORIAL without a movie"
  [ "$(fault_screen "$win")" != game ] || zb_fail "TUTORIAL without a movie showed a scene"
done
zb_wait 10 fault_shows "$win" menu >/dev/null || zb_fail "TUTORIAL without a movie left the menu"
[ -z "$(zb_dialog)" ] || zb_fail "TUTORIAL without a movie showed a message"
fault_quit "$win"

echo "PASS: missing media"
