#!/usr/bin/env bash
# The real game under X: the first-run question, the splash, the main menu,
# prefs.txt and scores.txt on disk, and the quit question, driven with
# xdotool and checked with screenshots and the exit status.
#   start_and_quit.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy

# start FOLDER: starts the game there, sets game_pid.
start() {
  (cd "$1" && exec ./zimbozar >"$1/out.log" 2>&1) &
  game_pid=$!
}

# finish: waits for the game to end and checks its status is 0.
finish() {
  zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || zb_fail "exit status $status"
}

# A window the size of the screen showing a canvas of 1024 x 768 scaled by
# 1.25 and letterboxed: canvas y maps to 32 + 1.25 y.
title_band_full="780x130+250+70"       # canvas 200..824 x 30..134
logo_full="256x344+511+277"            # canvas 409..614 x 196..471
title_band_640="390x70+125+17"         # canvas 125..515 x 17..87 of a 640 x 480 window

echo "== first run: Cancel on the question ends the game before any window"
mkdir "$work/a"
zb_install_copy "$build" "$work/a"
start "$work/a"
box=$(zb_wait 20 zb_dialog) || zb_fail "no first-run question"
[ -z "$(zb_main_window)" ] || zb_fail "a game window is open while asking"
zb_answer "$box" Escape || zb_fail "the message box does not take Escape"
finish
[ ! -e "$work/a/prefs.txt" ] || zb_fail "prefs.txt written after Cancel"
[ ! -e "$work/a/scores.txt" ] || zb_fail "scores.txt written after Cancel"

echo "== first run: Yes plays full screen; splash, menu, files, quit question"
mkdir "$work/b"
zb_install_copy "$build" "$work/b"
start "$work/b"
box=$(zb_wait 20 zb_dialog) || zb_fail "no first-run question"
zb_answer "$box" Return || zb_fail "the message box does not take Return"
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "1280x1024" ] || zb_fail "full-screen window is $geometry"
printf '3\r\n1\r\n6\r\n6\r\n' >"$work/expected_prefs"
cmp "$work/b/prefs.txt" "$work/expected_prefs" || zb_fail "prefs.txt is not 3, 1, 6, 6 in CR LF lines"

# The splash: the logo in the middle while the title band is still dark.
splash_seen=""
for ((i = 0; i < 30; i++)); do
  import -window root "$work/shot.png"
  logo=$(zb_mean "$work/shot.png" "$logo_full")
  band=$(zb_mean "$work/shot.png" "$title_band_full")
  if zb_brighter "$logo" 0.02 && ! zb_brighter "$band" 0.02; then
    splash_seen=yes
    break
  fi
  sleep 0.05
done
[ -n "$splash_seen" ] || zb_fail "no splash (logo $logo, title band $band)"
cp "$work/shot.png" "$work/splash.png"

# The main menu: its title drifts up from black within a few seconds.
menu_seen=""
for ((i = 0; i < 100; i++)); do
  import -window root "$work/shot.png"
  band=$(zb_mean "$work/shot.png" "$title_band_full")
  if zb_brighter "$band" 0.03; then
    menu_seen=yes
    break
  fi
  sleep 0.2
done
[ -n "$menu_seen" ] || zb_fail "the main menu title never showed (title band $band)"
echo "menu title band brightness $band"

lines=$(tr -cd '\n' <"$work/b/scores.txt" | wc -c)
crs=$(tr -cd '\r' <"$work/b/scores.txt" | wc -c)
[ "$lines" -eq 60 ] && [ "$crs" -eq 60 ] || zb_fail "scores.txt has $lines lines and $crs CRs"
head -c 11 "$work/b/scores.txt" | cmp -s - <(printf 'NOBODY\r\n0\r\n') || zb_fail "scores.txt does not start with NOBODY, 0"

# Esc in the main menu: the display closes, then the quit question (when
# the build names the maker's site).
zb_key "$win" Escape
if [ -n "$(zb_maker_url)" ]; then
  box=$(zb_wait 15 zb_dialog) || zb_fail "no quit question after Esc"
  [ -z "$(zb_main_window)" ] || zb_fail "the game window is still shown with the quit question"
  zb_answer "$box" Escape || zb_fail "the message box does not take Escape"
else
  zb_quit_question 15 "after Esc in the main menu"
fi
finish

echo "== later run: 640 x 480 window from prefs.txt, no question; closing asks to quit"
mkdir "$work/c"
zb_install_copy "$build" "$work/c"
printf '1\r\n0\r\n3\r\n0\r\n' >"$work/c/prefs.txt"
start "$work/c"
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
[ -z "$(zb_dialog)" ] || zb_fail "a question was asked although prefs.txt exists"
geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "640x480" ] || zb_fail "window is $geometry, not 640x480"
menu_seen=""
for ((i = 0; i < 100; i++)); do
  import -window "$win" "$work/shot.png"
  band=$(zb_mean "$work/shot.png" "$title_band_640")
  if zb_brighter "$band" 0.03; then
    menu_seen=yes
    break
  fi
  sleep 0.2
done
[ -n "$menu_seen" ] || zb_fail "the main menu title never showed in the window (title band $band)"
# A termination request reaches the game as a request to close the window.
kill -TERM "$game_pid"
zb_quit_question 15 "after the close request"
finish
cmp "$work/c/prefs.txt" <(printf '1\r\n0\r\n3\r\n0\r\n') || zb_fail "prefs.txt changed without the options screen"

echo "PASS: start and quit"
