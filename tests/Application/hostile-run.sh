#!/usr/bin/env bash
# Runs the game headless on hostile game folders and files, each a fresh
# copy of the built Data tree with the default key bindings, and checks that
# it neither crashes, hangs nor loses the player's files:
#   scripts   a main script that allocates without end, and one that never
#             yields again, after its first frame: each ends with a logged
#             script error, the game goes on rendering to its last frame and
#             exits 0; a main script whose model is still on the bonus list
#             when the game ends exits 0
#   start-up  no Actions.cfg: a message naming it, exit status not 0; a pipe
#             named config.cfg does not block start-up; an impossible screen
#             size is logged, refused and repaired by the save
#   signals   SIGHUP, SIGTERM and SIGINT (also inherited as ignored, and
#             with SDL's signal handlers off) end the game through its
#             shut-down, which saves config.cfg; SIGTERM to a game whose main
#             script is stuck opening a fifo no one writes ends it a few seconds
#             later, saying so, with a status other than 0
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
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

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

# Waits until the window and the renderer are up in the current game folder;
# a loaded machine can take a minute or more to get there.
wait_for_renderer() {
  for _ in $(seq 6000); do
    grep -q "Инициализация рендеринга" log.txt 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAILED: $*" >&2
  cat log.txt >&2 || true
  exit 1
}

case $what in
scripts)
  # Each after its first frame: a main script that fails before it fails
  # the start-up.
  for body in "Update() local t = {} while true do t[#t + 1] = {1, 2, 3, 4, 5, 6, 7, 8} end" \
              "Update() while true do end"; do
    fresh
    echo "$body" > Data/Scripts/main.lua
    run --frames 30 || fail "exit status $? with: $body"
    grep -q "Script Error!" log.txt || fail "no script error for: $body"
    grep -q "Kernel ended after 30 frames" log.txt || fail "the game did not go on: $body"
  done
  fresh
  echo "AddBonus(LoadRenderObject('crate.rdf', 20), 0) while true do Update() end" > Data/Scripts/main.lua
  run --frames 30 || fail "exit status $? with a listed bonus the script loaded"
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
  grep -q "Kernel ended after 5 frames" log.txt || fail "no run with a pipe named config.cfg"

  fresh
  printf 'screenWidth = -5\r\nscreenHeight = NaN\r\n' > config.cfg
  run --frames 5 || fail "a bad screen size"
  grep -q "screenWidth = -5" log.txt || fail "the bad width is not logged"
  grep -q "screenWidth = 640" config.cfg || fail "the width is not repaired"
  grep -q "screenHeight = 480" config.cfg || fail "the height is not repaired"
  ;;
signals)
  # A quit signal, also one SDL does not turn into an event (SIGINT
  # inherited as ignored, as by a shell's background job, or SDL's signal
  # handlers off), ends the game through its shut-down: exit 0, config.cfg
  # saved, and the watchdog quiet since frames still complete.
  for case in "HUP" "TERM" "INT ignored" "TERM no-sdl-handlers" "INT no-sdl-handlers"; do
    read -r signal how <<<"$case"
    fresh
    if [ "$how" = ignored ]; then
      (trap '' INT; SDL_VIDEODRIVER=offscreen exec "$game" --windowed --frames 100000) 2> stderr.txt &
    elif [ "$how" = no-sdl-handlers ]; then
      SDL_NO_SIGNAL_HANDLERS=1 SDL_VIDEODRIVER=offscreen "$game" --windowed --frames 100000 2> stderr.txt &
    else
      SDL_VIDEODRIVER=offscreen "$game" --windowed --frames 100000 2> stderr.txt &
    fi
    pid=$!
    wait_for_renderer || fail "no renderer ($case)"
    sleep 1
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status after SIG$case"
    grep -q "Kernel ended" log.txt || fail "no shut-down after SIG$case"
    test -s config.cfg || fail "config.cfg not saved after SIG$case"
    if grep -q "the game is stuck" log.txt; then fail "the watchdog fired after SIG$case"; fi
  done

  fresh
  # A library call the script host cannot bound: the open waits for a
  # writer that never comes.
  mkfifo stuck.fifo
  echo "io.open('stuck.fifo', 'r')" > Data/Scripts/main.lua
  SDL_VIDEODRIVER=offscreen timeout 600 "$game" --windowed 2> stderr.txt &
  pid=$!
  wait_for_renderer || true
  # Signalled again each second, in case the first came before the main
  # loop started to watch.
  for _ in $(seq 60); do
    kill -s TERM "$pid" 2>/dev/null || break
    sleep 1
  done
  status=0
  wait "$pid" || status=$?
  [ "$status" != 0 ] || fail "exit status 0 with a script stuck after SIGTERM"
  [ "$status" != 124 ] || fail "the stuck game was not ended after SIGTERM"
  message="the game is stuck in a script; ending without saving"
  grep -q "$message" stderr.txt || fail "no message on stderr for a stuck script"
  grep -q "$message" log.txt || fail "no message in log.txt for a stuck script"
  ;;
folder)
  fresh
  SDL_VIDEODRIVER=offscreen "$game" --windowed --frames 100000 2> first.txt &
  pid=$!
  wait_for_renderer || fail "no renderer in the first game"
  status=0
  run --frames 5 2> second.txt || status=$?
  [ "$status" != 0 ] || fail "a second game ran in the same folder"
  grep -q "the game is already running in this folder" second.txt || fail "no message for the second game"
  grep -q "Инициализация рендеринга" log.txt || fail "the second game replaced the first one's log"
  kill -s TERM "$pid"
  wait "$pid" || fail "the first game did not end cleanly"
  run --frames 5 || fail "no game after the first one ended"
  grep -q "Kernel ended after 5 frames" log.txt || fail "the game after the first one did not run"
  ;;
bom)
  # The log, and the trace of the scripts' commands (objects' addresses
  # aside) and of where the cars are after the countdown (the cars' numbers,
  # weapons and descriptions).
  race() {
    run --level level1 --frames 240 --trace trace.txt > /dev/null || fail "exit status $? ($1)"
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
  grep -q "Kernel ended after 30 frames" log.txt || fail "the level did not run"
  ;;
esac
