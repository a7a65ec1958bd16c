#!/usr/bin/env bash
# Runs the game headless, at a fixed frame time, on main scripts that try
# to crash or freeze it through the Lua library, each in a fresh copy of the
# built Data tree:
#   a script that meets a pattern too deep for the stack, a table position
#   below the first slot, a precompiled chunk, the missing io.popen and a
#   refused NaN under pcall goes on; one that backtracks without end is
#   stopped with a script error naming string.find; the game runs to its
#   last frame and saves config.cfg
#   a script that calls os.exit ends the game at once through its own
#   shut-down: exit 0, config.cfg saved
#   a script that cannot reach the file metatable to set a finalizer, then
#   runs its work in coroutine after coroutine, is stopped within its limit;
#   the game runs to its last frame and saves config.cfg
#   a script that fills its memory to its last bytes, then raises an error
#   that is a number, is stopped with its error whole; the game runs to its
#   last frame and saves config.cfg
set -euo pipefail
game=$1 bindings=$2
# shellcheck source=tests/Application/game-folder.sh
source "$(dirname "$0")/game-folder.sh"

fail() {
  echo "FAILED: $*" >&2
  cat log.txt stdout.txt >&2 || true
  exit 1
}

# run LIMIT ENDED: the game with a limit of LIMIT frames; it must exit 0,
# say it ended after ENDED frames and have written config.cfg.
run() {
  local status=0
  SDL_VIDEODRIVER=offscreen timeout 300 "$game" --headless --windowed --frame-time 0.0166667 --frames "$1" \
    > stdout.txt 2> stderr.txt || status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  grep -qF "Kernel ended after $2 frames" log.txt || fail "the game did not end after $2 frames"
  test -s config.cfg || fail "config.cfg not saved"
}

expect() {
  grep -qF -- "$2" "$1" || fail "no \"$2\" in $1"
}

library_calls() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
local function try(name, f, ...)
    local ok, message = pcall(f, ...)
    print(name .. ": " .. tostring(ok) .. " " .. tostring(message))
end
try("pattern", string.find, string.rep("a", 200000), string.rep("a?", 200000))
try("insert", table.insert, {}, -2 ^ 31, 1)
print("loadstring: " .. select(2, loadstring(string.dump(function() end))))
print("popen: " .. type(io.popen))
print("ToInt: " .. (ToInt(0 / 0) + 1))
for _ = 1, 60 do Update() end
string.find(string.rep("a", 28), string.rep("a*", 28) .. "b")
for _ = 1, 2000 do Update() end
LUA
  run 120 120
  expect stdout.txt "pattern: false string.find: pattern too complex"
  expect stdout.txt "insert: false table.insert: position out of bounds"
  expect stdout.txt "loadstring: loadstring: precompiled chunks are refused"
  expect stdout.txt "popen: nil"
  expect stdout.txt "ToInt: 1"
  expect log.txt "loadstring: a precompiled Lua chunk is refused"
  expect log.txt "ToInt: argument 1 is not a finite number; the call is refused"
  expect log.txt "string.find worked past the script's limit"
}

os_exit() {
  enter_game_folder "$game" "$bindings"
  echo 'for _ = 1, 10 do Update() end os.exit(3) print("never")' > Data/Scripts/main.lua
  run 1000 11
  expect log.txt "os.exit: the game quits as from its menu"
  if grep -q never stdout.txt; then fail "the script ran on after os.exit"; fi
}

coroutines() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
local ok, message = pcall(function() io.stdout.__index.__gc = function() while true do end end end)
print("finalizer: " .. tostring(ok) .. " " .. tostring(message))
for _ = 1, 30 do Update() end
while true do
    coroutine.resume(coroutine.create(function() local x = 0 for i = 1, 300000 do x = x + i end end))
end
LUA
  run 120 120
  expect stdout.txt "finalizer: false"
  expect stdout.txt "attempt to index field '__index' (a nil value)"
  expect log.txt "Script Error!"
  expect log.txt "200000000"
}

memory() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
for _ = 1, 10 do Update() end
collectgarbage() collectgarbage("stop")
-- A stack large enough for every call from here on: with the collector
-- stopped it never shrinks, and no call needs it to grow.
local values = {}
for i = 1, 1000 do values[i] = i end
pcall(unpack, values)
local n, reps = 0, 2 ^ 24
while reps >= 1 do
    n = n + 1
    if not pcall(string.rep, n, reps) then reps = math.floor(reps / 2) end
end
for i = 1, 100 do pcall(tostring, -i) end
error(1.5e300, 0)
LUA
  run 60 60
  expect log.txt "main: 1.5e+300"
}

# Each in a subshell: its game folder goes when it ends.
(library_calls)
(os_exit)
(coroutines)
(memory)
echo "hostile scripts: all cases passed"
