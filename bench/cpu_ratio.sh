#!/usr/bin/env bash
# CPU use of the real program on every screen and in every moment a player
# spends time in, each next to a bare window measured in the same run and
# the same X server. The bare window (bench/bare_window.c) is an SDL2 +
# OpenGL 2.1 window of 1024 x 768 that clears and presents 60 frames a
# second and sleeps between them as the game's limiter does: whole
# milliseconds while more than one is left, then naps of 0.1 ms until the
# frame is due. It is measured at the start and at the end of each run and
# the mean of the two is the yardstick of that run's rows.
#
# The rows, the game in a window of the same size:
#   splash     the logo, 1 s in each start of the game
#   menu       the main menu
#   controls   the CONTROLS screen of the main menu
#   options    OPTIONS
#   assist     OPTIONS, ASSIST
#   scores     SCORES, EASY, its entry with a replay highlighted
#   replay     that replay watched (an autopilot game of EASY)
#   tutorial   the tutorial
#   hanging    EASY, the monkey left hanging on its rope, the water below a
#              third of the window
#   climbing   EASY climbed by the real-window tests' hand (climb_up: the
#              rope climbed, shots at the balls it sees; parts where the
#              monkey drowned are played again)
#   water_third  the hanging monkey waited for: the water over a third of the
#              window (and under two thirds)
#   water_two_thirds  the water over two thirds, until the monkey drowns
#   paused     P in an EASY game
#   game_over  GAME OVER after a game with a height (a shot or two of the
#              real-window tests' climbing hand, tests/e2e/climb_lib.sh), a
#              name typed in
# The water rows are measured in parts of a second in a few games, each part
# placed by the share of the window that is water before and after it (a
# part that crosses a boundary counts for neither row).
#
# Prints the CPU seconds per 10 s of each row, for the whole process and its
# main thread, their ratios to the bare window's and the goal of the row
# (menu-like screens 2.0, moments of play 2.5). With RUNS above 1 the whole
# measurement is repeated and the median ratio of each row is printed last.
# Under Xvfb the drawing is done in software by Mesa's llvmpipe, on threads
# inside the process; audio goes to the dummy driver. ZB_BENCH_SHOTS=DIR
# keeps a screenshot of each row there (RUN-ROW.png), to check that each row
# measures what its name says.
#   bench/cpu_ratio.sh [BUILD_DIR] [SECONDS] [RUNS]   (default build-bench, 10 s, 1)
# BUILD_DIR needs zimbozar and autopilot.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xgame.sh"
bench_need_display "${BASH_SOURCE[0]}" "$@"
bench_begin "${1:-}"
seconds=${2:-10}
runs=${3:-1}
[ -x "$build/autopilot" ] || { echo "no $build/autopilot: build it first" >&2; exit 1; }

rows=(splash menu controls options assist scores replay tutorial hanging climbing water_third water_two_thirds paused game_over)
declare -A goal=([splash]=2.0 [menu]=2.0 [controls]=2.0 [options]=2.0 [assist]=2.0 [scores]=2.0 [game_over]=2.0
  [replay]=2.5 [tutorial]=2.5 [hanging]=2.5 [climbing]=2.5 [water_third]=2.5 [water_two_thirds]=2.5 [paused]=2.5)
# The water rows take parts of this many seconds, in at most this many games.
water_part=1
water_games=6
# GAME OVER with a name is tried in at most this many games: the hand's
# shots reach a height in some games and not in others.
game_over_games=15

hz=$(bench_ticks_per_second)
declare -A ticks main_ticks secs ratios
now() { echo "$EPOCHREALTIME"; }

# shot NAME: the game's window into the screenshot folder, when one is kept.
shot() {
  [ -z "${ZB_BENCH_SHOTS:-}" ] || import -window "$win" "$ZB_BENCH_SHOTS/$run-$1.png" 2>/dev/null || true
}

# part ROW SECONDS: the process $pid for SECONDS, added to the row.
part() {
  local row=$1 t0 m0 w0 t1 m1 w1
  t0=$(bench_cpu_ticks "$pid")
  m0=$(bench_main_thread_ticks "$pid")
  w0=$(now)
  sleep "$2"
  t1=$(bench_cpu_ticks "$pid")
  m1=$(bench_main_thread_ticks "$pid")
  w1=$(now)
  kill -0 "$pid" 2>/dev/null || { echo "$row: the program ended during the measurement" >&2; exit 1; }
  add "$row" $((t1 - t0)) $((m1 - m0)) "$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')"
}

# add ROW TICKS MAIN_TICKS SECONDS
add() {
  ticks[$1]=$((${ticks[$1]:-0} + $2))
  main_ticks[$1]=$((${main_ticks[$1]:-0} + $3))
  secs[$1]=$(awk -v a="${secs[$1]:-0}" -v b="$4" 'BEGIN { print a + b }')
}

# measure ROW: a screenshot, then SECONDS of the row.
measure() {
  shot "$1"
  part "$1" "$seconds"
}

# per10 TICKS SECONDS: CPU seconds per 10 s.
per10() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { if (s > 0) printf "%.2f", t / hz * 10 / s; else print "n/a" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "n/a" && b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# start_game: a fresh start of the program in $work/game; measures a second
# of its splash and waits for the main menu.
start_game() {
  if [ -n "${pid:-}" ]; then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  bench_start "$work/game"
  win=$(zb_wait 20 zb_main_window) || { echo "no game window" >&2; exit 1; }
  sleep 0.4
  shot splash
  part splash 1
  bench_wait_menu "$win" || { echo "the menu never showed" >&2; exit 1; }
  sleep 1
}

# easy_game: a fresh start of the program and a game of EASY in it (after a
# game the program stands on one of its end-of-game screens; a fresh start
# knows where it is).
easy_game() {
  start_game
  key Return 1  # PLAY
  key Return 1.5  # EASY
}

# key KEY [PAUSE]: a key to the game, then a pause for the screen it opens
# (keys that come while a screen opens are thrown away).
key() {
  zb_key "$win" "$1"
  sleep "${2:-0.4}"
}

# game_over_reached: waits (up to 90 s) for the end of the game on the
# screen: a picture that is no play frame, most of it the game-over blue.
game_over_reached() {
  local i facts
  for ((i = 0; i < 180; i++)); do
    import -window "$win" "$work/look.png" 2>/dev/null || true
    facts=$(bench_frame_facts "$work/look.png")
    if awk -v f="$facts" 'BEGIN { split(f, v, " "); exit !(v[2] == 0 && v[1] > 0.8) }'; then return 0; fi
    sleep 0.5
  done
  return 1
}

# bare: the bare window for SECONDS, added to the row.
bare() {
  (cd "$work" && exec ./bare_window $((seconds + 5)) >/dev/null 2>&1) &
  pid=$!
  sleep 2
  part bare "$seconds"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$here/bare_window.c" $(sdl2-config --cflags --libs) -lGL

# The player's folder: 1024 x 768, an EASY table whose first entry has the
# replay of an autopilot game.
bench_copy "$build" "$work/game"
mkdir -p "$work/game/replays"
played=$("$build/autopilot" --difficulty 1 --seed 2 --frames 20000 --replay "$work/game/replays/game.zbr" 2>/dev/null)
height=$(sed -n 's/.*best_height=\([0-9]*\).*/\1/p' <<<"$played")
[ "${height:-0}" -gt 0 ] || { echo "the autopilot's game scored nothing: $played" >&2; exit 1; }
{
  printf 'AUTOPILOT\r\n%d\r\n' "$height"
  for ((i = 0; i < 29; i++)); do printf 'NOBODY\r\n0\r\n'; done
} >"$work/game/scores.txt"
cp "$work/game/scores.txt" "$work/scores.txt"

one_run() {
  ticks=() main_ticks=() secs=()
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  echo "== run $run: bare window (load $load_before)"
  bare

  echo "== splash, menu, CONTROLS, OPTIONS, ASSIST"
  start_game
  measure menu
  key Down; key Down; key Return 1
  measure controls
  key Escape 1
  key Down; key Return 1
  measure options
  for ((i = 0; i < 4; i++)); do key Down 0.2; done
  key Return 1
  measure assist

  echo "== SCORES and a replay"
  cp "$work/scores.txt" "$work/game/scores.txt"
  start_game
  for ((i = 0; i < 5; i++)); do key Down 0.2; done
  key Return 1  # SCORES
  key Return 1.5  # EASY
  key Down 0.5  # the entry with its replay
  measure scores
  key Return 2
  measure replay

  echo "== tutorial"
  start_game
  key Down
  key Return 2
  measure tutorial

  echo "== EASY: climbing, paused"
  start_game
  key Return 1  # PLAY
  bench_play_parts "$win" "$seconds" "$work" || exit 1
  add climbing "$play_ticks" "$play_main_ticks" "$play_seconds"
  # After parts where the monkey drowned the program may stand on a GAME
  # OVER screen: the pause gets a fresh start.
  easy_game
  key p 1
  measure paused
  key p 0.3
  xdotool keydown --window "$win" Escape
  sleep 0.2
  xdotool keyup --window "$win" Escape
  sleep 1

  echo "== EASY: hanging, the water rising"
  local game water0 play0 water1 play1 facts
  for ((game = 0; game < water_games; game++)); do
    if [ "$game" -gt 0 ] && awk -v a="${secs[water_third]:-0}" -v b="${secs[water_two_thirds]:-0}" -v s="$seconds" \
      'BEGIN { exit !(a >= s && b >= s) }'; then
      break
    fi
    easy_game
    import -window "$win" "$work/part.png"
    read -r water0 play0 < <(bench_frame_facts "$work/part.png")
    while [ "$play0" -eq 1 ]; do
      cp "$work/part.png" "$work/before.png"
      local t0 m0 w0 t1 m1 w1
      t0=$(bench_cpu_ticks "$pid")
      m0=$(bench_main_thread_ticks "$pid")
      w0=$(now)
      sleep "$water_part"
      t1=$(bench_cpu_ticks "$pid")
      m1=$(bench_main_thread_ticks "$pid")
      w1=$(now)
      import -window "$win" "$work/part.png"
      read -r water1 play1 < <(bench_frame_facts "$work/part.png")
      [ "$play1" -eq 1 ] || break
      facts="$water0 $water1"
      row=$(awk -v f="$facts" 'BEGIN { split(f, w, " ");
        if (w[2] < 1 / 3) print "hanging"; else if (w[1] >= 1 / 3 && w[2] < 2 / 3) print "water_third";
        else if (w[1] >= 2 / 3) print "water_two_thirds"; else print "" }')
      if [ -n "$row" ]; then
        [ -n "${secs[$row]:-}" ] || { [ -z "${ZB_BENCH_SHOTS:-}" ] || cp "$work/before.png" "$ZB_BENCH_SHOTS/$run-$row.png"; }
        add "$row" $((t1 - t0)) $((m1 - m0)) "$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')"
      fi
      water0=$water1
      play0=$play1
    done
    game_over_reached || { echo "the hanging monkey never drowned" >&2; break; }
  done

  echo "== EASY: GAME OVER with a name"
  local try shots
  # The player's hand of the real-window tests (climb_up, as in climbing)
  # climbs a shot or two from screenshots, then lets go and the monkey
  # drowns. A monkey that climbed nothing ends at 0 ft, where no name is
  # asked: again.
  for ((try = 0; try < game_over_games; try++)); do
    easy_game
    shots=$(climb_up 2 2>/dev/null || echo 0)
    [ "${shots:-0}" -gt 0 ] || { xdotool keydown --window "$win" Escape; sleep 0.2; xdotool keyup --window "$win" Escape; continue; }
    climb_click 512 760  # lets go of the rope
    game_over_reached || { echo "the game never ended" >&2; continue; }
    sleep 2
    xdotool type --window "$win" --delay 100 BENCH 2>/dev/null || true
    sleep 0.5
    import -window "$win" "$work/over.png"
    # The name's line, in the layout's rows 542 to 600: letters on the blue.
    if zb_brighter "$(convert "$work/over.png" -crop 1024x58+0+542 +repage -fuzz 1% -fill black -opaque '#0000ff' \
      -colorspace Gray -format '%[fx:mean]' info:)" 0.005; then
      echo "(GAME OVER asked for a name in game $((try + 1)))"
      measure game_over
      break
    fi
  done
  [ -n "${secs[game_over]:-}" ] || echo "no GAME OVER screen asked for a name in $try games: the row is left empty" >&2

  kill "$pid" 2>/dev/null || true
  pid=""
  bare
  load_after=$(cut -d' ' -f1 /proc/loadavg)

  local bare_all bare_main row all mainr
  bare_all=$(per10 "${ticks[bare]}" "${secs[bare]}")
  bare_main=$(per10 "${main_ticks[bare]}" "${secs[bare]}")
  echo
  echo "run $run: load average $load_before at the start, $load_after at the end; RelWithDebInfo or Release as built"
  printf '%-11s %9s %13s %11s %7s %11s %5s\n' "" seconds "process s/10s" "main s/10s" ratio "main ratio" goal
  printf '%-11s %9.1f %13s %11s %7s %11s %5s\n' bare "${secs[bare]}" "$bare_all" "$bare_main" 1.00 1.00 ""
  for row in "${rows[@]}"; do
    all=$(per10 "${ticks[$row]:-0}" "${secs[$row]:-0}")
    mainr=$(per10 "${main_ticks[$row]:-0}" "${secs[$row]:-0}")
    ratios[$run,$row]=$(ratio "$all" "$bare_all")
    printf '%-11s %9.1f %13s %11s %7s %11s %5s\n' "$row" "${secs[$row]:-0}" "$all" "$mainr" "${ratios[$run,$row]}" \
      "$(ratio "$mainr" "$bare_main")" "${goal[$row]}"
  done
  [ "$play_discarded" -eq 0 ] || echo "($play_discarded parts of climbing played again: the monkey drowned)"
  echo
}

for ((run = 1; run <= runs; run++)); do one_run; done

line="cpu_ratio"
for row in "${rows[@]}"; do
  med=$(for ((run = 1; run <= runs; run++)); do echo "${ratios[$run,$row]}"; done | { grep -v n/a || true; } | bench_median)
  line+=" $row=$med"
done
[ "$runs" -le 1 ] || line+=" (medians of $runs runs)"
echo "$line"
