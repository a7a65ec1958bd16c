#!/usr/bin/env bash
# The player's fire wrecks a guard, and the display counts it. The demo
# level is rebuilt with the machine-gun guard standing on the road 30 units
# ahead of the player's grid place, the race starts from the command line,
# every car stays locked in its place after "go" and the fire key is held;
# the override prints the count of wrecked opponents as it grows, with the
# money. The guard must die ("enemy_death" to the level's scripts, once) and
# its reward be paid (the money at "go" plus 100) and shown by the race
# messages. The computer cars are wrecked in real races by combat-run.sh.
set -euo pipefail
game=$1 bindings=$2 leveltool=$3 track=$4
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
moved='s/^record guard -150 -58 0$/record guard 90 -73 0 90/'
keys='200 LCtrl down'
sed -e "$moved" "$track" > level1.track
cmp -s level1.track "$track" && { echo "the track has no line to move" >&2; exit 1; }
"$leveltool" build level1.track Data > /dev/null
cat > demo_test.lua <<'LUA'
function DemoTest.OnRaceStarted()
  LockPlayers(true)
  print(string.format("Wreck test: money at go %.2f", GetMoney()))
end
function DemoTest.OnKill(kills)
  print(string.format("Wreck test: kills %d, money %.2f", kills, GetMoney()))
end
LUA
printf '%s\n' "$keys" > input.txt
timeout 300 "$game" --headless --windowed --level level1 --frames 1500 --frame-time 0.0166667 \
  --input input.txt --trace trace.txt > out.txt
expect_frames 1500
if grep "Script Error\|names no script\|could not be loaded" log.txt; then
  exit 1
fi
fail() {
  echo "FAILED: $*" >&2
  grep -E ' (enemy_death|guard_wrecked|rival_wrecked|change_money) |^Wreck test' trace.txt out.txt >&2 || true
  exit 1
}
start=$(sed -nE 's/^Wreck test: money at go ([0-9.]+)$/\1/p' out.txt)
[ -n "$start" ] || fail "the race did not start"
deaths=$(grep -cE '^[0-9]+ guards enemy_death "gunner[0-9]+,' trace.txt || true)
[ "$deaths" = 1 ] || fail "the guard died $deaths times"
paid=$(awk -v s="$start" 'BEGIN { printf "%.2f", s + 100 }')
grep -qE "^[0-9]+ gamemenu change_money \"$paid\"$" trace.txt || fail "no reward: money $start, not $paid"
grep -qE '^[0-9]+ main guard_wrecked ' trace.txt || fail "the main script did not hear of the wreck"
grep -qE '^[0-9]+ game_interface reward "100"$' trace.txt || fail "the race messages did not show the reward"
grep -qx "Wreck test: kills 1, money $paid" out.txt || fail "the display's count: $(grep 'Wreck test' out.txt)"
