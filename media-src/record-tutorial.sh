#!/bin/sh
# Records media/moviefile.zbm, the tutorial movie that ships with the game,
# through the game's own recording path: the autopilot plays an EASY game as
# if T were held, with its tutorial lessons (the rope let out with S and
# pulled in with W, a swing with A and D, a shot that misses and comes back,
# then a climb of more than 60 feet with at least two bananas eaten), and
# ends it with Esc. The game is played in a temporary folder holding a copy
# of media/, and the movie is copied into media/ only when the recording
# shows all of that in 600 to 3000 frames.
#
# usage: media-src/record-tutorial.sh [BUILD_FOLDER [SEED]]
#   BUILD_FOLDER  holds the autopilot program (default: build)
#   SEED          the level's seed (default 24); the same seed records the
#                 same movie, byte for byte
set -eu

here=$(cd "$(dirname "$0")" && pwd)
project=$(dirname "$here")
build=${1:-$project/build}
seed=${2:-24}
build_abs=$(cd "$build" 2>/dev/null && pwd) || build_abs=$build
autopilot=$build_abs/autopilot

if [ ! -x "$autopilot" ]; then
  echo "record-tutorial: $autopilot is missing; build it with: cmake --build $build --target autopilot" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$project/media" "$work/media"
rm -f "$work/media/moviefile.zbm"

if ! (cd "$work" && "$autopilot" --difficulty 1 --seed "$seed" --frames 3000 --record --tutorial) \
  >"$work/result.txt" 2>"$work/lessons.txt"; then
  cat "$work/lessons.txt" >&2
  echo "record-tutorial: the autopilot failed" >&2
  exit 1
fi

value() {  # value NAME FILE: the number after NAME= in the file
  sed -n "s/.*[ :]$1=\(-\{0,1\}[0-9]*\).*/\1/p; s/^$1=\(-\{0,1\}[0-9]*\).*/\1/p" "$2" | head -n 1
}
best=$(value best_height "$work/result.txt")
frames=$(value frames "$work/result.txt")
drowned=$(value drowned "$work/result.txt")
start=$(value start_height "$work/lessons.txt")
bananas=$(value bananas "$work/lessons.txt")
shown=$(sed -n 's/.*shown: //p' "$work/lessons.txt")
missed=$(echo "$shown" | sed -n 's/.*misses=\([0-9]*\).*/\1/p')
w=$(echo "$shown" | sed -n 's/.*W=\([0-9]*\).*/\1/p')
s=$(echo "$shown" | sed -n 's/.*S=\([0-9]*\).*/\1/p')
a=$(echo "$shown" | sed -n 's/.*A=\([0-9]*\).*/\1/p')
d=$(echo "$shown" | sed -n 's/.*D=\([0-9]*\).*/\1/p')
climbed=$((best - start))

echo "seed $seed: $frames frames, climbed $climbed ft (to $best ft), $bananas bananas eaten," \
  "$missed shot missed on purpose, W $w, S $s, A $a, D $d frames"

fail() {
  echo "record-tutorial: $1; the movie is not kept (try another seed)" >&2
  exit 1
}
[ "$drowned" = 0 ] || fail "the monkey drowned"
[ "$frames" -ge 600 ] && [ "$frames" -le 3000 ] || fail "$frames frames is not 600 to 3000"
[ "$climbed" -ge 60 ] || fail "only $climbed feet climbed"
[ "$bananas" -ge 2 ] || fail "only $bananas bananas eaten"
[ "$missed" -ge 1 ] || fail "no shot missed and came back"
[ "$w" -gt 0 ] && [ "$s" -gt 0 ] && [ "$a" -gt 0 ] && [ "$d" -gt 0 ] || fail "a control was not shown"
[ -s "$work/media/moviefile.zbm" ] || fail "no movie was written"

cp "$work/media/moviefile.zbm" "$project/media/moviefile.zbm"
echo "media/moviefile.zbm: $(wc -c <"$project/media/moviefile.zbm") bytes"
