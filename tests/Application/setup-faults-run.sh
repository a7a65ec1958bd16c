#!/usr/bin/env bash
# Runs the game headless at a fixed frame time on setups that must not stop
# a player from playing, each in a fresh game folder:
#   pipe      stdout and stderr into a pipe whose reader has already gone
#             (SIGPIPE at its default action, as from a shell): the game
#             runs to its last frame, ends with status 0 and writes
#             config.cfg and its whole log
#   flood     a main script that makes 100,000 refused calls a frame, of
#             one function or of two in turn: each kind is logged at its
#             1st, 10th, 100th ... call and log.txt and stderr stay small;
#             100,000 reports that all differ, 2,000 a frame: log.txt and
#             stderr stay within 4 MiB with their start, a line saying
#             where they were cut and their end, the script error that
#             ended the script and the game's last line
#   screen    a screen size the device refuses: the game says so, goes on
#             at 640 x 480 and saves that size, and the next start runs
#             without falling back
#   bindings  an Actions.cfg that binds no key (empty, zero bytes, UTF-16):
#             the default bindings drive the car, the file is kept as
#             Actions.cfg.damaged and the defaults are written in its place;
#             one whose throttle line names a key the game does not know
#             ("Upp"): a race started from the menu with Up held drives the
#             car as the default binding does, the line is logged and the
#             file kept
# Each case runs in a subshell of its own, in its own game folder.
set -euo pipefail
game=$1 bindings=$2 what=$3
source "$(dirname "$0")/game-folder.sh"

# run FRAMES OPTIONS...: the game to FRAMES frames; its status must be 0.
# The null sound device: without a sound card the sound libraries write
# their complaints to stderr themselves, past the log's bounds.
run() {
  local frames=$1
  shift
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 600 "$game" --headless --windowed \
    --frame-time 0.0166667 --frames "$frames" "$@" || fail "exit status $?"
}

# within_limit FILE: FILE holds at most 4 MiB; past that, the failure
# names the lines the sound libraries (ALSA, OpenAL Soft) wrote there
# themselves, which the log does not bound.
within_limit() {
  local size limit=$((4 * 1024 * 1024)) pattern='^(ALSA lib |AL lib: |\[ALSOFT\] )'
  size=$(stat -c %s "$1")
  [ "$size" -gt "$limit" ] || return 0
  local foreign_lines foreign_bytes
  foreign_lines=$(grep -cE "$pattern" "$1" || true)
  foreign_bytes=$(grep -E "$pattern" "$1" | wc -c || true)
  if [ "$foreign_lines" = 0 ]; then
    fail "$1 holds $size bytes, more than $limit, none of them lines of the sound libraries"
  fi
  fail "$1 holds $size bytes, more than $limit: $foreign_bytes of them are $foreign_lines lines the sound" \
    "libraries wrote to stderr themselves, the first: $(grep -m 1 -E "$pattern" "$1" | head -c 200)"
}

ended_after() {
  grep -q "Kernel ended after $1 frames" log.txt || fail "the game did not run to frame $1"
}

# call FUNCTION: a row of a table of cases, each a function.
call() {
  "$1"
}

# small FILE: FILE must hold less than 64 KiB; a log that was cut is named
# as such, before any check of what the cut may have dropped.
small() {
  local size
  size=$(stat -c %s "$1")
  if grep -q "The log reached [0-9]* bytes" "$1"; then
    fail "$1 was cut, at $size bytes: its reports were not folded"
  fi
  [ "$size" -lt 65536 ] || fail "$1 holds $size bytes"
}

fail() {
  echo "FAILED: $case: $*" >&2
  head -c 20000 log.txt >&2 || true
  exit 1
}

closed_pipe() (
  case="a closed pipe"
  enter_game_folder "$game" "$bindings"
  # The pipe's only reader ends before the game starts: every write to it
  # fails. env puts SIGPIPE back to its default action, in case this script
  # was started with it ignored.
  exec 3> >(true)
  local reader=$!
  # bash may have reaped the reader before the wait: gone, it has ended.
  wait "$reader" || true
  while kill -0 "$reader" 2>/dev/null; do sleep 0.1; done
  # The null sound driver: the JACK driver's probe blocks SIGPIPE in the
  # main thread, which would hide a game that does not ignore it.
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 600 env --default-signal=PIPE "$game" --headless \
    --windowed --frame-time 0.0166667 --frames 60 >&3 2>&3 || fail "exit status $?"
  exec 3>&-
  ended_after 60
  [ -s config.cfg ] || fail "config.cfg was not written"
)

one_refused_call() (
  case="one refused call"
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
for _ = 1, 20 do
    for _ = 1, 100000 do SetMusicVolume(0 / 0) end
    Update()
end
while true do Update() end
LUA
  run 30 2> stderr.txt
  small log.txt
  small stderr.txt
  ended_after 30
  [ "$(grep -c "SetMusicVolume" log.txt)" = 7 ] || fail "the refusals are not folded to 7 lines"
  grep -q "SetMusicVolume: argument 1 is not a finite number; the call is refused (1000000 such calls so far)" \
    log.txt || fail "no line counting the refusals"
)

two_refused_calls_in_turn() (
  case="two refused calls in turn"
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
for _ = 1, 20 do
    for _ = 1, 50000 do SetMusicVolume(0 / 0) SetSoundVolume(0 / 0) end
    Update()
end
while true do Update() end
LUA
  run 30 2> stderr.txt
  small log.txt
  small stderr.txt
  ended_after 30
  for function in SetMusicVolume SetSoundVolume; do
    [ "$(grep -c "$function" log.txt)" = 7 ] || fail "the refusals of $function are not folded to 7 lines"
  done
)

# Reports that cannot be folded, each naming another save, then the error
# that ends the script: a mod author opens the log for that error. Once
# the log is cut each report costs it a move of what it holds back, so a
# frame's share stays small enough to end far inside the frame's deadline
# on a slow machine under the sanitizers.
reports_that_all_differ() (
  case="reports that all differ"
  enter_game_folder "$game" "$bindings"
  cat > Data/Scripts/main.lua <<'LUA'
for frame = 1, 50 do
    for i = 1, 2000 do LoadGame("no/" .. frame .. "-" .. i) end
    Update()
end
error("the flood is over", 0)
LUA
  run 60 2> stderr.txt
  local file size
  for file in log.txt stderr.txt; do
    within_limit "$file"
    size=$(stat -c %s "$file")
    [ "$size" -gt $((2 * 1024 * 1024)) ] || fail "$file was cut early, at $size bytes"
    grep -q "Инициализация рендеринга" "$file" || fail "the start of $file was not kept"
    grep -q "The log reached [0-9]* bytes" "$file" || fail "no line in $file saying the log was cut"
    tail -n 20 "$file" | grep -q "^main: the flood is over$" || fail "the script error is not at the end of $file"
    tail -n 1 "$file" | grep -q "Kernel ended after 60 frames" || fail "the game's last line is not in $file"
  done
)

# refused_screen_size WIDTH HEIGHT
refused_screen_size() (
  case="$1 x $2"
  enter_game_folder "$game" "$bindings"
  printf 'screenWidth = %s\r\nscreenHeight = %s\r\n' "$1" "$2" > config.cfg
  run 5
  ended_after 5
  grep -q "refused the screen size $1x$2: the game goes on at 640x480" log.txt ||
    fail "the fallback is not logged"
  grep -q "screenWidth = 640" config.cfg || fail "the width is not saved"
  grep -q "screenHeight = 480" config.cfg || fail "the height is not saved"
  run 5
  ended_after 5
  if grep -q "refused the screen size" log.txt; then fail "the next start fell back again"; fi
)

# bindings_that_bind_nothing KIND
bindings_that_bind_nothing() (
  case=$1
  enter_game_folder "$game" "$bindings"
  case $1 in
  empty) : > Actions.cfg ;;
  zeros) head -c 300 /dev/zero > Actions.cfg ;;
  utf-16) iconv -f UTF-8 -t UTF-16 "$bindings" > Actions.cfg ;;
  esac
  cp Actions.cfg player.cfg
  printf '1 autodrive on\n' > drive.txt
  run 240 --level level1 --input drive.txt --trace trace.txt
  ended_after 240
  grep -q '^[0-9]* jeep key_action "up,1"$' trace.txt || fail "the throttle key drives nothing"
  grep -q "Actions.cfg binds no key: the game uses the default bindings" log.txt || fail "not logged"
  cmp Actions.cfg.damaged player.cfg || fail "the player's file was not kept aside"
  cmp Actions.cfg "$bindings" || fail "the defaults were not written in its place"
)

# The throttle bound to "Upp": Up falls back to it, as Data/Actions.cfg has
# it, and the car drives to the very place it drives to with the defaults.
unknown_key_name() (
  case="a key name the game does not know"
  enter_game_folder "$game" "$bindings"
  printf '5 Esc down\n6 Esc up\n30 Enter down\n31 Enter up\n400 Up down\n' > race.txt
  run 900 --input race.txt --trace defaults.txt
  sed 's/^up;Accelerate;Up;false/up;Accelerate;Upp;false/' "$bindings" > Actions.cfg
  cp Actions.cfg player.cfg
  run 900 --input race.txt --trace misspelt.txt
  ended_after 900
  grep -q '^[0-9]* jeep key_action "up,1"$' misspelt.txt || fail "Up drives nothing"
  grep -q ' position player ' defaults.txt || fail "the race did not run to the end"
  cmp <(grep ' position ' defaults.txt) <(grep ' position ' misspelt.txt) ||
    fail "the car did not drive as with the default binding"
  grep -q 'Actions.cfg line 1: the action up is bound to the key "Upp", which the game does not know: it uses its default key "Up"' \
    log.txt || fail "the line is not logged"
  cmp Actions.cfg player.cfg || fail "the player's file was changed"
)

case $what in
pipe) closed_pipe ;;
flood)
  printf '%s\n' one_refused_call two_refused_calls_in_turn reports_that_all_differ | for_each_row call
  ;;
screen)
  refused_screen_size 16384 480
  refused_screen_size 640 9000
  refused_screen_size 8193 8193
  ;;
bindings)
  for kind in empty zeros utf-16; do
    bindings_that_bind_nothing "$kind"
  done
  unknown_key_name
  ;;
*)
  echo "unknown group $what" >&2
  exit 2
  ;;
esac
