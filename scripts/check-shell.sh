#!/usr/bin/env bash
# Fails when shellcheck reports anything in a tracked shell script: every
# *.sh file and every file without an extension whose first line runs sh or
# bash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v shellcheck > /dev/null || { echo "shellcheck is not installed (scripts/install-deps.sh)" >&2; exit 1; }
is_shell_script() {
  local name=${1##*/}
  [[ "$name" == *.sh ]] && return 0
  [[ "$name" != *.* ]] && head -n 1 "$1" | grep -qE '^#!.*[/ ](ba)?sh( |$)'
}
mapfile -t files < <(git ls-files -co --exclude-standard | while read -r f; do
  [[ -f "$f" ]] && is_shell_script "$f" && echo "$f"
done)
((${#files[@]} == 0)) && exit 0
shellcheck --external-sources "${files[@]}"
