#!/usr/bin/env bash
# Left steers left on the screen, and Right right, in each of the race
# camera's three views, from the grid and at speed. Each row races the demo
# level headless with Up held from the first frame and the steering key
# from the row's frame of the race (the camera key pressed first as often as
# the row says). The race's own script takes the view-projection matrix the
# frame was drawn with when the steering key goes down and projects the
# player's car with it in each of the next frames: the car must leave the
# middle of that picture toward the key's side, by more than 3% of the
# screen's width, within 50 frames. With the handbrake held too the car
# must turn through more in the same time.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

# The countdown ends ("go") in frame 180: race frame N is frame 179 + N.
go=179

# row NAME KEY RACE_FRAME VIEW_PRESSES [KEY2]: a race in NAME/, KEY2 (the
# handbrake) pressed with KEY.
row() {
  local name=$1 key=$2 from=$3 views=$4 also=${5:-} frame=2
  mkdir -p "$name"
  cp -r Data Actions.cfg "$name"
  {
    echo "1 Up down"
    for ((i = 0; i < views; i++)); do
      echo "$frame C down"
      echo "$((frame + 1)) C up"
      frame=$((frame + 2))
    done
    echo "$((go + from)) $key down"
    [[ -z $also ]] || echo "$((go + from)) $also down"
  } > "$name/input.txt"
  # Screen x of the car in the picture of race frame FROM, -1 at the left
  # edge and 1 at the right, for each of the 50 frames after it while the
  # car stands beyond that picture's near plane (1 unit from the eye).
  cat > "$name/demo_test.lua" <<LUA
Demo.laps = 2 Demo.levelTime = 240
local frame, m, heading = 0, nil, 0
local function Heading()
  local x, y = GetPlayerDirection()
  return math.deg(math.atan2(y, x))
end
function DemoTest.OnRaceFrame()
  frame = frame + 1
  if frame == $from + 40 then
    print(string.format("Turned: %.1f", math.abs(math.fmod(Heading() - heading + 540, 360) - 180)))
  end
  if frame == $from then
    m = {GetViewProjection()}
    heading = Heading()
  elseif m and frame <= $from + 50 then
    local x, y, z = GetPlayerPosition()
    local w = x * m[4] + y * m[8] + z * m[12] + m[16]
    if w > 1 then
      print(string.format("Screen: %d %.4f", frame, (x * m[1] + y * m[5] + z * m[9] + m[13]) / w))
    end
  end
end
LUA
  (cd "$name" && timeout 600 "$game" --headless --windowed --level level1 --frames $((go + from + 60)) \
    --frame-time 0.0166667 --input input.txt --trace trace.txt > out.txt)
}

# name key race-frame view-presses side (-1 left, 1 right)
rows=(
  "grid-left Left 1 0 -1"
  "grid-right Right 1 0 1"
  "speed-left Left 240 0 -1"
  "speed-right Right 240 0 1"
  "far-left Left 1 1 -1"
  "far-right Right 240 1 1"
  "inside-left Left 240 2 -1"
  "inside-right Right 1 2 1"
  "slide-left Left 240 0 -1 Space"
)
pids=()
for r in "${rows[@]}"; do
  read -r name key from views _ also <<< "$r"
  row "$name" "$key" "$from" "$views" "$also" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for r in "${rows[@]}"; do
  read -r name key from views side <<< "$r"
  grep -q "Kernel ended after $((go + from + 60)) frames" "$name/log.txt" || { echo "$name: the run did not end as asked"; status=1; }
  if grep "Script Error" "$name/log.txt"; then
    status=1
  fi
  grep -q "^$((go + from)) jeep key_action \"${key,,},1\"$" "$name/trace.txt" || { echo "$name: $key never reached the car"; status=1; }
  test "$(grep -c '^[0-9]* main key_action "camera,1"$' "$name/trace.txt")" -eq "$views" || {
    echo "$name: the camera key did not reach the race"
    status=1
  }
  awk -v name="$name" -v side="$side" '$1 == "Screen:" { x = $3; n++; if (x * side > 0.06) { hit = $2; exit } }
    END {
      printf "%s: %d frames watched, last screen x %s%s\n", name, n, x, hit ? " (left the middle in race frame " hit ")" : ""
      exit !(n > 0 && hit)
    }' "$name/out.txt" || status=1
done
# The handbrake held with the steering lets the rear slide: the car turns
# through at least half as much again in the same 40 frames.
turned() { sed -n 's/^Turned: //p' "$1/out.txt"; }
echo "turned in 40 frames at speed: $(turned speed-left) degrees, with the handbrake $(turned slide-left)"
awk -v plain="$(turned speed-left)" -v slide="$(turned slide-left)" 'BEGIN { exit !(plain > 0 && slide > 1.5 * plain) }' ||
  status=1
exit $status
