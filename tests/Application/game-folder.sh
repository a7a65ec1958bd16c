# shellcheck shell=bash
# Sourced by the game runs. Every temporary folder of the run (mktemp, in
# the run's shell or in any subshell or game it starts) is made in one
# folder of the run's own (TMPDIR). When the run ends, however it ends (a
# failed check too), the games start_game left running are killed and that
# folder is removed, so a failure is reported at once and leaves nothing
# behind. A command whose failure ends the run (set -e) is named with its
# line, so a check without a message of its own still says what failed.
#
# enter_game_folder GAME BINDINGS makes a temporary game folder with the
# bindings as Actions.cfg and a copy of the built Data tree beside GAME and
# enters it.
#
# start_game COMMAND... runs a game in the background; its process id is
# in game_pid. wait_for_renderer waits until the game in the current folder
# has its window and renderer up (a loaded machine can take a minute), false
# at once when the game in game_pid has ended instead.
#
# fail WHY ends the run, saying why, with the game's log.txt.
#
# for_each_row FUNCTION runs FUNCTION on each line of its standard input,
# a table's row, each in a subshell with set -e that kills the games it
# started when it ends: a failing row says why and the rows after it still
# run; after the last, the table fails naming every row that failed. It is
# a command of its own, never a condition (if, ||), where set -e would hold
# in no row.
#
# expect_frames N [LOG] fails (returns 1), saying so, unless the game that
# wrote LOG (log.txt) ended after exactly N frames; expect_frames_below CAP
# [LOG] unless it ended before its frame cap CAP, by itself. Under set -e a
# failure ends the run; a table adds its row: expect_frames N || fail ROW.
#
# game_copy NAME makes the folder NAME in the game folder, with a copy of
# its Data, Actions.cfg and demo_test.lua (when there is one): the folder
# of one game of several.
#
# play FRAMES [OPTION...] runs the GAME of enter_game_folder in the current
# folder headless at the fixed frame time for FRAMES frames, with the keys
# of input.txt, its command trace in trace.txt and its output in out.txt
# and err.txt, and fails unless the game ran them all with no script
# error. expect_go FRAME fails unless that race counted down to "go" in the
# frame.
#
# insert_before_loop SCRIPT puts its standard input into the Lua script
# SCRIPT just before its main loop (its last "while true do" line), where a
# mod's code goes, and fails when the script has no such line.
#
# number_handles prints the lines of a command trace it reads with each
# object handle (an address, which differs from run to run) replaced by the
# order in which it first appears ("handle1", "handle2", ...), so that two
# runs' traces name the same objects in the same places.
#
# expect_laps_driven LAPS WHO [TRACE] fails, saying that WHO's race ended a
# lap early, when the player was placed (a place from the race messages)
# before driving LAPS laps: the laps before the last are told as they end
# ("Lap done!", "Final lap!") and the last with the place, each a crossing
# of the line of its own, more than a second after the one before.
background_games=()
# Others may pass through it, not list it: a game a run starts as another
# player reaches the folders the run opens to that player.
run_folder=$(mktemp -d)
chmod 0711 "$run_folder"
export TMPDIR=$run_folder

end_games() {
  local pid
  for pid in "${background_games[@]}"; do
    kill -s KILL "$pid" 2>/dev/null || true
  done
}

end_run() {
  end_games
  rm -rf "$run_folder"
}
trap end_run EXIT

# Command substitutions and a table's own loop run without set -e, where a
# failure is expected and ends nothing, and a function's failing return
# has said why itself: those stay quiet.
on_failed_command() {
  [[ $- == *e* && $3 != return* ]] || return 0
  local why="status $1"
  [ "$1" != 124 ] || why="timed out"
  echo "FAILED: $(basename "$0") line $2: $3 ($why)" >&2
}
set -E
trap 'on_failed_command $? "$LINENO" "$BASH_COMMAND"' ERR

enter_game_folder() {
  game=$1
  folder=$(mktemp -d)
  cp "$2" "$folder/Actions.cfg"
  cp -r "$(dirname "$1")/Data" "$folder/Data"
  cd "$folder" || exit 1
}

start_game() {
  "$@" &
  game_pid=$!
  background_games+=("$game_pid")
}

wait_for_renderer() {
  for _ in $(seq 6000); do
    grep -q "Инициализация рендеринга" log.txt 2>/dev/null && return 0
    kill -0 "${game_pid:-$$}" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# end_stuck_game: sends the game SIGTERM each second until it ends (the
# first may come before its main loop watches for it; the watchdog ends a
# game stuck in a script within its grace of 10 s) and fails when it still
# runs a minute later. The game's exit status is left in status.
end_stuck_game() {
  for _ in $(seq 60); do
    kill -s TERM "$game_pid" 2>/dev/null || break
    sleep 1
  done
  if kill -0 "$game_pid" 2>/dev/null; then fail "the stuck game still runs a minute after SIGTERM"; fi
  status=0
  wait "$game_pid" || status=$?
}

fail() {
  echo "FAILED: $*" >&2
  cat log.txt >&2 || true
  exit 1
}

for_each_row() {
  local row status failed=()
  while IFS= read -r row <&3; do
    set +e
    (
      trap end_games EXIT
      set -e
      "$1" "$row"
    )
    status=$?
    set -e
    [ "$status" = 0 ] || failed+=("$row")
  done 3<&0
  if [ "${#failed[@]}" != 0 ]; then
    printf 'FAILED row: %s\n' "${failed[@]}" >&2
    return 1
  fi
}

# The frame count of the game's last line in LOG, empty when it has none.
frames_ended_after() {
  sed -n 's/^Kernel ended after \([0-9]*\) frames$/\1/p' "${1:-log.txt}" | tail -1
}

expect_frames() {
  local ended
  ended=$(frames_ended_after "${2:-log.txt}")
  if [ "$ended" != "$1" ]; then
    echo "FAILED: the game ended after ${ended:-no} frames, not $1 (${2:-log.txt})" >&2
    return 1
  fi
}

expect_frames_below() {
  local ended
  ended=$(frames_ended_after "${2:-log.txt}")
  if [ -z "$ended" ] || [ "$ended" -ge "$1" ]; then
    echo "FAILED: the game ended after ${ended:-no} frames, not by itself before its cap of $1 (${2:-log.txt})" >&2
    return 1
  fi
}

game_copy() {
  mkdir "$1"
  cp -r Data Actions.cfg "$1"
  if [ -f demo_test.lua ]; then
    cp demo_test.lua "$1"
  fi
}

# Each check fails by itself, so that a call in a condition or a list, where
# set -e does not hold, still fails.
play() {
  local frames=$1
  shift
  timeout 600 "$game" --headless --windowed --frames "$frames" --frame-time 0.0166667 \
    --input input.txt --trace trace.txt "$@" > out.txt 2> err.txt || fail "the game ended with status $?"
  expect_frames "$frames" || fail "the game did not run its $frames frames"
  if grep "Script Error" log.txt; then
    fail "a script failed"
  fi
}

insert_before_loop() {
  local loop
  loop=$(grep -n '^while true do$' "$1" | tail -1 | cut -d: -f1)
  [ -n "$loop" ] || fail "$1 has no main loop"
  { head -n "$((loop - 1))" "$1"; cat; tail -n "+$loop" "$1"; } > "$1.new"
  mv "$1.new" "$1"
}

number_handles() {
  awk '{ while (match($0, /"[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]+"/)) {
           h = substr($0, RSTART, RLENGTH)
           if (!(h in seen)) seen[h] = "\"handle" ++n "\""
           $0 = substr($0, 1, RSTART - 1) seen[h] substr($0, RSTART + RLENGTH)
         }
         print }'
}

expect_laps_driven() {
  local crossings
  crossings=$(awk '$2 == "game_interface" && ($4 == "\"krug_proiden!\"" || $4 == "\"posledniy_krug!\"" || $3 == "place") {
      if (n == 0 || $1 > last + 60) n++
      last = $1
      if ($3 == "place") { placed = 1; exit }
    }
    END { print placed ? n : "" }' "${3:-trace.txt}")
  [ -z "$crossings" ] || [ "$crossings" = "$1" ] ||
    fail "$2: the race ended a lap early: the player was placed after $crossings of its $1 laps"
}

expect_go() {
  grep -q "^$1 game_interface countdown \"go\"\$" trace.txt || fail "the race did not start at frame $1"
}
