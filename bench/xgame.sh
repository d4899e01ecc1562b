# Helpers for the benchmarks of the real program under Xvfb: a copy of the
# program in a temporary folder, starting it, reading its CPU time. Sourced
# by bench/startup.sh and bench/cpu_*.sh; needs DISPLAY (they start their
# own Xvfb through tests/e2e/xvfb_run.sh when it is not set).

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$bench_root/tests/e2e/lib.sh"
source "$bench_root/tests/e2e/climb_lib.sh"

# bench_need_display SCRIPT ARGS...: reruns the script under a fresh Xvfb
# when no display is set.
bench_need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    exec "$bench_root/tests/e2e/xvfb_run.sh" bash "$@"
  fi
}

# bench_begin [BUILD_DIR]: sets build (the build folder, default
# build-bench; the program must be built), work (a fresh folder, removed at
# the end with any program still running as pid) and the dummy audio driver.
bench_begin() {
  build=$(cd "${1:-$bench_root/build-bench}" && pwd)
  [ -x "$build/zimbozar" ] || { echo "no $build/zimbozar: build the game first" >&2; exit 1; }
  work=$(mktemp -d)
  pid=""
  trap bench_cleanup EXIT
  export SDL_AUDIODRIVER=dummy
}

bench_cleanup() {
  if [ -n "${pid:-}" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# bench_copy BUILD DEST: the program and its media in DEST, with prefs.txt
# for a 1024 x 768 window (no first-run question), volumes 6.
bench_copy() {
  mkdir -p "$2"
  zb_install_copy "$1" "$2"
  printf '3\r\n0\r\n6\r\n6\r\n' >"$2/prefs.txt"
}

# bench_cpu_ticks PID: user + system CPU time of the process (all its
# threads) in clock ticks.
bench_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# bench_main_thread_ticks PID: the same for the program's main thread only
# (the game's own work and its frame limiter); the rest is mostly the
# software renderer's threads.
bench_main_thread_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/task/$1/stat"
}

bench_ticks_per_second() { getconf CLK_TCK; }

# bench_start DIR: starts ./zimbozar in DIR (output dropped); sets pid.
bench_start() {
  (cd "$1" && exec ./zimbozar >/dev/null 2>&1) &
  pid=$!
  disown "$pid" 2>/dev/null || true
}

# bench_cpu_figure NAME PID SECONDS: measures the process for SECONDS and
# prints NAME_seconds_per_10s for the whole process and its main thread.
bench_cpu_figure() {
  local name=$1 p=$2 s=$3 t0 m0 t1 m1
  t0=$(bench_cpu_ticks "$p")
  m0=$(bench_main_thread_ticks "$p")
  sleep "$s"
  t1=$(bench_cpu_ticks "$p")
  m1=$(bench_main_thread_ticks "$p")
  awk -v t="$((t1 - t0))" -v m="$((m1 - m0))" -v hz="$(bench_ticks_per_second)" -v s="$s" -v n="$name" \
    'BEGIN { printf "%s_seconds_per_10s=%.2f main_thread=%.2f\n", n, t / hz * 10 / s, m / hz * 10 / s }'
}

# bench_median: the median of the numbers on stdin, one a line.
bench_median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# bench_wait_menu WINDOW: waits (up to 20 s) until the menu title shows in
# the 1024 x 768 window, past the splash.
bench_wait_menu() {
  local shot i band
  shot=$(mktemp --suffix=.png)
  for ((i = 0; i < 100; i++)); do
    import -window "$1" "$shot" 2>/dev/null || true
    band=$(zb_mean "$shot" "624x104+200+30" 2>/dev/null || echo 0)
    if zb_brighter "$band" 0.03; then
      rm -f "$shot"
      return 0
    fi
    sleep 0.2
  done
  rm -f "$shot"
  return 1
}

# bench_frame_facts PNG: "WATER PLAY" of a screenshot of the 1024 x 768
# window: the share of it that is the water's blue (0 to 1), and 1 when it
# is a play frame, else 0 (a menu, the GAME OVER screen). A play frame shows
# the banana bar's frame (grey 250 at alpha 0.2, so 50 in red and green over
# black and over the water alike) at its left end, left of the bar itself.
bench_frame_facts() {
  local water frame
  water=$(convert "$1" -fuzz 1% -fill white -opaque '#0000ff' -fill black +opaque white -colorspace Gray \
    -format '%[fx:mean]' info:)
  frame=$(convert "$1" -format '%[fx:int(255*p{299,30}.r)] %[fx:int(255*p{299,30}.g)]' info:)
  awk -v w="$water" -v f="$frame" \
    'BEGIN { split(f, c, " "); print w, (c[1] >= 40 && c[1] <= 60 && c[2] >= 40 && c[2] <= 60) ? 1 : 0 }'
}

# bench_play_parts WINDOW SECONDS WORKDIR: from the play menu (EASY
# highlighted), measures at least SECONDS of play of the program $pid and
# sets play_ticks, play_main_ticks (CPU ticks of the whole process and its
# main thread), play_seconds (the time measured) and play_discarded. The
# real-window tests' climbing hand (tests/e2e/climb_lib.sh, sourced here)
# plays: each part is a fresh game (Esc back to the play menu, Enter on
# EASY, highlighted again after a game) in which it climbs the rope and
# shoots at the ball it sees above, twice. A part that ends on the game-over
# screen (no play frame: the monkey missed and drowned) is not counted but
# played again. Ends on the play menu.
bench_play_parts() {
  local win=$1 seconds=$2 work=$3 t0 m0 w0 t1 m1 w1 in_play
  play_ticks=0 play_main_ticks=0 play_seconds=0 play_discarded=0
  # Parts played again at most: one run saw the hand drown in ten new games in a row.
  local most_discarded=25
  while awk -v a="$play_seconds" -v s="$seconds" 'BEGIN { exit !(a < s) }' &&
    [ "$play_discarded" -lt "$most_discarded" ]; do
    zb_key "$win" Return  # EASY
    sleep 1.5
    t0=$(bench_cpu_ticks "$pid")
    m0=$(bench_main_thread_ticks "$pid")
    w0=$EPOCHREALTIME
    climb_up 2 >/dev/null || true
    t1=$(bench_cpu_ticks "$pid")
    m1=$(bench_main_thread_ticks "$pid")
    w1=$EPOCHREALTIME
    kill -0 "$pid" 2>/dev/null || { echo "the game ended during the measurement" >&2; return 1; }
    import -window "$win" "$work/end.png"
    read -r _ in_play < <(bench_frame_facts "$work/end.png")
    if [ "$in_play" -eq 0 ]; then
      play_discarded=$((play_discarded + 1))
      sleep 1  # past the game-over screen's first moments, when keys are ignored
      zb_key "$win" Return
    else
      play_ticks=$((play_ticks + t1 - t0))
      play_main_ticks=$((play_main_ticks + m1 - m0))
      play_seconds=$(awk -v a="$play_seconds" -v b="$w0" -v c="$w1" 'BEGIN { print a + c - b }')
      xdotool keydown --window "$win" Escape
      sleep 0.2
      xdotool keyup --window "$win" Escape
    fi
    sleep 1
  done
}
