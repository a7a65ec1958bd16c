#!/usr/bin/env bash
# What the handbrake does, as the README tells it. Each row is a time trial
# started from the main menu ("go" in frame 222), headless at a fixed frame
# time: the buggy drives off with Up held and, at speed down the start
# straight, Left is held for 40 frames from frame 462, with Space (the
# handbrake) held for the row's frames from then on. Every frame the car's
# place and heading go into the trace. Over the 40 frames:
#   plain  Left alone: how far the car's path (the way it moves) and its
#          nose (the way it faces) turn
#   held   Space for all 40 frames: the nose turns at least half as much
#          again as without it, and the car slows down more
#   pull   Space for the first 15 frames, then let go: the path turns at
#          least a tenth more than with Left alone
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
cat > demo_test.lua <<'LUA'
function DemoTest.OnRaceFrame()
  local x, y = GetPlayerPosition()
  local fx, fy = GetPlayerDirection()
  SendCommandByName("car", "at", string.format("%.4f,%.4f,%.5f,%.5f", x, y, fx, fy))
end
LUA
from=462

# race NAME HANDBRAKE_FRAMES: the row's trial in NAME/.
race() {
  game_copy "$1"
  {
    printf '1 Esc down\n2 Esc up\n30 Down down\n31 Down up\n40 Enter down\n41 Enter up\n223 Up down\n'
    printf '%d Left down\n%d Left up\n' $from $((from + 40))
    if [ "$2" -gt 0 ]; then printf '%d Space down\n%d Space up\n' $from $((from + $2)); fi
  } > "$1/input.txt"
  (
    cd "$1"
    play $((from + 50))
    expect_go 222
  )
}

# turns NAME: the path's turn and the nose's turn in degrees over the 40
# frames, and the speed at their end in units per second.
turns() {
  awk -v from=$from '$2 == "car" && $3 == "at" {
      p = $4; gsub(/"/, "", p); split(p, c, ","); x[$1] = c[1]; y[$1] = c[2]; fx[$1] = c[3]; fy[$1] = c[4] }
    function turn(a, b,   d) { d = (b - a) * 180 / 3.14159265; while (d > 180) d -= 360; while (d < -180) d += 360; return d < 0 ? -d : d }
    END {
      a = from - 1; b = from + 40
      path = turn(atan2(y[a] - y[a - 1], x[a] - x[a - 1]), atan2(y[b] - y[b - 1], x[b] - x[b - 1]))
      nose = turn(atan2(fy[a], fx[a]), atan2(fy[b], fx[b]))
      print path, nose, sqrt((x[b] - x[b - 1]) ^ 2 + (y[b] - y[b - 1]) ^ 2) * 60
    }' "$1/trace.txt"
}

race plain 0
race held 40
race pull 15
read -r plain_path plain_nose plain_speed < <(turns plain)
read -r held_path held_nose held_speed < <(turns held)
read -r pull_path pull_nose pull_speed < <(turns pull)
echo "Left alone:             path $plain_path, nose $plain_nose degrees, then $plain_speed units/s"
echo "with the handbrake held: path $held_path, nose $held_nose degrees, then $held_speed units/s"
echo "with a short pull:       path $pull_path, nose $pull_nose degrees, then $pull_speed units/s"
awk -v p="$plain_nose" -v h="$held_nose" -v ps="$plain_speed" -v hs="$held_speed" \
  'BEGIN { exit !(p > 5 && h >= 1.5 * p && hs < ps) }' ||
  fail "held, the handbrake did not swing the nose round and slow the car"
awk -v p="$plain_path" -v q="$pull_path" 'BEGIN { exit !(p > 5 && q >= 1.1 * p) }' ||
  fail "a short pull of the handbrake did not turn the car's path tighter"
