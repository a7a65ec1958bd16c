#!/usr/bin/env bash
# A race later in a run is the race the run began with: nothing a race
# leaves behind (the computer drivers' turns, the scripts' clocks, the game
# clock of the animations) changes the next. One-lap races from the menu,
# headless at the fixed frame time: the autodriver takes the player's car
# 10 frames after each "go" and drives and fires until the race ends. A run
# with one race to its results gives the race; a run of three races (one
# left with Escape, one to its results, one more after going back to the
# menu) must race it again in the second and the third, and so must a race
# from --level with the same keys relative to "go". From "go" to the
# results the command traces must be the same line for line (every hit,
# place, lap and message in the same frame, the results alike), with object
# handles numbered in the order they first appear and the menu's pages and
# the mouse left out.
set -euo pipefail
game=$1 bindings=$2
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"
echo 'Demo.laps = 1 Demo.levelTime = 180' > demo_test.lua

# run NAME FRAMES INPUT [OPTION...]: a game in NAME/ with the input lines.
run() {
  local name=$1 frames=$2 input=$3
  shift 3
  game_copy "$name"
  printf '%s\n' "$input" > "$name/input.txt"
  (cd "$name" && play "$frames" "$@")
}

# The frames of the run's "go"s and of its results, one a line.
gos() { sed -n 's/^\([0-9]*\) game_interface countdown "go"$/\1/p' "$1/trace.txt"; }
results() { sed -n 's/^\([0-9]*\) results show_results .*$/\1/p' "$1/trace.txt"; }

# window NAME GO FRAMES: the trace from GO for FRAMES frames, with frames
# counted from GO, handles numbered, the menu's pages and the mouse left out
# (the results page only shows what the race ended with).
window() {
  awk -v go="$2" -v last=$(($2 + $3)) '
    $1 < go || $1 > last || $3 ~ /^mouse_/ { next }
    $2 ~ /^(menu|options|intro)$/ { next }
    $2 == "results" && $3 !~ /^show_/ { next }
    { sub(/ dropped$/, ""); $1 -= go; print }' "$1/trace.txt" | number_handles
}

drive() { printf '%d autodrive on' $(($1 + 10)); }

# The first race from the menu (Start pressed in frame 41) and from --level,
# each to its results.
start=41
menu_keys=$'1 Esc down\n2 Esc up\n40 Enter down\n41 Enter up'
run probe 300 "$menu_keys"
go1=$(gos probe | head -1)
[ -n "$go1" ] || fail "the race from the menu did not count down to \"go\""
countdown=$((go1 - start))
run first $((go1 + 3000)) "$menu_keys"$'\n'"$(drive "$go1")"
ended=$(results first | head -1)
[ -n "$ended" ] || fail "the first race did not end within 3000 frames of \"go\""
span=$((ended - go1))
echo "first race: \"go\" in frame $go1, results in frame $ended"

# A run of three races: the first left with Escape, 302 frames after "go"
# (its level lived a number of frames that is no multiple of the computer
# drivers' five turns), the second to its results, then back to the menu
# and Start for the third. Each has the keys of the first race after its
# "go".
left=$((go1 + 302))
start2=$((left + 60))
go2=$((start2 + countdown))
ended2=$((go2 + span))
start3=$((ended2 + 120))
go3=$((start3 + countdown))
three_keys() {
  echo "$menu_keys"
  drive "$go1"
  printf '\n%d Esc down\n%d Esc up\n%d autodrive off\n' "$left" $((left + 1)) $((left + 1))
  printf '%d Enter down\n%d Enter up\n' $((start2 - 1)) "$start2"
  drive "$go2"
  printf '\n%d autodrive off\n' $((ended2 + 10))
  printf '%d Enter down\n%d Enter up\n' $((ended2 + 60)) $((ended2 + 61))
  printf '%d Enter down\n%d Enter up\n' $((start3 - 1)) "$start3"
  drive "$go3"
}
run three $((go3 + span + 60)) "$(three_keys)"
window first "$go1" "$span" > first.txt
grep -E ' (show_results|place) ' first.txt
hits=$(grep -cE '^[0-9]+ (rival[1-3]|jeep|guards) damage ' first.txt || true)
echo "hits in the first race: $hits"
[ "$hits" -gt 0 ] || fail "nothing was hit in the first race: it shows nothing of the fight"
# expect_race_go NUMBER FRAME: the run's race counted down to "go" in the
# frame, as many frames after Start as the first race did.
expect_race_go() {
  local go
  go=$(gos three | sed -n "$1p")
  [ "$go" = "$2" ] || fail "race $1 of the run counted down to \"go\" in frame ${go:-none}, not $2"
}
expect_race_go 2 "$go2"
window three "$go2" "$span" > second.txt
diff first.txt second.txt || fail "the race after a race left with Escape is not the run's first race again"
expect_race_go 3 "$go3"
window three "$go3" "$span" > third.txt
diff first.txt third.txt || fail "the race after a race that ended is not the run's first race again"

run level-probe 300 "1 Up up" --level level1
level_go=$(gos level-probe | head -1)
[ -n "$level_go" ] || fail "the race from --level did not count down to \"go\""
run level $((level_go + span + 60)) "$(drive "$level_go")" --level level1

window level "$level_go" "$span" > level.txt
diff first.txt level.txt || fail "the race from --level is not the run's first race"
