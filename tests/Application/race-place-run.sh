#!/usr/bin/env bash
# Races from the main menu headless with a fixed frame time and a command
# trace, the autodriver driving the player's car from "go" on, and reads the
# place the display is sent ("hud_place") from the trace. On the grid the
# player's car stands in the front row, abreast of the first rival, the
# other two behind: the place shown from the countdown to "go" is 1/4. Cars
# close together, on the grid, at the start and wherever one passes
# another, must not swap the place back and forth: once the place changes
# it may not return to the one before within a second (60 frames).
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
echo 'Demo.introVideo = "none.avi"' > demo_test.lua
printf '30 Enter down\n31 Enter up\n213 autodrive on\n' > input.txt
play 1500
if grep "names no script\|could not be loaded\|cannot start" log.txt; then
  exit 1
fi
expect_go 212
awk '/ gamemenu hud_place / { place = $4; if (!first) first = place }
     / game_interface countdown "go"$/ { atGo = place }
     END {
       printf "  place first shown %s, at go %s\n", first, atGo
       if (first != "\"1/4\"" || atGo != "\"1/4\"") exit 1
     }' trace.txt
awk '/ gamemenu hud_place / {
       frame = $1; place = $4; changes++
       if (place == before && frame - changedAt < 60) {
         printf "the place went back to %s at frame %d, %d frames after it left it\n", place, frame, frame - changedAt > "/dev/stderr"
         bad = 1
       }
       before = shown; shown = place; changedAt = frame
     }
     END { printf "  %d places shown\n", changes; exit bad }' trace.txt
