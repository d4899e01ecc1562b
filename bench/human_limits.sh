#!/usr/bin/env bash
# How hard the game is for a person: the autopilot plays EASY and MEDIUM on a
# range of seeds (20,000 frames at most, about 5.5 minutes at the normal
# speed) with and without the limits of a person, and with every ASSIST
# option on, and the best height and the time survived are printed as a
# table: the median with its 95 % confidence interval, and the least and the
# most over the seeds. A game that lasts all its frames counts its whole
# length as survived (at GAME SPEED 50 % 20,000 frames are 11 minutes).
#
#   bench/human_limits.sh [BUILD_DIR] [SEEDS] [FRAMES]
#     BUILD_DIR  default build-bench
#     SEEDS      FIRST-LAST (both played), or a count N for seeds 1 to N;
#                default 1-200
#     FRAMES     default 20000
#
# The interval of the median comes from the order statistics alone, with no
# assumption about the spread of the heights: with n games sorted, it runs
# from the j-th to the (n + 1 - j)-th, j the largest rank for which the
# chance that fewer than j games fall below the true median, on either side,
# is at most 2.5 % (binomial, one half). It needs at least 6 games.
#
# Settings from the environment:
#   ZB_LIMITS_SETTINGS      extra rows, one per line, "name|autopilot options"
#   ZB_LIMITS_ONLY_EXTRA=1  play the extra rows only
#   ZB_LIMITS_DIFFICULTIES  default "1 2" (EASY, MEDIUM)
#   ZB_LIMITS_JOBS          games played at once, default 2
#   ZB_LIMITS_KEEP=DIR      keep each game's output in DIR/<row>/<seed>.out
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
range=${2:-1-200}
frames=${3:-20000}
autopilot="$build/autopilot"
[ -x "$autopilot" ] || { echo "no autopilot in $build" >&2; exit 1; }
case "$range" in
  *-*) first=${range%-*} last=${range#*-} ;;
  *) first=1 last=$range ;;
esac
[[ "$first" =~ ^[0-9]+$ && "$last" =~ ^[0-9]+$ && "$last" -ge "$first" ]] || {
  echo "seeds: FIRST-LAST or a count, not $range" >&2
  exit 2
}
jobs=${ZB_LIMITS_JOBS:-2}
difficulties=${ZB_LIMITS_DIFFICULTIES:-1 2}

settings="none|
250 ms / 15 px / 150 ms|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150
250 ms / 15 px / 150 ms, anticipating|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150 --anticipate
250 ms / 15 px / 150 ms, every ASSIST on|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150 --assist all"
if [ "${ZB_LIMITS_ONLY_EXTRA:-0}" = 1 ]; then settings=""; fi
if [ -n "${ZB_LIMITS_SETTINGS:-}" ]; then settings="${settings:+$settings
}$ZB_LIMITS_SETTINGS"; fi

# One game: "seed height survived_s" on one line.
play() {
  local seed=$1 difficulty=$2 options=$3 keep=$4 out played survived height
  # shellcheck disable=SC2086
  out=$("$autopilot" --difficulty "$difficulty" --seed "$seed" --frames "$frames" $options 2>&1)
  [ -z "$keep" ] || printf '%s\n' "$out" >"$keep/$seed.out"
  height=$(sed -n 's/^best_height=\([0-9-]*\).*/\1/p' <<<"$out")
  played=$(sed -n 's/.* frames=\([0-9]*\).*/\1/p' <<<"$out")
  survived=$(sed -n 's/^survived_s=//p' <<<"$out")
  # Without limits the autopilot prints frames only: 60 a second.
  echo "$seed $height ${survived:-$(awk -v f="$played" 'BEGIN { printf "%.2f", f / 60 }')}"
}
export -f play
export autopilot frames

# "median | lo – hi | least | most" of the numbers on the standard input,
# each in the given format.
stats() {
  sort -g | awk -v f="$1" '{ v[NR] = $1 } END {
    n = NR
    m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    # P(B < j) for B binomial(n, 1/2), summed in logs; the largest j whose
    # two tails together stay within 5 %.
    j = 0; cdf = 0
    for (k = 0; k < n; k++) {
      lp = logfact(n) - logfact(k) - logfact(n - k) - n * log(2)
      if (2 * (cdf + exp(lp)) > 0.05) break
      cdf += exp(lp); j = k + 1
    }
    interval = j >= 1 ? sprintf(f " – " f, v[j], v[n + 1 - j]) : "–"
    printf f " | %s | " f " | " f, m, interval, v[1], v[n]
  }
  # log(x!), summed: n is a few hundred at most.
  function logfact(x,   s, i) { s = 0; for (i = 2; i <= x; i++) s += log(i); return s }'
}

echo "Seeds $first to $last ($((last - first + 1)) games a row), at most $frames frames a game."
echo
echo "| Difficulty | Limits (reaction / aim noise / least time between decisions) | Best height, ft: median | 95 % interval of the median | least | most | Survived, s: median | 95 % interval | least | most |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for difficulty in $difficulties; do
  name=$(case $difficulty in 0) echo PRACTICE ;; 1) echo EASY ;; 2) echo MEDIUM ;; *) echo HARD ;; esac)
  while IFS='|' read -r label options; do
    [ -n "$label" ] || continue
    keep=""
    if [ -n "${ZB_LIMITS_KEEP:-}" ]; then
      keep="$ZB_LIMITS_KEEP/$difficulty-$(tr -c 'A-Za-z0-9\n' '_' <<<"$label")"
      mkdir -p "$keep"
    fi
    rows=$(seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {} "$difficulty" "$options" "$keep")
    echo "| $name | $label | $(awk '{ print $2 }' <<<"$rows" | stats %g) | $(awk '{ print $3 }' <<<"$rows" | stats %.1f) |"
  done <<<"$settings"
done
