#!/usr/bin/env bash
# Bytes per frame of replay files: the autopilot plays seeds 1..5 on each
# scored difficulty (up to 20,000 frames) and keeps each game as a replay;
# prints the frames, the bytes and the bytes per frame of each difficulty.
#   bench/replay_size.sh [BUILD_DIR]     (default build/, needs autopilot)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-10s %8s %8s %14s\n' difficulty frames bytes bytes/frame
for d in 1 2 3; do
  frames=0
  bytes=0
  for s in 1 2 3 4 5; do
    out=$("$build/autopilot" --difficulty "$d" --seed "$s" --frames 20000 --replay "$work/r.zbr" 2>/dev/null)
    frames=$((frames + $(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$out")))
    bytes=$((bytes + $(stat -c %s "$work/r.zbr")))
  done
  name=$(sed -n "${d}p" <<<$'EASY\nMEDIUM\nHARD')
  printf '%-10s %8d %8d %14s\n' "$name" "$frames" "$bytes" "$(awk -v b="$bytes" -v f="$frames" 'BEGIN { printf "%.2f", b / f }')"
done
