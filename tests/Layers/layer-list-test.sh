#!/usr/bin/env bash
# layer-list-test.sh ROOT: the numbered list under "## Layers" in ROOT's
# README.md names, level by level, the libraries that scripts/check-layers.sh
# computes from the build's DEPENDS. Each item's library names are the
# `quoted` words before its first ":". On a difference it fails, naming every
# level where the two disagree. It also shows that a README whose first two
# levels are swapped is caught.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "N: names" lines, the names sorted, from the check's "  N. A, B" lines. The
# include check's own verdict does not matter here.
computed=$("$root/scripts/check-layers.sh" "$root" 2>&1 || true)
computed=$(sed -n 's/^  \([0-9][0-9]*\)\. \(.*\)$/\1 \2/p' <<<"$computed" | while read -r number names; do
    echo "$number: $(tr -d ',' <<<"$names" | tr ' ' '\n' | sort | paste -sd' ')"
done)
if [[ -z $computed ]]; then
    echo "scripts/check-layers.sh printed no layers"
    exit 1
fi

# The README's list in the same form.
listed_levels() {
    awk '/^## / { inside = ($0 == "## Layers"); next } inside && /^[0-9]+\. /' "$1" |
        while read -r number item; do
            echo "${number%.}: $(grep -o "\`[^\`]*\`" <<<"${item%%:*}" | tr -d "\`" | sort | paste -sd' ')"
        done
}

# The levels of that README which differ from the computed ones, one line
# each; nothing when they agree.
differences() {
    local listed level ours theirs top
    listed=$(listed_levels "$1")
    if [[ -z $listed ]]; then
        echo "$1 has no numbered list under \"## Layers\""
        return
    fi
    top=$( (cut -d: -f1 <<<"$computed"; cut -d: -f1 <<<"$listed") | sort -n | tail -1)
    for ((level = 1; level <= top; ++level)); do
        ours=$(sed -n "s/^$level: //p" <<<"$computed")
        theirs=$(sed -n "s/^$level: //p" <<<"$listed")
        if [[ $ours != "$theirs" ]]; then
            echo "level $level: README.md lists ${theirs:-nothing}, the DEPENDS give ${ours:-nothing}"
        fi
    done
}

found=$(differences "$root/README.md")
if [[ -n $found ]]; then
    echo "README.md's numbered list of layers differs from the levels scripts/check-layers.sh computes from the DEPENDS:"
    echo "$found"
    echo "Update the list under \"## Layers\" in README.md (or the DEPENDS) so that they agree."
    exit 1
fi
echo "README.md lists the layers of the build:"
echo "$computed"

# A README with its first two levels swapped must be refused at both.
awk '/^## / { inside = ($0 == "## Layers") }
     inside && /^1\. / { sub(/^1\./, "2."); print; next }
     inside && /^2\. / { sub(/^2\./, "1."); print; next }
     { print }' "$root/README.md" >"$work/README.md"
found=$(differences "$work/README.md")
for level in 1 2; do
    grep -q "^level $level: " <<<"$found" || {
        echo "a README with levels 1 and 2 swapped was not refused at level $level"
        exit 1
    }
done
