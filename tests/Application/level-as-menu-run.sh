#!/usr/bin/env bash
# A race the command line starts (--level level1) is the race the menu's
# Start starts: the player's car set up as the main script sets it up for
# every race, loaded and counted down in the same frames. Two races, one
# from the menu (the intro skipped, Start pressed) and one from --level,
# with the same keys relative to "go": the autodriver takes the wheel 10
# frames after "go", E selects the rocket launcher and the fire key is held,
# for 1500 frames. From "go" on their command traces must be the same line
# for line, with the final positions of every car equal to the bit: every
# shot, hit, wreck and message in the same frame. Object handles are
# addresses, which differ from run to run, so each is replaced by the order
# in which it first appears; the menu's pages, which only the race from the
# menu made, are left out. The race must have been a fight: rockets struck
# a computer car. The player's car must race with the human player's flag
# from either start, as the trace's flags of the car say after a short run
# of each.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
after=1500

# run NAME FRAMES INPUT [OPTION...]: a race in NAME/ with the input lines.
run() {
  local name=$1 frames=$2 input=$3
  shift 3
  game_copy "$name"
  printf '%s\n' "$input" > "$name/input.txt"
  (
    cd "$name"
    play "$frames" "$@"
    if grep "could not be loaded" log.txt; then
      fail "$name: the game logged an error"
    fi
  )
}

go_of() { sed -n 's/^\([0-9]*\) game_interface countdown "go"$/\1/p' "$1/trace.txt"; }

# human_flag NAME: whether the player's car of the race in NAME/ raced as
# the human player's, as the trace's flags of the car at the end say.
human_flag() {
  awk '$2 == "flags" && $3 == "player" { found = 1; human = int($4 / 8) % 2 }
    END { exit !(found && human) }' "$1/trace.txt"
}

# The keys of the race, relative to "go" in the frame given.
fight() {
  printf '%s autodrive on\n%s E down\n%s E up\n%s LCtrl down' $(($1 + 10)) $(($1 + 11)) $(($1 + 12)) $(($1 + 13))
}

# The trace from "go" on with frames counted from it, the menu's pages and
# the mouse left out and the handles numbered.
from_go() {
  awk -v go="$(go_of "$1")" '
    $1 < go || $2 ~ /^(menu|options|results|intro)$/ || $3 == "mouse_move" { next }
    { sub(/ dropped$/, ""); $1 -= go; print }' "$1/trace.txt" | number_handles
}

menu_keys=$'1 Esc down\n2 Esc up\n40 Enter down\n41 Enter up'
run menu-probe 300 "$menu_keys"
run level-probe 300 "1 Up up" --level level1
for name in menu-probe level-probe; do
  human_flag "$name" || fail "the player's car of the race in $name lacks the human player's flag" \
    "($(grep " flags player " "$name/trace.txt" || echo "no flags in the trace"))"
done
menu_go=$(go_of menu-probe) level_go=$(go_of level-probe)
echo "\"go\" in frame $menu_go from the menu, $level_go from --level"
if [ -z "$menu_go" ] || [ -z "$level_go" ]; then
  fail "a race did not count down to \"go\""
fi
run menu $((menu_go + after)) "$menu_keys"$'\n'"$(fight "$menu_go")"
run level $((level_go + after)) "$(fight "$level_go")" --level level1
from_go menu > menu.txt
from_go level > level.txt
grep " position player " level.txt
cars=$(grep -c " position " level.txt)
[ "$cars" -eq 4 ] || fail "the race from --level ended with $cars cars, not the player's and 3 computer cars"
hits=$(grep -cE '^[0-9]+ rival[0-9] damage "55000.00"$' level.txt || true)
echo "rocket hits on computer cars: $hits"
[ "$hits" -gt 0 ] || fail "no rocket struck a computer car"
diff menu.txt level.txt || fail "the race from --level is not the race from the menu"
