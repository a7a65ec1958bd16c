#!/usr/bin/env bash
# Each weapon runs dry on its own. Every row is a time trial started from
# the main menu ("go" in frame 222), headless at a fixed frame time, with
# the buggy on its grid place and the player's keys: the fire key held
# (Left Ctrl), E and Q to change weapons. Each firing attempt of the
# player's weapon tells the display ("gamemenu update_game_interface" in
# the trace). A row gives its keys, a frame by which the weapon in use must
# have fallen silent (it ran dry: no attempt in the 80 frames before it),
# or "-" when it must not have, and the number of attempts the weapon taken
# up at that frame must make in the following 150 frames:
#   rockets-dry   24 rockets emptied, then Q: the machine gun fires on
#   gun-dry       300 bullets emptied, then E: the rockets fire on
#   partly-used   5 rockets, Q, the gun for a while, E: the rockets fire on
#   pressed-dry   the fire key pressed again on the empty launcher, then Q
#                 with the key held: the machine gun fires
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
menu='1 Esc down
2 Esc up
30 Down down
31 Down up
40 Enter down
41 Enter up'

# attempts TRACE FROM TO: the firing attempts in frames FROM to TO.
attempts() {
  awk -v from="$2" -v to="$3" '$2 == "gamemenu" && $3 == "update_game_interface" && $1 >= from && $1 <= to' "$1" |
    wc -l
}

row() {
  local name keys silent taken least
  IFS='|' read -r name keys silent taken least <<<"$1"
  game_copy "$name"
  cd "$name"
  printf '%s\n%s\n' "$menu" "$(tr ';' '\n' <<<"$keys")" > input.txt
  play $((taken + 160))
  expect_go 222
  if [ "$silent" != - ]; then
    [ "$(attempts trace.txt $((silent - 80)) $((silent - 1)))" = 0 ] || fail "$name: the weapon had not run dry by $silent"
  fi
  local fired
  fired=$(attempts trace.txt $((taken + 1)) $((taken + 150)))
  echo "$name: $fired attempts after frame $taken"
  [ "$fired" -ge "$least" ] || fail "$name: the weapon taken up at $taken made $fired attempts, not $least"
}

for_each_row row <<'ROWS'
rockets-dry|224 E down;225 E up;234 LCtrl down;1700 Q down;1701 Q up|1700|1700|15
gun-dry|234 LCtrl down;2720 E down;2721 E up|2720|2720|2
partly-used|224 E down;225 E up;234 LCtrl down;540 Q down;541 Q up;900 E down;901 E up|-|900|2
pressed-dry|224 E down;225 E up;234 LCtrl down;1700 LCtrl up;1710 LCtrl down;1720 Q down;1721 Q up|1700|1720|15
ROWS
