#!/usr/bin/env bash
# A start the game refuses, in a game folder the player may not write
# (nobody plays it when the tests run as root), on a virtual display of its
# own (Xvfb) with the real dialogs (GTK):
#   desktop   started as from a desktop icon (no start button pressed on
#             the command line): the refusal shows in a message dialog,
#             titled "Kestrovar could not start", until the player closes
#             it with its OK button (Return) or as a dialog is closed
#             (Escape); then the game ends with status 1
#   command   started with --windowed: the game ends at once with status 1,
#             no window shown
# Either way stderr has the refusal, naming the folder in full.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
source "$(dirname "$0")/virtual-display.sh"
enter_game_folder "$game" "$bindings"
start_display
title="Kestrovar could not start"

# The other player reaches the folder; the game and its dialog module are
# copied where they can run them.
as_other=()
if [ "$(id -u)" = 0 ]; then
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cp "$game" "$(dirname "$game")/kestrovar-dialogs.so" "$folder"
chmod a+rx "$folder"

# refused "HOW CLOSE": a game in a folder of its own the player may not
# write, started from the desktop or the command line (HOW), its dialog
# closed with the key CLOSE.
refused() {
  local how close status=0 why
  read -r how close <<< "$1"
  cd "$folder"
  game_copy "$how-$close"
  cd "$how-$close"
  chmod -R a+rwX .
  chmod 0555 .
  why="The game could not start: no file can be written in the folder $(pwd -P) (Permission denied)"
  local options=() window
  [ "$how" = desktop ] || options=(--windowed)
  # Xvfb on a loaded machine now and then closes a new connection before it
  # answers: a game that found no display is started again.
  for _ in $(seq 5); do
    start_game "${as_other[@]}" "$folder/kestrovar" "${options[@]}" 2> "$folder/$how-$close.txt"
    [ "$how" = desktop ] || break
    wait_for_window "$title" && break
  done
  if [ "$how" = desktop ]; then
    window=$(find_window "$title")
    [ -n "$window" ] || fail "no message shown in 5 starts: $(cat "$folder/$how-$close.txt")"
    xdotool mousemove --window "$window" 20 20 windowfocus "$window" key "$close"
  fi
  wait "$game_pid" || status=$?
  [ "$status" = 1 ] || fail "the refused game ended with status $status ($1)"
  grep -qF "$why" "$folder/$how-$close.txt" || fail "no refusal on stderr ($1): $(cat "$folder/$how-$close.txt")"
}

for_each_row refused << 'ROWS'
desktop Return
desktop Escape
command none
ROWS
