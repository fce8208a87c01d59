# passed-on-retry.awk, for tools/test: reads ctest's output under --repeat
# until-pass, where a test's first run is numbered ("3/160 Test #12: Name
# ...***Failed") and a run again is not ("    Test #12: Name ...   Passed").
# Prints the name of every test that failed a run and passed its last.
# Only ctest's own lines, at the start of a line: a test's output that
# quotes another ctest run comes indented or after other text.
match($0, /^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: /) {
  id = $0
  sub(/^.*Test +#/, "", id)
  sub(/:.*$/, "", id)
  name = substr($0, RSTART + RLENGTH)
  sub(/ +# GetParam\(\) = .*$/, "", name)
  sub(/ +\.\.\.+.*$/, "", name)
  names[id] = name
  if ($0 ~ /\*\*\*(Failed|Timeout|Exception)/) failedOnce[id] = 1
  passedLast[id] = ($0 ~ / Passed +[0-9.]+ sec/)
}
END {
  for (id in failedOnce) if (passedLast[id]) print names[id]
}
