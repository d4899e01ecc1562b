# Helpers for the benchmarks of the real program under Xvfb: a copy of the
# program in a temporary folder, starting it, reading its CPU time. Sourced
# by bench/startup.sh and bench/cpu_*.sh; needs DISPLAY (they start their
# own Xvfb through tests/e2e/xvfb_run.sh when it is not set).

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$bench_root/tests/e2e/lib.sh"

# bench_need_display SCRIPT ARGS...: reruns the script under a fresh Xvfb
# when no display is set.
bench_need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    exec "$bench_root/tests/e2e/xvfb_run.sh" bash "$@"
  fi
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

bench_ticks_per_second() { getconf CLK_TCK; }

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
