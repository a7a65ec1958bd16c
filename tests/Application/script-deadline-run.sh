#!/usr/bin/env bash
# Runs the game headless, at a fixed frame time, on a main script that
# builds a table whose length Lua 5.1 searches slot by slot, gives one
# frame back and then reads that length without end, never calling Update
# again: each instruction takes far less than the frame's deadline, the
# loop never ends by itself, and only the deadline stops it.
#   last-frame  the script is stopped with a script error naming the
#               deadline, and the game runs on to its last frame and saves
#               config.cfg
#   quit        a SIGTERM sent while the script loops has the script stopped
#               at the quit's shorter deadline and ends the game through its
#               own shut-down: exit 0, config.cfg saved, and not "stuck in a
#               script"
set -euo pipefail
game=$1 bindings=$2 variant=$3
# shellcheck source=tests/Application/game-folder.sh
source "$(dirname "$0")/game-folder.sh"

enter_game_folder "$game" "$bindings"
cat > Data/Scripts/main.lua <<'LUA'
local keys = {}
for k = 0, 14 do keys[#keys + 1] = '[' .. (2 ^ 16 + 1) * 2 ^ k .. '] = 1' end
local full = loadstring('return {' .. string.rep('1,', 2 ^ 16) .. table.concat(keys, ',') .. '}')()
Update()
io.stderr:write('the loop begins\n')
while true do local n = #full end
LUA

status=0
case $variant in
  last-frame)
    deadline_line="held the frame past its deadline of 30 s without calling Update and is stopped"
    timeout 300 "$game" --headless --windowed --frame-time 0.0166667 --frames 60 > out.txt 2> err.txt || status=$?
    [ "$status" = 0 ] || fail "exit status $status"
    grep -qF "Kernel ended after 60 frames" log.txt || fail "the game did not run to its last frame"
    ;;
  quit)
    deadline_line="held the frame past its deadline of 3 s while the game quits"
    start_game "$game" --headless --windowed --frame-time 0.0166667 --frames 100000 > out.txt 2> err.txt
    for _ in $(seq 3000); do
      grep -q "the loop begins" log.txt 2>/dev/null && break
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the loop began"
      sleep 0.1
    done
    kill -s TERM "$game_pid"
    wait "$game_pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status"
    if grep -q "stuck in a script" log.txt; then fail "the quit gave up on the script"; fi
    ;;
esac
grep -qF "Script Error!" log.txt || fail "no script error"
grep -qF "$deadline_line" log.txt || fail "no \"$deadline_line\" in log.txt"
test -s config.cfg || fail "config.cfg not saved"
