#!/usr/bin/env bash
# Started where there is no display at all (no X server, no Wayland, as over
# SSH), the game says so on stderr and ends with a non-zero status at once,
# asking nothing and writing nothing.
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
echo "PASS: no display"
