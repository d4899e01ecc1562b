#!/bin/sh
# Regenerates the game's icons from media-src/icon/zimbozar.svg:
#   desktop/icons/hicolor/NxN/apps/org.example.zimbozar.png   (16 to 512 pixels)
#   desktop/icons/hicolor/scalable/apps/org.example.zimbozar.svg
#   media/icon.png                                            (the window's icon, 64 pixels)
#   src/platform/web/icon-192.png, icon-512.png               (the web page's icons)
# The generated files are kept in the repository; this is only needed after
# changing the source. Debian package it needs: librsvg2-bin.
set -eu

src=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$src/.." && pwd)
id=org.example.zimbozar
svg="$src/icon/zimbozar.svg"
command -v rsvg-convert >/dev/null 2>&1 || { echo "build-icons: 'rsvg-convert' not found (apt-get install librsvg2-bin)" >&2; exit 1; }

for size in 16 24 32 48 64 128 256 512; do
    dir="$top/desktop/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert --format=png -w "$size" -h "$size" "$svg" -o "$dir/$id.png"
    echo "  icon   desktop/icons/hicolor/${size}x${size}/apps/$id.png"
done
mkdir -p "$top/desktop/icons/hicolor/scalable/apps"
cp "$svg" "$top/desktop/icons/hicolor/scalable/apps/$id.svg"
echo "  icon   desktop/icons/hicolor/scalable/apps/$id.svg"
rsvg-convert --format=png -w 64 -h 64 "$svg" -o "$top/media/icon.png"
echo "  icon   media/icon.png"
# The web page's icons (its manifest names them): 192 and 512 pixels.
for size in 192 512; do
    rsvg-convert --format=png -w "$size" -h "$size" "$svg" -o "$top/src/platform/web/icon-$size.png"
    echo "  icon   src/platform/web/icon-$size.png"
done
