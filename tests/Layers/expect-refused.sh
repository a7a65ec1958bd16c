# shellcheck shell=bash
# Sourced by the tests of the tree checks.
#
# expect_refused WHAT CHECK TREE ENTRY...: CHECK run on TREE must fail (else
# the test fails, saying that it passed a tree with WHAT), and its output
# must refuse exactly the planted lines: each ENTRY is "FILE:LINE: TEXT|ADVICE",
# a line of the output holding TEXT and ADVICE, and the output names no
# other "file:line:".
expect_refused() {
    local what=$1 check=$2 tree=$3 output entry line advice
    shift 3
    if output=$("$check" "$tree"); then
        echo "the check passed a tree with $what"
        exit 1
    fi
    echo "$output"
    for entry in "$@"; do
        line=${entry%|*} advice=${entry##*|}
        grep -F "$line" <<<"$output" | grep -qF "$advice" || { echo "not refused as expected: $line ($advice)"; exit 1; }
    done
    test "$(grep -cE '^[^ :]+:[0-9]+: ' <<<"$output")" -eq $# || { echo "more refused than planted"; exit 1; }
}
