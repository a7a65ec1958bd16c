#!/usr/bin/env bash
# Combat decides real races (no car is locked); every race is read from its
# command trace:
#   rocket  the first computer car starts 30 or 40 units ahead in its lane,
#           everyone drives off at "go" and the player, throttle held, fires
#           the rocket launcher (E) from frame 240: the car takes each of the
#           launcher's first two rockets and is wrecked by them
#   sweep   the autodriver races from frames 180, 240 and 300 with the
#           rocket launcher selected and the fire key held: at least two of
#           the three races wreck a computer car, and each wrecked car drops
#           out of the places at once (the engine ranks it behind the
#           player, even when it was ahead when the rocket struck)
#   life    the autodriver races from frames 180, 210, 240 and 300 with the
#           rocket launcher selected, once with the fire key held and once
#           with a player's script whose fire key does nothing: the player
#           who fires back takes the guards and rivals out before they wear
#           it down, and ends the races with on average at least 5 points
#           more of its life left than the player who never fires
set -euo pipefail
game=$1 bindings=$2 leveltool=$3 track=$4 variant=$5
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
frames=3000

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The ranking of the race, the computer cars by their index from "0" and the
# player "10", goes into the trace (as a command no script takes) whenever
# it changes; the display's count of wrecked opponents is printed as it
# grows.
cat > demo_test.lua <<'LUA'
function DemoTest.OnKill(kills)
  print(string.format("Combat test: kills %d", kills))
end
local shown = ""
function DemoTest.OnRaceFrame()
  local text = table.concat(SetPlayersPanel() or {}, " ")
  if text ~= shown then
    shown = text
    SendCommandByName("ranking", "order", text)
  end
end
LUA

# race NAME INPUT: races the level with the input lines, leaving NAME.trace.
race() {
  printf '%s\n' "$2" > input.txt
  timeout 600 "$game" --headless --windowed --level level1 --frames $frames --frame-time 0.0166667 \
    --input input.txt --trace "$1.trace" > "$1.out"
  grep -q "Kernel ended after $frames frames" log.txt || fail "$1: the game did not run its $frames frames"
  if grep "Script Error\|names no script\|could not be loaded" log.txt; then
    fail "$1: script errors"
  fi
}

# autodrive START: the autodriver from START with the rockets selected and
# the fire key held.
autodrive() {
  printf '%s autodrive on\n%s E down\n%s E up\n%s LCtrl down' "$1" $(($1 + 1)) $(($1 + 2)) $(($1 + 3))
}

# life TRACE: the player's life in percent at the end of the race.
life() {
  if grep -qE '^[0-9]+ main player_wrecked ' "$1"; then
    echo 0
  else
    sed -nE 's/^[0-9]+ gamemenu hud_life "([0-9]+)"$/\1/p' "$1" | tail -1 | grep . || echo 100
  fi
}

# placed_after_wreck TRACE: every ranking from the second frame after a
# car's wreck on (the last one holds to the end) ranks that car behind the
# player.
placed_after_wreck() {
  awk '
    function check(   k, seen) {
      seen = 0
      for (k = 1; k <= count; ++k) {
        if (ids[k] == "10") seen = 1
        else if (!seen && (ids[k] in wrecked) && frame >= wrecked[ids[k]] + 2) {
          print "car " ids[k] " ranks ahead of the player after its wreck at frame " frame; bad = 1
        }
      }
    }
    $2 == "main" && $3 == "rival_wrecked" { p = $4; gsub(/"/, "", p); n = split(p, f, ","); wrecked[f[n] - 1] = $1 }
    $2 == "ranking" && $3 == "order" {
      frame = $1; line = $0; sub(/^[^"]*"/, "", line); sub(/".*$/, "", line)
      count = split(line, ids, " "); check()
    }
    END { frame = 1e9; check(); exit bad }' "$1"
}

case $variant in
rocket)
  for ahead in 30 40; do
    sed -e "s/^car enemy1 120 -67 0\$/car enemy1 $((120 - ahead)) -67 0/" "$track" > level1.track
    cmp -s level1.track "$track" && fail "the track has no line to move"
    "$leveltool" build level1.track Data > /dev/null
    race "ahead$ahead" $'180 Up down\n181 E down\n182 E up\n240 LCtrl down'
    events=$(grep -E '^[0-9]+ (rival[0-9] damage|main rival_wrecked) ' "ahead$ahead.trace" | head -3 |
      awk '{ sub(/^".*,/, "", $4); print $2, $3, $4 }')
    echo "$ahead units ahead: $(tr '\n' ';' <<<"$events")"
    [ "$events" = $'rival1 damage "55000.00"\nrival1 damage "55000.00"\nmain rival_wrecked 1"' ] ||
      fail "$ahead units ahead: the first car did not take the first two rockets"
    grep -m1 '^Combat test: kills' "ahead$ahead.out" | grep -qx 'Combat test: kills 1' ||
      fail "$ahead units ahead: the display did not count the wreck"
  done
  ;;
sweep)
  wrecking=0
  for start in 180 240 300; do
    race "start$start" "$(autodrive $start)"
    wrecks=$(grep -cE '^[0-9]+ main rival_wrecked ' "start$start.trace" || true)
    echo "autodriver from frame $start: $wrecks computer cars wrecked"
    [ "$wrecks" -gt 0 ] && wrecking=$((wrecking + 1))
    placed_after_wreck "start$start.trace" || fail "a wrecked car kept its place"
  done
  [ "$wrecking" -ge 2 ] || fail "only $wrecking of 3 races wrecked a computer car"
  ;;
life)
  starts=(180 210 240 300)
  fought=0 ignored=0
  for start in "${starts[@]}"; do
    race "fight$start" "$(autodrive "$start")"
    fought=$((fought + $(life "fight$start.trace")))
  done
  sed -i 's/SetShot(car, pressed)/SetShot(car, false)/' Data/Scripts/jeep.lua
  grep -q 'SetShot(car, false)' Data/Scripts/jeep.lua || fail "the player's script has no fire key to disarm"
  for start in "${starts[@]}"; do
    race "ignore$start" "$(autodrive "$start")"
    ignored=$((ignored + $(life "ignore$start.trace")))
    echo "from frame $start: $(life "fight$start.trace")% firing back, $(life "ignore$start.trace")% never firing"
  done
  [ "$fought" -ge $((ignored + 5 * ${#starts[@]})) ] ||
    fail "firing back kept $fought% over ${#starts[@]} races, never firing $ignored%"
  ;;
*) fail "unknown variant $variant" ;;
esac
