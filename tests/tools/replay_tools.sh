#!/usr/bin/env bash
# The replay tools as separate programs: a game the autopilot keeps as a
# replay file plays again in a new process (replay-check) to the same frames,
# height and state, also when the tools are started from another folder; a
# file with one byte changed is refused before playing.
#   replay_tools.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# difficulty seed frames
while read -r d s n; do
  file="$work/game-$d-$s.zbr"
  played=$(./autopilot --difficulty "$d" --seed "$s" --frames "$n" --replay "$file" 2>/dev/null)
  height=$(sed -n 's/.*best_height=\([0-9]*\).*/\1/p' <<<"$played")
  frames=$(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$played")
  checked=$(./replay-check "$file") || fail "replay-check failed on $file: $checked"
  [[ "$checked" == "frames=$frames height=$height hash=0x"*" match=1" ]] ||
    fail "difficulty $d seed $s: played '$played', replayed '$checked'"
  echo "difficulty $d seed $s: $checked ($(stat -c %s "$file") bytes)"
done <<'GAMES'
1 1 3000
1 5 20000
2 5 8000
3 1 4000
GAMES

# Started from another folder, the tools find the game's data beside
# themselves: the same game, the same end.
elsewhere=$(cd "$work" && "$build/autopilot" --difficulty 1 --seed 5 --frames 2000 --replay "$work/elsewhere.zbr" 2>/dev/null)
here=$(./autopilot --difficulty 1 --seed 5 --frames 2000 2>/dev/null)
[ "${elsewhere%% *}" = "${here%% *}" ] || fail "the autopilot in another folder played '$elsewhere', here '$here'"
checked=$(cd "$work" && "$build/replay-check" elsewhere.zbr) || fail "replay-check in another folder: $checked"
echo "from another folder: $elsewhere; $checked"

# One byte changed in the middle of a file.
file="$work/game-1-1.zbr"
size=$(stat -c %s "$file")
at=$((size / 2))
byte=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte ^ 0x20) & 0xff)))" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
status=0
message=$(./replay-check "$file" 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "a changed byte gave status $status: $message"
grep -q checksum <<<"$message" || fail "a changed byte was not reported as damage: $message"
echo "PASS: replays play again in a new process; a changed byte is refused"
