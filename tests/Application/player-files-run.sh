#!/usr/bin/env bash
# Runs the game headless in fresh game folders, each holding a copy of the
# built Data tree and the default key bindings, and checks that the player's
# files survive kills, shared folders and what stands in their place:
#   swept     the temporaries a killed game's writes leave beside every file
#             a run writes (and the score table and a save of another name)
#             are gone after the next start, the files themselves kept
#   shared    a second game folder whose Data is a link to the first one's
#             is refused while a game runs in the first, with a message and
#             a status other than 0, and starts once that game has ended
#   obstacles a folder in place of game.lock and a looping link in place of
#             Data/game.lock, as older games kept their locks there: the
#             game locks the folders themselves, and a second game is still
#             refused
#   linked    two game folders with a Data of their own each, whose saves
#             folder (or score table) is a link to one shared with the
#             other, also before any game has saved, when the link leads
#             nowhere yet: a second game is refused while the first runs,
#             naming the shared folder
#   users     a first player whose umask keeps every file to themselves,
#             and a second player (nobody, when the tests run as root)
#             whose game shares the first one's Data: the second game is
#             refused
#   links     config.cfg and save0.sav as links to named pipes: the game
#             runs, logs that it wrote neither, and the links and pipes stay
#   unwritable a game the player could not save in (nobody plays it when
#             the tests run as root): a saves folder that is a loop of
#             links, a game folder, a Data without a saves folder or a
#             folder the saves folder links to that the player may not
#             write; the game refuses to start, naming the folder in full,
#             on stderr and in its log (when it could make one)
#   relinked  two games with folders of their own, both running: the
#             second one's save and score table replaced by links to the
#             first one's, then its saves folder deleted and made again,
#             then replaced by a link to the first one's saves folder; the
#             second game saves after each: a write through a link into the
#             first one's folders is refused with a log line and leaves its
#             files as they were, and the saves folder made again takes
#             the second game's saves
# Every game started in the background is ended when the script ends.
set -euo pipefail
game=$1 bindings=$2 what=$3
source "$(dirname "$0")/game-folder.sh"
folder=$(mktemp -d)

# make_game NAME: a game folder with its own copy of the Data tree.
make_game() {
  mkdir "$folder/$1"
  cp "$bindings" "$folder/$1/Actions.cfg"
  cp -r "$(dirname "$game")/Data" "$folder/$1/Data"
}

run() {
  SDL_VIDEODRIVER=offscreen timeout 600 "$game" --windowed --frame-time 0.0166667 "$@"
}

# start_long_game: a game in the current folder that runs until it is
# signalled (the trap ends it when the script fails).
start_long_game() {
  start_game env SDL_VIDEODRIVER=offscreen "$game" --windowed --frame-time 0.0166667 --frames 1000000 \
    2> first-stderr.txt
}

# expect_refused WHY [COMMAND...]: a short game here (run through COMMAND)
# must end at once, saying WHY.
expect_refused() {
  local status=0 why=$1
  shift
  SDL_VIDEODRIVER=offscreen timeout 600 "$@" "$game" --windowed --frame-time 0.0166667 --frames 5 \
    2> second.txt || status=$?
  [ "$status" != 0 ] || fail "a second game ran ($why)"
  grep -q "$why" second.txt || fail "no message \"$why\" for the second game: $(head -c 300 second.txt)"
}

# share_progress KIND: the first and second game folders share their saves
# folder or their score table through links; sets why, the refusal a second
# game must meet, and order, the folders the two games start in.
#   saves, scores        links to one in the folder "shared"
#   saves-dangling       the second's saves folder is a link to the first's,
#                        which the demo's Data does not hold yet
#   saves-dangling-back  the same, with the game through the link first
#   scores-dangling      links to a score table in "shared" not written yet
share_progress() {
  mkdir -p "$folder/shared"
  order="first second"
  case $1 in
  saves)
    for game_folder in first second; do
      rm -rf "$folder/$game_folder/Data/Saves"
      ln -s ../../shared "$folder/$game_folder/Data/Saves"
    done
    why="the game is already running with the saves in $(realpath "$folder/shared")"
    ;;
  saves-dangling | saves-dangling-back)
    rm -rf "$folder/first/Data/Saves" "$folder/second/Data/Saves"
    ln -s ../../first/Data/Saves "$folder/second/Data/Saves"
    why="the game is already running with the saves in $(realpath -m "$folder/first/Data/Saves")"
    if [ "$1" = saves-dangling-back ]; then
      order="second first"
    fi
    ;;
  scores | scores-dangling)
    if [ "$1" = scores ]; then
      : > "$folder/shared/scores.dat"
    fi
    for game_folder in first second; do
      ln -sf ../../shared/scores.dat "$folder/$game_folder/Data/scores.dat"
    done
    why="the game is already running with the player's files in $(realpath "$folder/shared")"
    ;;
  esac
}

# linked_row KIND: a game in one of the two folders refuses one in the other.
linked_row() {
  folder=$folder/$1
  mkdir "$folder"
  make_game first
  make_game second
  local why order
  share_progress "$1"
  read -r running refused <<<"$order"
  cd "$folder/$running"
  start_long_game
  wait_for_renderer || fail "no renderer in the first game"
  cd "$folder/$refused"
  expect_refused "$why"
  grep -q "The game could not start: $why" log.txt || fail "the refusal is not in the second folder's log"
  kill -s TERM "$game_pid"
  wait "$game_pid" || fail "the first game did not end cleanly"
}

# The command that runs a game as another player than the owner of the
# game folders: nobody when the tests run as root, who ignores permissions.
as_other=()
if [ "$(id -u)" = 0 ]; then
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# unwritable_row KIND: a game in a folder of KIND the player cannot save in
# must not start, and must say why.
unwritable_row() {
  folder=$folder/$1
  mkdir "$folder"
  make_game one
  cp "$game" "$folder/kestrovar"
  chmod -R a+rwX "$folder"
  cd "$folder/one"
  local why logged=yes status=0
  case $1 in
  saves-loop)
    rm -rf Data/Saves
    ln -s Saves2 Data/Saves
    ln -s Saves Data/Saves2
    why="the saves folder $(pwd -P)/Data/Saves is a loop of symbolic links that leads to no folder"
    ;;
  game-folder)
    chmod 0555 .
    why="no file can be written in the folder $(pwd -P) (Permission denied)"
    logged=no
    ;;
  saves-missing)
    rm -rf Data/Saves
    chmod 0555 Data
    why="the saves folder $(pwd -P)/Data/Saves could not be created (Permission denied)"
    ;;
  saves-link)
    mkdir ../locked
    chmod 0555 ../locked
    rm -rf Data/Saves
    ln -s ../../locked Data/Saves
    why="no file can be written in the folder $(realpath ../locked) (Permission denied)"
    ;;
  esac
  SDL_VIDEODRIVER=offscreen timeout 600 "${as_other[@]}" "$folder/kestrovar" --windowed --frame-time 0.0166667 \
    --frames 5 2> "$folder/stderr.txt" || status=$?
  chmod -R u+w "$folder"
  [ "$status" = 1 ] || fail "the game was not refused (status $status)"
  grep -qF "The game could not start: $why" "$folder/stderr.txt" ||
    fail "no refusal \"$why\" on stderr: $(head -c 300 "$folder/stderr.txt")"
  if [ "$logged" = yes ]; then
    grep -qF "The game could not start: $why" log.txt || fail "the refusal is not in the log"
  fi
}

# A main script that saves when the test asks: when the file save-N
# appears in the game folder it writes save0.sav (NewPlayer) and the score
# table under the profile in the file profile.txt, then makes saved-N.
saving_main() {
  cat > Data/Scripts/main.lua <<'LUA'
local function Exists(name)
  local file = io.open(name, "r")
  if file then file:close() end
  return file ~= nil
end
local asked = 1
while true do
  if Exists("save-" .. asked) then
    local profile = io.open("profile.txt", "r")
    SetProfileName(profile:read("*l"))
    profile:close()
    NewPlayer("buggy")
    SaveScore()
    io.open("saved-" .. asked, "w"):close()
    asked = asked + 1
  end
  Update()
end
LUA
}

# save_now N: asks the game in the current folder to save and waits until
# it has (failing when the game ended first).
save_now() {
  touch "save-$1"
  for _ in $(seq 6000); do
    [ ! -e "saved-$1" ] || return 0
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended before it saved ($1)"
    sleep 0.1
  done
  fail "the game did not save ($1)"
}

# The player's files of the first game, to compare with after the second
# one's saves.
first_files() {
  cat "$folder/first/Data/Saves/save0.sav" "$folder/first/Data/scores.dat" | md5sum
}

case $what in
relinked)
  for name in first second; do
    make_game "$name"
    cd "$folder/$name"
    saving_main
    echo "$name" > profile.txt
    start_long_game
    wait_for_renderer || fail "no renderer in the $name game"
    save_now 1
  done
  first_pid=$game_pid
  first=$(first_files)
  # Links made while both run: the second game's saves go through them.
  ln -sf ../../../first/Data/Saves/save0.sav Data/Saves/save0.sav
  ln -sf ../../first/Data/scores.dat Data/scores.dat
  save_now 2
  [ "$(first_files)" = "$first" ] || fail "the first game's files were written through the links"
  for file in 'Data\\Saves\\save0.sav' 'Data\\scores.dat'; do
    grep -q "The file $file was not written: it leads to the folder $(realpath "$folder/first/Data").*, which another game holds" \
      log.txt || fail "no line for $file refused"
  done
  # The saves folder deleted and made again: the game takes it.
  rm -rf Data/Saves Data/scores.dat
  mkdir Data/Saves
  save_now 3
  grep -q "second" Data/Saves/save0.sav || fail "the saves folder made again has no save"
  # A link to the first game's saves folder in its place: refused.
  rm -rf Data/Saves
  ln -s ../../first/Data/Saves Data/Saves
  save_now 4
  [ "$(first_files)" = "$first" ] || fail "the first game's save was written through the saves folder's link"
  grep -q "Data\\\\Saves\\\\save0.sav was not written: the saves folder .* no longer leads to the folder the game locked" \
    log.txt || fail "no line for the save refused"
  kill -s TERM "$game_pid" "$first_pid"
  wait "$game_pid" || fail "the second game did not end cleanly"
  wait "$first_pid" || fail "the first game did not end cleanly"
  ;;
swept)
  make_game one
  cd "$folder/one"
  touch stamp
  run --frames 60 || fail "the first run ended with status $?"
  grep -q "Kernel ended after 60 frames" log.txt || fail "the first run did not reach its last frame"
  # A game killed once it is up: its process id names what it would have
  # left behind.
  start_long_game
  wait_for_renderer || fail "no renderer in the game to kill"
  kill -s KILL "$game_pid"
  wait "$game_pid" || true
  written=$(find . -type f -newer stamp ! -name log.txt ! -name game.lock ! -name stamp ! -name '*.txt')
  grep -q "Saves/save0.sav" <<<"$written" || fail "the first run wrote no save: $written"
  for file in $written Actions.cfg Data/scores.dat Data/Saves/named.sav; do
    echo "half" > "$file.tmp$game_pid-0"
  done
  run --frames 5 || fail "the run after the kill ended with status $?"
  grep -q "Kernel ended after 5 frames" log.txt || fail "the run after the kill did not reach its last frame"
  left=$(find . -name "*.tmp$game_pid-*")
  [ -z "$left" ] || fail "temporaries of the killed game are left: $left"
  for file in $written; do
    [ -s "$file" ] || fail "$file was lost"
  done
  ;;
shared)
  make_game first
  mkdir "$folder/second"
  cp "$bindings" "$folder/second/Actions.cfg"
  ln -s ../first/Data "$folder/second/Data"
  cd "$folder/first"
  start_long_game
  wait_for_renderer || fail "no renderer in the first game"
  cd "$folder/second"
  expect_refused "the game is already running with this Data folder"
  grep -q "already running with this Data folder" log.txt || fail "the refusal is not in the second folder's log"
  kill -s TERM "$game_pid"
  wait "$game_pid" || fail "the first game did not end cleanly"
  grep -q "Kernel ended after" "$folder/first/log.txt" || fail "the first game did not shut down"
  run --frames 5 || fail "no game in the second folder after the first ended"
  grep -q "Kernel ended after 5 frames" log.txt || fail "the game in the second folder did not run"
  ;;
obstacles)
  make_game first
  mkdir "$folder/second"
  cp "$bindings" "$folder/second/Actions.cfg"
  ln -s ../first/Data "$folder/second/Data"
  cd "$folder/first"
  mkdir game.lock
  ln -s game.lock Data/game.lock
  start_long_game
  wait_for_renderer || fail "no renderer with the lock files blocked"
  expect_refused "the game is already running in this folder"
  cd "$folder/second"
  expect_refused "the game is already running with this Data folder"
  kill -s TERM "$game_pid"
  wait "$game_pid" || fail "the first game did not end cleanly"
  grep -q "Kernel ended after" "$folder/first/log.txt" || fail "the first game did not shut down"
  ;;
linked)
  printf '%s\n' saves scores saves-dangling saves-dangling-back scores-dangling | for_each_row linked_row
  ;;
users)
  make_game first
  mkdir "$folder/second"
  cp "$bindings" "$folder/second/Actions.cfg"
  ln -s ../first/Data "$folder/second/Data"
  cp "$game" "$folder/kestrovar"
  chmod -R a+rwX "$folder"
  cd "$folder/first"
  umask 077
  start_long_game
  wait_for_renderer || fail "no renderer in the first player's game"
  umask 022
  cd "$folder/second"
  game=$folder/kestrovar expect_refused "the game is already running with this Data folder" "${as_other[@]}"
  kill -s TERM "$game_pid"
  wait "$game_pid" || fail "the first game did not end cleanly"
  ;;
links)
  make_game one
  cd "$folder/one"
  mkfifo settings.pipe Data/Saves.pipe
  ln -s settings.pipe config.cfg
  mkdir -p Data/Saves
  ln -s ../Saves.pipe Data/Saves/save0.sav
  run --frames 60 || fail "the run ended with status $?"
  grep -q "Kernel ended after 60 frames" log.txt || fail "the run did not reach its last frame"
  for file in config.cfg 'Data\\Saves\\save0.sav'; do
    grep -q "The file $file was not written: it is not a regular file" log.txt || fail "no log line for $file"
  done
  [ -L config.cfg ] || fail "the link config.cfg was replaced"
  [ -p settings.pipe ] || fail "the pipe config.cfg links to was replaced"
  [ -L Data/Saves/save0.sav ] || fail "the link save0.sav was replaced"
  [ -p Data/Saves.pipe ] || fail "the pipe save0.sav links to was replaced"
  ;;
unwritable)
  # The other player reaches each row's folder.
  chmod a+rx "$folder"
  printf '%s\n' saves-loop game-folder saves-missing saves-link | for_each_row unwritable_row
  ;;
esac
