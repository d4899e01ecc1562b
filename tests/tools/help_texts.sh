#!/usr/bin/env bash
# The two programs' --help name everything a player or an operator meets:
# zimbozar's (and its manual page's) every file the game keeps in the
# player's folder, and
# zimbozar-board's every option its command line takes. Both lists are read
# from the sources (the names handed to user_file, the options the board's
# parsers compare with), so a new file or option left out of the help fails
# here. -h, --help and --version answer with status 0.
#   help_texts.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)/src
manual=$(cd "$2" && pwd)/docs/zimbozar.6.in

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# answer PROGRAM ARGS...: the program's standard output; its status must be 0
# and its standard error empty.
answer() {
  local out err status=0
  err=$(mktemp)
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$@" 2>"$err") || status=$?
  [ "$status" -eq 0 ] || fail "'$*' ended with status $status: $(cat "$err")"
  [ ! -s "$err" ] || fail "'$*' wrote to standard error: $(cat "$err")"
  rm -f "$err"
  printf '%s\n' "$out"
}

echo "== zimbozar --help and its manual page name every file the game keeps"
game_help=$(answer "$build/zimbozar" --help)
# The value of a constant defined in the sources: NAME[] = "value" or NAME = "value".
constant_value() {
  { grep -rhoE "\b$1(\[\])? = \"[^\"]*\"" "$src" || true; } | sed -E 's/.*"([^"]*)"/\1/' | sort -u
}
# Every argument handed to user_file (not its own definition): a literal, a
# constant, or a path made from one.
mapfile -t kept < <(grep -rhoE 'user_file\((std::string\()?("[^"]*"|[a-z_]+\b)[^:]' "$src" --include='*.cpp' |
  sed -E 's/user_file\((std::string\()?//; s/.$//' | sort -u)
[ "${#kept[@]}" -ge 10 ] || fail "the sources' user_file names were not found: ${kept[*]}"
for k in "${kept[@]}"; do
  if [[ "$k" == \"* ]]; then
    file=${k//\"/}
  else
    file=$(constant_value "$k")
    [ -n "$file" ] && [ "$(wc -l <<<"$file")" -eq 1 ] || fail "no one value found for the constant $k: $file"
  fi
  # A line of the help's list: two spaces, the name (a folder with its /), a space.
  grep -qE "^  ${file//./\\.}/? " <<<"$game_help" || fail "zimbozar --help does not name $file ($k)"
  # The manual page's FILES: ".I NAME" on a line of its own.
  grep -qE "^\.I ${file//./\\.}/?$" "$manual" || fail "the manual page does not name $file ($k)"
  echo "named: $file"
done

echo "== zimbozar-board --help names every option"
board_help=$(answer "$build/zimbozar-board" --help)
[ "$(answer "$build/zimbozar-board" -h)" = "$board_help" ] || fail "-h and --help answer differently"
mapfile -t options < <(grep -hoE 'a == "-[-a-z]+"' "$src/server/board_server.cpp" "$src/server/program/main.cpp" |
  sed -E 's/a == "(.*)"/\1/' | sort -u)
[ "${#options[@]}" -ge 10 ] || fail "the board's options were not found in the sources: ${options[*]}"
for o in "${options[@]}"; do
  # A line of the help's list: two spaces, the option (after its short form).
  grep -qE "^  (-[a-z], )?$o( |,|$)" <<<"$board_help" || fail "zimbozar-board --help does not name $o"
  echo "named: $o"
done

echo "== --version"
version=$(answer "$build/zimbozar" --version)
[[ "$version" == "zimbozar "[0-9]* ]] || fail "zimbozar --version says '$version'"
[ "$(answer "$build/zimbozar-board" --version)" = "zimbozar-board ${version#zimbozar }" ] ||
  fail "the board's version is not the game's ($version)"

echo "== a wrong option still ends with status 2"
for program in zimbozar zimbozar-board; do
  status=0
  "$build/$program" --no-such-option >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "$program --no-such-option ended with status $status"
done
echo "both programs' help texts are complete"
