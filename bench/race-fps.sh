#!/usr/bin/env bash
# The frame rate of a race as a player sees it, on the real executable under
# a virtual display with software OpenGL: the intro skipped, the race started
# from the menu, the player's car driven by the autodriver, a fixed frame
# time (so every run draws the same frames), windowed at WIDTHxHEIGHT with
# motion blur and bloom on. Frames per second while the car drives, over
# 240 frames from a second after "go" (the frame the trace gives), and,
# as a second line, during the countdown (frames 100 to 200, the car still
# on the grid, where the motion blur draws nothing); the median of RUNS
# runs, each line naming its frames. With a baseline build the two builds
# run by turns in the same session.
#   bash bench/race-fps.sh BUILD_DIR [BASELINE_BUILD_DIR] [RUNS] [WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game-runs.sh"
ensure_virtual_display "$0" "$@"
build=$(cd "$1" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
runs=${3:-3}
size=${4:-1024x768}
PROBE=$(probe_library "$build")
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=560
driving_after_go=60 driving=240
countdown_from=100 countdown=100
# The first driving frame measured, by build: "go" comes where its race
# puts it.
declare -A driving_from

names=(new)
dirs=("$build")
if [[ -n "$baseline" ]]; then
  names+=(baseline)
  dirs+=("$baseline")
fi
config="screenWidth = ${size%x*}\r\nscreenHeight = ${size#*x}\r\nbloom = 1\r\nblur = 1\r\n"
for i in "${!names[@]}"; do
  make_game_folder "${dirs[$i]}" "$work/${names[$i]}" "$config"
  printf '1 Esc down\n2 Esc up\n30 Enter down\n31 Enter up\n40 autodrive on\n' > "$work/${names[$i]}/drive.txt"
done
# fps FOLDER FROM COUNT: frames per second over the COUNT game frames after
# game frame FROM of the last run in FOLDER. The start-up and the level's
# loading show a few pictures more than the game counts frames, all before
# the countdown, so game frame F is shown F frames before the last.
fps() {
  local shift first last
  shift=$(($(frame_count "$1") - frames))
  first=$(frame_time "$1" $(($2 + shift)))
  last=$(frame_time "$1" $(($2 + $3 + shift)))
  awk -v n="$3" -v a="$first" -v b="$last" 'BEGIN {print n / ((b - a) / 1e9)}'
}

for ((run = 0; run < runs; ++run)); do
  for i in "${!names[@]}"; do
    folder=$work/${names[$i]}
    probe_run "$folder" "${dirs[$i]}/kestrovar" --windowed --input drive.txt \
      --frame-time 0.0166667 --frames $frames --trace trace.txt
    go=$(sed -n 's/^\([0-9]*\) game_interface countdown "go"$/\1/p' "$folder/trace.txt" | head -1)
    [[ -n $go ]] || { echo "no \"go\" in the race of $folder (see $folder/log.txt)" >&2; exit 1; }
    driving_from[${names[$i]}]=$((go + driving_after_go))
    ((go + driving_after_go + driving <= frames)) || { echo "\"go\" at frame $go leaves too few frames" >&2; exit 1; }
    fps "$folder" $((go + driving_after_go)) $driving >> "$work/${names[$i]}.driving"
    fps "$folder" $countdown_from $countdown >> "$work/${names[$i]}.countdown"
  done
done
printf '%-36s %9s   (%s, bloom and blur on, median of %d runs)\n' "" "frames/s" "$size" "$runs"
for name in "${names[@]}"; do
  for part in driving countdown; do
    if [[ $part = driving ]]; then
      label="$name, driving (frames ${driving_from[$name]}-$((driving_from[$name] + driving)))"
    else
      label="$name, countdown (frames $countdown_from-$((countdown_from + countdown)))"
    fi
    printf '%-36s %9.2f   (runs: %s)\n' "$label" "$(median < "$work/$name.$part")" \
      "$(tr '\n' ' ' < "$work/$name.$part")"
  done
done
