#!/usr/bin/env bash
# Bytes the board sends for the game's page at /play/: a real zimbozar-board
# on a free port of 127.0.0.1 serving the web build's page, each file asked
# once without gzip, then with gzip twice (the first compresses it and keeps
# it, the second is the kept copy); prints each file's bytes both ways, the
# ratio and the time of the two gzip answers.
#   bench/page_bytes.sh [BUILD_DIR] [PAGE_DIR]   (default build/ and build-web/page)
set -euo pipefail
build=${1:-build}
page=${2:-build-web/page}
[ -f "$page/index.html" ] || { echo "no page in $page (scripts/web builds it)" >&2; exit 1; }
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
: >"$work/out"
"$build/zimbozar-board" --listen 127.0.0.1:0 --data "$work/data" --workers 1 --page "$page" >"$work/out" 2>"$work/log" &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the board did not start" >&2; exit 1; }
printf '%-32s %10s %10s %7s %11s %11s\n' file identity gzip ratio 'first ms' 'kept ms'
total_raw=0
total_gz=0
for f in $(cd "$page" && find . -type f ! -name '*.gz' ! -name '*.zip' | sed 's|^\./||' | sort); do
  url="http://127.0.0.1:$port/play/$f"
  raw=$(curl -s -o /dev/null -w '%{size_download}' --max-time 30 -H 'Accept-Encoding: identity' "$url")
  first=$(curl -s -o /dev/null -w '%{size_download} %{time_total}' --max-time 60 -H 'Accept-Encoding: gzip' "$url")
  kept=$(curl -s -o /dev/null -w '%{time_total}' --max-time 30 -H 'Accept-Encoding: gzip' "$url")
  gz=${first% *}
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  printf '%-32s %10d %10d %7s %11s %11s\n' "$f" "$raw" "$gz" "$(awk -v a="$gz" -v b="$raw" 'BEGIN { printf "%.3f", a / b }')" \
    "$(awk -v t="${first#* }" 'BEGIN { printf "%.1f", t * 1000 }')" "$(awk -v t="$kept" 'BEGIN { printf "%.1f", t * 1000 }')"
done
printf '%-32s %10d %10d %7s\n' total "$total_raw" "$total_gz" "$(awk -v a="$total_gz" -v b="$total_raw" 'BEGIN { printf "%.3f", a / b }')"
