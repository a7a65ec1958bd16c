#!/usr/bin/env bash
# The race message, the results page and the record table agree on what a
# finish is, in two races whose outcome is set by construction. The race
# starts from the command line.
# - second: the second and third computer cars are held in the infield
#   beside their grid places all race, so they never finish, and the autodriver
#   starts 12 s after "go", far behind the first computer car: the player
#   places second, which must be announced "finish!" (the demo finishes the
#   race for a place to third), shown as "2nd" on the results page, and its
#   best lap must enter the (fresh) races' record table.
# - unplaced: nobody drives the player's car, so the three computer cars
#   finish first: the race message must say so ("rivals_home!", never just
#   "lost!"), the results page must show "Not placed" and why, and no lap
#   is offered.
set -euo pipefail
game=$1 bindings=$2 case=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
rm -f Data/scores.dat
if [ "$case" = second ]; then
  printf '900 autodrive on\n' > input.txt
  cat > demo_test.lua <<'LUA'
local held = {}
function DemoTest.OnRaceStarted()
  local rivals = {}
  for line in io.lines("trace.txt") do
    local handle = string.match(line, ' jeep rival_car "(%d+)"$')
    if handle then table.insert(rivals, StringToPointer(handle)) end
  end
  for k = 2, 3 do
    local x, y, z = GetPosition(rivals[k])
    held[k - 1] = {rivals[k], x, 0, z + 1}
  end
end
function DemoTest.OnRaceFrame()
  for _, car in ipairs(held) do SetPosition(car[1], car[2], car[3], car[4]) end
end
LUA
else
  : > input.txt
fi
timeout 900 "$game" --headless --windowed --level level1 --frames 4300 --frame-time 0.0166667 \
  --input input.txt --trace trace.txt > out.txt
expect_frames 4300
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
verdict=$(sed -nE 's/^[0-9]+ game_interface show_message "(finish!|lost!|rivals_home!)"$/\1/p' trace.txt | tail -1)
shown=$(sed -nE 's/^[0-9]+ results show_results "(.*)"$/\1/p' trace.txt)
echo "place ${place:-none}, message $verdict, results $shown"
case $case in
second)
  [ "$place" = 2nd ] || fail "the race was built for second place, the player placed ${place:-nowhere}"
  [ "$verdict" = finish! ] || fail "placed $place but told $verdict"
  [ "${shown%%,*}" = "$place" ] || fail "placed $place but the results say $shown"
  grep -qE '^[0-9]+ results show_records "1,true"$' trace.txt || fail "the placed lap did not enter the records"
  test -s Data/scores.dat ;;
unplaced)
  [ -z "$place" ] || fail "nobody drove, yet the player placed $place"
  [ "$verdict" = rivals_home! ] || fail "the computer cars finished first but the message was $verdict"
  [[ $shown == "Not placed,"*",The three computer cars finished first" ]] ||
    fail "the results do not say why the race ended: $shown"
  grep -qE '^[0-9]+ results show_records "1,false"$' trace.txt || fail "a lap not placed entered the records" ;;
esac
