# Helpers for driving the real game under Xvfb: the common start of a script,
# finding the game's windows, sending keys, looking at the screen. Sourced by
# the end-to-end scripts, which begin:
#   set -euo pipefail
#   here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
#   source "$here/lib.sh"
#   zb_begin "$1"

# zb_begin BUILD_DIR: sets build (the build folder, absolute), work (a fresh
# temporary folder) and game_pid (empty until a script starts the game), and
# on exit ends a game still running, with the message box it may have open
# (a box runs in a child of the game), and removes work.
zb_begin() {
  build=$(cd "$1" && pwd)
  work=$(mktemp -d)
  game_pid=""
  trap zb_cleanup EXIT
}

# A script may define zb_before_cleanup for steps of its own (releasing a
# held key). ZB_E2E_KEEP=folder keeps the screenshots for a look.
zb_cleanup() {
  if declare -F zb_before_cleanup >/dev/null; then zb_before_cleanup || true; fi
  if [ -n "${game_pid:-}" ] && kill -0 "$game_pid" 2>/dev/null; then
    pkill -9 -P "$game_pid" 2>/dev/null || true
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [ -n "${ZB_E2E_KEEP:-}" ]; then cp "$work"/*.png "$ZB_E2E_KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}

# Visible top-level windows titled Zimbozar, newest last.
zb_windows() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/"Zimbozar"/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

zb_is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; }

# The visible message box, or the visible game window.
zb_dialog() {
  local id
  for id in $(zb_windows); do zb_is_dialog "$id" && { echo "$id"; return 0; }; done
  return 0
}
zb_main_window() {
  local id
  for id in $(zb_windows); do zb_is_dialog "$id" || { echo "$id"; return 0; }; done
  return 0
}

# zb_wait SECONDS command...: retries the command every 0.1 s until it prints
# something; prints that, or fails after the time.
zb_wait() {
  local limit=$1 out i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    out=$("$@")
    if [ -n "$out" ]; then
      echo "$out"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# zb_key WINDOW KEY: focus the window and send it the key. The game may act
# on the key press and close the window before the release is sent, so a
# failure to send is not an error here: the callers check what the key did.
zb_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key --window "$1" "$2" 2>/dev/null || true
}

# zb_answer DIALOG KEY: answers a message box with a key, again if the box
# is still there a moment later (a key sent while the box is still being
# set up can be lost).
zb_answer() {
  local i
  for ((i = 0; i < 10; i++)); do
    zb_key "$1" "$2"
    sleep 0.5
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
  done
  return 1
}

# zb_mean IMAGE GEOMETRY: mean brightness 0..1 of a region (WxH+X+Y).
zb_mean() {
  convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# zb_brighter VALUE THRESHOLD: true when VALUE > THRESHOLD.
zb_brighter() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }

# zb_process_gone PID: prints "gone" once the process has ended.
zb_process_gone() { kill -0 "$1" 2>/dev/null || echo gone; }

zb_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A copy of the program and its media in a fresh folder, as a player has it.
zb_install_copy() {
  local build=$1 dest=$2
  cp "$build/zimbozar" "$dest/"
  cp -r "$build/media" "$dest/media"
}
