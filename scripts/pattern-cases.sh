#!/usr/bin/env bash
# pattern-cases.sh [BUILD_DIR]: writes tests/Script/PatternCases/pattern-cases.txt
# anew: stock Lua 5.1's answers (the system's liblua5.1) to the calls of
# pattern-cases.lua, which BoundedStringFunctions.GiveStockLuasRecordedAnswers
# compares a script's state against. Run it after changing the calls.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
cases=$root/tests/Script/PatternCases
cmake --build "$build" --target stock-lua
"$build/tests/stock-lua" "$cases/pattern-cases.lua" > "$cases/pattern-cases.txt.tmp"
mv "$cases/pattern-cases.txt.tmp" "$cases/pattern-cases.txt"
echo "wrote $cases/pattern-cases.txt ($(wc -l < "$cases/pattern-cases.txt") calls)"
