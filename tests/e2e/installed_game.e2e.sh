#!/usr/bin/env bash
# The game as a player gets it from an install: cmake --install into a
# temporary DESTDIR, the installed tree and its desktop files checked, then the
# installed program started from another working folder with the install
# read-only and a fresh XDG_DATA_HOME. Its files go to $XDG_DATA_HOME/zimbozar,
# a recording goes there too, and nothing is written into the install. Last, a
# portable copy keeps its files beside the program as before.
#   installed_game.e2e.sh BUILD_DIR   (needs DISPLAY: run through xvfb_run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source "$here/lib.sh"
source "$here/faults_lib.sh"
zb_begin "$1"
# Read-only folders made by the test must be writable again to go.
zb_before_cleanup() { chmod -R u+w "$work" 2>/dev/null || true; }
export SDL_AUDIODRIVER=dummy
id=org.example.zimbozar
dest="$work/dest"
prefix="$dest/usr"

echo "== install into a temporary DESTDIR"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" || zb_fail "cmake --install failed"

echo "== the installed tree"
expected=(
  "usr/games/zimbozar"
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/doc/zimbozar/README.md"
  "usr/share/doc/zimbozar/LICENSE"
  "usr/share/doc/zimbozar/copyright"
  "usr/share/doc/zimbozar/changelog.gz"
  "usr/share/man/man6/zimbozar.6.gz"
)
for size in 16 24 32 48 64 128 256 512; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "$source_dir"/media/*; do expected+=("usr/share/zimbozar/media/$(basename "$f")"); done
(cd "$dest" && find . -type f | sed 's|^\./||' | sort) >"$work/tree"
printf '%s\n' "${expected[@]}" | sort >"$work/expected_tree"
diff "$work/expected_tree" "$work/tree" || zb_fail "the installed tree differs from the expected one (- expected, + installed)"
[ -x "$prefix/games/zimbozar" ] || zb_fail "the program is not executable"
for f in "$source_dir"/media/*; do
  cmp -s "$f" "$prefix/share/zimbozar/media/$(basename "$f")" || zb_fail "media/$(basename "$f") is not the shipped file"
done
for size in 16 24 32 48 64 128 256 512; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || zb_fail "the ${size}x${size} icon is $got"
done

echo "== desktop entry and metainfo validate"
desktop-file-validate "$prefix/share/applications/$id.desktop" || zb_fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" || zb_fail "appstreamcli validate --pedantic"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || zb_fail "the desktop entry names another icon"
grep -qx "Exec=zimbozar" "$prefix/share/applications/$id.desktop" || zb_fail "the desktop entry starts another program"

# The install read-only: a read-only bind mount of its own for the game where
# mounting is allowed (root ignores file modes), else the file modes.
readonly_run=()
if unshare -m true 2>/dev/null; then
  readonly_run=(unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"' "$dest")
elif [ "$(id -u)" -ne 0 ]; then
  chmod -R a-w "$dest"
else
  zb_fail "cannot make the install read-only here (no mount namespace)"
fi
tree_state() { (cd "$dest" && find . -printf '%p %s %T@ %m\n' | sort); }
tree_state >"$work/tree_before"
mkdir -p "$work/elsewhere" "$work/home" "$work/xdg"
user_dir="$work/xdg/zimbozar"

# file_ready FILE: prints "yes" once the file has something in it.
file_ready() {
  [ -s "$1" ] && echo yes
  return 0
}

# icon_64 WINDOW: "yes" once the window carries a 64 x 64 icon.
icon_64() {
  xprop -id "$1" -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null | grep -q '= 64, 64,' && echo yes
  return 0
}

# start_installed: the installed program from an empty working folder.
start_installed() {
  (cd "$work/elsewhere" && exec env HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
    "${readonly_run[@]}" "$prefix/games/zimbozar" >>"$work/installed.log" 2>&1) &
  game_pid=$!
}

echo "== first start of the install: the question shows, the files go to XDG_DATA_HOME"
start_installed
box=$(zb_wait 20 zb_dialog) || { cat "$work/installed.log" >&2; zb_fail "no first-run question"; }
zb_answer "$box" Return || zb_fail "the question does not take Return"
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
# The icon is set just after the window is made: wait for it.
zb_wait 10 icon_64 "$win" >/dev/null || zb_fail "the window has no 64 x 64 icon"
zb_wait 20 file_ready "$user_dir/scores.txt" >/dev/null || zb_fail "no scores.txt in $user_dir"
cmp "$user_dir/prefs.txt" <(printf '3\r\n1\r\n6\r\n6\r\n') || zb_fail "prefs.txt is not 3, 1, 6, 6"
lines=$(tr -cd '\n' <"$user_dir/scores.txt" | wc -c)
[ "$lines" -eq 60 ] || zb_fail "scores.txt has $lines lines"
fault_quit "$win"

echo "== second start: no question; a recording goes to XDG_DATA_HOME"
# A window this time, so the screen checks see a 1024 x 768 canvas.
printf '3\r\n0\r\n6\r\n6\r\n' >"$user_dir/prefs.txt"
start_installed
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
[ -z "$(zb_dialog)" ] || zb_fail "the question was asked again"
zb_wait 20 fault_shows "$win" menu >/dev/null || zb_fail "the menu never showed"
zb_key "$win" Return
sleep 1
# T held while EASY is confirmed records the game.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown --window "$win" t
zb_key "$win" Return
sleep 0.3
xdotool keyup --window "$win" t
zb_wait 10 fault_shows "$win" game >/dev/null || zb_fail "the recorded game did not start"
zb_wait 5 file_ready "$user_dir/moviefile.zbm.part" >/dev/null ||
  zb_fail "the recording is not being written into $user_dir"
# No clicks: a click lets go of the starting rope, and a monkey that drowns
# ends on the GAME OVER screen, which leaves a close request for later.
# Hanging on its rope it stays in the game well past the close request.
sleep 1
# Closing the window during the recording: the quit question, then the end.
kill -TERM "$game_pid"
if [ -n "$(zb_maker_url)" ]; then
  box=$(zb_wait 15 zb_dialog) || {
    # What the game said and which windows stood, for a failure that does not repeat.
    cat "$work/installed.log" >&2
    xwininfo -root -children >&2 2>/dev/null || true
    import -window root /tmp/fb/installed-fail.png 2>/dev/null || true
    ps -o pid,stat,wchan:20,cmd -p "$game_pid" >&2 || true
    grep -E "^Sig(Blk|Ign|Cgt)" "/proc/$game_pid/status" >&2 || true
    zb_fail "no quit question after the close request"
  }
  zb_answer "$box" Escape || zb_fail "the quit question does not take Escape"
else
  zb_quit_question 15 "after the close request"
fi
zb_wait 15 zb_process_gone "$game_pid" >/dev/null || zb_fail "the game did not end"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || zb_fail "exit status $status"
[ -s "$user_dir/moviefile.zbm" ] || zb_fail "the recording was not finished into $user_dir/moviefile.zbm"
[ ! -e "$user_dir/moviefile.zbm.part" ] || zb_fail "the recording's part file was left behind"

echo "== nothing was written into the install or the working folder"
tree_state >"$work/tree_after"
diff "$work/tree_before" "$work/tree_after" || zb_fail "the install changed"
[ -z "$(ls -A "$work/elsewhere")" ] || zb_fail "files appeared in the working folder: $(ls -A "$work/elsewhere")"
ls -la "$user_dir"

echo "== a portable copy keeps its files beside the program"
mkdir -p "$work/portable" "$work/xdg-portable"
zb_install_copy "$build" "$work/portable"
(cd "$work/portable" && exec env HOME="$work/home" XDG_DATA_HOME="$work/xdg-portable" ./zimbozar \
  >"$work/portable.log" 2>&1) &
game_pid=$!
box=$(zb_wait 20 zb_dialog) || zb_fail "no first-run question in the portable copy"
zb_answer "$box" Return || zb_fail "the question does not take Return"
win=$(zb_wait 20 zb_main_window) || zb_fail "no game window"
zb_wait 20 file_ready "$work/portable/scores.txt" >/dev/null || zb_fail "no scores.txt beside the portable program"
[ -s "$work/portable/prefs.txt" ] || zb_fail "no prefs.txt beside the portable program"
fault_quit "$win"
[ ! -e "$work/xdg-portable/zimbozar" ] || zb_fail "the portable copy made a per-user folder"

echo "PASS: installed game"
