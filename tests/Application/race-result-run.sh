#!/usr/bin/env bash
# The race message, the results page and the record table agree on what a
# finish is. The race starts from the command line and the autodriver
# drives from just after "go"; once the race is over the trace must show
# the player's place and, for a place to third, "finish!" and never
# "lost!"; the results page must show the same place, and the place's best
# lap must enter the (fresh) races' record table. A fourth place is
# announced "lost!", shows "Not placed" and offers no lap.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
rm -f Data/scores.dat
printf '200 autodrive on\n' > input.txt
timeout 600 "$game" --headless --windowed --level level1 --frames 3600 --frame-time 0.0166667 \
  --input input.txt --trace trace.txt > out.txt
expect_frames 3600
if grep "Script Error\|names no script\|could not be loaded" log.txt; then
  exit 1
fi
fail() {
  echo "FAILED: $*" >&2
  grep -E ' game_interface (place|show_message) | results show_' trace.txt >&2 || true
  exit 1
}
grep -qE '^[0-9]+ jeep game_over ' trace.txt || fail "the race did not end with a result"
place=$(sed -nE 's/^[0-9]+ game_interface place "([^"]*)"$/\1/p' trace.txt | tail -1)
verdict=$(sed -nE 's/^[0-9]+ game_interface show_message "(finish!|lost!)"$/\1/p' trace.txt | tail -1)
shown=$(sed -nE 's/^[0-9]+ results show_results "([^,]*),.*"$/\1/p' trace.txt)
echo "place ${place:-none}, message $verdict, results $shown"
case $place in
1st|2nd|3rd)
  [ "$verdict" = finish! ] || fail "placed $place but told $verdict"
  [ "$shown" = "$place" ] || fail "placed $place but the results say $shown"
  grep -qE '^[0-9]+ results show_records "1,true"$' trace.txt || fail "the placed lap did not enter the records"
  test -s Data/scores.dat ;;
*)
  [ "$verdict" = lost! ] || fail "not placed but told $verdict"
  [ "$shown" = "Not placed" ] || fail "not placed but the results say $shown"
  grep -qE '^[0-9]+ results show_records "1,false"$' trace.txt || fail "a lap not placed entered the records" ;;
esac
