#!/usr/bin/env bash
# Builds and runs every test: a warnings-as-errors build and a sanitizer
# (ASan + UBSan) build, each followed by the whole CTest suite, after checks
# that the sources follow .clang-format, that shellcheck finds nothing in the
# shell scripts, that includes keep the layering and that only the original
# families' classes carry a family prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/check-shell.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/check-class-names.sh"

jobs=${KV_JOBS:-$(nproc)}
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON -DKV_BENCH=ON
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DKV_WERROR=ON -DKV_SANITIZE=ON

# Every test sets the environment it needs itself (tests/CMakeLists.txt):
# the offscreen video, the null sound devices, the software rasteriser and
# the sanitizers' options.

# One shuffle seed for every test program of this run, printed, so that a
# case that fails after another fails again when its program runs again.
export GTEST_RANDOM_SEED=${GTEST_RANDOM_SEED:-$(($(date +%s) % 99999 + 1))}
echo "== test order seed $GTEST_RANDOM_SEED"

# Runs one build's suite. A failed test fails the run: the failures run once
# more, one at a time, only to print their output again for diagnosis.
run_suite() {
  if ctest --test-dir "$1" --output-on-failure --parallel "$jobs"; then
    return 0
  fi
  echo "== failed tests again, one at a time (diagnosis only)"
  ctest --test-dir "$1" --rerun-failed --output-on-failure || true
  return 1
}
status=0
echo "== tests (release build)"
run_suite "$root/build/release" || status=1
echo "== tests (sanitizer build)"
run_suite "$root/build/asan" || status=1
exit "$status"
