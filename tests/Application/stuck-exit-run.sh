#!/usr/bin/env bash
# A game whose main script waits on the system (os.execute of a command that
# does not end) is told to quit with SIGTERM: the watchdog ends it, saying
# so, and it keeps what it wrote, as a normal end does.
#   line   a line the script printed two frames before it waits is on
#          stdout
#   flood  after 2.5 MB printed to stdout and 2.5 MB written to stderr: stdout
#          stays within 4 MiB on whole lines and ends with the latest line
#          the log held back; stderr holds its own held-back end
# In each, stderr ends with the watchdog's line, log.txt holds it and the
# exit status is 1.
# The command the script waits on writes its process id to sleeper.pid and
# becomes the sleep, which the run ends however it ends.
set -euo pipefail
game=$1 bindings=$2 what=$3
source "$(dirname "$0")/game-folder.sh"
# shellcheck source=tests/Application/stuck-game.sh
source "$(dirname "$0")/stuck-game.sh"
limit=$((4 * 1024 * 1024))

# run_until_stuck SCRIPT: the main script, which ends waiting on the
# sleeper, then SIGTERM each second until the game ends; its status in
# status, its stdout in out.txt and its stderr in err.txt.
run_until_stuck() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua
  echo 'os.execute("echo $$ > sleeper.pid; exec sleep 1000")' >> Data/Scripts/main.lua
  start_game env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --windowed \
    --frame-time 0.0166667 --frames 100000 > out.txt 2> err.txt
  for _ in $(seq 6000); do
    [ -s sleeper.pid ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its script waited"
    sleep 0.1
  done
  [ -s sleeper.pid ] || fail "the script did not wait in 10 minutes"
  end_stuck_game
  [ "$status" = 1 ] || fail "exit status $status, not 1, for a game stuck in its script"
  grep -q "$stuck_message" log.txt || fail "no watchdog line in log.txt"
  [ "$(tail -n 1 err.txt)" = "$stuck_message" ] ||
    fail "stderr does not end with the watchdog's line; its last line: $(tail -n 1 err.txt | head -c 200)"
}

# whole_lines FILE PATTERN: FILE ends with a newline and each of its lines
# matches PATTERN (an extended regular expression).
whole_lines() {
  [ -z "$(tail -c 1 "$1")" ] || fail "$1 ends mid-line: $(tail -c 100 "$1")"
  local broken
  broken=$(grep -nvxE "$2" "$1" | head -n 1 | head -c 200 || true)
  [ -z "$broken" ] || fail "$1 holds a line cut short or not its own: $broken"
}

case $what in
line)
  run_until_stuck <<'LUA'
print("printed before the wait")
Update()
Update()
LUA
  [ "$(cat out.txt)" = "printed before the wait" ] ||
    fail "stdout holds $(stat -c %s out.txt) bytes, not the line printed before the wait: $(head -c 200 out.txt)"
  ;;
flood)
  run_until_stuck <<'LUA'
for i = 1, 25000 do print(string.format("out %05d ", i) .. string.rep("o", 90)) end
for i = 1, 25000 do io.stderr:write(string.format("err %05d ", i) .. string.rep("e", 90), "\n") end
print("the last line printed")
Update()
LUA
  size=$(stat -c %s out.txt)
  [ "$size" -le "$limit" ] || fail "stdout holds $size bytes, more than $limit"
  whole_lines out.txt 'out [0-9]{5} o{90}|the last line printed|The log reached 2097152 bytes here: .*'
  grep -q "^The log reached 2097152 bytes here" out.txt || fail "stdout has no line saying it was cut"
  [ "$(tail -n 1 out.txt)" = "the last line printed" ] ||
    fail "stdout does not end with the latest line held back ($size bytes): $(tail -n 1 out.txt | head -c 200)"
  grep -q "^err 25000 e" err.txt || fail "stderr lacks the latest line it held back"
  size=$(stat -c %s err.txt)
  [ "$size" -le "$limit" ] || fail "stderr holds $size bytes, more than $limit"
  ;;
*)
  echo "unknown group $what" >&2
  exit 2
  ;;
esac
