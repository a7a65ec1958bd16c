#!/usr/bin/env bash
# Attract mode headless: with "rolling = 1" in config.cfg, Enter on the main
# menu's "start" starts the demo race, which must play itself with nobody at
# the keys: the player's car loads as buggy_enemy.rdf and a computer driver
# drives it with the three others. The game is ended 25 s after "go": the
# player's car must by then have completed its first lap, racing as the
# others do, and no model or script may have failed.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
printf 'rolling = 1\r\n' > config.cfg
echo 'Demo.introVideo = "none.avi"' > demo_test.lua
printf '30 Enter down\n31 Enter up\n' > input.txt
timeout 600 "$game" --headless --windowed --frames 1712 --frame-time 0.0166667 --input input.txt \
  --trace trace.txt > out.txt
expect_frames 1712
if grep "Script Error\|names no script\|could not be loaded\|missing\|cannot start" log.txt; then
  exit 1
fi
grep -q '^212 game_interface countdown "go"$' trace.txt
test "$(grep -c '^1712 position car' trace.txt)" -eq 3
grep -E '^[0-9]+ game_interface show_message "posledniy_krug!"$' trace.txt
