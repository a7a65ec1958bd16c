#!/usr/bin/env bash
# Races from the main menu headless with a fixed frame time and a command
# trace, and reads the place the display is sent ("hud_place") from the
# trace. The level is built again (leveltool) with the first computer car
# 2 units ahead of the player's car on the grid instead of abreast: a lead
# smaller than any a pass needs, which only the grid's own order shows. The
# place shown from the countdown to "go" must be 2/4.
#
# The player waits on the grid for three seconds after "go", then the
# autodriver drives the player's car. The first car that passes the
# waiting car must lead it clearly when the place first shows 3/4: a
# second run, the same race ended in that frame, gives the cars' positions
# (exact to the bit), and the passing car must be at least 2 units ahead.
# Cars close together, wherever one passes another, must not swap the
# place back and forth: once the place changes it may not return to the one
# before within a second (60 frames).
set -euo pipefail
game=$1 bindings=$2 leveltool=$3 track=$4
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
echo 'Demo.introVideo = "none.avi"' > demo_test.lua
sed -e 's/^car enemy1 120 -67 0$/car enemy1 118 -67 0/' "$track" > level1.track
cmp -s level1.track "$track" && fail "the track has no grid place of the first computer car to move"
"$leveltool" build level1.track Data > /dev/null
go=212

game_copy race
cd race
printf '30 Enter down\n31 Enter up\n%s autodrive on\n' $((go + 180)) > input.txt
play 1500
if grep "names no script\|could not be loaded\|cannot start" log.txt; then
  fail "the race logged an error"
fi
expect_go "$go"
awk -v go="$go" '/ gamemenu hud_place / && $1 <= go { places = places " " $4; if ($4 != "\"2/4\"") other = 1 }
     END {
       printf "  places shown to \"go\":%s\n", places
       exit places == "" || other
     }' trace.txt ||
  fail "the place shown on the grid is not 2/4: the race does not start ranked by the grid"
awk '/ gamemenu hud_place / {
       frame = $1; place = $4; changes++
       if (place == before && frame - changedAt < 60) {
         printf "the place went back to %s at frame %d, %d frames after it left it\n", place, frame, frame - changedAt > "/dev/stderr"
         bad = 1
       }
       before = shown; shown = place; changedAt = frame
     }
     END { printf "  %d places shown\n", changes; exit bad }' trace.txt ||
  fail "the place swapped back and forth"
read -r passed place < <(awk -v go="$go" '/ gamemenu hud_place / && $1 > go { print $1, $4; exit }' trace.txt) || true
[ "${place:-}" = '"3/4"' ] || fail "the first place shown after \"go\" is ${place:-none}, not 3/4"
cd ..

game_copy passed
cp race/input.txt passed
cd passed
play "$passed"
position() { awk -v car="$1" '$2 == "position" && $3 == car { print $4 }' trace.txt; }
player_x=$(printf '%f' "$(position player)")
lead=-1000
for car in car2 car3; do
  x=$(printf '%f' "$(position "$car")")
  lead=$(awk -v p="$player_x" -v c="$x" -v l="$lead" 'BEGIN { print (p - c > l) ? p - c : l }')
done
echo "  the place showed 3/4 in frame $passed, the passing car $lead units ahead"
awk -v l="$lead" 'BEGIN { exit !(l >= 2) }' ||
  fail "a car passed in the place with a lead of $lead units: a pass must be clear"
