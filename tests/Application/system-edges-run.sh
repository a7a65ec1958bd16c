#!/usr/bin/env bash
# Runs the game headless at a fixed frame time where it meets the system,
# each case in a fresh game folder:
#   unread-pipe       stdout and stderr each in a pipe whose reader lives
#                     but does not read, and a main script that prints a
#                     1 KB line to each every frame: the frames go on far
#                     past what the pipes hold, and past stdout's first
#                     2 MB; once the reader reads, stdout's lines come
#                     whole and in order from the first, and so do
#                     stderr's after the game's own; SIGTERM ends the
#                     game with status 0 and config.cfg written
#   stopped-terminal  the same on a terminal (script(1)'s) stopped with
#                     Ctrl-S: the frames go on while it shows nothing new;
#                     after Ctrl-Q it shows the lines held back meanwhile,
#                     also after stdout passed its first 2 MB; SIGTERM
#                     ends the game with status 0 and config.cfg written
#   stuck-unread      a main script that waits on a command after the
#                     command filled the pipe that stdout and stderr share:
#                     SIGTERM ends the game through the watchdog, whose
#                     line reaches log.txt, with status 1
#   commands          os.execute in a game started with SIGUSR1 ignored
#                     and SIGUSR2 blocked: `while :; do echo x; done |
#                     head -1` returns at once, `yes | head -c 1` writes no
#                     "Broken pipe", and a command sees no signal ignored
#                     or blocked; the results are Lua 5.1's
#   file-size         under a file-size limit of 200 KiB, a script writes a
#                     file past it and the log grows past it: the write
#                     fails with "File too large", log.txt keeps its start
#                     and its end within the limit, and the game runs to
#                     its last frame with status 0 and config.cfg written;
#                     under a limit below config.cfg's size the save fails
#                     with a line saying so and the status is still 0
set -euo pipefail
game=$1 bindings=$2 what=$3
# shellcheck source=tests/Application/game-folder.sh
source "$(dirname "$0")/game-folder.sh"
# shellcheck source=tests/Application/stuck-game.sh
source "$(dirname "$0")/stuck-game.sh"

# A main script that, from the frame a file "go" appears in the game
# folder, prints a numbered line of 1 KB to stdout and another to stderr
# each frame, and counts the lines in the trace.
printing_script() {
  cat > Data/Scripts/main.lua <<'LUA'
while not io.open("go") do Update() end
local line = 0
while true do
    line = line + 1
    print(string.format("out %06d ", line) .. string.rep("o", 1012))
    io.stderr:write(string.format("err %06d ", line) .. string.rep("e", 1012), "\n")
    SendCommandByName("counter", "printed", tostring(line))
    Update()
end
LUA
}

# playing: the game runs and its kernel has not ended: what it writes once
# it has, on its way out, does not count as written while it played.
playing() {
  kill -0 "$game_pid" 2>/dev/null && ! tail -n 1 log.txt 2>/dev/null | grep -q "^Kernel ended after"
}

# until_true WHY COMMAND...: runs COMMAND each tenth of a second until it
# succeeds while the game plays (before and after it); fails saying that
# WHY did not come when the game ends first or after 10 minutes, a guard
# far past what a slow machine needs.
until_true() {
  local why=$1 guard=$((SECONDS + 600))
  shift
  while ((SECONDS < guard)) && playing; do
    if "$@"; then
      playing && return 0
      break
    fi
    sleep 0.1
  done
  playing || fail "the game ended before $why"
  fail "$why did not come in 10 minutes"
}

# quit: SIGTERM to the game, which must end through its shut-down: status 0,
# log.txt ending with its last line, config.cfg written.
quit() {
  kill -s TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  [ "$status" = 0 ] || fail "exit status $status after SIGTERM"
  tail -n 1 log.txt | grep -q "^Kernel ended after [0-9]* frames$" || fail "log.txt does not end with the game's last line"
  if grep -q "$stuck_message" log.txt; then fail "the watchdog ended the game"; fi
  [ -s config.cfg ] || fail "config.cfg was not written"
}

# has_lines FILE COUNT: FILE holds at least COUNT lines.
has_lines() {
  [ -f "$1" ] && [ "$(wc -l < "$1")" -ge "$2" ]
}

# in_order FILE COUNT [STREAM]: FILE's first COUNT lines are the lines of
# frames 1 to COUNT the script printed to STREAM (out, the default, or
# err), whole.
in_order() {
  local wrong stream=${3:-out}
  wrong=$(awk -v count="$2" -v s="$stream" -v fill="$(head -c 1012 /dev/zero | tr '\0' "${stream:0:1}")" '
    $0 != sprintf("%s %06d %s", s, NR, fill) { print NR; bad = 1; exit }
    NR == count { exit }
    END { if (!bad && NR < count) print NR + 1 }' "$1")
  [ -z "$wrong" ] || fail "line $wrong of $1 is not frame $wrong's line of $stream"
}

unread_pipe() {
  enter_game_folder "$game" "$bindings"
  printing_script
  touch go
  mkfifo out.fifo err.fifo
  # This shell holds each pipe's reader (and a writer) and reads nothing.
  exec 3<> out.fifo 4<> err.fifo
  start_game env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --windowed \
    --frame-time 0.0166667 --trace trace.txt >&3 2>&4
  # A pipe holds 64 KiB, some 60 lines; stdout's first 2 MiB some 2000.
  until_true "2500 frames' lines" grep -q 'counter printed "2500"' trace.txt
  # The reader reads: what the game held back for it comes.
  head -n 300 <&3 > read.txt &
  background_games+=("$!")
  until_true "300 lines read from stdout" has_lines read.txt 300
  in_order read.txt 300
  # stderr's reader reads: the script's lines come after the game's own.
  head -n 1000 <&4 > read-err.txt &
  background_games+=("$!")
  until_true "frame 300's line read from stderr" grep -q "^err 000300 " read-err.txt
  grep "^err " read-err.txt > err-lines.txt
  in_order err-lines.txt 300 err
  quit
}

# typed_and_stopped: types Ctrl-S on the game's terminal; true once the
# terminal takes nothing from a write that does not wait.
typed_and_stopped() {
  printf '\023' >&5
  ! printf '\n' | dd of="/proc/$(cat game.pid)/fd/1" oflag=nonblock conv=notrunc status=none 2>/dev/null
}

# typed_and_shown TEXT: types Ctrl-Q on the game's terminal; true once a
# line it showed starts with TEXT.
typed_and_shown() {
  printf '\021' >&5
  grep -q "^$1" terminal.txt
}

stopped_terminal() {
  enter_game_folder "$game" "$bindings"
  printing_script
  # The keys typed on the terminal, through script(1)'s stdin.
  mkfifo keys.fifo
  exec 5<> keys.fifo
  # Not through start_game: a command started in the background there
  # reads /dev/null.
  script -q -e -c "echo \$\$ > game.pid; exec env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    '$game' --headless --windowed --frame-time 0.0166667 --trace trace.txt" /dev/null \
    <&5 > terminal.txt &
  game_pid=$!
  background_games+=("$game_pid")
  local terminal_pid=$game_pid
  until_true "the game's start" test -s game.pid
  background_games+=("$(cat game.pid)")
  until_true "the terminal's stop" typed_and_stopped
  touch go
  until_true "2500 frames' lines" grep -q 'counter printed "2500"' trace.txt
  if grep -q "^out " terminal.txt; then fail "the stopped terminal showed a line"; fi
  until_true "the 600th line on the terminal after Ctrl-Q" typed_and_shown "out 000600 "
  kill -s TERM "$(cat game.pid)"
  local status=0
  wait "$terminal_pid" || status=$?
  [ "$status" = 0 ] || fail "exit status $status after SIGTERM"
  tail -n 1 log.txt | grep -q "^Kernel ended after [0-9]* frames$" || fail "log.txt does not end with the game's last line"
  [ -s config.cfg ] || fail "config.cfg was not written"
}

stuck_unread() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
print("printed before the wait")
Update()
-- dd opens the game's stdout afresh, non-blocking, and fills its pipe.
os.execute("dd if=/dev/zero of=/proc/self/fd/1 bs=4096 count=100000 oflag=nonblock conv=notrunc 2>/dev/null;" ..
    " echo $$ > sleeper.pid; exec sleep 1000")
LUA
  mkfifo out.fifo
  exec 3<> out.fifo
  start_game env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --windowed \
    --frame-time 0.0166667 >&3 2>&3
  until_true "the script's wait" test -s sleeper.pid
  end_stuck_game
  [ "$status" = 1 ] || fail "exit status $status, not 1, for a game stuck in its script"
  grep -q "$stuck_message" log.txt || fail "no watchdog line in log.txt"
}

commands() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
local function run(name, command)
    print(name .. ": " .. os.execute(command))
end
run("a loop into head", "timeout 100 sh -c 'while :; do echo x; done 2>/dev/null | head -1 > /dev/null'")
run("yes into head", "yes | head -c 1 > /dev/null")
-- The shell's ignored and blocked signals, less the C library's own two
-- (32 and 33), which posix_spawn, and so system(3), leaves ignored.
run("signals", [=[for f in SigIgn SigBlk; do
    v=$(sed -n "s/^$f:[[:space:]]*//p" /proc/$$/status); echo "$f $((0x$v & ~0x180000000))"; done]=])
run("exit 3", "exit 3")
run("killed", "kill -TERM $$")
print("no command: " .. os.execute())
Update()
LUA
  local status=0
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 600 env --ignore-signal=USR1 --block-signal=USR2 \
    "$game" --headless --windowed --frame-time 0.0166667 --frames 5 > out.txt 2> err.txt || status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  local expected
  expected=$(printf '%s\n' "a loop into head: 0" "yes into head: 0" "SigIgn 0" "SigBlk 0" "signals: 0" \
    "exit 3: 768" "killed: 15" "no command: 1")
  [ "$(cat out.txt)" = "$expected" ] || fail "stdout is not as expected:
$(diff <(echo "$expected") out.txt)"
  if grep -E "Broken pipe|I/O error" err.txt; then fail "a command complained of its pipe on stderr"; fi
}

# limited BYTES: the game under a file-size limit of BYTES bytes, 120
# frames; stderr goes through cat, which the limit does not hold.
limited() {
  local status=0
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 600 prlimit --fsize="$1" -- "$game" --headless \
    --windowed --frame-time 0.0166667 --frames 120 > out.txt 2> >(cat > err.txt) || status=$?
  [ "$status" = 0 ] || fail "exit status $status under a file-size limit of $1 bytes"
}

file_size() {
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
for frame = 1, 1000000 do
    local line = string.format("log %06d ", frame) .. string.rep("l", 1000) .. "\n"
    io.stderr:write(line, line, line)
    if frame == 10 then
        local file = io.open("big.bin", "wb")
        print("big file: " .. tostring(select(2, file:write(string.rep("b", 300000)))))
        file:close()
    end
    Update()
end
LUA
  local limit=204800
  limited "$limit"
  grep -qx "big file: File too large" out.txt || fail "the write past the limit did not fail with File too large"
  local size
  size=$(stat -c %s log.txt)
  [ "$size" -le "$limit" ] || fail "log.txt holds $size bytes, past the limit of $limit"
  grep -q "Инициализация рендеринга" log.txt || fail "log.txt lost its start"
  grep -q "^The log reached $limit bytes and was cut here" log.txt || fail "log.txt was not cut at the limit"
  tail -n 1 log.txt | grep -q "^Kernel ended after 120 frames$" || fail "log.txt does not end with the game's last line"
  [ -s config.cfg ] || fail "config.cfg was not written"
  rm config.cfg
  limited 100
  grep -q "Could not write the file config.cfg: File too large" err.txt ||
    fail "no line saying config.cfg was not written under a limit of 100 bytes"
}

case $what in
unread-pipe) unread_pipe ;;
stopped-terminal) stopped_terminal ;;
stuck-unread) stuck_unread ;;
commands) commands ;;
file-size) file_size ;;
*)
  echo "unknown group $what" >&2
  exit 2
  ;;
esac
