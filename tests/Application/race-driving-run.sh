#!/usr/bin/env bash
# Races on the demo level headless (--level, frames of 1/60 s, a command
# trace), one variant per argument:
#
# still     nobody touches a key: the player's car must stay within 3 units
#           of its place on the grid, (120, -73), in every frame of the race
#           to frame 900, while the computer cars leave the grid.
# line      two two-lap races: the autodriver on the racing line, and Up
#           held from the countdown on with no steering. The autodriver must
#           place (1st to 3rd) against the computer cars, and the run that
#           only holds Up must finish behind it: a worse place, no place (or
#           not finished when the run ends at frame 3300), or the same place
#           later; never fighting back, it is worn down by the guards and
#           the computer cars' fire to 70% of its life or less, or wrecked.
#           Scraping costs time: a third race holds Up on the level
#           built again (leveltool) with its barriers at the road's edge, so
#           that the car scrapes round every bend without touching the
#           verge; the lap times read from the trace ("go", the final lap's
#           message, the end of the race) must show it finish its first lap
#           a quarter later than the autodriver on the road. (The car that
#           holds Up on the road spends the race against the barriers and
#           finishes no lap: its place says how far behind it is.) Every
#           bend of the
#           stadium turns left on the screen: the turn arrows the engine
#           sends must say so (-1), never 1, and the autodriver, following
#           the line, must hold Left more than Right while they do.
# verge     three sprints down the start straight with Up held: from the
#           grid on the road, and from a grid place moved onto the verge
#           between the road's edge and the outer barrier (the level built
#           again with the leveltool). The car on the verge must stay on it
#           and reach the end of the straight (x = -150) at least a quarter
#           later than the car on the road.
# sweep     the autodriver switched on at each of frames 180, 190, ..., 300
#           (the countdown ends at 181): it must place in at least 12 of the
#           13 races, three at a time.
# respawn   Up held from the countdown on and R at frame 700: the car must be
#           put back on the road there, facing the race, and drive on from
#           it; whenever it ends up wedged against a barrier with the
#           throttle held it is put back again, so it races on to the end of
#           the race ("game_over", when the computer cars have finished, some
#           3500 frames in).
set -euo pipefail
game=$1 bindings=$2 leveltool=$3 track=$4 variant=$5
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

# The player's position every frame of the race goes to the output.
cat > demo_test.lua <<'LUA'
Demo.laps = 2 Demo.levelTime = 120
function DemoTest.OnRaceFrame()
  local x, y = GetPlayerPosition()
  print(string.format("Race test: player at %.3f %.3f", x, y))
end
LUA

# race NAME FRAMES INPUT...: a race with the given replay lines, in NAME/.
race() {
  local name=$1 frames=$2
  shift 2
  mkdir -p "$name"
  printf '%s\n' "$@" > "$name/input.txt"
  (cd "$name" && cp -r ../Data ../Actions.cfg ../demo_test.lua . &&
    timeout 600 "$game" --headless --windowed --level level1 --frames "$frames" --frame-time 0.0166667 \
      --input input.txt --trace trace.txt > out.txt)
  expect_frames "$frames" "$name/log.txt"
  if grep "Script Error\|names no script\|could not be loaded" "$name/log.txt"; then
    exit 1
  fi
}

frame_of() { sed -n "s/^\([0-9]*\) $2$/\1/p" "$1/trace.txt" | head -1; }

# The frames the first and the second lap took, "-" for one not finished:
# the first ends with the final lap's message, the second with the race.
laps() {
  local go last end first second
  go=$(frame_of "$1" 'game_interface countdown "go"')
  last=$(frame_of "$1" 'game_interface show_message "posledniy_krug!"')
  end=$(frame_of "$1" 'jeep game_over .*')
  first=${last:+$((last - go))}
  second=${last:+${end:+$((end - last))}}
  echo "${first:--} ${second:--}"
}

# The race frame in which the player's car first passed x = -150 down the
# start straight (999999 when it did not), and the distance from the racing
# line (y = -70) it kept until then: nearest and farthest.
sprint() {
  awk '$1 == "Race" && $3 == "player" && !done { n++; d = $6 + 70; d = d < 0 ? -d : d
      if (n == 1 || d < near) near = d; if (d > far) far = d
      if ($5 < -150) { print n, near, far; done = 1 } }
    END { if (!done) print 999999, near, far }' "$1/out.txt"
}

# "1" to "3" for the place the race messages gave, "4" for none; the frame
# the race ended in, or a frame past the run when it did not end.
result() {
  local place end
  place=$(sed -n 's/^[0-9]* game_interface place "\([123]\)[a-z]*"$/\1/p' "$1/trace.txt" | tail -1)
  end=$(frame_of "$1" 'jeep game_over .*')
  echo "${place:-4} ${end:-999999}"
}

case $variant in
still)
  race still 900 "1 Up up"
  awk '$1 == "Race" && $3 == "player" {
      d = sqrt(($5 - 120) ^ 2 + ($6 + 73) ^ 2); if (d > far) far = d; n++ }
    END { print "frames of the race:", n, "furthest from the grid:", far; exit !(n > 600 && far < 3) }' still/out.txt
  test "$(grep -c '^900 position car' still/trace.txt)" -eq 3
  while read -r x y; do
    awk -v x="$(printf '%f' "$x")" -v y="$(printf '%f' "$y")" 'BEGIN {
      d = sqrt((x - 120) ^ 2 + (y + 73) ^ 2); print "a computer car", d, "units from the grid"; exit !(d > 50) }'
  done < <(awk '$1 == 900 && $2 == "position" && $3 != "player" { print $4, $5 }' still/trace.txt)
  ;;
line)
  race line 3300 "1 autodrive on"
  race held 3300 "2 Up down"
  sed -e 's/^barrier 16 2$/barrier 8.5 2/' "$track" > level1.track
  cmp -s level1.track "$track" && { echo "the track has no barrier line to move" >&2; exit 1; }
  "$leveltool" build level1.track Data > /dev/null
  race scrape 3300 "2 Up down"
  read -r line_place line_end < <(result line)
  read -r held_place held_end < <(result held)
  echo "racing line: place $line_place, ended at frame $line_end"
  echo "Up held:     place $held_place, ended at frame $held_end"
  expect_laps_driven 2 "the autodriver on the racing line" line/trace.txt
  [ "$line_place" -le 3 ] || fail "the autodriver on the racing line did not place (place $line_place)"
  [ "$held_place" -gt "$line_place" ] || { [ "$held_place" -eq "$line_place" ] && [ "$held_end" -gt "$line_end" ]; } ||
    fail "the car that only holds Up did not finish behind the autodriver"
  # A car that only holds Up and never fights back is worn down by the
  # guards and the computer cars (the display shows 0 once it is wrecked).
  held_life=$(sed -nE 's/^[0-9]+ gamemenu hud_life "([0-9]+)"$/\1/p' held/trace.txt | tail -1)
  echo "Up held:     life left ${held_life:-100}%"
  [ "${held_life:-100}" -le 70 ] || fail "the car that only holds Up kept ${held_life:-100}% of its life, more than 70%"
  read -r line_lap1 line_lap2 < <(laps line)
  read -r held_lap1 _ < <(laps held)
  read -r scrape_lap1 _ < <(laps scrape)
  echo "first lap frames: racing line $line_lap1 (then $line_lap2), Up held $held_lap1," \
    "Up held between barriers at the road's edge $scrape_lap1"
  [ "$line_lap2" != - ] || fail "the autodriver did not finish its second lap"
  [ "$scrape_lap1" != - ] || fail "the car between barriers at the road's edge did not finish its first lap"
  [ $((4 * scrape_lap1)) -ge $((5 * line_lap1)) ] ||
    fail "scraping the barriers cost less than a quarter on the first lap ($scrape_lap1 frames, $line_lap1 on the road)"
  # The arrows after "go", and the steering keys the autodriver held in
  # the frames they said left.
  awk -v go="$(frame_of line 'game_interface countdown "go"')" '
    $1 > go && $3 == "update_arrows" { arrow[$1] = $4 }
    $1 > go && $2 == "jeep" && $4 ~ /^"(left|right),/ { split($4, k, /[",]/); held[k[2]] = k[3] }
    $1 > go && $3 == "update_arrows" && $4 == "\"-1\"" { bends++; left += held["left"]; right += held["right"] }
    $1 > go && $3 == "update_arrows" && $4 == "\"1\"" { wrong++ }
    END {
      print "frames with a left arrow:", bends, "Left held in", left, "Right in", right, "right arrows:", wrong + 0
      exit !(bends > 100 && wrong == 0 && left > 2 * right)
    }' line/trace.txt ||
    fail "the turn arrows must say left in more than 100 frames and never right, with Left held over twice as often as Right"
  ;;
verge)
  race road 1000 "2 Up down"
  sed -e 's/^car player 120 -73 0$/car player 120 -82 0/' "$track" > level1.track
  cmp -s level1.track "$track" && { echo "the track has no player's grid place to move" >&2; exit 1; }
  "$leveltool" build level1.track Data > /dev/null
  race verge 1000 "2 Up down"
  read -r road_frame road_near road_far < <(sprint road)
  read -r verge_frame verge_near verge_far < <(sprint verge)
  echo "end of the straight: on the road in race frame $road_frame ($road_near to $road_far off the line)," \
    "on the verge in $verge_frame ($verge_near to $verge_far off the line)"
  awk -v n="$road_far" -v a="$verge_near" -v b="$verge_far" 'BEGIN { exit !(n < 8 && a > 8 && b < 16) }'
  test $((4 * verge_frame)) -ge $((5 * road_frame))
  ;;
sweep)
  pids=()
  for start in 180 190 200 210 220 230 240 250 260 270 280 290 300; do
    if ((${#pids[@]} == 3)); then
      wait "${pids[0]}"
      pids=("${pids[@]:1}")
    fi
    race "from$start" 3600 "$start autodrive on" &
    pids+=($!)
  done
  wait "${pids[@]}"
  placed=0
  for start in 180 190 200 210 220 230 240 250 260 270 280 290 300; do
    read -r place end < <(result "from$start")
    echo "autodriver from frame $start: place $place, race over in frame $end, lap frames $(laps "from$start")"
    ((place <= 3)) && placed=$((placed + 1))
  done
  echo "placed in $placed of 13"
  test "$placed" -ge 12
  ;;
respawn)
  race respawn 4000 "2 Up down" "700 R down" "701 R up"
  grep "put back on the track" respawn/log.txt
  grep -q "^70[0-9] jeep key_action \"respawn,1\"$" respawn/trace.txt
  # Where the car stood a second after R, and a second later: it moved on
  # along the race, clockwise round the stadium's straights at y = -70 and
  # 70 and its bends about (-180, 0) and (180, 0).
  awk -v go="$(frame_of respawn 'game_interface countdown "go"')" '
    $1 == "Race" && $3 == "player" { n++; x[n] = $5; y[n] = $6 }
    END {
      a = 760 - go; b = 820 - go
      dx = x[b] - x[a]; dy = y[b] - y[a]; d = sqrt(dx ^ 2 + dy ^ 2)
      cx = x[a] < -180 ? -180 : x[a] > 180 ? 180 : x[a]
      rx = x[a] - cx; ry = y[a]; r = sqrt(rx ^ 2 + ry ^ 2)
      along = (dx * ry - dy * rx) / r
      print "after R: from", x[a], y[a], "to", x[b], y[b], "(" d " units, " along " along the race)"
      exit !(d > 5 && along > 0.7 * d)
    }' respawn/out.txt
  grep -m1 " jeep game_over " respawn/trace.txt
  ;;
*)
  echo "unknown variant $variant" >&2
  exit 2
  ;;
esac
