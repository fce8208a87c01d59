#!/usr/bin/env bash
# test-pack-rules-test.sh RULES: the rules by which tools/check-test-pack
# reads a report (RULES, tools/test-pack/report-rules.sh), over small reports
# written as the runner writes them: a check's reason, the checks with one
# result, and what departs from the failures a run must end with.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0

# expect WHAT GOT WANTED: a fault where GOT is not WANTED.
expect() {
  [ "$2" = "$3" ] && return 0
  printf '%s:\n  got:    %s\n  wanted: %s\n' "$1" "${2//$'\n'/ | }" "${3//$'\n'/ | }" >&2
  faults=$((faults + 1))
}

switch=SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas
listing='program_file_tests.exe --gtest_list_tests'
# A run's report: the switch test failed with googletest's own lines around
# the two lines of its reason, the listing failed, one check passed.
cat >"$work/report.txt" <<REPORT
NetworkSwitcher 测试报告
== 结果：1 项通过，2 项失败（共 3 项）
失败  $switch（test-results\\001.*）
      tests/pack/switch_on_this_pc_test.cpp:304: Failure
      Value of: shown == expected
        Actual: false
      Expected: true
      使用内网：状态栏显示“失败信息：内网启动失败！”
      Expected equality of these values:
        left
      内网连接
      exit code 0xC0000005
      
通过  Discovery.EveryFieldOfEveryAdapterInListOrder（test-results\\002.*）
      evidence of a check that passed
失败  $listing
      测试程序启动不了：Z:\\pack\\tests\\program_file_tests.exe（错误 2）
REPORT
expected=$(printf '%s\t%s\n' \
  "$switch" '^使用(内|外)网：状态栏显示“失败信息：(内|外)网启动失败！”' \
  "$switch" '^内网连接$' \
  "$listing" '^测试程序启动不了：.*\\tests\\program_file_tests\.exe（错误 2）$')

expect "reason_of: the indented lines under that check's line only" \
  "$(reason_of 失败 "$listing" "$work/report.txt")" \
  '      测试程序启动不了：Z:\pack\tests\program_file_tests.exe（错误 2）'
expect "reason_of: a result word that is not the check's gives nothing" \
  "$(reason_of 通过 "$switch" "$work/report.txt")" ''
expect "checks_with: the names of the failed checks, sorted" \
  "$(checks_with 失败 "$work/report.txt")" "$(printf '%s\n' "$switch" "$listing" | sort)"

# unmet_failures over EXPECTED, a case a line: what it is, the report's
# change (a sed script) and what must be said of it.
while IFS='|' read -r what change said; do
  sed "$change" "$work/report.txt" >"$work/case.txt"
  expect "unmet_failures: $what" \
    "$(unmet_failures "$expected" "$work/case.txt" "$(checks_with 失败 "$work/case.txt")")" "$said"
done <<'CASES'
as expected, googletest's own lines aside||
an expected reason missing|/内网连接$/d|SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas did not fail with: ^内网连接$
an extra reason line|/内网连接$/a\      外网 连接|SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas also failed with: 外网 连接
an extra failed check|s/^通过  Discovery/失败  Discovery/|Discovery.EveryFieldOfEveryAdapterInListOrder failed as well
an expected check that passed|s/^失败  program_file/通过  program_file/|program_file_tests.exe --gtest_list_tests did not fail
CASES
[ "$faults" = 0 ] || exit 1
echo "the report's rules hold for every case"
