#!/usr/bin/env bash
# The start-up sound of the real game, recorded by SDL's disk audio driver:
# it starts after the two-second splash, its loudness follows the sound
# volume of prefs.txt, and a volume of 0 plays nothing.
#   startup_sound.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"

rate=44100  # the mixer's rate: 16-bit stereo samples, 4 bytes a frame
raw() { sox -t raw -r "$rate" -e signed-integer -b 16 -c 2 -L "$@"; }

# record VOLUME: runs the game with that sound volume for the splash and a
# few seconds of menu; leaves the mixed sound in $work/VOLUME/audio.raw.
record() {
  local dir="$work/$1"
  mkdir "$dir"
  zb_install_copy "$build" "$dir"
  printf '3\r\n0\r\n6\r\n%s\r\n' "$1" >"$dir/prefs.txt"
  (cd "$dir" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/audio.raw" exec ./zimbozar >"$dir/out.log" 2>&1) &
  game_pid=$!
  local win status=0 i
  win=$(zb_wait 20 zb_main_window) || {
    # Say what the game and the X server show.
    kill -0 "$game_pid" 2>/dev/null && echo "the game still runs" >&2
    cat "$dir/out.log" >&2
    xwininfo -root -children >&2 || true
    zb_fail "no game window in 20 s"
  }
  sleep 5
  # A key sent while the window is still being set up can be lost: Esc
  # again after a while, as a player would.
  for ((i = 0; i < 3; i++)); do
    zb_key "$win" Escape
    if zb_wait 5 zb_asked_or_gone >/dev/null; then break; fi
  done
  zb_quit_question 15 "after Esc in the main menu"
  zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || zb_fail "exit status $status"
  [ -s "$dir/audio.raw" ] || zb_fail "no sound was written"
}

peak() { raw "$work/$1/audio.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }

# Seconds of silence at the start of the recording.
onset() {
  local total after
  total=$(stat -c %s "$work/$1/audio.raw")
  after=$(raw "$work/$1/audio.raw" -t raw - silence 1 0.002 0.1% | wc -c)
  awk -v t="$total" -v a="$after" -v r="$rate" 'BEGIN { printf "%.2f", (t - a) / (4 * r) }'
}

record 10
record 5
record 0

peak10=$(peak 10)
peak5=$(peak 5)
peak0=$(peak 0)
onset10=$(onset 10)
echo "start-up sound: peak $peak10 at volume 10, $peak5 at volume 5, $peak0 at volume 0; starts ${onset10}s after audio opened"

zb_brighter "$peak10" 0.05 || zb_fail "the start-up sound is missing at volume 10 (peak $peak10)"
# Half the volume, half the amplitude (within the mixer's rounding).
ratio=$(awk -v a="$peak5" -v b="$peak10" 'BEGIN { printf "%.3f", a / b }')
zb_brighter "$ratio" 0.40 && ! zb_brighter "$ratio" 0.60 || zb_fail "volume 5 is not half of volume 10 (ratio $ratio)"
[ "$(awk -v p="$peak0" 'BEGIN { print (p == 0) }')" = 1 ] || zb_fail "sound played at volume 0 (peak $peak0)"
# Nothing plays during the two-second splash.
zb_brighter "$onset10" 1.9 || zb_fail "the start-up sound began after ${onset10}s, during the splash"

echo "PASS: start-up sound"
