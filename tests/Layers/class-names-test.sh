#!/usr/bin/env bash
# class-names-test.sh ROOT: the class-name check passes on the tree at ROOT
# and, on a small tree with the same list of the original families'
# classes, refuses each planted class, struct, enum and alias that carries a
# family prefix without being listed, naming its line and the name to use,
# while it leaves alone the listed classes, unprefixed ones and mentions that
# declare nothing.
set -euo pipefail
root=$1
source "$(dirname "$0")/expect-refused.sh"
check="$root/scripts/check-class-names.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$root" || { echo "the check fails on the tree itself"; exit 1; }

mkdir -p "$work/scripts" "$work/src/Game" "$work/tests/Game" "$work/bench" "$work/fuzz" "$work/tools"
cp "$root/scripts/family-classes.txt" "$work/scripts/"
cat >"$work/src/Game/Planted.h" <<'EOF'
#pragma once
#include <vector>
class CPObject;
class CPTask : public CPObject {};
class RaceClock {};
// A comment may mention class CPNotDeclared without declaring it.
class CPRaceClock {
};
template <class T> class CPRing {};
enum class CNPadButton { A };
using AI_Route = std::vector<int>;
EOF
cat >"$work/tests/Game/Planted.cpp" <<'EOF'
struct SPGridSlot;
struct SPFont;
EOF
expected=(
    "src/Game/Planted.h:7: CPRaceClock|name it RaceClock"
    "src/Game/Planted.h:9: CPRing|name it Ring"
    "src/Game/Planted.h:10: CNPadButton|name it PadButton"
    "src/Game/Planted.h:11: AI_Route|name it Route"
    "tests/Game/Planted.cpp:1: SPGridSlot|name it GridSlot"
)
expect_refused "planted prefixed classes" "$check" "$work" "${expected[@]}"
