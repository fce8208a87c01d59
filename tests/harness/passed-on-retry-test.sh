#!/usr/bin/env bash
# passed-on-retry-test.sh AWK-SCRIPT: real ctest runs a project of four
# tests under --repeat until-pass:2, as tools/test runs the suite: one that
# fails its first run only, one that always passes, one that always fails
# and one that times out first. The script must name the first and the last.
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(retries NONE)
enable_testing()
# Each fails when its mark is missing, and leaves the mark for the next run.
add_test(NAME Flaky.FailsOnce COMMAND sh -c "[ -f once ] || { touch once; exit 1; }")
add_test(NAME Steady.Passes COMMAND true)
add_test(NAME Broken.AlwaysFails COMMAND false)
add_test(NAME Slow/Case.TimesOutOnce COMMAND sh -c "[ -f slow ] || { touch slow; sleep 5; }")
set_tests_properties(Slow/Case.TimesOutOnce PROPERTIES TIMEOUT 1)
CMAKE
(cd "$work" && cmake -S . -B build >/dev/null)
(cd "$work/build" && ctest --repeat until-pass:2 >"$work/ctest.log" 2>&1 || true)
named=$(awk -f "$script" "$work/ctest.log" | sort | tr '\n' ' ')
if [ "$named" != "Flaky.FailsOnce Slow/Case.TimesOutOnce " ]; then
  echo "named: '$named'; ctest said:" >&2
  sed 's/^/| /' "$work/ctest.log" >&2
  exit 1
fi
echo "named the tests that passed on their second run: $named"
