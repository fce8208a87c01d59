# shellcheck shell=bash
# Sourced by tools/check-test-pack: a run whose switch test's console is
# closed at BREAK_AT and which is then started again in the same folder (and,
# with THEN_PUT_BACK, a third time): the close, the starts, and their faults.

# The switch test's second click (使用外网) turns 内网连接 off, waits 2 s and
# turns 外网 连接 on; the first changes nothing (内网连接 is on, 外网 连接
# off). moment_of MOMENT: the event of the times file that begins that
# moment and the one that ends it, "WHAT|NAME|STATE;WHAT|NAME|STATE".
moment_of() {
  case "$1" in
    turning-off) echo 'begin|内网连接|disabled;end|内网连接|disabled' ;;
    waiting) echo 'end|内网连接|disabled;begin|外网 连接|enabled' ;;
    turning-on) echo 'begin|外网 连接|enabled;end|外网 连接|enabled' ;;
  esac
}
export -f moment_of

# BREAK_AT: the console closed at that moment of the switch test, as a tester
# closes its window. close_console is started before it and waits for a line,
# so that the close follows the stand-in's record within milliseconds, not
# after a Wine process's start. Kept from the moment: the tester's notice as
# it stands then, and the report's inode; and from the start, the inode of
# the first report, written before the checks are listed.
break_off_at() {
  local folder=$1 dir=$2 locale=$3 harness=$4 what name state moment
  moment=$(moment_of "$BREAK_AT")
  IFS='|' read -r what name state <<<"${moment%%;*}"
  mkfifo "$dir/close-now"
  env LC_ALL="$locale" wine "$harness/close_console.exe" 5000 <"$dir/close-now" >"$dir/closed.txt" 2>/dev/null &
  exec 9>"$dir/close-now"
  local report=$folder/测试报告.txt
  for _ in $(seq 3000); do
    if [ ! -s "$dir/report-inode-first" ] && grep -q '停在列出检查的时候' "$report" 2>/dev/null; then
      stat -c %i "$report" >"$dir/report-inode-first"
    fi
    if [ -n "$(tick_of "$what" "$name" "$state" "$dir/netsh-times.txt")" ]; then
      cp "$folder"/test-results/*.notice.txt "$dir/notice-at-the-close.txt" 2>/dev/null || true
      stat -c %i "$report" >"$dir/report-inode-at-the-close" 2>/dev/null || true
      echo close >&9
      break
    fi
    sleep 0.1
  done
  exec 9>&-
  wait
}
export -f break_off_at

# The console as the second start of a broken-off run shows it before the
# checks, once the switch test begins (its first netsh command): the screen
# keeps too few lines for its start to be read at the end.
console_at_the_start() {
  local dir=$1 locale=$2 harness=$3
  for _ in $(seq 3000); do
    if [ -s "$dir/netsh-times.txt" ]; then
      env LC_ALL="$locale" wine "$harness/console_screen.exe" "$(winepath -w "$dir/console-at-the-start.txt")" \
        </dev/null >/dev/null 2>&1 || echo "no console to read" >"$dir/console-at-the-start.txt"
      return
    fi
    sleep 0.1
  done
}
export -f console_at_the_start

# The first of the two starts of a run broken off at BREAK_AT, in the run's
# prefix: 运行测试.cmd closed at that moment, then its faults, read before the
# second start removes what it left. The slow stand-in is for this start
# only: the second is as a tester's, after the tester has closed the window.
break_off_first() {
  local arch=$1 folder=$2 dir=$3 locale=$4 state=$5 first=$3/broken-off
  mkdir -p "$first"
  WINEARCH=$arch CLOSE_AT=$BREAK_AT NETSH_STANDIN_STATE="Z:${state//\//\\}" \
    NETSH_STANDIN_LOG="Z:${first//\//\\}\\netsh-log.txt" NETSH_STANDIN_TIMES="Z:${first//\//\\}\\netsh-times.txt" \
    "$root/tools/wine-session" "$dir/prefix" \
    bash -c 'double_click "$@"' _ "$folder" "$first" "$locale" "$build/tests/harness" >/dev/null 2>&1 \
    || echo "the broken-off start's session ended with $?"
  cp "$folder/测试报告.txt" "$first/" 2>/dev/null || true
  cp -r "$folder/test-results" "$first/" 2>/dev/null || true
  broken_off_faults "$folder" "$first" "$state"
  cp "$state" "$first/netsh-state.ini"
  sed -i '/^\[standin\]/,$d' "$state"
  cp "$state" "$first/netsh-state-for-the-second.ini"
}

# The faults of a run broken off at BREAK_AT, read before the run again: the
# moment it landed in, the unfinished report, the notice of that moment and
# what the switch test did on the close. Writes what is left changed, as the
# test words it, to $dir/left-changed.txt.
broken_off_faults() {
  local folder=$1 dir=$2 netshState=$3 report=$1/测试报告.txt first="" last="" what name state moment
  moment=$(moment_of "$BREAK_AT")
  IFS='|' read -r what name state <<<"${moment%%;*}"
  first=$(tick_of "$what" "$name" "$state" "$dir/netsh-times.txt")
  IFS='|' read -r what name state <<<"${moment#*;}"
  last=$(tick_of "$what" "$name" "$state" "$dir/netsh-times.txt")
  local closed
  closed=$(sed -n 's/^\([0-9]*\) close event to run_test_pack\.exe.*/\1/p' "$dir/closed.txt" 2>/dev/null || true)
  if [ -z "$closed" ] || [ -z "$first" ] || [ "$closed" -lt "$first" ] \
     || { [ -n "$last" ] && [ "$last" -le "$closed" ]; }; then
    echo "the close (${closed:-none}) did not land $BREAK_AT: it begins at ${first:-never}, ends at ${last:-never}"
  fi
  grep -q 'close event to real_pc_tests\.exe' "$dir/closed.txt" 2>/dev/null \
    || echo "no close event reached the switch test: $(tr '\n' ' ' <"$dir/closed.txt" 2>/dev/null)"
  # The runner's handler holds the runner, and with it the test program in
  # its job, while the test is not done: most of the grace, given to the
  # restore.
  local testEnded
  testEnded=$(sed -n 's/^\([0-9]*\) ended.*: real_pc_tests\.exe.*/\1/p' "$dir/closed.txt" 2>/dev/null || true)
  [ -n "$closed" ] && [ -n "$testEnded" ] && [ $((testEnded - closed)) -ge 3000 ] \
    || echo "the switch test did not get the grace for its restore: closed at ${closed:-never}, ended at ${testEnded:-never}"
  # A report rewritten in place is empty for a moment, and a close then
  # leaves it empty. That moment is not hit on purpose: the report must be
  # a new file each time, moved over the last.
  [ -s "$dir/report-inode-first" ] && [ "$(cat "$dir/report-inode-first")" != "$(cat "$dir/report-inode-at-the-close" 2>/dev/null)" ] \
    || echo "the report before the switch test is the same file as before the listing (inode $(cat "$dir/report-inode-first" 2>/dev/null)): rewritten in place"
  local number
  number=$(tr -d '\r' <"$report" 2>/dev/null | sed -n 's/.*停在第 \([0-9]*\) 项（共 [0-9]* 项）：SwitchOnThisPc\.BothWaysWithRealClicksAndBackAsItWas，.*/\1/p' || true)
  number=$(printf '%03d' "${number:-0}")
  echo "$number" >"$dir/number"
  head -1 "$report" 2>/dev/null | tr -d '\r' | grep -q '测试报告（未完成）$' \
    && grep -q "请打开 test-results\\\\$number\\.notice\\.txt" "$report" \
    || echo "the report left by the close is not the unfinished one of the switch test pointing to its notice: $(tr -d '\r' <"$report" 2>/dev/null | head -5 | tr '\n' ' ')"
  local connection
  for connection in '内网连接：测试前已启用|name="内网连接" admin=enabled' \
                    '外网 连接：测试前已禁用|name="外网 连接" admin=disabled'; do
    grep -qF "${connection%|*}" "$dir/notice-at-the-close.txt" 2>/dev/null \
      && grep -qF "${connection#*|}" "$dir/notice-at-the-close.txt" \
      || echo "the notice at the close does not say: ${connection%|*} … ${connection#*|}"
  done
  in_order "$folder/test-results/$number.evidence.txt" 'console event 2' 'the program was ended first' \
    'putting the connections back:'
  # The restore did not fit into the grace: nothing said that it ended.
  grep -q '^put back: ' "$folder/test-results/$number.evidence.txt" 2>/dev/null \
    && echo "the restore ended within the grace: the stand-in was not slow enough"
  # What the moment left changed, from the stand-in's state.
  : >"$dir/left-changed.txt"
  iconv -f GBK -t UTF-8 "$netshState" | tr -d '\r' | grep -qx '内网连接=disabled' \
    && echo '内网连接：现在已禁用，测试前已启用' >>"$dir/left-changed.txt"
  iconv -f GBK -t UTF-8 "$netshState" | tr -d '\r' | grep -qx '外网 连接=enabled' \
    && echo '外网 连接：现在已启用，测试前已禁用' >>"$dir/left-changed.txt"
  [ -s "$dir/left-changed.txt" ] \
    || echo "the close left nothing changed: $(iconv -f GBK -t UTF-8 "$netshState" | tr '\r\n' '  ')"
  return 0
}

# The faults of the second start of a run broken off: the notice kept,
# moved as it was; its way back first and last on the console and at the
# report's top; the switch test naming what is still changed, and changing
# nothing; and no "0 项失败" anywhere. Console rows are joined, as a long
# line wraps.
kept_way_back_faults() {
  local folder=$1 dir=$2 report=$3 state=$4 first=$2/broken-off kept=$1/切换测试未恢复的连接.txt
  local warning='！！！请注意：上一次的切换测试没有做完或没能恢复'
  # That notice whole, after a byte-order mark for Notepad.
  { printf '\xEF\xBB\xBF'; cat "$first/test-results/$(cat "$first/number" 2>/dev/null).notice.txt" 2>/dev/null; } |
    cmp -s "$kept" - \
    || echo "切换测试未恢复的连接.txt is not the broken-off start's notice after a byte-order mark: $(head -c 300 "$kept" 2>/dev/null || echo missing)"
  head -6 "$report" | grep -q "^$warning" || echo "the report's top does not tell of the earlier switch test"
  grep -q "^$warning" "$dir/console-at-the-start.txt" 2>/dev/null \
    || echo "the console does not tell of the earlier switch test before the checks"
  tail -12 "$dir/console.txt" | tr -d '\n' | grep -qF "$warning" \
    && tail -4 "$dir/console.txt" | tr -d '\n' | grep -qF '切换测试未恢复的连接.txt' \
    || echo "the console's last lines do not tell of the earlier switch test and its file"
  local line
  while read -r line; do
    reason_of 失败 SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas "$report" | grep -qF "$line" \
      || echo "the switch test's failure does not say: $line"
    tr -d '\n' <"$dir/console.txt" | grep -qF "$line" || echo "the console does not say: $line"
  done <"$first/left-changed.txt"
  grep -Eq '(^|[^0-9])0 项失败' "$report" "$dir/console.txt" && echo "a run with a connection left changed says 0 项失败"
  grep -A1 '^结果：' "$dir/console.txt" | tr -d '\n' | grep -qF '；上一次的切换测试改动的连接还没有核对恢复。' \
    || echo "the console's summary does not say why the run did not pass"
  cmp -s "$state" "$first/netsh-state-for-the-second.ini" \
    || echo "the second start changed the connections: $(iconv -f GBK -t UTF-8 "$state" | tr '\r\n' '  ')"
  return 0
}

# THEN_PUT_BACK: after the second start, the tester puts both connections
# back and runs 运行测试.cmd a third time. Its switch test finds them as
# before the broken-off one, removes the kept notice and passes; the run
# passes, saying that the warning is no longer needed.
put_back_and_run_again() {
  local arch=$1 folder=$2 dir=$3 locale=$4 state=$5 third=$3/put-back
  mkdir -p "$third"
  printf '%s\n' "$(printf '[connections]\r\n内网连接=enabled\r\n外网 连接=disabled\r' | iconv -f UTF-8 -t GBK)" >"$state"
  WINEARCH=$arch NETSH_STANDIN_STATE="Z:${state//\//\\}" \
    NETSH_STANDIN_LOG="Z:${third//\//\\}\\netsh-log.txt" NETSH_STANDIN_TIMES="Z:${third//\//\\}\\netsh-times.txt" \
    "$root/tools/wine-session" "$dir/prefix" \
    bash -c 'double_click "$@"' _ "$folder" "$third" "$locale" "$build/tests/harness" >/dev/null 2>&1 \
    || echo "the third start's session ended with $?"
  tr -d '\r' <"$folder/测试报告.txt" >"$third/report.txt"
  [ "$(cat "$third/status")" = 0 ] || echo "the start after the connections were put back ended with $(cat "$third/status"), not 0"
  [ -e "$folder/切换测试未恢复的连接.txt" ] && echo "切换测试未恢复的连接.txt is still there once the connections are back"
  grep -q '^通过  SwitchOnThisPc\.' "$third/report.txt" && grep -q '^通过  TestPack\.NoConnectionLeftChangedByAnEarlierSwitchTest' "$third/report.txt" \
    || echo "with the connections back, the switch test or the check of the kept notice did not pass"
  head -6 "$third/report.txt" | grep -q '^上一次切换测试的提醒不再需要了' \
    && tail -4 "$third/console.txt" | tr -d '\n' | grep -qF '上一次切换测试的提醒不再需要了' \
    || echo "the report's top or the console's end does not say that the warning is no longer needed"
  grep -q '^the connections are as before the earlier switch test: its notice is removed' "$folder"/test-results/*.evidence.txt \
    || echo "the switch test's evidence does not say that it removed the notice"
  return 0
}
