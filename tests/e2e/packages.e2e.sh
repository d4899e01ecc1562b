#!/usr/bin/env bash
# The packages cpack makes from the install rules: a .deb with the game's
# files under /usr and its runtime dependencies, which lintian passes without
# an error or a warning, and a .tar.gz holding the same relocatable tree.
# Then two Release builds of the sources in two other folders give the same
# program and the same .deb, byte for byte.
#   packages.e2e.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source "$here/lib.sh"
zb_begin "$1"
id=org.example.zimbozar
# The newest release of CHANGELOG.md names the version.
read -r version release_date < <(sed -n 's/^## \[\([^]]*\)\] - \([0-9-]*\)$/\1 \2/p' "$source_dir/CHANGELOG.md" | head -n 1)
[ -n "$version" ] || zb_fail "no release in CHANGELOG.md"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; zb_fail "cpack failed"; }
deb=$(ls "$work/pkg"/*.deb)
tgz=$(ls "$work/pkg"/*.tar.gz)
[ "$(basename "$deb")" = "zimbozar_${version}_$(dpkg --print-architecture).deb" ] || zb_fail "the .deb is named $(basename "$deb")"

# The files every package must hold, under its root.
wanted=(
  games/zimbozar
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man6/zimbozar.6.gz
  share/doc/zimbozar/copyright
  share/doc/zimbozar/LICENSE
  share/doc/zimbozar/changelog.gz
)
for size in 16 24 32 48 64 128 256 512; do wanted+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "$source_dir"/media/*; do wanted+=("share/zimbozar/media/$(basename "$f")"); done

echo "== the .deb's files"
dpkg-deb --contents "$deb" >"$work/deb_listing"
awk '{print $6}' "$work/deb_listing" | sed 's|^\./||' >"$work/deb_files"
for f in "${wanted[@]}"; do grep -qx "usr/$f" "$work/deb_files" || zb_fail "the .deb lacks /usr/$f"; done
grep -q '^-rwxr-xr-x .* \./usr/games/zimbozar$' "$work/deb_listing" || zb_fail "the .deb's program is not executable"
dpkg-deb -x "$deb" "$work/deb_tree"
cmp -s "$source_dir/copyright" "$work/deb_tree/usr/share/doc/zimbozar/copyright" || zb_fail "the .deb's copyright file is not ours"
metainfo="$work/deb_tree/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\" date=\"$release_date\">" "$metainfo" || zb_fail "the metainfo's newest release is not $version of $release_date"
grep -q '<project_license>MIT AND CC-BY-4.0 AND OFL-1.1</project_license>' "$metainfo" || zb_fail "no project_license"
appstreamcli validate --pedantic --no-net "$metainfo" || zb_fail "appstreamcli validate --pedantic"
zcat "$work/deb_tree/usr/share/doc/zimbozar/changelog.gz" | head -n 1 | grep -qx "zimbozar ($version) unstable; urgency=medium" ||
  zb_fail "the changelog does not begin with $version"
man_page="$work/deb_tree/usr/share/man/man6/zimbozar.6.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" 2>"$work/man.err" >"$work/man.txt" || zb_fail "man cannot show the manual page"
for section in NAME SYNOPSIS OPTIONS CONTROLS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" "$work/man.txt" || zb_fail "the manual page has no $section"
done
grep -q ZIMBOZAR_DATA_DIR "$work/man.txt" || zb_fail "the manual page does not name ZIMBOZAR_DATA_DIR"

echo "== lintian"
# No error and no warning; informational tags may stay.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; zb_fail "lintian reports errors or warnings (or did not run)"; }
cat "$work/lintian.txt"
! grep -E '^[EW]: ' "$work/lintian.txt" || zb_fail "lintian reports errors or warnings"

echo "== the .deb's fields"
dpkg-deb --field "$deb" Package Version Section Depends Recommends | tee "$work/fields"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zimbozar ] || zb_fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || zb_fail "version $(field Version), not $version"
[ "$(field Section)" = games ] || zb_fail "section $(field Section)"
depends=$(field Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
for p in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libfreetype6 libgl1 libstdc++6 libc6 \
  libgl1-mesa-dri; do
  grep -qx "$p" <<<"$depends" || zb_fail "the .deb does not depend on $p"
done
# The question boxes' needs are recommended: a font package must not be a
# dependency.
! grep -qx xfonts-base <<<"$depends" || zb_fail "the .deb depends on xfonts-base"
for p in xfonts-base zenity; do
  grep -qw "$p" <<<"$(field Recommends)" || zb_fail "the .deb does not recommend $p"
done

echo "== the .tar.gz"
tar -tzf "$tgz" >"$work/tgz_listing"
sed 's|^[^/]*/||' "$work/tgz_listing" >"$work/tgz_files"
top=$(cut -d/ -f1 "$work/tgz_listing" | sort -u)
[ "$top" = "zimbozar-$version-Linux" ] || zb_fail "the archive's folder is $top"
for f in "${wanted[@]}"; do grep -qx "$f" "$work/tgz_files" || zb_fail "the .tar.gz lacks $f"; done

echo "== two Release builds in two folders"
# The sources copied twice, under paths of different lengths, each built in a
# folder of its own with only what the .deb needs; no compiler cache, so each
# build really compiles. SOURCE_DATE_EPOCH is the last commit's, as a
# packager's build sets it.
if epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
  export SOURCE_DATE_EPOCH=$epoch
fi
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER
# Half the machine (two cores at least): a window test may run beside it.
jobs=$(($(nproc) / 2))
[ "$jobs" -ge 2 ] || jobs=2
for side in "a/src" "other-place/zimbozar-sources"; do
  mkdir -p "$work/$side"
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/$side" -xf -
  start=$SECONDS
  cmake -S "$work/$side" -B "$work/$side/out" -DCMAKE_BUILD_TYPE=Release -DZB_TESTS=OFF -DZB_BENCH=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; zb_fail "configuring $side failed"; }
  cmake --build "$work/$side/out" -j "$jobs" --target zimbozar >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; zb_fail "building $side failed"; }
  cpack --config "$work/$side/out/CPackConfig.cmake" -G DEB -B "$work/$side/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; zb_fail "cpack in $side failed"; }
  echo "$side: built and packed in $((SECONDS - start)) s"
  ! grep -q "$work" "$work/$side/out/zimbozar" || zb_fail "the program built in $side holds its build path"
done
cmp "$work/a/src/out/zimbozar" "$work/other-place/zimbozar-sources/out/zimbozar" ||
  zb_fail "the two builds' programs differ"
cmp "$work"/a/src/pkg/*.deb "$work"/other-place/zimbozar-sources/pkg/*.deb || zb_fail "the two builds' .deb files differ"

echo "PASS: packages"
