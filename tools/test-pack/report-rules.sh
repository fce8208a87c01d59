# shellcheck shell=bash
# Sourced by tools/check-test-pack, and by its test: what a report says,
# read from the report alone: whether it is finished, a check's reason, the
# checks with one result, and how a run's failures depart from those it
# must fail with.

# Whether the report in FOLDER is a finished run's.
report_finished() {
  head -1 "$1/测试报告.txt" 2>/dev/null | tr -d '\r' | grep -q '测试报告$'
}
export -f report_finished

# reason_of WORD NAME REPORT: the indented lines under the report's line of
# that check with that result word.
reason_of() {
  awk -v head="$1  $2" '$0 == head || index($0, head "（") == 1 { on = 1; next }
                        on && /^      / { print; next } { on = 0 }' "$3"
}

# The report's lines of one result word ("通过", "失败", "跳过"): the checks' names.
checks_with() {
  sed -n "s/^$1  \\([^（]*\\).*/\\1/p" "$2" | sort
}

# unmet_failures EXPECTED REPORT FAILED: what departs from EXPECTED, a line
# each. EXPECTED has lines "CHECK<TAB>ERE": each CHECK must fail, a line of
# its reason must match each ERE given for it, and every line of its reason
# but googletest's own (its file:line, its values, the exit code) must match
# one of them; FAILED, the checks that failed, must hold no other.
unmet_failures() {
  local expected=$1 report=$2 failed=$3 check patterns pattern line
  while read -r check; do
    grep -qxF "$check" <<<"$failed" || { echo "$check did not fail"; continue; }
    patterns=$(awk -F '\t' -v check="$check" '$1 == check { print $2 }' <<<"$expected")
    while read -r pattern; do
      reason_of 失败 "$check" "$report" | cut -c7- | grep -qE -- "$pattern" \
        || echo "$check did not fail with: $pattern"
    done <<<"$patterns"
    reason_of 失败 "$check" "$report" | cut -c7- |
      grep -vE '^( |$|[^ ].*:[0-9]+: Failure$|Expected equality of these values:$|Value of: |Expected: |Failed$|exit code 0x[0-9A-F]+$)' |
      while read -r line; do
        grep -qE -f <(printf '%s\n' "$patterns") <<<"$line" || echo "$check also failed with: $line"
      done
  done < <(cut -f1 <<<"$expected" | sort -u)
  while read -r check; do
    [ -z "$check" ] || grep -qxF "$check" < <(cut -f1 <<<"$expected") || echo "$check failed as well"
  done <<<"$failed"
}
