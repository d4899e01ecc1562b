#!/usr/bin/env bash
# CPU seconds the real program takes per 10 seconds of the main menu, under
# Xvfb (software OpenGL: the drawing is part of the figure), audio on the
# dummy driver. User + system time of all its threads.
#   bench/cpu_menu.sh [BUILD_DIR] [SECONDS]    (default build-bench, 10 s)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
bench_begin "${1:-}"
seconds=${2:-10}

bench_copy "$build" "$work/game"
bench_start "$work/game"
win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
sleep 1
figure=$(bench_cpu_figure cpu_menu "$pid" "$seconds")
echo "$figure"
