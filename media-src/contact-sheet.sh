#!/bin/sh
# Makes a contact sheet of every picture in media/ for a look by eye: each picture
# on a dark and on a light ground, the tinted ones also in the colours the game
# multiplies them by (monkey brown, grab-ball orange, rope grey, a spark colour,
# tutorial red), and the monkey drawn as the game draws it.
# Usage: media-src/contact-sheet.sh OUT.png      (needs imagemagick, librsvg2-bin, python3)
set -eu
src=$(cd "$(dirname "$0")" && pwd)
media=$(cd "$src/.." && pwd)/media
out=${1:?usage: contact-sheet.sh OUT.png}
im=convert; [ -x /usr/bin/convert ] && im=/usr/bin/convert
mont=montage; [ -x /usr/bin/montage ] && mont=/usr/bin/montage
tmp=$(mktemp -d)

tint() { # file r g b out: multiply the colour channels, as the game's drawing colour does
    "$im" "$1" -color-matrix "$(awk -v r="$2" -v g="$3" -v b="$4" 'BEGIN { printf "%f 0 0 0 %f 0 0 0 %f", r/255, g/255, b/255 }')" "$5"
}

tint "$media/ball.png" 172 70 7 "$tmp/ball-monkey.png"
tint "$media/ball.png" 160 160 160 "$tmp/ball-rope.png"
tint "$media/ball.png" 255 216 167 "$tmp/ball-belly.png"
tint "$media/mainball+0.png" 201 108 0 "$tmp/mainball-orange.png"
tint "$media/rect.png" 172 70 7 "$tmp/rect-monkey.png"
tint "$media/pancia.png" 172 70 7 "$tmp/pancia-monkey.png"
tint "$media/star.png" 90 200 255 "$tmp/star-blue.png"
tint "$media/star.png" 255 140 30 "$tmp/star-orange.png"
tint "$media/mouse.png" 255 0 0 "$tmp/mouse-red.png"

set -- ball.png mainball+0.png rect.png pancia.png star.png face.png banana.png logo.png mouse.png \
       click.png w.png a.png s.png d.png key.png
files=""
for f in "$@"; do files="$files $media/$f"; done
tinted="$tmp/ball-monkey.png $tmp/ball-rope.png $tmp/ball-belly.png $tmp/mainball-orange.png $tmp/rect-monkey.png \
        $tmp/pancia-monkey.png $tmp/star-blue.png $tmp/star-orange.png $tmp/mouse-red.png"
# shellcheck disable=SC2086
"$mont" $files $tinted -background '#1c222b' -geometry 140x140+6+6 -tile 8x "$tmp/dark.png"
# shellcheck disable=SC2086
"$mont" $files $tinted -background '#dfeadb' -geometry 140x140+6+6 -tile 8x "$tmp/light.png"
python3 "$src/preview_man.py" "$tmp/monkey.png" --scale 2
"$im" "$tmp/dark.png" "$tmp/light.png" "$tmp/monkey.png" -background '#000000' -gravity center -append "$out"
rm -rf "$tmp"
echo "$out"
