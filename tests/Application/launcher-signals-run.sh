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
# How long the launcher and its Options dialog may take to show.
showing_allowed=180

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || fail "$tool is needed: install the packages of scripts/packages.txt"
done

enter_game_folder "$game" "$bindings"

# The display, of a number no other server holds: an Xvfb started on a
# number another holds ends at once, and the next number is tried. (Xvfb's
# own search for a free number, -displayfd, takes no lock, and servers
# searching at once break each other's sockets.)
display_pid=
stop_display() {
  if [ -n "$display_pid" ]; then
    kill "$display_pid" 2> /dev/null || true
    wait "$display_pid" 2> /dev/null || true
  fi
}
trap 'stop_display; end_run' EXIT

# display_answers NUMBER: true once the Xvfb in display_pid holds the
# display's lock and takes connections on it; false when it ended.
display_answers() {
  for _ in $(seq $((showing_allowed * 10))); do
    kill -0 "$display_pid" 2> /dev/null || return 1
    if [ "$(tr -d ' \n' 2> /dev/null < "/tmp/.X$1-lock")" = "$display_pid" ] &&
      DISPLAY=:$1 xdotool getdisplaygeometry > /dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  fail "Xvfb took no connections within $showing_allowed s"
}

start_display() {
  local number
  for _ in $(seq 20); do
    number=$((RANDOM % 30000 + 1000))
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp 2> xvfb.txt &
    display_pid=$!
    if display_answers "$number"; then
      DISPLAY=:$number
      export DISPLAY
      return 0
    fi
    display_pid=
  done
  fail "Xvfb did not start: $(cat xvfb.txt)"
}
start_display
# GTK on that display alone, without the accessibility bus.
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

# Xvfb on a loaded machine now and then closes a new connection before it
# answers; what this run asks of the display is tried again, so only what
# the game does decides a row.

# find_window TITLE: the id of the game's shown window of that title (never
# one of an earlier row's game that the display has not taken down yet), or
# nothing.
find_window() {
  xdotool search --all --onlyvisible --pid "$game_pid" --name "^$1\$" 2> /dev/null | head -1 || true
}

# wait_for_window TITLE [ACTION...]: waits for the game's window of that
# title, doing ACTION every 2 s meanwhile; false when the game ends first.
wait_for_window() {
  local title=$1 tries
  shift
  for tries in $(seq $((showing_allowed * 10))); do
    [ -z "$(find_window "$title")" ] || return 0
    kill -0 "$game_pid" 2> /dev/null || return 1
    if [ $# != 0 ] && [ $((tries % 20)) = 1 ]; then
      "$@" || true
    fi
    sleep 0.1
  done
  fail "the window \"$title\" did not show within $showing_allowed s"
}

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
