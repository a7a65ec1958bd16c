#!/usr/bin/env bash
# Rows of the script reference (docs/script-functions.md) that a mod author
# could take the wrong way, held to a race: level1 raced headless from
# --level at the fixed frame time, probes in the main script (demo_test.lua)
# writing what they read into the trace.
#   race     from "go" on, the player's car standing on the grid:
#            GetClosestLineCenter steps forward in the race with positive
#            steps, and its angle is the race's heading (the way the car
#            faces on the grid) less a quarter turn; SetPlayersPanel gives
#            six ids, the two computer cars level1 lacks last, and
#            GetAICount() + 1 cars race; a page's window and text read back
#            half a pixel off their point of the layout until a script sets
#            them. The first computer car's own script, which runs after
#            its driver in each frame: SetCarParams at full reverse and
#            full lock for the race's first 30 frames backs the car away
#            from where it faced and turns it; DamagePlayer is true down to
#            a life of exactly 0, with which the car still races, and false
#            once the life goes below 0, the car then stopping. The third
#            computer car's script (the last car on the grid) holds its
#            handbrake once, at "go", and gives the car throttle only below
#            a speed of 6, with no steering: a held handbrake stops the
#            rear wheels turning, so a rear wheel's box (its height in the
#            world, which changes as the wheel turns) stays still while a
#            front wheel's changes, until the driver's own steps begin 5 s
#            after "go"; from then on the driver, which brakes only above a
#            speed of 10, lets it go and the rear wheels turn again.
#   handler  an error in a handler of the player's car's script (its Left
#            key) stops the script: the car keeps the throttle it was given
#            and goes straight on, and Down no longer slows it, where the
#            whole script turns the car on Left and slows it on Down.
#   lens     SetFOV given 0, -30, 180 and 1.2 at "go": the view-projection
#            matrix the last frame was drawn with is upright, its vertical
#            field of view the value held within 1 to 179 degrees.
set -euo pipefail
game=$1 bindings=$2 variant=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

# "go" comes in frame 181: race frame N is frame 181 + N.
go=181

# The probe's reports, "NAME TEXT" in the order sent.
probes() {
  sed -n 's/^[0-9]* probe \([a-z]*\) "\(.*\)" dropped$/\1 \2/p' "${1:-.}/trace.txt"
}
report() {
  probes "${2:-.}" | sed -n "s/^$1 //p" | head -1
}

# near VALUE EXPECTED TOLERANCE
near() {
  awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { d = v - e; exit !(d >= -t && d <= t) }'
}

race_rows() {
  cat > demo_test.lua <<'LUA'
local function Report(name, text)
  SendCommandByName("probe", name, text)
end
local function Wrapped(angle)
  return (angle + math.pi) % (2 * math.pi) - math.pi
end
function DemoTest.OnRaceStarted()
  local x, y, z = GetPlayerPosition()
  local fx, fy = GetPlayerDirection()
  local cx, cy, half, angle = GetClosestLineCenter(x, y, 0, 0)
  local ax, ay = GetClosestLineCenter(x, y, 0, 8)
  local bx, by = GetClosestLineCenter(x, y, 0, -8)
  Report("line", string.format("%.3f %.4f %.2f %.2f", half, Wrapped(angle + math.pi / 2 - math.atan2(fy, fx)),
    (ax - cx) * fx + (ay - cy) * fy, (bx - cx) * fx + (by - cy) * fy))
  local ids = SetPlayersPanel()
  Report("panel", string.format("%d %d %s", GetAICount(), #ids, table.concat(ids, " ")))
  local page = CreateInterface("hud", 0)
  local wx, wy = GetWindowPosition(page, "lappanel")
  local tx, ty = GetTextPosition(page, "lap")
  SetWindowPosition(page, "lappanel", 100, 50)
  SetTextPosition(page, "lap", 120, 60)
  local sx, sy = GetWindowPosition(page, "lappanel")
  local ux, uy = GetTextPosition(page, "lap")
  Report("page", string.format("%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %d", wx, wy, tx, ty, sx, sy, ux, uy,
    GetCurrentResolution()))
end
LUA
  # The first computer car's own script, which runs after its driver in
  # each frame, drives it and hurts it, frames counted from "go".
  insert_before_loop Data/Scripts/rival1.lua <<'LUA'
local update, frame, from, facing = Update, 0, nil, nil
local function Wrapped(angle)
  return (angle + math.pi) % (2 * math.pi) - math.pi
end
local function Report(name, text)
  SendCommandByName("probe", name, text)
end
function Update()
  frame = IsRaceStarted() and car and frame + 1 or frame
  if frame == 1 then
    from, facing = {GetPosition(car)}, {GetPlayerDirectionAI(car)}
  end
  if frame >= 1 and frame <= 30 then
    SetCarParams(car, -1, 1)
  elseif frame == 31 then
    local x, y = GetPosition(car)
    local fx, fy = GetPlayerDirectionAI(car)
    Report("driven", string.format("%.2f %.4f", (x - from[1]) * facing[1] + (y - from[2]) * facing[2],
      Wrapped(math.atan2(fy, fx) - math.atan2(facing[2], facing[1]))))
  elseif frame == 150 then
    Report("zero", tostring(DamagePlayer(car, 100000)))
  elseif frame == 240 then
    Report("below", string.format("%.2f %s", GetPlayerSpeedAI(car), tostring(DamagePlayer(car, 1))))
  elseif frame == 420 then
    Report("wrecked", string.format("%.2f", GetPlayerSpeedAI(car)))
  end
  return update()
end
LUA
  # The third computer car's script, frames counted from "go": the spread
  # of a front and a rear wheel's height in the world over race frames 200
  # to 280, before the driver's steps, and 330 to 420, after they began,
  # with the car's top speed in each.
  insert_before_loop Data/Scripts/rival3.lua <<'LUA'
local update, frame, spans = Update, 0, {}
local function Height(wheel)
  local _, _, _, _, _, low, _, _, high = GetBBoxInfo(GetChildObject(car, wheel))
  return high - low
end
local function Gather(name, value)
  local span = spans[name] or {low = value, high = value}
  span.low, span.high, spans[name] = math.min(span.low, value), math.max(span.high, value), span
end
local function Spread(name)
  return spans[name].high - spans[name].low
end
local function Report(name)
  SendCommandByName("probe", name, string.format("%.4f %.4f %.2f", Spread("w0"), Spread("w2"), spans.speed.high))
  spans = {}
end
function Update()
  frame = IsRaceStarted() and car and frame + 1 or frame
  if frame == 1 then
    SetBrake(car, true)
  end
  if frame >= 1 and frame <= 420 then
    SetCarParams(car, GetPlayerSpeedAI(car) < 6 and 1 or 0, 0)
  end
  if (frame >= 200 and frame <= 280) or (frame >= 330 and frame <= 420) then
    Gather("w0", Height("w0"))
    Gather("w2", Height("w2"))
    Gather("speed", GetPlayerSpeedAI(car))
  end
  if frame == 280 then
    Report("braked")
  elseif frame == 420 then
    Report("released")
  end
  return update()
end
LUA
  : > input.txt
  play $((go + 430)) --level level1

  local half turn ahead behind
  read -r half turn ahead behind <<< "$(report line)"
  [ -n "${behind:-}" ] || fail "GetClosestLineCenter gave nothing at the grid"
  [ "$half" = 0.500 ] || fail "GetClosestLineCenter's third result is $half, not 0.5"
  near "$turn" 0 0.15 ||
    fail "GetClosestLineCenter's angle plus a quarter turn is $turn off the race's heading on the grid"
  awk -v a="$ahead" -v b="$behind" 'BEGIN { exit !(a > 20 && b < -20) }' ||
    fail "GetClosestLineCenter 8 steps on lies $ahead units ahead of the grid, 8 steps back $behind: not forward in the race"

  local panel
  panel=$(report panel)
  if [ "$(cut -d' ' -f1-2,7- <<< "$panel")" != "3 6 4 3" ] ||
    [ "$(cut -d' ' -f3-6 <<< "$panel" | tr ' ' '\n' | sort | xargs)" != "0 1 10 2" ]; then
    fail "SetPlayersPanel at \"go\" (after GetAICount() and its length) gave \"$panel\": not the 4 cars, then 4 and 3"
  fi

  local page
  page=$(report page)
  [ "$page" = "489.50 5.75 496.75 11.75 100.00 50.00 120.00 60.00 640" ] ||
    fail "the hud's window lappanel (784, 10) and text lap (794, 18) read back at \"$page\", not half a pixel off until set"

  local driven turned
  read -r driven turned <<< "$(report driven)"
  awk -v d="$driven" -v t="$turned" 'BEGIN { exit !(d < -0.5 && (t > 0.1 || t < -0.1)) }' ||
    fail "a computer car held at full reverse and full lock moved $driven units along its heading and turned $turned"

  [ "$(report zero)" = true ] || fail "DamagePlayer taking a computer car's whole life gave $(report zero), not true"
  local speed below
  read -r speed below <<< "$(report below)"
  awk -v s="$speed" 'BEGIN { exit !(s > 5) }' || fail "a computer car with a life of 0 went at $speed, not racing"
  [ "$below" = false ] || fail "DamagePlayer below a life of 0 gave $below, not false"
  awk -v s="$(report wrecked)" 'BEGIN { exit !(s < 1) }' ||
    fail "a computer car with its life gone still went at $(report wrecked)"

  local front rear top
  read -r front rear top <<< "$(report braked)"
  [ -n "${top:-}" ] || fail "the third computer car's script reported no wheels before its driver's steps"
  awk -v f="$front" -v r="$rear" -v t="$top" 'BEGIN { exit !(f > 0.1 && r < 0.01 && t > 3) }' ||
    fail "before its driver's steps a computer car braked once at \"go\", going at up to $top, had its front wheel's height spread by $front and its rear wheel's by $rear: the handbrake did not hold the rear wheels"
  read -r front rear top <<< "$(report released)"
  [ -n "${top:-}" ] || fail "the third computer car's script reported no wheels after its driver's steps began"
  awk -v t="$top" 'BEGIN { exit !(t > 3 && t < 10) }' ||
    fail "after its driver's steps began the third computer car went at up to $top, not between 3 and 10"
  awk -v f="$front" -v r="$rear" 'BEGIN { exit !(f > 0.1 && r > 0.1) }' ||
    fail "after its driver's steps began a computer car braked once at \"go\" had its front wheel's height spread by $front and its rear wheel's by $rear: the driver did not let the handbrake go"
  echo "line: $(report line); panel: $panel; page: $page; driven: $driven $turned; damage: true, $speed false, $(report wrecked); handbrake held: $(report braked), let go: $(report released)"
}

# The player's car's speed and heading at race frames 30, 60 and 90, with
# Up held from the countdown, Left held for 15 frames from race frame 30
# and Down instead of Up from race frame 60: twice, with the car's script
# as it is (plain) and with its Left handler failing (faulty).
handler_row() {
  cat > demo_test.lua <<'LUA'
local frame = 0
function DemoTest.OnRaceFrame()
  frame = frame + 1
  if frame % 30 == 0 and frame <= 90 then
    local fx, fy = GetPlayerDirection()
    SendCommandByName("probe", "car", string.format("%.2f %.4f", GetPlayerSpeed(), math.atan2(fy, fx)))
  end
end
LUA
  printf '2 Up down\n%d Left down\n%d Left up\n%d Up up\n%d Down down\n' \
    $((go + 30)) $((go + 45)) $((go + 60)) $((go + 60)) > input.txt
  game_copy plain
  game_copy faulty
  cp input.txt plain
  cp input.txt faulty
  insert_before_loop faulty/Data/Scripts/jeep.lua <<'LUA'
function actions.left()
    error("a fault in a handler")
end
LUA
  (cd plain && play $((go + 100)) --level level1)
  (
    cd faulty
    timeout 600 "$game" --headless --windowed --frames $((go + 100)) --frame-time 0.0166667 --input input.txt \
      --trace trace.txt --level level1 > out.txt 2> err.txt || fail "the game ended with status $?"
    expect_frames $((go + 100)) || fail "the game did not run its frames"
    grep -q "a fault in a handler" log.txt || fail "the car's script did not fail in its handler"
  )
  local row
  for row in plain faulty; do
    probes "$row" | awk -v row="$row" '$1 == "car" { speed[++n] = $2; heading[n] = $3 }
      END { d = heading[2] - heading[1]; if (d > 3.14159) d -= 6.28318; if (d < -3.14159) d += 6.28318
            printf "%s %.4f %.2f %.2f %.2f\n", row, d, speed[1], speed[2], speed[3] }'
  done > car.txt
  cat car.txt
  local turned_plain turned faulty_at slowed
  read -r _ turned_plain _ _ _ < <(grep '^plain ' car.txt)
  read -r _ turned _ faulty_at slowed < <(grep '^faulty ' car.txt)
  awk -v p="$turned_plain" -v f="$turned" 'BEGIN { if (p < 0) p = -p; if (f < 0) f = -f; exit !(p > 0.05 && f < p / 10) }' ||
    fail "after its Left handler failed the car turned $turned rad on Left (with the script whole $turned_plain)"
  awk -v a="$faulty_at" -v b="$slowed" 'BEGIN { exit !(b >= a) }' ||
    fail "after its script stopped the car went from $faulty_at to $slowed on Down: it should keep its throttle"
  read -r _ _ _ at slowed < <(grep '^plain ' car.txt)
  awk -v a="$at" -v b="$slowed" 'BEGIN { exit !(b < a) }' || fail "Down did not slow the car of the plain script"
  echo "turned on Left and sped on Down: $(xargs < car.txt)"
}

# SetFOV given the row's value at "go"; 300 frames later the last frame's
# view-projection matrix (row vectors times it give clip coordinates) has
# the vertical field of view 2 atan(1 / s), s the length of its second
# column's first three numbers, and the world's up (its third row) points
# up the screen when its second number is above 0.
lens() {
  local given held view fov
  read -r given held <<< "$1"
  mkdir "lens$given" && cd "lens$given"
  cp -r ../Data ../Actions.cfg .
  printf 'function DemoTest.OnRaceStarted() SetFOV(%s) end\n' "$given" > demo_test.lua
  : > input.txt
  play $((go + 300)) --level level1
  view=$(sed -n 's/^[0-9]* view //p' trace.txt | xargs printf '%.9g ')
  fov=$(awk -v n="$view" 'BEGIN { split(n, v, " "); s = sqrt(v[2] ^ 2 + v[6] ^ 2 + v[10] ^ 2)
                                  printf "%.3f %s", 2 * atan2(1, s) * 45 / atan2(1, 1), (v[10] > 0 ? "upright" : "over") }')
  echo "SetFOV($given): the field of view drawn is $fov"
  near "${fov% *}" "$held" 0.05 || fail "SetFOV($given) drew a field of view of $fov, not $held"
  [ "${fov#* }" = upright ] || fail "SetFOV($given) turned the picture over"
  if [ "$given" = "$held" ]; then
    if grep "SetFOV:" log.txt; then fail "SetFOV($given) left a line"; fi
  else
    grep -qF "SetFOV: argument 1 is $given degrees, outside 1 to 179; the field of view is held at $held" log.txt ||
      fail "SetFOV($given) did not say it held the field of view at $held"
  fi
}

lens_rows() {
  for_each_row lens <<'ROWS'
0 1
-30 1
180 179
1.2 1.2
ROWS
}

case $variant in
  race) race_rows ;;
  handler) handler_row ;;
  lens) lens_rows ;;
  *) fail "no variant $variant" ;;
esac
