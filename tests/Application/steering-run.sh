#!/usr/bin/env bash
# Left steers left on the screen, and Right right, in each of the race
# camera's three views, from the grid and at speed. Each row races the demo
# level headless with Up held from the countdown on and the steering key
# from the row's frame of the race (the camera key pressed first as often as
# the row says), twice: to the frame the key goes down and 45 frames
# further. The trace of the first run ends with the view-projection matrix
# that frame was drawn with, that of the second with where the player's car
# then stood: seen through the first picture's camera the car must have
# moved toward the key's side by more than 3% of the screen's width. With
# the handbrake held too the car must turn through more in 40 frames.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

# The countdown ends ("go") in frame 181: race frame N is frame 180 + N.
go=180

# row NAME KEY RACE_FRAME VIEW_PRESSES [KEY2]: the two races in NAME/at
# and NAME/after, KEY2 (the handbrake) pressed with KEY.
row() {
  local name=$1 key=$2 from=$3 views=$4 also=${5:-} frame=2 run
  mkdir -p "$name"
  {
    echo "2 Up down"
    for ((i = 0; i < views; i++)); do
      echo "$frame C down"
      echo "$((frame + 1)) C up"
      frame=$((frame + 2))
    done
    echo "$((go + from)) $key down"
    [[ -z $also ]] || echo "$((go + from)) $also down"
  } > "$name/input.txt"
  # How far the car turned in the 40 frames after the key went down.
  cat > "$name/demo_test.lua" <<LUA
Demo.laps = 2 Demo.levelTime = 240
local frame, heading = 0, 0
local function Heading()
  local x, y = GetPlayerDirection()
  return math.deg(math.atan2(y, x))
end
function DemoTest.OnRaceFrame()
  frame = frame + 1
  if frame == $from then
    heading = Heading()
  elseif frame == $from + 40 then
    print(string.format("Turned: %.1f", math.abs(math.fmod(Heading() - heading + 540, 360) - 180)))
  end
end
LUA
  for run in at after; do
    mkdir -p "$name/$run"
    cp -r Data Actions.cfg "$name/input.txt" "$name/demo_test.lua" "$name/$run"
  done
  (cd "$name/at" && timeout 600 "$game" --headless --windowed --level level1 --frames $((go + from)) \
    --frame-time 0.0166667 --input input.txt --trace trace.txt > out.txt)
  (cd "$name/after" && timeout 600 "$game" --headless --windowed --level level1 --frames $((go + from + 45)) \
    --frame-time 0.0166667 --input input.txt --trace trace.txt > out.txt)
}

# The screen x, -1 at the left edge and 1 at the right, at which the player's
# car of the second run stood in the first run's picture; "behind" when it
# stood no farther from that eye than the near plane (1 unit).
screen_x() {
  local numbers
  numbers=$({
    sed -n 's/^[0-9]* view //p' "$1/at/trace.txt"
    sed -n 's/^[0-9]* position player //p' "$1/after/trace.txt"
  } | xargs printf '%.9g ')
  awk -v n="$numbers" 'BEGIN {
    split(n, v, " "); x = v[17]; y = v[18]; z = v[19]
    w = x * v[4] + y * v[8] + z * v[12] + v[16]
    if (w > 1) print (x * v[1] + y * v[5] + z * v[9] + v[13]) / w; else print "behind"
  }'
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
# Three rows at a time.
pids=()
status=0
for r in "${rows[@]}"; do
  if ((${#pids[@]} == 3)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
  read -r name key from views _ also <<< "$r"
  row "$name" "$key" "$from" "$views" "$also" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for r in "${rows[@]}"; do
  read -r name key from views side <<< "$r"
  for run in "at $((go + from))" "after $((go + from + 45))"; do
    read -r folder frames <<< "$run"
    grep -q "^Kernel ended after $frames frames" "$name/$folder/log.txt" || {
      echo "$name/$folder: the run did not end after $frames frames"
      status=1
    }
    if grep "Script Error" "$name/$folder/log.txt"; then
      status=1
    fi
  done
  grep -q "^$((go + from)) jeep key_action \"${key,,},1\"$" "$name/after/trace.txt" || {
    echo "$name: $key never reached the car"
    status=1
  }
  test "$(grep -c '^[0-9]* main key_action "camera,1"$' "$name/after/trace.txt")" -eq "$views" || {
    echo "$name: the camera key did not reach the race"
    status=1
  }
  x=$(screen_x "$name")
  echo "$name: the car moved to screen x $x"
  awk -v x="$x" -v side="$side" 'BEGIN { exit !(x != "behind" && x * side > 0.06) }' || status=1
done

# The handbrake held with the steering lets the rear slide: the car turns
# through at least half as much again in the same 40 frames.
turned() { sed -n 's/^Turned: //p' "$1/after/out.txt"; }
echo "turned in 40 frames at speed: $(turned speed-left) degrees, with the handbrake $(turned slide-left)"
awk -v plain="$(turned speed-left)" -v slide="$(turned slide-left)" 'BEGIN { exit !(plain > 0 && slide > 1.5 * plain) }' ||
  status=1
exit $status
