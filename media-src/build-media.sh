#!/bin/sh
# Regenerates everything in media/ from the sources in this folder:
#   images/*.svg   -> media/*.png            (rsvg-convert)
#   sounds/synth.py -> media/*.wav, *.ogg    (python3, oggenc)
#   man.py          -> media/man.txt         (python3)
#   the font        -> media/zekton__.ttf    (copied from Debian's fonts-play)
# The generated files are kept in the repository, so this is only needed after
# changing a source. Debian packages it needs:
#   librsvg2-bin vorbis-tools python3 fonts-play imagemagick sox
# (imagemagick and sox are only used by check-media.sh).
# Usage: media-src/build-media.sh [images|font|sounds|body]...   (default: all)
set -eu

src=$(cd "$(dirname "$0")" && pwd)
media=$(cd "$src/.." && pwd)/media
mkdir -p "$media"

need() {
    command -v "$1" >/dev/null 2>&1 || { echo "build-media: '$1' not found (apt-get install $2)" >&2; exit 1; }
}

build_images() {
    need rsvg-convert librsvg2-bin
    # The key letters and the logo title are set in the game's own font.
    fc-list | grep -q 'Play:style=Bold' || { echo "build-media: font Play Bold missing (apt-get install fonts-play)" >&2; exit 1; }
    for svg in "$src"/images/*.svg; do
        name=$(basename "$svg" .svg)
        rsvg-convert --format=png "$svg" -o "$media/$name.png"
        echo "  image  media/$name.png"
    done
}

build_font() {
    font=/usr/share/fonts/truetype/play/Play-Bold.ttf
    [ -f "$font" ] || { echo "build-media: $font missing (apt-get install fonts-play)" >&2; exit 1; }
    cp "$font" "$media/zekton__.ttf"
    {
        echo "media/zekton__.ttf is the font Play Bold (Play-Bold.ttf) by Jonas Hecksher,"
        echo "Playtypes, e-types AS, taken unchanged from Debian's package fonts-play"
        echo "($(dpkg-query -W -f='${Version}' fonts-play 2>/dev/null || echo 'version unknown')) and renamed to the file name the game loads."
        echo "It is licensed under the SIL Open Font License 1.1; the package's copyright"
        echo "file follows."
        echo
        cat /usr/share/doc/fonts-play/copyright
    } > "$media/zekton__.LICENSE.txt"
    echo "  font   media/zekton__.ttf"
}

build_sounds() {
    need python3 python3
    need oggenc vorbis-tools
    tmp=$(mktemp -d)
    python3 "$src/sounds/synth.py" "$tmp"
    for name in shot ban hit block; do
        cp "$tmp/$name.wav" "$media/$name.wav"
        echo "  sound  media/$name.wav"
    done
    for name in monkey music; do
        # A fixed stream serial keeps the output the same from one build to the next.
        oggenc --quiet --serial 1 -q 5 -o "$media/$name.ogg" "$tmp/$name.wav"
        echo "  sound  media/$name.ogg"
    done
    rm -rf "$tmp"
}

build_body() {
    need python3 python3
    python3 "$src/man.py" "$media/man.txt" | sed 's/^/  body   /'
}

[ $# -gt 0 ] || set -- images font sounds body
for part in "$@"; do
    case "$part" in
        images) build_images ;;
        font) build_font ;;
        sounds) build_sounds ;;
        body) build_body ;;
        *) echo "build-media: unknown part '$part'" >&2; exit 2 ;;
    esac
done
