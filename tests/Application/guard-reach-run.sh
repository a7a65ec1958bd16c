#!/usr/bin/env bash
# A guard strikes a car close beside it and shoots at one further off. The
# demo level is rebuilt with the machine-gun guard standing DISTANCE units
# beside the player's grid place, on the outer side where no computer car
# stands between them, facing the road; the race starts from the command
# line and every car stays locked in its place after "go". Each row reads
# the hits on the player's car from the command trace ("jeep damage"): a
# guard's blow takes 2500 points, its bullets 3000. From 2 to 7 units the
# first hit must be a blow, and blows must keep coming; at 12 the guard must
# shoot and never strike.
set -euo pipefail
game=$1 bindings=$2 leveltool=$3 track=$4
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
# "go" comes in frame 181; each row watches the guard for 5 s after it.
frames=480
blow='"2500.00"' bullet='"3000.00"'

cat > demo_test.lua <<'LUA'
function DemoTest.OnRaceStarted()
  LockPlayers(true)
end
LUA

# The player's grid place is (120, -73), the car facing -x along the road.
beside() {
  local distance=$1 struck=$2 first blows
  game_copy "at$distance" && cd "at$distance"
  sed -e "s/^record guard -150 -58 0\$/record guard 120 $((-73 - distance)) 0 180/" "$track" > level1.track
  cmp -s level1.track "$track" && fail "the track has no guard line to move"
  "$leveltool" build level1.track Data > /dev/null
  : > input.txt
  play $frames --level level1
  expect_go 181
  first=$(sed -nE 's/^[0-9]+ jeep damage ("[0-9.]+")$/\1/p' trace.txt | head -1)
  blows=$(grep -cE "^[0-9]+ jeep damage $blow\$" trace.txt || true)
  echo "$distance units from the guard: first hit ${first:-none}, $blows blows"
  if [ "$struck" = yes ]; then
    [ "$first" = "$blow" ] || fail "$distance units from the guard: the first hit was ${first:-none}, not a blow"
    [ "$blows" -ge 2 ] || fail "$distance units from the guard: the guard stopped striking after $blows blows"
  else
    [ "$first" = "$bullet" ] || fail "$distance units from the guard: the first hit was ${first:-none}, not a shot"
    [ "$blows" = 0 ] || fail "$distance units from the guard: it struck out of reach"
  fi
}

row() {
  # shellcheck disable=SC2086  # the row's two words are the arguments
  beside $1
}

printf '%s\n' '2 yes' '4 yes' '6 yes' '7 yes' '12 no' | for_each_row row
