#!/usr/bin/env bash
# The first mod of the script reference (docs/script-functions.md, "A first
# mod") works as the page says. Its code blocks are applied to a copy of
# the game as the page tells a reader to: a diff block changes its "-" line
# into its "+" line, a lua block goes into its script before the main loop
# (the last "while true do"), a text block at the end of its file, and a
# block naming a file the game does not have is that file. That copy and
# one without the mod race level1 headless from --level, the player's car
# standing on the grid, H pressed in frame 400. Small probes put before the
# scripts write what the player would see into the trace: the display's lap
# and speed texts and where the speed stands, the model the mod loads and
# where its feet stand, and when the car leaves the ground. With the mod,
# and only with it, the lap text reads "Round 1 of 2", the speed text reads
# "N km/h" half a pixel below and right of its point of the layout (a
# text's place on the screen), the guards script wakes the loaded guard,
# which stands on the road and hits the standing car before H, the car hops
# after H and not before, and the mod's own script, started by its page of
# one line, writes its line to log.txt once, the page loading without a
# line of its own.
set -euo pipefail
game=$1 bindings=$2 page=$3
source "$(dirname "$0")/game-folder.sh"
enter_game_folder "$game" "$bindings"

# The first mod's blocks in order as mod/N.LANG, the file each names in
# mod/N.target.
mkdir mod
awk '
  /^## A first mod$/ { on = 1; next }
  on && /^## / { exit }
  on && /^```[a-z]+ [^ ]+$/ { n++; split(substr($0, 4), f, " "); print f[2] > ("mod/" n ".target");
                              block = "mod/" n "." f[1]; printf "" > block; inside = 1; next }
  inside && /^```$/ { inside = 0; next }
  inside { print > block }' "$page"
blocks=$(find mod -name '*.target' | wc -l)
[ "$blocks" -gt 0 ] || fail "$page has no blocks under \"## A first mod\""

replace_line() {
  local old new
  if [ "$(grep -c '^-' "$1")" != 1 ] || [ "$(grep -c '^+' "$1")" != 1 ]; then
    fail "a diff block of the first mod changes one line: $(cat "$1")"
  fi
  old=$(sed -n 's/^-//p' "$1")
  new=$(sed -n 's/^+//p' "$1")
  grep -qxF -- "$old" "$2" || fail "$2 has no line \"$old\" for the first mod to change"
  OLD=$old NEW=$new awk '$0 == ENVIRON["OLD"] { print ENVIRON["NEW"]; next } { print }' "$2" > "$2.new"
  mv "$2.new" "$2"
}

apply_mod() {
  local n block target
  for n in $(seq "$blocks"); do
    block=$(find mod -name "$n.*" ! -name '*.target')
    target=$1/$(cat "mod/$n.target")
    if [ ! -e "$target" ]; then
      [ -d "$(dirname "$target")" ] || fail "the first mod makes $target in a folder the game does not have"
      cp "$block" "$target"
      continue
    fi
    case $block in
      *.diff) replace_line "$block" "$target" ;;
      *.lua) { cat "$block"; echo; } | insert_before_loop "$target" ;;
      *.text) cat "$block" >> "$target" ;;
      *) fail "the first mod's block $block is neither diff, lua nor text" ;;
    esac
  done
}

prepend() {
  { cat; cat "$1"; } > "$1.new"
  mv "$1.new" "$1"
}
prepend Data/Scripts/gamemenu.lua <<'LUA'
do
  local setText, shown, speedShown = SetText, nil, false
  function SetText(page, element, text)
    setText(page, element, text)
    if element == "lap" and text ~= shown and GetTextPosition(page, element) >= 0 then
      shown = text
      SendCommandByName("probe", "hud", "lap=" .. tostring(text))
    end
    if element == "speed" and not speedShown and GetTextPosition(page, element) >= 0 then
      speedShown = true
      local x, y = GetTextPosition(page, element)
      SendCommandByName("probe", "speed", string.format("%s|%.2f %.2f %d", text, x, y, GetCurrentResolution()))
    end
  end
end
LUA
prepend Data/Scripts/jeep.lua <<'LUA'
do
  local load, update, model, frames = LoadRenderObject, Update, nil, 0
  function LoadRenderObject(...)
    model = load(...)
    SendCommandByName("probe", "loaded", PointerToString(model))
    return model
  end
  -- Once the race has settled: the height of the model's feet (the guard
  -- model's origin) and of the road there, that of the racing line, which
  -- lies flat.
  function Update()
    frames = model and frames + 1 or 0
    if frames == 200 then
      local _, _, feet = GetPosition(model)
      local _, _, road = GetSplineLinePoint(0)
      SendCommandByName("probe", "standing", string.format("%.3f %.3f", feet, road))
    end
    return update()
  end
end
LUA
cat > demo_test.lua <<'LUA'
local grounded = true
function DemoTest.OnRaceFrame()
  local _, _, z = GetPlayerPosition()
  if grounded and z > 2 then
    SendCommandByName("probe", "airborne", string.format("%.2f", z))
  end
  grounded = z <= 2
end
LUA

game_copy plain
game_copy modded
apply_mod modded
for copy in plain modded; do
  (cd "$copy" && printf '400 H down\n402 H up\n' > input.txt && play 600 --level level1)
done

probe() {
  sed -n "s/^\([0-9]*\) probe $2 \"\(.*\)\" dropped\$/\1 \2/p" "$1/trace.txt"
}
hits_before_h() {
  awk '$2 == "jeep" && $3 == "damage" && $1 < 400' "$1/trace.txt" | wc -l
}

# The display's lap text.
probe plain hud | grep -qx '[0-9]* lap=Lap 1/2' || fail "the game without the mod showed no \"Lap 1/2\""
probe modded hud | grep -qx '[0-9]* lap=Round 1 of 2' || fail "the mod's display did not show \"Round 1 of 2\""
probe modded hud | grep -q 'lap=Lap' && fail "the mod's display still showed \"Lap\""

# The rival: loaded, woken by the guards script, and firing at the car.
rival=$(probe modded loaded | cut -d' ' -f2)
if [ -z "$rival" ] || [ "$rival" = 0 ]; then
  fail "the mod loaded no rival"
fi
grep -q "^[0-9]* guards add_object \"$rival\"\$" modded/trace.txt || fail "the guards script did not hear of the rival"
read -r feet road < <(probe modded standing | cut -d' ' -f2-)
[ -n "${feet:-}" ] || fail "the rival's height was never read"
awk -v f="$feet" -v r="$road" 'BEGIN { d = f - r; exit !(d > -0.1 && d < 0.1) }' ||
  fail "the rival's feet are at height $feet, not on the road at $road"
[ "$(hits_before_h plain)" = 0 ] || fail "the car was hit on the grid without the mod"
[ "$(hits_before_h modded)" -gt 0 ] || fail "the rival did not hit the car standing on the grid"

# The key: the car hops after H, and only with the mod.
[ -z "$(probe plain airborne)" ] || fail "the car left the ground without the mod"
hop=$(probe modded airborne | head -1 | cut -d' ' -f1)
if [ -z "$hop" ] || [ "$hop" -le 400 ]; then
  fail "the car did not hop after H (first off the ground: ${hop:-never})"
fi
# The speed: a text of its own on the display, in km/h, where the layout
# puts it (794, 108 of 1024 x 768) on the game's 640 x 480 screen.
[ -z "$(probe plain speed)" ] || fail "the display showed a speed without the mod"
IFS='|' read -r speed place < <(probe modded speed | head -1 | cut -d' ' -f2-)
[[ ${speed:-} =~ ^[0-9]+\ km/h$ ]] || fail "the mod's display did not show the speed in km/h: \"${speed:-}\""
[ "$place" = "496.75 68.00 640" ] ||
  fail "the speed text stands at $place (x y screen width), not half a pixel past 794, 108 of the layout"

# The mod's own script: started by its page, it writes its line once; the
# page of one line loads without a word.
said=$(sed -n 's/^io.stderr:write("\(.*\)\\n")$/\1/p' mod/*.lua)
[ -n "$said" ] || fail "the first mod's own script writes no line"
[ "$(grep -cxF "$said" modded/log.txt)" = 1 ] || fail "the mod's own script did not write \"$said\" once"
if grep -qxF "$said" plain/log.txt; then fail "\"$said\" was written without the mod"; fi
if grep -i "interface hello\|hello1024" modded/log.txt; then fail "the mod's page of one line left a line"; fi
echo "lap text: $(probe modded hud | head -1); speed \"$speed\" at $place; rival $rival, feet at $feet on the road at $road; hits before H: $(hits_before_h modded); hop in frame $hop; \"$said\""
