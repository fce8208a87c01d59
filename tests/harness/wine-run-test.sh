#!/usr/bin/env bash
# wine-run-test.sh WINE-RUN PROGRAM FAULT SOUND SAID: run with the argument
# FAULT, PROGRAM goes wrong in a way that Wine lets pass, and tools/wine-run
# fails its test and says SAID. Run with SOUND, the same program passes,
# though Wine's channels may speak of that run too.
set -u
wine_run=$1 program=$2 fault=$3 sound=$4 said=$5
output=$("$wine_run" "$program" "$fault" 2>&1)
status=$?
if [ "$status" -eq 0 ] || ! grep -qF "wine-run: $said" <<<"$output"; then
  echo "$fault: status $status, and said:" >&2
  echo "$output" >&2
  exit 1
fi
output=$("$wine_run" "$program" "$sound" 2>&1)
status=$?
if [ "$status" -ne 0 ] || grep -q "wine-run:" <<<"$output"; then
  echo "$sound: status $status, and said:" >&2
  echo "$output" >&2
  exit 1
fi
echo "$fault fails its test; $sound does not"
