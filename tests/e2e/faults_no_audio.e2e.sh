#!/usr/bin/env bash
# The real game without a sound device: with SDL's default audio driver on a
# machine without a sound card, and with a driver that cannot be opened at
# all, the game starts, shows its menu, plays a game of EASY and quits
# normally, silently.
#   faults_no_audio.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/faults_lib.sh"
zb_begin "$1"

# run NAME ENV...: the game in a fresh folder with that audio environment.
run() {
  local name=$1 win
  shift
  echo "== $name"
  mkdir "$work/$name"
  zb_install_copy "$build" "$work/$name"
  printf '3\r\n0\r\n6\r\n6\r\n' >"$work/$name/prefs.txt"
  fault_start "$work/$name" "$@"
  win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
  zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed"
  fault_play_easy "$win" 4
  fault_quit "$win"
}

# The default driver: on a machine without a sound card it cannot open.
run default-driver -u SDL_AUDIODRIVER
# A driver that does not exist: opening the audio fails on any machine.
run no-such-driver SDL_AUDIODRIVER=no-such-driver

echo "PASS: no audio device"
