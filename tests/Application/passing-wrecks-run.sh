#!/usr/bin/env bash
# A wreck is out of the race: the player's rockets are not spent on it. Each
# row is a race started from the main menu, headless at a fixed frame time,
# with the autodriver driving the player's car from the row's frame, the
# rocket launcher taken up (E) and the fire key held: the weapon aims by
# itself at a computer car or a guard ahead, or straight ahead. Every row
# wrecks at least one computer car ("main rival_wrecked"), and the car is
# followed down the road by the player firing on; no rocket may then reach
# a wrecked car (its script hears "damage" of a rocket's 55000 points): a
# rocket passing a wreck flies on. These are races in which rockets went
# off beside wrecks on the racing line when a wreck still set them off.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

row() {
  local start=$1
  game_copy "from$start"
  cd "from$start"
  printf '1 Esc down\n2 Esc up\n30 Enter down\n31 Enter up\n%d autodrive on\n%d E down\n%d E up\n%d LCtrl down\n' \
    "$start" $((start + 1)) $((start + 2)) $((start + 3)) > input.txt
  play 4000
  expect_go 212
  local wrecks hits
  wrecks=$(grep -cE '^[0-9]+ main rival_wrecked ' trace.txt || true)
  hits=$(awk '
    $2 == "main" && $3 == "rival_wrecked" { p = $4; gsub(/"/, "", p); n = split(p, f, ","); wrecked["rival" f[n]] = $1 }
    $3 == "damage" && $4 == "\"55000.00\"" && ($2 in wrecked) { printf " %s %d frames after its wreck", $2, $1 - wrecked[$2] }
  ' trace.txt)
  echo "autodriver from frame $start: $wrecks computer cars wrecked; rockets into wrecks:${hits:- none}"
  [ "$wrecks" -gt 0 ] || fail "from $start: no computer car was wrecked"
  [ -z "$hits" ] || fail "from $start: a rocket was spent on a wreck"
}

for_each_row row <<'ROWS'
227
272
287
317
377
ROWS
