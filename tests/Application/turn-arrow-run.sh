#!/usr/bin/env bash
# The turn arrow comes in time to brake. A race started from the main menu
# ("go" in frame 212), headless at a fixed frame time, with the autodriver
# driving the player's car from "go" as a player would: full throttle on the
# straights, braking before the bends. Every frame of the race the car's
# place goes into the trace beside the arrow the engine sends the race
# messages ("update_arrows"). Each time the car enters one of the stadium's
# bends (beyond x = -180 or 180) during its two laps, the left arrow must
# have been shown without a break for at least 0.75 s and from at least 55
# units before the bend; the laps must count, the last one ending the race
# with a place.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
cat > demo_test.lua <<'LUA'
function DemoTest.OnRaceFrame()
  local x, y = GetPlayerPosition()
  SendCommandByName("car", "at", string.format("%.3f,%.3f", x, y))
end
LUA
printf '1 Esc down\n2 Esc up\n30 Enter down\n31 Enter up\n212 autodrive on\n' > input.txt
play 4000
expect_go 212
grep -m1 -E '^[0-9]+ game_interface show_message "posledniy_krug!"$' trace.txt || fail "the first lap did not count"
grep -m1 -E '^[0-9]+ game_interface place "(1st|2nd|3rd)"$' trace.txt || fail "the race did not end with a place"

# One line per bend entered: the frame, the seconds and the units the arrow
# had been shown for by then ("none" when it was not shown).
awk '
  $3 == "update_arrows" { left[$1] = $4 == "\"-1\"" }
  $2 == "car" && $3 == "at" { p = $4; gsub(/"/, "", p); split(p, c, ","); x[$1] = c[1]; first = first ? first : $1; last = $1 }
  END {
    for (f = first; f <= last; ++f) {
      if (left[f]) { if (!shown) { shown = 1; since = f; sx = x[f] } } else shown = 0
      bend = x[f] < -180 || x[f] > 180
      if (bend && !inside && n++ < 4) {
        if (shown) printf "%d %.2f %.1f\n", f, (f - since) / 60, (x[f] < 0 ? sx + 180 : 180 - sx)
        else printf "%d none\n", f
      }
      inside = bend
    }
  }' trace.txt > bends.txt
cat bends.txt
test "$(wc -l < bends.txt)" -eq 4 || fail "the car did not enter four bends"
awk '$2 == "none" || $2 < 0.75 || $3 < 55 { bad = 1 } END { exit bad }' bends.txt ||
  fail "the arrow came too late for a bend"
