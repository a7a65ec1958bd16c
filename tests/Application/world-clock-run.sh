#!/usr/bin/env bash
# The script reference (docs/script-functions.md, "The world") tells mod
# authors how fast the world's clock runs against the game's, and turns
# speeds into km/h by it. The game must do what the page says: level1 raced
# headless from --level with Up held, a probe in the main script sums, over
# 120 frames of the race once the car is rolling, the distance the car moved
# and GetPlayerSpeed() times GetDeltaTime(); their ratio is the factor, and
# it must be 2 within 2 %. The page's heading of the clocks ("The world's
# clock runs at twice the game's"), its sentence of the distance a car
# covers ("a car covers 2 x GetPlayerSpeed() units per second of the game's
# clock") and each of its expressions that turn a speed into km/h (a speed
# function's result times numbers, 3.6 among them: "GetPlayerSpeed() * 2 *
# 3.6") must state that factor within 2 %.
set -euo pipefail
game=$1 bindings=$2 page=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

text=$(tr -s ' \n' '  ' < "$page")

# The world's seconds per second of the game's clock, as the heading says.
stated_by_heading() {
  local heading
  heading=$(grep -oE "\*\*The (world|game)'s clock runs at [a-z0-9. ]+ the (world|game)'s\.\*\*" <<< "$text") ||
    fail "$page no longer heads its paragraph of the clocks \"The world's clock runs at ... the game's.\""
  awk -v h="$heading" 'BEGIN {
    split(h, w, " "); rate = w[6]
    if (rate == "twice") f = 2; else if (rate == "half") f = 0.5; else f = rate + 0
    if (f <= 0) exit 1
    print (w[2] ~ /world/ ? f : 1 / f)
  }' || fail "$page's heading \"$heading\" gives no rate"
}

# The same, as the sentence of the distance a car covers says.
stated_by_distance() {
  local sentence="units per second of the game's clock"
  grep -oE "a car covers [0-9.]+ × \`GetPlayerSpeed\(\)\` $sentence" <<< "$text" | cut -d' ' -f4 ||
    fail "$page no longer says how far a car covers: \"a car covers N × \`GetPlayerSpeed()\` $sentence\""
}

# Each expression of the page that turns a speed into km/h, a tab, and the
# world's seconds per second of the game's clock it takes: the product of
# its numbers over 3.6.
km_per_hour_expressions() {
  grep -oE '([0-9.]+ *\* *)*(GetPlayerSpeed|GetPlayerSpeedAI|GetObjectSpeed)\([^)]*\)( *\* *[0-9.]+)+' <<< "$text" |
    awk '{ product = 1; kmh = 0
           for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+$/) { product *= $i; if ($i == "3.6") kmh = 1 }
           if (kmh) printf "%s\t%.4f\n", $0, product / 3.6 }'
}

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

within() {
  awk -v f="$1" -v r="$ratio" 'BEGIN { exit !(f >= r * 0.98 && f <= r * 1.02) }'
}
heading=$(stated_by_heading)
within "$heading" || fail "$page's heading makes the world's clock run at $heading times the game's, not $ratio"
distance=$(stated_by_distance)
within "$distance" || fail "$page says a car covers $distance x GetPlayerSpeed() per game second, not $ratio"
expressions=$(km_per_hour_expressions)
[ -n "$expressions" ] || fail "$page no longer turns a speed into km/h"
while IFS=$'\t' read -r expression factor; do
  within "$factor" ||
    fail "$page turns a speed into km/h as $expression, which takes $factor world seconds a game second, not $ratio"
done <<< "$expressions"
echo "the page's heading, its distance and $(wc -l <<< "$expressions") km/h expressions give the factor $ratio"
