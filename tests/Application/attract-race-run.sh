#!/usr/bin/env bash
# Attract mode's whole race headless ("rolling = 1", frames of 1/60 s, a
# command trace): Enter on the menu's "start" starts the demo race, which
# plays itself. The player's buggy, driven by a computer driver, must race
# like the computer cars: it completes its two laps no more than 20% slower
# than the fastest of them (each car's laps are timed from where it crosses
# the start line, x = 0 on the lower straight, in the race direction -x). The
# display's place must count the four cars that race ("n/4"). After the
# results the race must start again by itself, and a key pressed during that
# race must leave it for the menu, where the game then stays. Nobody drove
# those laps: the results offer no record, and neither Data/scores.dat nor
# the profile (made by a short run before) is written.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
printf 'rolling = 1\r\n' > config.cfg
# The computer cars' handles come from the trace, where their scripts
# announce them to the buggy's ("rival_car"); each frame of a race every
# car's place on the ground goes to the output.
cat > demo_test.lua <<'LUA'
Demo.introVideo = "none.avi"
local rivals, frame = {}, 0
function DemoTest.OnRaceStarted()
  rivals, frame = {}, 0
  for line in io.lines("trace.txt") do
    local handle = string.match(line, ' jeep rival_car "(%d+)"$')
    if handle then
      table.insert(rivals, handle)
      if #rivals > 3 then table.remove(rivals, 1) end
    end
  end
end
function DemoTest.OnRaceFrame()
  frame = frame + 1
  local x, y = GetPlayerPosition()
  print(string.format("Race test: %d buggy %.3f %.3f", frame, x, y))
  for k, handle in ipairs(rivals) do
    local rx, ry = GetPosition(StringToPointer(handle))
    if rx then print(string.format("Race test: %d rival%d %.3f %.3f", frame, k, rx, ry)) end
  end
end
LUA
timeout 120 "$game" --headless --windowed --frames 40 --frame-time 0.0166667 > /dev/null
rm -f Data/scores.dat
profile=$(md5sum < Data/Saves/save0.sav)
printf '30 Enter down\n31 Enter up\n3900 Space down\n3901 Space up\n' > input.txt
timeout 900 "$game" --headless --windowed --frames 4200 --frame-time 0.0166667 --input input.txt \
  --trace trace.txt > out.txt
expect_frames 4200
if grep "Script Error\|names no script\|could not be loaded\|cannot start" log.txt; then
  exit 1
fi

# The first race: each car's two laps, from its first crossing of the start
# line (leaving the grid) to its third; a car counts as crossing within 3
# units of the line, as the race counts the buggy's laps within 2 units of
# it. The output stops when the buggy's
# race ends: a computer car that had not completed its laps by then takes
# longer than the time it had driven.
awk '$1 == "Race" && $3 < last { race++ } $1 == "Race" { last = $3 }
  $1 == "Race" && race == 0 {
    car = $4; x = $5 + 0; y = $6 + 0; final = $3
    if (!(car in start)) start[car] = 0
    if (car in before && before[car] > 3 && x <= 3 && y < 0) {
      crossings[car]++
      if (crossings[car] == 1) start[car] = $3
      if (crossings[car] == 3) laps[car] = ($3 - start[car]) / 60
    }
    before[car] = x
  }
  END {
    fastest = 0
    for (car in start) {
      time = car in laps ? laps[car] : (final - start[car]) / 60
      printf "%s: two laps in %s%.2f s\n", car, car in laps ? "" : "more than ", time
      if (car != "buggy" && (fastest == 0 || time < fastest)) fastest = time
    }
    exit !("buggy" in laps && fastest > 0 && laps["buggy"] <= 1.2 * fastest)
  }' out.txt

if grep -E ' gamemenu hud_place "[0-9]+/[^4]' trace.txt; then
  echo "the place does not count the four cars that race" >&2
  exit 1
fi
# Each pattern must match a later trace line than the one before it.
awk -v patterns='^[0-9]+ main start_race
^[0-9]+ game_interface countdown "go"$
^[0-9]+ jeep game_over
^[0-9]+ results show_results
^[0-9]+ game_interface countdown "go"$
^390[0-9] main any_key
^39[0-9][0-9] menu add_object' \
  'BEGIN { n = split(patterns, p, "\n"); i = 1 }
   i <= n && $0 ~ p[i] { print "  " $0; i++ }
   END { if (i <= n) { print "missing in order: " p[i] > "/dev/stderr"; exit 1 } }' trace.txt
if awk '$1 > 3901' trace.txt | grep -E ' game_interface countdown | results add_object '; then
  echo "attract mode went on after the key" >&2
  exit 1
fi
if grep -E ' results show_records "[0-9]+,true"$' trace.txt; then
  echo "an attract race offered its lap to the records" >&2
  exit 1
fi
if [ -e Data/scores.dat ] || [ "$(md5sum < Data/Saves/save0.sav)" != "$profile" ]; then
  echo "an attract race wrote the player's files" >&2
  exit 1
fi
