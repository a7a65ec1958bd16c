#!/usr/bin/env bash
# The script reference (docs/script-functions.md, "The world") tells mod
# authors that the world's clock runs at twice the game's: a car covers
# 2 x GetPlayerSpeed() units per second of GetDeltaTime. The page must still
# say so, and the game must do it: level1 raced headless from --level with
# Up held, a probe in the main script sums, over 120 frames of the race once
# the car is rolling, the distance the car moved and GetPlayerSpeed() times
# GetDeltaTime(); their ratio must be 2 within 2 %.
set -euo pipefail
game=$1 bindings=$2 page=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

statement="a car covers 2 × \`GetPlayerSpeed()\` units per second of the game's clock"
tr -s ' \n' '  ' < "$page" | grep -qF "$statement" || fail "$page no longer says that $statement"

cat > demo_test.lua <<'LUA'
local frames, distance, expected = 0, 0, 0
local lastX, lastY, lastZ
function DemoTest.OnRaceFrame()
  local x, y, z = GetPlayerPosition()
  local speed = GetPlayerSpeed()
  if lastX and frames < 120 and (frames > 0 or speed > 3) then
    frames = frames + 1
    distance = distance + math.sqrt((x - lastX) ^ 2 + (y - lastY) ^ 2 + (z - lastZ) ^ 2)
    expected = expected + speed * GetDeltaTime()
    if frames == 120 then
      SendCommandByName("probe", "ratio", string.format("%.4f %.2f %.2f", distance / expected, distance, expected))
    end
  end
  lastX, lastY, lastZ = x, y, z
end
LUA
printf '2 Up down\n' > input.txt
play 600 --level level1
read -r ratio distance expected < <(sed -n 's/^[0-9]* probe ratio "\(.*\)" dropped$/\1/p' trace.txt)
[ -n "${ratio:-}" ] || fail "the car never rolled for 120 frames of the race"
echo "distance $distance units; GetPlayerSpeed() x game seconds $expected; ratio $ratio"
awk -v r="$ratio" 'BEGIN { exit !(r >= 1.96 && r <= 2.04) }' ||
  fail "the car covered $ratio x GetPlayerSpeed() units per game second, not 2"
