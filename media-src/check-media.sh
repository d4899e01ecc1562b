#!/bin/sh
# Checks that every file the game loads from media/ is there and decodes, and
# prints what each one is: picture sizes, sound lengths and levels, the font's
# name, the monkey's counts. Exits non-zero when anything is missing or broken.
# Needs: imagemagick (identify), sox with Ogg Vorbis support (libsox-fmt-all or
# libsox-fmt-ogg), fontconfig (fc-scan), python3.
# Usage: media-src/check-media.sh
set -u

src=$(cd "$(dirname "$0")" && pwd)
media=$(cd "$src/.." && pwd)/media
fail=0

bad() {
    echo "FAIL  $*"
    fail=1
}

# name, expected width x height
images="pancia:60x120 mainball+0:300x300 ball:300x300 rect:280x280 logo:205x275 banana:100x100
star:300x300 click:64x64 mouse:150x240 w:64x64 a:64x64 s:64x64 d:64x64 key:64x64 face:137x137"

echo "Images"
for entry in $images; do
    name=${entry%%:*}
    want=${entry#*:}
    file="$media/$name.png"
    if [ ! -f "$file" ]; then bad "$name.png missing"; continue; fi
    info=$(identify -format '%m %wx%h %[channels]' "$file" 2>/dev/null) || { bad "$name.png does not decode"; continue; }
    set -- $info
    if [ "$1" != PNG ]; then bad "$name.png is $1, not PNG"; continue; fi
    if [ "$2" != "$want" ]; then bad "$name.png is $2, expected $want"; continue; fi
    case "$3" in
        *a*) ;;
        *) bad "$name.png has no alpha channel ($3)"; continue ;;
    esac
    printf '  ok    %-16s %-8s %s, %s bytes\n' "$name.png" "$2" "$3" "$(wc -c < "$file")"
done

echo "Font"
font="$media/zekton__.ttf"
if [ ! -f "$font" ]; then
    bad "zekton__.ttf missing"
else
    desc=$(fc-scan --format '%{family} %{style} (%{fontformat})' "$font" 2>/dev/null)
    case "$desc" in
        *TrueType*) printf '  ok    %-16s %s, %s bytes\n' zekton__.ttf "$desc" "$(wc -c < "$font")" ;;
        *) bad "zekton__.ttf is not a TrueType font (${desc:-unreadable})" ;;
    esac
    [ -s "$media/zekton__.LICENSE.txt" ] || bad "zekton__.LICENSE.txt missing"
fi

echo "Sounds                       length   peak dBFS  RMS dBFS"
for name in shot.wav ban.wav hit.wav block.wav monkey.ogg music.ogg; do
    file="$media/$name"
    if [ ! -f "$file" ]; then bad "$name missing"; continue; fi
    rate=$(sox --i -r "$file" 2>/dev/null) || { bad "$name does not decode"; continue; }
    length=$(sox --i -D "$file" 2>/dev/null)
    stats=$(sox "$file" -n stats 2>&1) || { bad "$name does not decode"; continue; }
    pk=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
    rms=$(echo "$stats" | awk '/^RMS lev dB/ {print $4}')
    [ "$rate" = 44100 ] || bad "$name has rate $rate, expected 44100"
    # No sound may reach full scale: the loudest sample stays at or under -1 dBFS.
    if awk -v p="$pk" 'BEGIN { exit !(p > -0.95) }'; then bad "$name peaks at $pk dBFS"; fi
    printf '  ok    %-16s %7.2f s %9s %9s\n' "$name" "$length" "$pk" "$rms"
done
music_length=$(sox --i -D "$media/music.ogg" 2>/dev/null || echo 0)
awk -v l="$music_length" 'BEGIN { exit !(l >= 30) }' || bad "music.ogg is shorter than 30 s"

echo "Body"
python3 -B - "$media/man.txt" "$src" <<'EOF' || fail=1
import sys
sys.path.insert(0, sys.argv[2])
import man
balls, links, tensions = man.load(sys.argv[1])
problems = []
if len(balls) < 17:
    problems.append("fewer than 17 balls")
else:
    if balls[0]["name"] != "face":
        problems.append("ball 0 is not named face")
    for i, b in enumerate(balls):
        if b["id"] != i + 2:
            problems.append("ball %d has id %d" % (i, b["id"]))
        if b["mass"] <= 0:
            problems.append("ball %d has mass %g" % (i, b["mass"]))
names = [l["kind"] for l in links]
if len(links) < 8:
    problems.append("fewer than 8 links")
if names.count("tummy1") != 1 or names.count("tummy2") != 1:
    problems.append("needs one tummy1 and one tummy2 link")
for i, l in enumerate(links):
    if l["a"] is None or l["b"] is None:
        problems.append("link %d names a ball not defined above it" % i)
for i, t in enumerate(tensions):
    if None in (t["a"], t["b"], t["c"]):
        problems.append("tension %d names a ball not defined above it" % i)
    if t["stiffness"] <= 1.0:
        problems.append("tension %d has no effect (stiffness %g)" % (i, t["stiffness"]))
height = max(b["y"] + b["radius"] for b in balls) - min(b["y"] - b["radius"] for b in balls)
print("  %s  man.txt          %d balls, %d links, %d tensions; face 0, chest 1, hands 15 and 16, "
      "link 7 %s; %.0f units tall"
      % ("ok  " if not problems else "FAIL", len(balls), len(links), len(tensions),
         links[7]["kind"] if len(links) > 7 else "-", height))
for p in problems:
    print("FAIL  man.txt: " + p)
sys.exit(1 if problems else 0)
EOF

if [ "$fail" -ne 0 ]; then
    echo "media check FAILED"
    exit 1
fi
echo "media check passed"
