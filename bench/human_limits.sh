#!/usr/bin/env bash
# How hard the game is for a person: the autopilot plays EASY and MEDIUM on
# 16 seeds (20,000 frames at most, about 5.5 minutes at the normal speed)
# with and without the limits of a person, and with every ASSIST option on,
# and the best height and the time survived are printed as a table (median,
# least and most over the seeds). A game that lasts all its frames counts
# its whole length as survived (at GAME SPEED 50 % 20,000 frames are 11
# minutes).
#   bench/human_limits.sh [BUILD_DIR] [SEEDS] [FRAMES]   (default build-bench, 16, 20000)
# Extra settings can be given in ZB_LIMITS_SETTINGS, one per line, as
# "name|autopilot options".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
seeds=${2:-16}
frames=${3:-20000}
autopilot="$build/autopilot"
[ -x "$autopilot" ] || { echo "no autopilot in $build" >&2; exit 1; }

settings="none|
250 ms / 15 px / 150 ms|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150
250 ms / 15 px / 150 ms, anticipating|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150 --anticipate
250 ms / 15 px / 150 ms, every ASSIST on|--reaction-ms 250 --aim-noise 15 --min-interval-ms 150 --assist all"
if [ -n "${ZB_LIMITS_SETTINGS:-}" ]; then settings="$settings
$ZB_LIMITS_SETTINGS"; fi

# median | least | most of the numbers on the standard input, in the format
stats() {
  sort -g | awk -v f="$1" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf f " | " f " | " f, m, v[1], v[NR] }'
}

echo "| Difficulty | Limits (reaction / aim noise / least time between decisions) | Best height, ft: median | least | most | Survived, s: median | least | most |"
echo "|---|---|---|---|---|---|---|---|"
for difficulty in 1 2; do
  name=$([ "$difficulty" = 1 ] && echo EASY || echo MEDIUM)
  while IFS='|' read -r label options; do
    heights=()
    times=()
    for seed in $(seq 1 "$seeds"); do
      # shellcheck disable=SC2086
      out=$("$autopilot" --difficulty "$difficulty" --seed "$seed" --frames "$frames" $options 2>/dev/null)
      heights+=("$(sed -n 's/^best_height=\([0-9-]*\).*/\1/p' <<<"$out")")
      played=$(sed -n 's/.* frames=\([0-9]*\).*/\1/p' <<<"$out")
      survived=$(sed -n 's/^survived_s=//p' <<<"$out")
      # Without limits the autopilot prints frames only: 60 a second.
      times+=("${survived:-$(awk -v f="$played" 'BEGIN { printf "%.2f", f / 60 }')}")
    done
    echo "| $name | $label | $(printf '%s\n' "${heights[@]}" | stats %g) | $(printf '%s\n' "${times[@]}" | stats %.1f) |"
  done <<<"$settings"
done
