#!/usr/bin/env bash
# What a player waits for, measured on the real executable under a virtual
# display with software OpenGL, windowed at 640 x 480 (or WIDTHxHEIGHT):
#   exec to menu         from the exec of the program to the first frame of
#                        the main menu shown (the end of its buffer swap),
#                        the intro skipped with Escape at frame 1
#   exec to first frame  from the exec to the first frame shown at all
#   menu cpu             the processor time (user and system) of a run that
#                        ends on the menu's first frame, shut-down included
#   menu to race         from the last menu frame before Enter to the race's
#                        first frame shown (Enter on the menu's Start at
#                        frame 30)
# Each is the median of RUNS runs; with a baseline build the two builds run
# by turns in the same session, so that both see the same machine load.
#   bash bench/startup.sh BUILD_DIR [BASELINE_BUILD_DIR] [RUNS] [WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game-runs.sh"
ensure_virtual_display "$0" "$@"
build=$(cd "$1" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
runs=${3:-5}
size=${4:-640x480}
PROBE=$(probe_library "$build")
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
enter=30
# The frame on which the menu is first drawn: frame 1 still shows the intro,
# whose Escape opens the menu for the next frame.
menu_frame=2

# The first race frame: the first frame after the Enter whose run shows more
# than one frame more than the run a frame shorter (the loading screens).
# Prints the frame and the number of loading-screen frames.
find_race_frame() {
  local folder=$1 exe=$2 before frames count
  probe_run "$folder" "$exe" --windowed --input "$work/menu.txt" --frame-time 0.0166667 --frames $enter
  before=$(frame_count "$folder")
  for ((frames = enter + 1; frames < enter + 20; ++frames)); do
    probe_run "$folder" "$exe" --windowed --input "$work/menu.txt" --frame-time 0.0166667 --frames $frames
    count=$(frame_count "$folder")
    if ((count - before > 1)); then
      echo "$frames $((count - before - 1))"
      return
    fi
    before=$count
  done
  echo "no race started within 20 frames of the Enter" >&2
  exit 1
}

# The line of frames.txt that shows the menu's first frame: the frames shown
# by a run that ends on it (the first frame and the loading screens before
# the game's frames included).
find_menu_line() {
  probe_run "$1" "$2" --windowed --input "$work/menu.txt" --frame-time 0.0166667 --frames $menu_frame
  frame_count "$1"
}

# The processor time (ns) of a run that ends on the menu's first frame.
menu_cpu_time() {
  local folder=$1 exe=$2
  (
    cd "$folder"
    TIMEFORMAT='%3U %3S'
    { time "$exe" --windowed --input "$work/menu.txt" --frame-time 0.0166667 --frames $menu_frame \
      > /dev/null 2>&1; } 2>&1
  ) | awk '{printf "%.0f\n", ($1 + $2) * 1e9}'
}

# measure NAME BUILD: one run of each figure into $work/NAME.first, .menu,
# .cpu and .race.
measure_once() {
  local name=$1 exe=$2/kestrovar folder=$work/$1 race_frame loading menu_line start count race_line
  read -r race_frame loading < "$folder/race-frame.txt"
  menu_line=$(cat "$folder/menu-line.txt")
  probe_run "$folder" "$exe" --windowed --input "$work/menu.txt" --frame-time 0.0166667 --frames "$race_frame"
  start=$(cat "$folder/start.txt")
  count=$(frame_count "$folder")
  # The frames from the last menu frame on are single swaps but for the
  # loading screens shown while the race's first frame is made.
  race_line=$((count - loading - (race_frame - enter)))
  echo "$(( $(frame_time "$folder" 1) - start ))" >> "$work/$name.first"
  echo "$(( $(frame_time "$folder" "$menu_line") - start ))" >> "$work/$name.menu"
  echo "$(( $(frame_time "$folder" "$count") - $(frame_time "$folder" "$race_line") ))" >> "$work/$name.race"
  menu_cpu_time "$folder" "$exe" >> "$work/$name.cpu"
}

printf '1 Esc down\n2 Esc up\n%d Enter down\n%d Enter up\n' $enter $((enter + 1)) > "$work/menu.txt"
names=(new)
dirs=("$build")
if [[ -n "$baseline" ]]; then
  names+=(baseline)
  dirs+=("$baseline")
fi
for i in "${!names[@]}"; do
  make_game_folder "${dirs[$i]}" "$work/${names[$i]}" "screenWidth = ${size%x*}\r\nscreenHeight = ${size#*x}\r\n"
  find_race_frame "$work/${names[$i]}" "${dirs[$i]}/kestrovar" > "$work/${names[$i]}/race-frame.txt"
  find_menu_line "$work/${names[$i]}" "${dirs[$i]}/kestrovar" > "$work/${names[$i]}/menu-line.txt"
done
for ((run = 0; run < runs; ++run)); do
  for i in "${!names[@]}"; do
    measure_once "${names[$i]}" "${dirs[$i]}"
  done
done
# seconds NAME FIGURE: the median of a figure, in seconds.
seconds() {
  median < "$work/$1.$2" | awk '{printf "%.3f", $1 / 1e9}'
}

printf '%-10s %14s %20s %10s %14s   (%s, medians of %d runs, seconds)\n' "" "exec to menu" \
  "exec to first frame" "menu cpu" "menu to race" "$size" "$runs"
for name in "${names[@]}"; do
  printf '%-10s %14s %20s %10s %14s\n' "$name" "$(seconds "$name" menu)" "$(seconds "$name" first)" \
    "$(seconds "$name" cpu)" "$(seconds "$name" race)"
done
if [[ -n "$baseline" ]]; then
  for figure in menu first cpu race; do
    ratios+=("$figure $(awk -v a="$(median < "$work/new.$figure")" -v b="$(median < "$work/baseline.$figure")" \
      'BEGIN {printf "%.2f", a / b}')")
  done
  joined=$(IFS=,; echo "${ratios[*]}")
  printf 'new / baseline: %s\n' "${joined//,/, }"
fi
