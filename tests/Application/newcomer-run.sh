#!/usr/bin/env bash
# A newcomer who has not found the fire key lives through the first lap and
# is warned of a wreck in time. Races started from the main menu ("go" in
# frame 212), headless at a fixed frame time, the player's car driven by the
# autodriver through the keys with neither the fire nor the nitro key bound,
# so that the car never fires, read from the race messages and the display's
# life in the command trace, one row per start frame:
#
# hesitant  from frame F on the autodriver drives for half a second and lets
#           go of every key for the next half, as a newcomer feeling the way
#           round: the car must complete its first lap ("Final lap!")
#           without being wrecked.
# stalled   the autodriver drives from frame 200 to frame F and the handbrake
#           then holds the car in the machine-gun guard's sights at the first
#           bend until it is wrecked: "Life low!" must come at least 5 s
#           before "Wrecked!", and the race must end once, for the wreck.
set -euo pipefail
game=$1 bindings=$2 variant=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
sed -i -E '/^(fire|nitro);/d' Actions.cfg

menu=$'5 Esc down\n6 Esc up\n30 Enter down\n31 Enter up'
warning=300

# The frame of the first race message KEY, empty when none came.
message_frame() {
  sed -nE "s/^([0-9]+) game_interface show_message \"$1\"$/\1/p" trace.txt | head -1
}

# The life the display showed in the frame, in percent.
life_at() {
  awk -v f="$1" '$1 <= f && $3 == "hud_life" { life = $4 } END { gsub(/"/, "", life); print life == "" ? 100 : life }' \
    trace.txt
}

# The wreck, when one came, was told at least $warning frames after the
# warning.
expect_warned() {
  local low wreck
  low=$(message_frame 'life_low!') wreck=$(message_frame 'proigrish!')
  echo "$1: \"Life low!\" in frame ${low:-none}, \"Wrecked!\" in frame ${wreck:-none}"
  [ -z "$wreck" ] || { [ -n "$low" ] && ((wreck - low >= warning)); } ||
    fail "$1: the wreck came less than $warning frames after the warning"
}

hesitant() {
  local start=$1 lap wreck ended
  game_copy "from$start" && cd "from$start"
  {
    echo "$menu"
    for ((frame = start; frame < 3600; frame += 60)); do
      printf '%d autodrive on\n%d autodrive off\n' "$frame" $((frame + 30))
    done
  } > input.txt
  play 3600
  expect_go 212
  lap=$(message_frame 'posledniy_krug!') wreck=$(message_frame 'proigrish!')
  echo "from frame $start: first lap done in frame ${lap:-none} with $(life_at "${lap:-0}")% of the life left"
  expect_laps_driven 2 "from frame $start"
  ended=$(sed -nE 's/^([0-9]+) jeep game_over .*$/\1/p' trace.txt | head -1)
  [ -n "$lap" ] || [ -z "$ended" ] || fail "from frame $start: the race ended in frame $ended" \
    "($(awk -v f="$ended" '$1 <= f && $3 == "show_message" { m = $4 } END { print m }' trace.txt))," \
    "before the player's first lap was completed"
  [ -n "$lap" ] || fail "from frame $start: the first lap was not completed"
  [ -z "$wreck" ] || ((wreck > lap)) || fail "from frame $start: wrecked in the first lap"
  expect_warned "from frame $start"
}

stalled() {
  local stop=$1
  game_copy "stop$stop" && cd "stop$stop"
  printf '%s\n200 autodrive on\n%d autodrive off\n%d Space down\n' "$menu" "$stop" "$stop" > input.txt
  play 2400
  expect_go 212
  [ -n "$(message_frame 'proigrish!')" ] || fail "stopped in frame $stop: the car was not wrecked"
  expect_warned "stopped in frame $stop"
  expect_one_end "stopped in frame $stop"
}

# The race ended once, for the one reason: the main script heard of the
# wreck, the jeep of the game's end and the main script of the race's end
# once each, and no other reason followed.
expect_one_end() {
  local command count
  for command in 'main player_wrecked' 'jeep game_over' 'main race_over'; do
    count=$(grep -c "^[0-9]* $command " trace.txt || true)
    [ "$count" = 1 ] || fail "$1: \"$command\" was sent $count times, not once"
  done
  if grep -E ' game_interface show_message "(rivals_home|finish|lost)!"' trace.txt; then
    fail "$1: the wrecked race showed another reason"
  fi
}

case $variant in
hesitant) printf '%s\n' 250 300 | for_each_row hesitant ;;
stalled) printf '%s\n' 440 480 | for_each_row stalled ;;
*) fail "unknown variant $variant" ;;
esac
