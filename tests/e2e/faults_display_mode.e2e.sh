#!/usr/bin/env bash
# A display mode that cannot be opened: a small preloaded library makes every
# full-screen window fail to open, as on a system that refuses the mode. The
# game asked for full screen, at start-up or from the options screen, falls
# back to a window of the canvas size and runs on.
#   faults_display_mode.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
source "$here/faults_lib.sh"
zb_begin "$1"

export SDL_AUDIODRIVER=dummy

cat >"$work/no_fullscreen.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
/* SDL_CreateWindow refusing full-screen windows (SDL_WINDOW_FULLSCREEN is
   bit 0 of the flags, also set by SDL_WINDOW_FULLSCREEN_DESKTOP). */
void *SDL_CreateWindow(const char *title, int x, int y, int w, int h, uint32_t flags) {
  if (flags & 0x1u) {
    int (*set_error)(const char *, ...) = (int (*)(const char *, ...))dlsym(RTLD_NEXT, "SDL_SetError");
    if (set_error) set_error("this display mode cannot be opened");
    return 0;
  }
  void *(*real)(const char *, int, int, int, int, uint32_t) =
      (void *(*)(const char *, int, int, int, int, uint32_t))dlsym(RTLD_NEXT, "SDL_CreateWindow");
  return real ? real(title, x, y, w, h, flags) : 0;
}
C
cc -shared -fPIC -o "$work/no_fullscreen.so" "$work/no_fullscreen.c" -ldl

size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

echo "== full screen from prefs.txt"
mkdir "$work/a"
zb_install_copy "$build" "$work/a"
printf '3\r\n1\r\n6\r\n6\r\n' >"$work/a/prefs.txt"
fault_start "$work/a" LD_PRELOAD="$work/no_fullscreen.so"
win=$(zb_wait 40 zb_main_window) || { cat "$work/a/out.log" >&2; zb_fail "no game window"; }
[ "$(size_of "$win")" = 1024x768 ] || zb_fail "the window is $(size_of "$win"), not 1024x768"
zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed in the window"
grep -q "full screen not available" "$work/a/out.log" || zb_fail "the full-screen window was not refused"
fault_play_easy "$win" 3
fault_quit "$win"

echo "== full screen chosen on the options screen"
mkdir "$work/b"
zb_install_copy "$build" "$work/b"
printf '2\r\n0\r\n6\r\n6\r\n' >"$work/b/prefs.txt"
fault_start "$work/b" LD_PRELOAD="$work/no_fullscreen.so"
# A loaded machine can take a while to show the second game's window; its
# output says why when it never does.
win=$(zb_wait 40 zb_main_window) || { cat "$work/b/out.log" >&2; zb_fail "no game window"; }
[ "$(size_of "$win")" = 800x600 ] || zb_fail "the window is $(size_of "$win"), not 800x600"
sleep 4
for key in Down Down Down Return; do
  zb_key "$win" "$key"
  sleep 0.5
done
zb_key "$win" Right  # FULL SCREEN= 1
sleep 0.5
zb_key "$win" Return
# The display opens again: the new window cannot be full screen either.
sleep 2
win=$(zb_wait 40 zb_main_window) || { cat "$work/b/out.log" >&2; zb_fail "no window after leaving the options"; }
[ "$(size_of "$win")" = 800x600 ] || zb_fail "the window is $(size_of "$win"), not 800x600"
fault_alive "after the display was opened again"
cmp -s "$work/b/prefs.txt" <(printf '2\r\n1\r\n6\r\n6\r\n') || zb_fail "prefs.txt does not keep full screen 1"
[ "$(grep -c "full screen not available" "$work/b/out.log")" -ge 1 ] || zb_fail "full screen was not refused"
fault_quit "$win"

echo "PASS: display mode"
