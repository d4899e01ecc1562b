#!/usr/bin/env bash
# Instructions per play frame, counted by callgrind: the autopilot plays the
# same game of EASY twice, for N1 and for N2 frames, counting only inside
# the game's play (tworld::play) and leaving out the autopilot's thinking;
# the difference divided by the extra frames is the cost of one frame, with
# the set-up of the game cancelled out.
#   bench/callgrind_frame.sh [BUILD_DIR] [N1] [N2]   (default build-bench, 500, 1500)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
n1=${2:-500}
n2=${3:-1500}
command -v valgrind >/dev/null || { echo "SKIPPED: valgrind is not installed"; exit 0; }
[ -x "$build/autopilot" ] || { echo "no $build/autopilot: build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count N: "instructions frames" of one run.
count() {
  local out frames ir
  out=$(cd "$build" && valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1" \
    --toggle-collect='tworld::play(bool)' --toggle-collect='tautopilot_brain::after_frame()' \
    ./autopilot --difficulty 1 --seed 1 --frames "$1" 2>"$work/err.$1")
  frames=$(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$out")
  ir=$(sed -n -e 's/^summary: *\([0-9]*\).*/\1/p' -e 's/^totals: *\([0-9]*\).*/\1/p' "$work/cg.$1" | head -n 1)
  [ -n "$ir" ] && [ -n "$frames" ] || { cat "$work/err.$1" >&2; exit 1; }
  echo "$ir $frames"
}
read -r ir1 f1 < <(count "$n1")
read -r ir2 f2 < <(count "$n2")
[ "$f2" -gt "$f1" ] || { echo "the game ended before $n1 frames ($f1, $f2)" >&2; exit 1; }
awk -v a="$ir1" -v b="$ir2" -v fa="$f1" -v fb="$f2" \
  'BEGIN { printf "callgrind_instructions_per_play_frame=%.0f (frames %d..%d)\n", (b - a) / (fb - fa), fa, fb }'
