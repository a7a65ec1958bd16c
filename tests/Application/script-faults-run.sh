#!/usr/bin/env bash
# Runs the game headless on main scripts that misuse the script functions,
# each in a fresh game folder, at a fixed frame time. A case is a line of
# its group's table: the exit status, a text log.txt must hold, and the
# main script (fields separated by "|"). Every run must end by itself,
# without a sanitizer report, and keep log.txt under 64 KB.
#   race      the prelude (race-prelude.lua) in front of the script: the
#             demo's race with the player's car; the script ends the game
#   drawn     the same race, with a bolt the script draws in the frame the
#             engine deletes it; the race goes on
#   start-up  a main script that never hands over its first frame: start-up
#             fails with exit status 1 and says so
#   demo      the demo's own main script, its race started by --level, and
#             a demo_test.lua whose race frame 30 runs the case's script:
#             the demo goes back to its menu and says why
set -euo pipefail
game=$1 bindings=$2 prelude=$3 forwarder=$4 what=$5
here=$(pwd)
source "$(dirname "$0")/game-folder.sh"
folder=$(mktemp -d)

fresh() {
  cd "$here"
  rm -rf "$folder/run"
  mkdir "$folder/run"
  cp "$bindings" "$folder/run/Actions.cfg"
  cp -r "$(dirname "$game")/Data" "$folder/run/Data"
  cd "$folder/run"
}

fail() {
  echo "FAILED: $*" >&2
  head -c 20000 log.txt >&2 || true
  exit 1
}

# run STATUS TEXT OPTIONS...: the game with the options; its exit status,
# the text in log.txt or on stdout (where the scripts print) and a clean,
# bounded log.
run() {
  local status=$1 text=$2 actual=0
  shift 2
  SDL_VIDEODRIVER=offscreen timeout 300 "$game" --windowed --frame-time 0.0166667 "$@" > stdout.txt 2> stderr.txt ||
    actual=$?
  [ "$actual" != 124 ] || fail "the run did not end: $case"
  [ "$actual" = "$status" ] || fail "exit status $actual, not $status: $case"
  cat log.txt stdout.txt | grep -qF -- "$text" || fail "no \"$text\" in log.txt or on stdout: $case"
  if grep -E "runtime error|AddressSanitizer|LeakSanitizer" stderr.txt; then
    fail "a sanitizer report: $case"
  fi
  [ "$(stat -c %s log.txt)" -lt 65536 ] || fail "log.txt holds $(stat -c %s log.txt) bytes: $case"
}

race_cases() {
  cat <<'CASES'
0|Kernel ended|local car = Race() StartLevel() Frames(60) ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|held to|local car = Race() ApplyImpulse(car, 1e38, 0, 0) Frames(30) ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|held to|local car = Race() PlayerApplyImpulse(1e38, 0, 0) Frames(30) ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|held to|local car = Race() PlayerApplyImpulse(0, 0, 0, 0, 1e38, 1e38) Frames(30) ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|held to|local car = Race() Jump(car, 1e38, 0, 0) Frames(30) ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|held to|local car = Race() for _ = 1, 60 do PlayerNitro(1e38) Update() end ExpectFinite("the car", GetPosition(car)) KillAllTasks()
0|argument 2 is not a finite number; the call is refused|local car = Race() local x = GetPosition(car) SetPosition(car, 0/0, 1, 2) if GetPosition(car) ~= x then error("the car moved", 0) end KillAllTasks()
0|argument 2 is not a finite number; the call is refused|local car = Race() SetCarParams(car, -1/0, 0) Frames(5) KillAllTasks()
0|bytes cut]|PlayMusic(string.rep("m", 1e5)) CreateInterface(string.rep("p", 1e5), 0) Frames(5) KillAllTasks()
0|Kernel ended|local car = Race() for _ = 1, 12 do InitLevel("level1", false, false) StartLevel() SetLevelStarted(true) Frames(10) end KillAllTasks()
CASES
}

# A bolt the script draws in the frame the engine deletes it: the race
# stops, the flight ends, the bolt is left unflown for a second.
drawn_cases() {
  cat <<'CASES'
0|Kernel ended|local car = Race() DrawDynamicObject(Bolt(car)) StopLevel() Update() ExpectRacing(Race()) KillAllTasks()
0|Kernel ended|local car = Race() local bolt = Bolt(car) repeat DrawDynamicObject(bolt) local flying = UpdateTrasser(bolt) Update() until flying ~= 1 ExpectRacing(car) KillAllTasks()
0|Kernel ended|local car = Race() local bolt = Bolt(car) for _ = 1, 120 do DrawDynamicObject(bolt) Update() end ExpectRacing(car) KillAllTasks()
CASES
}

start_up_cases() {
  cat <<'CASES'
1|The script main ended|return
1|(error object is a table value)|error({})
1|(error object is a nil value)|error(nil)
1|gave the frame back without Update|coroutine.yield(1)
1|bytes cut]|error(string.rep("x", 5e7))
CASES
}

demo_cases() {
  cat <<'CASES'
0|The race was stopped: its level was deleted|DeleteLevel()
0|The race was stopped: its level was stopped|StopLevel()
0|The race was stopped: the game's clock was stopped|SetTemp(0)
CASES
}

# race_row "STATUS|TEXT|BODY": the prelude's race, then BODY.
race_row() {
  local status text body
  IFS='|' read -r status text body <<<"$1"
  case="$body"
  fresh
  cp "$forwarder" Data/Scripts/guards.lua
  { cat "$prelude"; echo "$body"; } > Data/Scripts/main.lua
  run "$status" "$text" --frames 3000
  expect_frames_below 3000 || fail "$case"
  if [ "$text" != "bytes cut]" ] && grep -q "Script Error!" log.txt; then
    fail "a script error: $case"
  fi
  if grep -q "Ran out of memory" log.txt; then
    fail "the sound device ran out of memory: $case"
  fi
}

# start_up_row "STATUS|TEXT|BODY": BODY as the whole main script.
start_up_row() {
  local status text body
  IFS='|' read -r status text body <<<"$1"
  case="$body"
  fresh
  echo "$body" > Data/Scripts/main.lua
  run "$status" "$text" --frames 300
  grep -q "The game could not start: the main script" log.txt || fail "no start-up failure: $case"
}

# demo_row "STATUS|TEXT|BODY": BODY at the demo race's frame 30.
demo_row() {
  local status text body
  IFS='|' read -r status text body <<<"$1"
  case="$body"
  fresh
  cat > demo_test.lua <<LUA
Demo.countdownSeconds = 0.1
local frames = 0
function DemoTest.OnRaceFrame()
    frames = frames + 1
    if frames == 30 then
        $body
    end
end
LUA
  run "$status" "$text" --level level1 --frames 400
  expect_frames 400 || fail "$case"
  if grep -q "Script Error!" log.txt; then
    fail "a script error: $case"
  fi
}

case $what in
race) for_each_row race_row < <(race_cases) ;;
drawn) for_each_row race_row < <(drawn_cases) ;;
start-up) for_each_row start_up_row < <(start_up_cases) ;;
demo) for_each_row demo_row < <(demo_cases) ;;
esac
