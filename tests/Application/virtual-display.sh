# shellcheck shell=bash
# Sourced by the game runs that show the real dialogs (GTK) after
# game-folder.sh: a virtual display (Xvfb) of the run's own, and the game's
# windows on it. Needs Xvfb and xdotool (scripts/packages.txt).
#
# start_display starts the display, exports DISPLAY for GTK alone (no
# Wayland, no accessibility bus) and stops it when the run ends.
#
# find_window TITLE prints the id of the shown window of that title of the
# game in game_pid; wait_for_window TITLE [ACTION...] waits for it, doing
# ACTION every 2 s meanwhile, false when the game ends first.

# How long a window may take to show on a loaded machine.
showing_allowed=180

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || fail "$tool is needed: install the packages of scripts/packages.txt"
done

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
      # GTK on that display alone, without the accessibility bus.
      unset WAYLAND_DISPLAY
      export GDK_BACKEND=x11 NO_AT_BRIDGE=1
      return 0
    fi
    display_pid=
  done
  fail "Xvfb did not start: $(cat xvfb.txt)"
}

# Xvfb on a loaded machine now and then closes a new connection before it
# answers; what this run asks of the display is tried again, so only what
# the game does decides a row.

# find_window TITLE: the id of the game's shown window of that title (never
# one of an earlier row's game that the display has not taken down yet), or
# nothing.
find_window() {
  xdotool search --all --onlyvisible --pid "${game_pid:?no game started}" --name "^$1\$" 2> /dev/null | head -1 || true
}

# wait_for_window TITLE [ACTION...]: waits for the game's window of that
# title, doing ACTION every 2 s meanwhile; false when the game ends first.
wait_for_window() {
  local title=$1 tries
  shift
  for tries in $(seq $((showing_allowed * 10))); do
    [ -z "$(find_window "$title")" ] || return 0
    kill -0 "${game_pid:?no game started}" 2> /dev/null || return 1
    if [ $# != 0 ] && [ $((tries % 20)) = 1 ]; then
      "$@" || true
    fi
    sleep 0.1
  done
  fail "the window \"$title\" did not show within $showing_allowed s"
}
