#!/usr/bin/env bash
# Shows the real launcher (GTK and WebKitGTK) on a virtual display of its
# own (Xvfb) and checks that a quit signal ends the game with status 0, and
# soon, wherever the player is in it: at the launcher, at the Options
# dialog opened from it, and with a second signal on the heels of the
# first. A quit at the launcher closes it as its close box does: the game
# never starts. Needs Xvfb and xdotool (scripts/packages.txt).
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"

# How long a game may take to end after its signal before the row fails:
# it takes a fraction of a second, and far less than this on a loaded
# machine.
ending_allowed=20

source "$(dirname "$0")/virtual-display.sh"
enter_game_folder "$game" "$bindings"
start_display

# start_launcher: starts the game in the current folder and waits for its
# launcher; a game that could not reach the display starts again.
start_launcher() {
  for _ in $(seq 5); do
    start_game "$game" > out.txt 2> err.txt
    wait_for_window Kestrovar && return 0
    grep -q "there is no display" err.txt || fail "the game ended before its launcher showed: $(cat err.txt)"
  done
  fail "the game could not reach the display in 5 starts"
}

# The middle of the launcher's Options button, in pixels from the
# launcher's corner (its dialog units: 250 + 68 / 2 across, 310 + 14 / 2
# down). A click that comes while Options is open goes nowhere: the dialog
# is modal.
options_x=426
options_y=515

click_options() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry --shell "$(find_window Kestrovar)")
  x=$(sed -n 's/^X=//p' <<< "$geometry")
  y=$(sed -n 's/^Y=//p' <<< "$geometry")
  xdotool mousemove --sync $((x + options_x)) $((y + options_y)) click 1
}

# signal_ends_the_game "PLACE SIGNAL...": the signals, sent to the game at
# the launcher or at its Options dialog (PLACE), end it with status 0
# within the time allowed, the launcher's page unstarted. Two signals
# arrive together: the game is stopped while they are sent.
signal_ends_the_game() {
  local place signals what status
  read -r place signals <<< "$1"
  cd "$folder"
  game_copy "${1// /-}"
  cd "${1// /-}"
  start_launcher
  what="the launcher"
  if [ "$place" = options ]; then
    wait_for_window Options click_options || fail "the game ended before Options showed: $(cat err.txt)"
    what=Options
  fi
  what="SIG${signals// / and SIG} at $what"
  kill -s STOP "$game_pid"
  for signal in $signals; do
    kill -s "$signal" "$game_pid"
  done
  kill -s CONT "$game_pid"
  for _ in $(seq $((ending_allowed * 10))); do
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2> /dev/null; then
    fail "the game did not end within $ending_allowed s of $what"
  fi
  status=0
  wait "$game_pid" || status=$?
  [ "$status" = 0 ] || fail "the game ended with status $status after $what: $(cat err.txt)"
  if grep -q "Инициализация рендеринга" log.txt; then fail "the game started after $what"; fi
}

for_each_row signal_ends_the_game << 'ROWS'
launcher TERM
launcher INT
launcher HUP
options TERM
options HUP
options INT TERM
ROWS
