#!/usr/bin/env bash
# wine-run-heap-test.sh WINE-RUN PROGRAM: tools/wine-run fails a test whose
# program frees a heap block twice, and says so; it passes one whose heap
# calls are sound, though Wine's heap channel speaks of them.
set -u
wine_run=$1 program=$2
output=$("$wine_run" "$program" free-twice 2>&1)
status=$?
if [ "$status" -eq 0 ] || ! grep -q "wine-run: the heap refused a pointer" <<<"$output"; then
  echo "a block freed twice: status $status, and said:" >&2
  echo "$output" >&2
  exit 1
fi
output=$("$wine_run" "$program" healthy 2>&1)
status=$?
if [ "$status" -ne 0 ] || grep -q "wine-run:" <<<"$output"; then
  echo "sound heap calls: status $status, and said:" >&2
  echo "$output" >&2
  exit 1
fi
echo "a block freed twice fails its test; sound heap calls do not"
