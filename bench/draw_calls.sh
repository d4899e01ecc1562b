#!/usr/bin/env bash
# OpenGL draw calls per frame of the real drawer: frames of the main menu,
# the options screen, the autopilot's game of EASY (seed 1) and the
# tutorial, each made again through the SDL backend by frame_snapshot, which
# prints how many drawing calls the game made in the frame and how many
# OpenGL draw calls they took (one per run of quads with one texture and
# blending). Prints one line per frame and the largest of the menus and of
# the play and tutorial frames.
#   bench/draw_calls.sh [BUILD_DIR]    (default build-bench)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
build=$(cd "${1:-$bench_root/build-bench}" && pwd)
[ -x "$build/frame_snapshot" ] || { echo "no $build/frame_snapshot: build it first" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy

menu_most=0 play_most=0
for entry in "menu 30" "menu 90" "options 60" \
  "play 300" "play 900" "play 1500" "play 2100" "play 2700" \
  "tutorial 300" "tutorial 600" "tutorial 1200" "tutorial 1800"; do
  read -r scene frame <<<"$entry"
  line=$(cd "$build" && ./frame_snapshot "$scene" "$frame" 2>/dev/null | grep '^scene=') || { echo "$scene $frame: not taken"; continue; }
  echo "$line"
  calls=$(sed -n 's/.*draw_calls=\([0-9]*\).*/\1/p' <<<"$line")
  case $scene in
    menu | options) [ "$calls" -gt "$menu_most" ] && menu_most=$calls ;;
    *) [ "$calls" -gt "$play_most" ] && play_most=$calls ;;
  esac
done
echo "draw_calls_per_menu_frame_max=$menu_most draw_calls_per_play_frame_max=$play_most"
