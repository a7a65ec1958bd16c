#!/usr/bin/env bash
# Races on the demo level headless (--level, frames of 1/60 s, a command
# trace), one variant per argument:
#
# still     nobody touches a key: the player's car must stay within 3 units
#           of its place on the grid, (120, -73), in every frame of the race
#           to frame 900, while the computer cars leave the grid.
# line      two two-lap races: the autodriver on the racing line, and Up
#           held from the first frame with no steering. The autodriver must
#           place (1st to 3rd) against the computer cars, and the run that
#           only holds Up must finish behind it: a worse place, no place (or
#           not finished when the run ends at frame 3300), or the same place
#           later.
# respawn   Up held from the first frame and R at frame 700: the car must be
#           put back on the road there, facing the race, and drive on from
#           it; whenever it ends up wedged against a barrier with the
#           throttle held it is put back again, so it races on to the end of
#           the race ("game_over").
set -euo pipefail
game=$1 bindings=$2 variant=$3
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
  race held 3300 "1 Up down"
  read -r line_place line_end < <(result line)
  read -r held_place held_end < <(result held)
  echo "racing line: place $line_place, ended at frame $line_end"
  echo "Up held:     place $held_place, ended at frame $held_end"
  test "$line_place" -le 3
  test "$held_place" -gt "$line_place" || { test "$held_place" -eq "$line_place" && test "$held_end" -gt "$line_end"; }
  ;;
respawn)
  race respawn 3000 "1 Up down" "700 R down" "701 R up"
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
