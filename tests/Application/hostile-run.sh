#!/usr/bin/env bash
# Runs the game headless on hostile game folders and files, each a fresh
# copy of the built Data tree with the default key bindings, and checks that
# it neither crashes, hangs nor loses the player's files. Every run has a
# fixed frame time and must end after the frames it was given, or, told to
# quit, well before its frame cap: one that races on 300 frames after it
# was told fails at once, and a failed check kills the games it started.
#   scripts   a main script that allocates without end, and one that never
#             yields again, after its first frame: each ends with a logged
#             script error, the game goes on rendering to its last frame and
#             exits 0; a main script whose model is still on the bonus list
#             when the game ends exits 0
#   start-up  no Actions.cfg: a message naming it, exit status not 0; a pipe
#             named config.cfg does not block start-up; an impossible screen
#             size is logged, refused and repaired by the save
#   signals   SIGHUP, SIGTERM and SIGINT (also inherited as ignored, and
#             with SDL's signal handlers off) end a race within a few
#             frames through its shut-down, which saves config.cfg; SIGTERM
#             to a game whose main script is stuck in one library call
#             (opening a pipe no one writes) ends it a few seconds later,
#             saying so, with a status other than 0
#   folder    a second game started in the folder of a running one is
#             refused with a message and a status other than 0, and leaves
#             the first one's log alone; once the first has ended, a game
#             starts there again
#   bom       every text file a race opens, and config.cfg, written with a
#             UTF-8 byte-order mark: the race logs and does exactly what it
#             does without the marks
#   broken    a directory or nothing in place of the bloom and sky effects,
#             of the lens flare and of the buggy's description, or every
#             number of the flare and the description out of range: each
#             named in the log, and the race runs with the buggy near the
#             track
#   data      a flame of a misspelt parent in the torch's and the brazier's
#             descriptions is dropped with a log line, and the level runs
#             and ends cleanly
set -euo pipefail
game=$1 bindings=$2 what=$3
source "$(dirname "$0")/game-folder.sh"
folder=$(mktemp -d)

fresh() {
  rm -rf "$folder/run"
  mkdir "$folder/run"
  cp "$bindings" "$folder/run/Actions.cfg"
  cp -r "$(dirname "$game")/Data" "$folder/run/Data"
  cd "$folder/run"
}

run() {
  SDL_VIDEODRIVER=offscreen timeout 600 "$game" --windowed --frame-time 0.0166667 "$@"
}

# The games told to quit race the demo level with a short countdown, up to
# a frame cap they never reach, and write the number of each race frame to
# race-frame.txt: a game that races on long after it was told to quit lost
# the request, and the test says so at once.
frame_cap=100000
start_racing() {
  cat > demo_test.lua <<'LUA'
Demo.countdownSeconds = 0.1
local frames = 0
function DemoTest.OnRaceFrame()
  frames = frames + 1
  local out = io.open("race-frame.txt", "w")
  out:write(frames)
  out:close()
end
LUA
  start_game "$@" "$game" --windowed --level level1 --frame-time 0.0166667 --frames "$frame_cap"
}

ignoring_int() {
  trap '' INT
  exec "$@"
}

# The last race frame the game wrote, 0 before its race.
race_frame() {
  local frame
  frame=$(cat race-frame.txt 2>/dev/null || true)
  echo "${frame:-0}"
}

# Waits until the game in game_pid races: its main loop, which hears quit
# requests, is running. A loaded machine can take a minute or more.
wait_for_race() {
  for _ in $(seq 6000); do
    [ "$(race_frame)" = 0 ] || return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its race ($1)"
    sleep 0.1
  done
  fail "no race frame in 10 minutes ($1)"
}

# wait_for_quit FRAME WHAT: waits for the game in game_pid, told to quit
# (WHAT) at race frame FRAME, to end, its exit status in status; it fails
# once the game races 300 frames (5 s of its time) past FRAME.
wait_for_quit() {
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$(race_frame)" -le $(($1 + 300)) ] || fail "the game raced on 300 frames after $2: it was not heard"
    sleep 0.1
  done
  status=0
  wait "$game_pid" || status=$?
}

# script_error_goes_on BODY: a main script of BODY ends with a logged
# script error and the game goes on rendering to its last frame.
script_error_goes_on() {
  fresh
  echo "$1" > Data/Scripts/main.lua
  run --frames 30 || fail "exit status $? with: $1"
  grep -q "Script Error!" log.txt || fail "no script error for: $1"
  expect_frames 30 || fail "$1"
}

# quit_by_signal "SIGNAL [HOW]": the signal, sent to a racing game started
# as HOW says, ends it through its shut-down within a few frames.
quit_by_signal() {
  local signal how told
  read -r signal how <<<"$1"
  fresh
  case $how in
  ignored) start_racing ignoring_int env SDL_VIDEODRIVER=offscreen 2> stderr.txt ;;
  no-sdl-handlers) start_racing env SDL_NO_SIGNAL_HANDLERS=1 SDL_VIDEODRIVER=offscreen 2> stderr.txt ;;
  *) start_racing env SDL_VIDEODRIVER=offscreen 2> stderr.txt ;;
  esac
  wait_for_race "$1"
  told=$(race_frame)
  kill -s "$signal" "$game_pid"
  wait_for_quit "$told" "SIG$1"
  [ "$status" = 0 ] || fail "exit status $status after SIG$1"
  expect_frames_below "$frame_cap" || fail "SIG$1"
  test -s config.cfg || fail "config.cfg not saved after SIG$1"
  if grep -q "the game is stuck" log.txt; then fail "the watchdog fired after SIG$1"; fi
}

case $what in
scripts)
  # Each after its first frame: a main script that fails before it fails
  # the start-up.
  for_each_row script_error_goes_on <<'ROWS'
Update() local t = {} while true do t[#t + 1] = {1, 2, 3, 4, 5, 6, 7, 8} end
Update() while true do end
ROWS
  fresh
  echo "AddBonus(LoadRenderObject('crate.rdf', 20), 0) while true do Update() end" > Data/Scripts/main.lua
  run --frames 30 || fail "exit status $? with a listed bonus the script loaded"
  expect_frames 30 || fail "a listed bonus the script loaded"
  ;;
start-up)
  fresh
  rm Actions.cfg
  if run --frames 5 2> stderr.txt; then fail "exit status 0 without Actions.cfg"; fi
  grep -q "Actions.cfg" stderr.txt || fail "no message naming Actions.cfg"
  grep -q "could not start" log.txt || fail "no start-up failure in the log"

  fresh
  mkfifo config.cfg
  run --frames 5 || fail "a pipe named config.cfg"
  expect_frames 5 || fail "a pipe named config.cfg"

  fresh
  printf 'screenWidth = -5\r\nscreenHeight = NaN\r\n' > config.cfg
  run --frames 5 || fail "a bad screen size"
  expect_frames 5 || fail "a bad screen size"
  grep -q "screenWidth = -5" log.txt || fail "the bad width is not logged"
  grep -q "screenWidth = 640" config.cfg || fail "the width is not repaired"
  grep -q "screenHeight = 480" config.cfg || fail "the height is not repaired"
  ;;
signals)
  # A quit signal, also one SDL does not turn into an event (SIGINT
  # inherited as ignored, as by a shell's background job, or SDL's signal
  # handlers off), ends the game through its shut-down within a few frames:
  # exit 0, config.cfg saved, and the watchdog quiet since frames still
  # complete.
  for_each_row quit_by_signal <<'ROWS'
HUP
TERM
INT ignored
TERM no-sdl-handlers
INT no-sdl-handlers
ROWS
  fresh
  mkfifo stuck.fifo
  echo 'io.open("stuck.fifo", "r")' > Data/Scripts/main.lua
  start_game env SDL_VIDEODRIVER=offscreen "$game" --windowed --frame-time 0.0166667 --frames "$frame_cap" \
    2> stderr.txt
  wait_for_renderer || true
  end_stuck_game
  [ "$status" != 0 ] || fail "exit status 0 with a script stuck after SIGTERM"
  message="the game is stuck in a script; ending without saving"
  grep -q "$message" stderr.txt || fail "no message on stderr for a stuck script"
  grep -q "$message" log.txt || fail "no message in log.txt for a stuck script"
  ;;
folder)
  fresh
  start_racing env SDL_VIDEODRIVER=offscreen 2> first.txt
  wait_for_race "the first game"
  status=0
  run --frames 5 2> second.txt || status=$?
  [ "$status" != 0 ] || fail "a second game ran in the same folder"
  grep -q "the game is already running in this folder" second.txt || fail "no message for the second game"
  grep -q "Инициализация рендеринга" log.txt || fail "the second game replaced the first one's log"
  told=$(race_frame)
  kill -s TERM "$game_pid"
  wait_for_quit "$told" "SIGTERM to the first game"
  [ "$status" = 0 ] || fail "the first game ended with status $status"
  expect_frames_below "$frame_cap" || fail "the first game"
  run --frames 5 || fail "no game after the first one ended"
  expect_frames 5 || fail "the game after the first one"
  ;;
bom)
  # The log, and the trace of the scripts' commands (objects' addresses
  # aside) and of where the cars are after the countdown (the cars' numbers,
  # weapons and descriptions).
  race() {
    run --level level1 --frames 240 --trace trace.txt > /dev/null || fail "exit status $? ($1)"
    expect_frames 240 || fail "$1"
    cat log.txt trace.txt | sed -E 's/"[0-9]{10,}"/"(object)"/g' > "$folder/$1.txt"
    grep -q "position player" "$folder/$1.txt" || fail "no position of the player's car ($1)"
  }
  fresh
  printf 'screenWidth = 800\n' > config.cfg
  race plain
  fresh
  printf '\xEF\xBB\xBFscreenWidth = 800\n' > config.cfg
  marked=0
  while IFS= read -r -d '' file; do
    { printf '\xEF\xBB\xBF'; cat "$file"; } > "$file.bom" && mv "$file.bom" "$file"
    marked=$((marked + 1))
  done < <(find Data Actions.cfg -type f ! -iname 'game*.dat' \( -iname '*.lua' -o -iname '*.dat' -o -iname '*.fx' \
             -o -iname '*.int' -o -iname '*.txt' -o -iname '*.cfg' -o -iname '*.rdf' -o -iname '*.xml' \
             -o -iname '*.fnt' -o -iname '*.cl' -o -iname '*.set' \) -print0)
  [ "$marked" -gt 40 ] || fail "only $marked text files to mark"
  race marked
  diff "$folder/plain.txt" "$folder/marked.txt" || fail "a byte-order mark changed what the race logs"
  grep -q "screenWidth = 800" config.cfg || fail "the marked first setting was not read"
  ;;
broken)
  # Without the pack, which would stand in for a loose file that is not there.
  fresh
  rm Data/game*.dat
  rm Data/Effects/skyscape_light.fx
  rm Data/Effects/bloom.fx && mkdir Data/Effects/bloom.fx
  rm Data/Interface/lensflare2.int && mkdir Data/Interface/lensflare2.int
  rm Data/Descriptions/buggy.xml && mkdir Data/Descriptions/buggy.xml
  run --level level1 --frames 60 || fail "exit status $? with missing files"
  expect_frames 60 || fail "missing files"
  for named in "skyscape_light.fx could not be read" "bloom.fx could not be read" \
               "lensflare2.int could not be read" "buggy.xml of .* could not be read"; do
    grep -qi "$named" log.txt || fail "not logged: $named"
  done

  fresh
  rm Data/game*.dat
  printf 'flare.tga\t99999999\t99999999\t99999999\t99999999\t99999999\t99999999\t99999999\t99999999\n' \
    > Data/Interface/lensflare2.int
  sed -i -E 's/="[-0-9.]+"/="99999999"/g; s/count="99999999"/count="4"/' Data/Descriptions/buggy.xml
  run --level level1 --frames 120 --trace trace.txt || fail "exit status $? with huge numbers"
  expect_frames 120 || fail "huge numbers"
  grep -q "lensflare2.int line 1: factor 99999999 (-1000 to 1000), .*top 99999999" log.txt ||
    fail "the flare's numbers are not named"
  grep -q 'buggy.xml: speed max_front_speed="99999999" is out of range' log.txt ||
    fail "the description's numbers are not named"
  read -r x y z < <(awk '$2 == "position" && $3 == "player" { print $4, $5, $6 }' trace.txt)
  for value in "$x" "$y" "$z"; do
    awk -v v="$(printf '%f' "$value")" 'BEGIN { exit !(v > -2000 && v < 2000) }' ||
      fail "the buggy was flung to $x $y $z"
  done
  ;;
data)
  fresh
  for model in torch brazier; do
    sed -i 's/^psystem=flame,torch,/psystem=flame,torchX,/' "Data/Meshes/$model.rdf"
    grep -q "flame,torchX," "Data/Meshes/$model.rdf" || fail "no flame line to misspell in $model.rdf"
  done
  run --level level1 --frames 30 || fail "exit status $? with a flame of a misspelt parent"
  grep -q "No parent for flame: dropped" log.txt || fail "the flame without a parent is not logged"
  expect_frames 30 || fail "a flame of a misspelt parent"
  ;;
esac
