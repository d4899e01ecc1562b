#!/usr/bin/env bash
# Started where there is no display at all (no X server, no Wayland, as over
# SSH), the game says so on stderr and ends with a non-zero status at once,
# asking nothing and writing nothing. --version, --help and an unknown option
# answer there too, writing nothing either.
#   no_display.e2e.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
zb_begin "$1"
mkdir -p "$work/game" "$work/runtime" "$work/xdg" "$work/home"
zb_install_copy "$build" "$work/game"
(cd "$work/game" && ls -A | sort) >"$work/before"

# Each way of being without a display: nothing set, and SDL's stand-in drivers
# asked for by name.
for driver in "" offscreen dummy; do
  echo "== no display${driver:+, SDL_VIDEODRIVER=$driver}"
  status=0
  (cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    XDG_DATA_HOME="$work/xdg" HOME="$work/home" ${driver:+SDL_VIDEODRIVER=$driver} SDL_AUDIODRIVER=dummy \
    timeout 20 ./zimbozar) >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -ne 0 ] || zb_fail "the game ended with status 0"
  [ "$status" -ne 124 ] || zb_fail "the game ran on until killed"
  grep -q "no display is available" "$work/err" || zb_fail "no message on stderr: $(cat "$work/err")"
  (cd "$work/game" && ls -A | sort) | diff "$work/before" - || zb_fail "files were written beside the program"
  [ -z "$(find "$work/xdg" "$work/home" -mindepth 1)" ] || zb_fail "files were written into the per-user folders"
done
# run_without_display ARGS...: the program with the arguments and no display;
# sets status, $work/out and $work/err, and fails when anything was written.
run_without_display() {
  status=0
  (cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    XDG_DATA_HOME="$work/xdg" HOME="$work/home" SDL_AUDIODRIVER=dummy timeout 20 ./zimbozar "$@") \
    >"$work/out" 2>"$work/err" || status=$?
  (cd "$work/game" && ls -A | sort) | diff "$work/before" - || zb_fail "$*: files were written beside the program"
  [ -z "$(find "$work/xdg" "$work/home" -mindepth 1)" ] || zb_fail "$*: files were written into the per-user folders"
}
# The newest release: the first heading with a version (not "Unreleased").
version=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' "$here/../../CHANGELOG.md" | head -n 1)
echo "== --version"
run_without_display --version
[ "$status" -eq 0 ] || zb_fail "--version: status $status"
[ "$(cat "$work/out")" = "zimbozar $version" ] || zb_fail "--version printed: $(cat "$work/out")"
echo "== --help"
run_without_display --help
[ "$status" -eq 0 ] || zb_fail "--help: status $status"
for part in "Usage: zimbozar" --version ZIMBOZAR_DATA_DIR "$work/xdg/zimbozar"; do
  grep -qF -- "$part" "$work/out" || zb_fail "--help does not tell $part"
done
echo "== an unknown option"
run_without_display --fullscreen
[ "$status" -eq 2 ] || zb_fail "--fullscreen: status $status, not 2"
grep -q "unknown option '--fullscreen'" "$work/err" || zb_fail "no word of the unknown option: $(cat "$work/err")"
[ ! -s "$work/out" ] || zb_fail "an unknown option printed on stdout"
echo "PASS: no display"
