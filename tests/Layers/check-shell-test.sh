#!/usr/bin/env bash
# check-shell-test.sh ROOT: the shell-script check passes on the tree at ROOT
# and fails, naming each planted file, on a small repository holding a *.sh
# file, an extensionless bash script and an untracked *.sh file with
# findings; a clean script and a Python script beside them are not reported.
# shellcheck disable=SC2016 # the planted scripts' text is meant literally.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/check-shell.sh" || { echo "the check fails on the tree itself"; exit 1; }

mkdir -p "$work/scripts" "$work/tools"
cp "$root/scripts/check-shell.sh" "$root/.shellcheckrc" "$work/"
mv "$work/check-shell.sh" "$work/scripts/"
plant() {
  printf '%b' "$2" > "$work/$1"
}
plant tools/unquoted.sh '#!/bin/bash\necho $1\n'
plant tools/runner '#!/bin/bash\nwhile read line; do echo "$line"; done\n'
plant tools/clean.sh '#!/usr/bin/env bash\necho "$1"\n'
plant tools/helper.py '#!/usr/bin/env python3\nprint("$1")\n'
git -C "$work" init -q
git -C "$work" add scripts tools/unquoted.sh tools/runner tools/clean.sh tools/helper.py
plant tools/untracked.sh '#!/bin/sh\ncd $1\n'

if output=$("$work/scripts/check-shell.sh" 2>&1); then
  echo "the check passed scripts with findings"
  exit 1
fi
echo "$output"
status=0
for planted in tools/unquoted.sh tools/runner tools/untracked.sh; do
  grep -q "^In $planted line" <<< "$output" || { echo "not reported: $planted"; status=1; }
done
for clean in tools/clean.sh tools/helper.py scripts/check-shell.sh; do
  if grep -q "^In $clean line" <<< "$output"; then
    echo "reported though clean or not a shell script: $clean"
    status=1
  fi
done
exit "$status"
