#!/usr/bin/env bash
# A game run leaves nothing in the temporary folder, however it ends: here a
# run that makes a game folder in its own shell, another and a folder of
# its own in a case run in a subshell, then reuses the name "folder" for
# something else and fails.
set -euo pipefail
game=$1 bindings=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
cat > "$work/run.sh" <<'RUN'
set -euo pipefail
bindings=$3
source "$1/game-folder.sh"
enter_game_folder "$2" "$bindings"
case_in_subshell() (
  enter_game_folder "$game" "$bindings"
  mktemp -d > /dev/null
)
case_in_subshell
folder=after
false
RUN
status=0
TMPDIR=$work/tmp bash "$work/run.sh" "$(dirname "$0")" "$game" "$bindings" 2> "$work/err.txt" || status=$?
grep -q "^FAILED: run.sh line [0-9]*: false" "$work/err.txt" || {
  echo "FAILED: the run did not fail at its end (status $status): $(cat "$work/err.txt")"
  exit 1
}
leftovers=$(ls -A "$work/tmp")
[ -z "$leftovers" ] || { echo "FAILED: the failed run left in the temporary folder: $leftovers"; exit 1; }
