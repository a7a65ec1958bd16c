#!/usr/bin/env bash
# A race ends once, for the first reason that comes, whatever comes after:
# races on the demo level started from the command line, headless at the
# fixed frame time, read from the command trace, one variant per order:
#
# rivals-then-wreck  the player drives off the grid, reverses into the
#           machine-gun guard's sights and stands there, holding Up for 26,
#           28 or 30 frames on the way (one row each), until the three
#           computer cars have finished: then a shot already in flight
#           wrecks the standing car (its life reads 0 after the jeep heard
#           the game is over). The race message must stay "Rivals finished
#           first" ("Wrecked!" never shown), the main script must hear no
#           wreck, the jeep its game over and the main script the race's
#           end once each, and the results must say why the race ended:
#           "Not placed", the three computer cars finished first.
# clock-then-rivals  nobody drives and the demo's test override shortens
#           the level's clock to 59.5 s, which runs out before the computer
#           cars finish (the same race with the demo's clock shows when they
#           do): the main script hears "level_failed" once, nobody hears of
#           the computer cars' finish or a game over, and the results say
#           "Out of time".
set -euo pipefail
game=$1 bindings=$2 variant=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
frames=3800

# race NAME INPUT...: a race in NAME/ with the replay lines.
race() {
  local name=$1
  shift
  game_copy "$name" && cd "$name"
  : > input.txt
  [ $# = 0 ] || printf '%s\n' "$@" > input.txt
  play "$frames" --level level1
}

# count COMMAND: how many times the trace holds the command ("SCRIPT NAME",
# its parameters too when given).
count() { grep -cE "^[0-9]+ $1( |$)" trace.txt || true; }
first_frame() { sed -nE "s/^([0-9]+) $1( .*)?$/\1/p" trace.txt | head -1; }
results() { sed -nE 's/^[0-9]+ results show_results "(.*)"$/\1/p' trace.txt; }

# expect_sent COMMAND TIMES WHO: the command was sent that many times.
expect_sent() {
  local sent
  sent=$(count "$1")
  [ "$sent" = "$2" ] || fail "$3: \"$1\" was sent $sent times, not $2"
}

rivals_then_wreck() {
  local held=$1 ended wrecked
  race "held$held" '182 Up down' '380 Up up' '380 Down down' '540 Down up' '2400 Up down' \
    "$((2400 + held)) Up up"
  ended=$(first_frame 'jeep game_over')
  [ -n "$ended" ] || fail "Up held $held frames: the race did not end"
  grep -qE '^[0-9]+ game_interface show_message "rivals_home!"$' trace.txt ||
    fail "Up held $held frames: the race did not end with the computer cars home"
  wrecked=$(awk -v e="$ended" '$1 > e && $3 == "hud_life" && $4 == "\"0\"" { print $1; exit }' trace.txt)
  [ -n "$wrecked" ] || fail "Up held $held frames: the car was not wrecked after the race ended in frame $ended"
  echo "Up held $held frames: the race ended in frame $ended, the car was wrecked in frame $wrecked"
  if grep -E ' game_interface show_message "proigrish!"' trace.txt; then
    fail "Up held $held frames: the wreck after the end showed a second reason"
  fi
  expect_sent 'main player_wrecked' 0 "Up held $held frames"
  expect_sent 'jeep game_over' 1 "Up held $held frames"
  expect_sent 'main race_over' 1 "Up held $held frames"
  [[ $(results) == "Not placed,"*",The three computer cars finished first" ]] ||
    fail "Up held $held frames: the results say $(results)"
}

clock_then_rivals() {
  local home failed
  race default
  home=$(first_frame 'game_interface show_message "rivals_home!"')
  cd ..
  echo 'Demo.levelTime = 59.5' > demo_test.lua
  race clock
  failed=$(first_frame 'main level_failed')
  echo "the computer cars finished in frame ${home:-none}, the shorter clock ran out in frame ${failed:-none}"
  if [ -z "$failed" ] || [ -z "$home" ] || ((failed >= home)); then
    fail "the race was built for the clock to run out before the computer cars finish"
  fi
  expect_sent 'main level_failed' 1 "the clock ran out first"
  expect_sent 'game_interface show_message "rivals_home!"' 0 "the clock ran out first"
  expect_sent 'main rivals_finished' 0 "the clock ran out first"
  expect_sent 'jeep game_over' 0 "the clock ran out first"
  expect_sent 'main race_over' 0 "the clock ran out first"
  [[ $(results) == "Out of time,"* ]] || fail "the clock ran out first, but the results say $(results)"
}

case $variant in
rivals-then-wreck) printf '%s\n' 26 28 30 | for_each_row rivals_then_wreck ;;
clock-then-rivals) clock_then_rivals ;;
*) fail "unknown variant $variant" ;;
esac
