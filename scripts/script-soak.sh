#!/usr/bin/env bash
# script-soak.sh [BUILD_DIR] [FRAMES] [SEED] [WIDTHxHEIGHT|headless] [CALLS]:
# the random-call soak (not part of the test suite). A copy of the demo game
# runs scripts/script-soak.lua as its main script, the demo's other scripts
# starting as the pages and the level the calls make start them: each frame of 1/60 s it calls CALLS (150) script functions picked
# from SEED (1) with hostile arguments, each under pcall, then hands the
# frame back; one frame in ten it also loads, starts, stops or deletes the
# level. It runs FRAMES frames (100,000 by default), drawing on OpenGL in a
# window of WIDTHxHEIGHT (320x240 by default; Mesa's software renderer,
# SDL's offscreen driver) or with nothing drawn for "headless". Built with
# the sanitizers (scripts/build.sh build/asan ... -DKV_SANITIZE=ON) a memory
# fault stops the game with its report. The soak fails when the game does
# not end by itself with status 0 after the script's last frame, when a
# sanitizer reported, or when a call failed other than by refusing an
# argument; it then keeps the game folder and says where (SOAK_KEEP=1 keeps
# it always) and shows the last calls of soak-trace.txt, which holds the
# calls of the last frame, each written before it was made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
frames=${2:-100000}
seed=${3:-1}
size=${4:-320x240}
calls=${5:-150}
folder=$(mktemp -d)
keep=${SOAK_KEEP:-0}
remove_folder() {
  ((keep)) || rm -rf "$folder"
}
trap remove_folder EXIT
cp -r "$build/Data" "$folder/Data"
cp "$root/data/Actions.cfg" "$folder/Actions.cfg"
cd "$folder"
# The soak draws texts from the names of the game's own files and from the
# words of its pages and font list (windows, texts, fonts).
{
  (cd Data && find . -type f | sed 's|^\./||')
  cat Data/Interface/*.int Data/Fonts/fonts.dat | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u
} > soak-files.txt
{
  printf 'SOAK_SEED = %d\nSOAK_FRAMES = %d\nSOAK_CALLS = %d\n' "$seed" "$frames" "$calls"
  cat "$root/scripts/script-soak.lua"
} > Data/Scripts/main.lua
drawing=(--headless)
if [[ $size != headless ]]; then
  drawing=()
  printf 'screenWidth = %s\nscreenHeight = %s\n' "${size%x*}" "${size#*x}" > config.cfg
fi
start=$(date +%s)
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
  GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0} \
  "$build/kestrovar" "${drawing[@]}" --windowed --frames $((frames + 100)) --frame-time 0.0166667 \
  < /dev/null > out.txt 2> err.txt || status=$?
grep "^soak: slow call" out.txt | head -n 20 || true
grep "^soak:" out.txt | tail -n 3 || true
echo "soak: seed $seed ran in $(($(date +%s) - start)) s, exit status $status"
failed=0
if ((status != 0)); then
  failed=1
fi
if grep -n "Sanitizer\|runtime error:" err.txt | head -n 20; then
  failed=1
fi
if grep "^soak: unexpected" out.txt; then
  failed=1
fi
if ! grep -q "^soak: finished" out.txt; then
  echo "soak: the soak script did not reach its last frame" >&2
  grep -A 2 "Script Error" log.txt | head -n 20 >&2 || true
  failed=1
fi
if ((failed)); then
  echo "soak: the last calls made (soak-trace.txt):" >&2
  tail -n 5 soak-trace.txt | cut -c 1-300 >&2 || true
  keep=1
  echo "soak: failed; the game folder is kept in $folder" >&2
  exit 1
fi
