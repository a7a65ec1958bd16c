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
# A script the deadline does not stop fails the run at once, saying so,
# when the game has ended without the stop or a minute past the deadline.
# The time the game stands stopped (SIGSTOP, then SIGCONT) is no script's:
#   stopped       a main script that works about 20 ms a frame holds one
#                 frame, the game stopped meanwhile for longer than the
#                 frame's deadline (set short with KV_SCRIPT_DEADLINE): the
#                 script goes on after SIGCONT, is not stopped, and the
#                 game ends through its shut-down when told to
#   quit-stopped  a main script waits in a pipe nobody writes; the game is
#                 told to quit and stopped for longer than the watchdog's
#                 grace: after SIGCONT the watchdog still waits its grace
#                 before it ends the game as stuck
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

# Waits up to $1 seconds for the text in log.txt, or until the game has
# ended; false when the text did not come.
wait_for_log() {
  local _
  for _ in $(seq $(($1 * 10))); do
    grep -qF "$2" log.txt 2>/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF "$2" log.txt 2>/dev/null
}

# Starts the game and waits for the script's loop to begin.
start_looping_game() {
  start_game "$game" --headless --windowed --frame-time 0.0166667 "$@" > out.txt 2> err.txt
  wait_for_script "the loop begins"
}

# Waits for the script's line in log.txt; fails when the game ends or a
# script fails first, or after five minutes.
wait_for_script() {
  for _ in $(seq 3000); do
    grep -q "$1" log.txt 2>/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before \"$1\""
    if grep -q "Script Error!" log.txt 2>/dev/null; then fail "a script failed before \"$1\""; fi
    sleep 0.1
  done
  fail "no \"$1\" in five minutes"
}

# The deadline is on the wall clock: a stop that has not come a minute past
# it will not come, and the run ends there, saying so.
status=0
case $variant in
  last-frame)
    # The game's own deadline, whatever the tests' environment sets.
    unset KV_SCRIPT_DEADLINE
    deadline_line="held the frame past its deadline of 30 s without calling Update and is stopped"
    start_looping_game --frames 60
    wait_for_log 90 "$deadline_line" ||
      fail "the script was not stopped at its deadline of 30 s (90 s after its loop began)"
    wait "$game_pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status"
    grep -qF "Kernel ended after 60 frames" log.txt || fail "the game did not run to its last frame"
    ;;
  quit)
    deadline_line="held the frame past its deadline of 3 s while the game quits"
    start_looping_game --frames 100000
    kill -s TERM "$game_pid"
    wait_for_log 60 "$deadline_line" ||
      fail "the script was not stopped at the quit's deadline of 3 s (60 s after the quit signal)"
    wait "$game_pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status"
    if grep -q "stuck in a script" log.txt; then fail "the quit gave up on the script"; fi
    ;;
  stopped)
    deadline=10
    cat > Data/Scripts/main.lua <<'LUA'
local function work(seconds)
  local done = os.clock() + seconds
  while os.clock() < done do end
end
for _ = 1, 30 do work(0.02) Update() end
io.stderr:write('the held frame begins\n')
while not io.open('go-on') do work(0.02) end
io.stderr:write('the held frame ends\n')
for _ = 1, 30 do work(0.02) Update() end
io.stderr:write('thirty frames after the held one\n')
while true do work(0.02) Update() end
LUA
    start_game env KV_SCRIPT_DEADLINE="$deadline" "$game" --headless --windowed --frame-time 0.0166667 \
      --frames 100000 > out.txt 2> err.txt
    wait_for_script "the held frame begins"
    kill -s STOP "$game_pid"
    sleep $((deadline + 2))
    touch go-on
    kill -s CONT "$game_pid"
    wait_for_script "thirty frames after the held one"
    kill -s TERM "$game_pid"
    wait "$game_pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status"
    if grep -q "Script Error!" log.txt; then fail "a script failed"; fi
    test -s config.cfg || fail "config.cfg not saved"
    exit 0
    ;;
  quit-stopped)
    grace=10
    mkfifo stuck.fifo
    cat > Data/Scripts/main.lua <<'LUA'
Update()
io.stderr:write('the script waits\n')
io.open('stuck.fifo', 'r')
LUA
    start_game "$game" --headless --windowed --frame-time 0.0166667 --frames 100000 > out.txt 2> err.txt
    wait_for_script "the script waits"
    kill -s TERM "$game_pid"
    sleep 1
    kill -s STOP "$game_pid"
    sleep $((grace + 2))
    kill -s CONT "$game_pid"
    # The watchdog has had a second or so of its grace before the stop: it
    # ends the game no sooner than the rest of it after SIGCONT.
    sleep 2
    kill -0 "$game_pid" 2>/dev/null || fail "the watchdog ended the game at once after SIGCONT: $(cat err.txt)"
    end_stuck_game
    [ "$status" = 1 ] || fail "exit status $status, not 1, for a game stuck in its script"
    grep -q "the game is stuck in a script; ending without saving" log.txt || fail "no watchdog line"
    exit 0
    ;;
esac
grep -qF "Script Error!" log.txt || fail "no script error"
grep -qF "$deadline_line" log.txt || fail "no \"$deadline_line\" in log.txt"
test -s config.cfg || fail "config.cfg not saved"
