#!/usr/bin/env bash
# The packages cpack makes from the install rules: a .deb with the game's
# files under /usr and its runtime dependencies, and a .tar.gz holding the
# same relocatable tree.
#   packages.e2e.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source "$here/lib.sh"
zb_begin "$1"
id=org.example.Zimbozar
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$source_dir/desktop/$id.metainfo.xml" | head -n 1)
[ -n "$version" ] || zb_fail "no release version in the metainfo"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; zb_fail "cpack failed"; }
deb=$(ls "$work/pkg"/*.deb)
tgz=$(ls "$work/pkg"/*.tar.gz)
[ "$(basename "$deb")" = "zimbozar_${version}_$(dpkg --print-architecture).deb" ] || zb_fail "the .deb is named $(basename "$deb")"

# The files every package must hold, under its root.
wanted=(
  bin/zimbozar
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 24 32 48 64 128 256 512; do wanted+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "$source_dir"/media/*; do wanted+=("share/zimbozar/media/$(basename "$f")"); done

echo "== the .deb's files"
dpkg-deb --contents "$deb" >"$work/deb_listing"
awk '{print $6}' "$work/deb_listing" | sed 's|^\./||' >"$work/deb_files"
for f in "${wanted[@]}"; do grep -qx "usr/$f" "$work/deb_files" || zb_fail "the .deb lacks /usr/$f"; done
grep -q '^-rwxr-xr-x .* \./usr/bin/zimbozar$' "$work/deb_listing" || zb_fail "the .deb's program is not executable"

echo "== the .deb's fields"
dpkg-deb --field "$deb" Package Version Section Depends Recommends | tee "$work/fields"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zimbozar ] || zb_fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || zb_fail "version $(field Version), not $version"
[ "$(field Section)" = games ] || zb_fail "section $(field Section)"
depends=$(field Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
for p in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libfreetype6 libgl1 libstdc++6 libc6 \
  libgl1-mesa-dri xfonts-base; do
  grep -qx "$p" <<<"$depends" || zb_fail "the .deb does not depend on $p"
done
grep -qw zenity <<<"$(field Recommends)" || zb_fail "the .deb does not recommend zenity"

echo "== the .tar.gz"
tar -tzf "$tgz" >"$work/tgz_listing"
sed 's|^[^/]*/||' "$work/tgz_listing" >"$work/tgz_files"
top=$(cut -d/ -f1 "$work/tgz_listing" | sort -u)
[ "$top" = "zimbozar-$version-Linux" ] || zb_fail "the archive's folder is $top"
for f in "${wanted[@]}"; do grep -qx "$f" "$work/tgz_files" || zb_fail "the .tar.gz lacks $f"; done

echo "PASS: packages"
