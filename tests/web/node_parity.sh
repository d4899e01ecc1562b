#!/usr/bin/env bash
# The web build plays the same game as the native one: the golden game
# (seed 1, EASY, 3,000 autopilot frames) ends in the same state under node as
# natively, and a replay of each difficulty recorded by one build verifies
# (match=1, same frames, height and state) in the other.
#   node_parity.sh BUILD_DIR BUILD_WEB_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Debian's node 20 and Emscripten 3.1.6's loader disagree on fetch.
node_run() { (cd "$web" && node --no-experimental-fetch "$@"); }
native_run() { (cd "$build" && "$@"); }

golden_native=$(native_run ./autopilot --difficulty 1 --seed 1 --frames 3000 --hash 2>/dev/null)
golden_web=$(node_run autopilot.js --difficulty 1 --seed 1 --frames 3000 --hash 2>/dev/null)
echo "golden game, native: $(tr '\n' ' ' <<<"$golden_native")"
echo "golden game, node:   $(tr '\n' ' ' <<<"$golden_web")"
grep -q '^hash=0x' <<<"$golden_native" || fail "the native autopilot printed no hash"
[ "$golden_native" = "$golden_web" ] || fail "the golden game ends elsewhere under node"

# recorder difficulty seed frames: each difficulty, each build recording once.
while read -r recorder d s n; do
  file="$work/$recorder-$d-$s.zbr"
  if [ "$recorder" = native ]; then
    played=$(native_run ./autopilot --difficulty "$d" --seed "$s" --frames "$n" --replay "$file" --hash 2>/dev/null)
    checked=$(node_run replay-check.js "$file") || fail "replay-check.js refused $file: $checked"
  else
    played=$(node_run autopilot.js --difficulty "$d" --seed "$s" --frames "$n" --replay "$file" --hash 2>/dev/null)
    checked=$(native_run ./replay-check "$file") || fail "replay-check refused $file: $checked"
  fi
  height=$(sed -n 's/.*best_height=\([0-9]*\).*/\1/p' <<<"$played")
  frames=$(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$played" | head -n 1)
  hash=$(sed -n 's/^hash=\(0x[0-9a-f]*\)$/\1/p' <<<"$played")
  [ "$checked" = "frames=$frames height=$height hash=$hash match=1" ] ||
    fail "$recorder difficulty $d seed $s: played '$(tr '\n' ' ' <<<"$played")', the other build replayed '$checked'"
  echo "recorded $recorder, difficulty $d, seed $s: $checked"
done <<'GAMES'
native 0 2 1500
web 0 3 1500
native 1 4 3000
web 1 5 3000
native 2 6 2500
web 2 7 2500
native 3 8 2000
web 3 9 2000
GAMES
echo "PASS: the same game natively and under node"
