# shellcheck shell=bash
# Sourced by tools/check-test-pack: one run of the pack in a fresh prefix,
# and the faults it is checked for once 运行测试.cmd has ended.

# What must not change: every file of the system directories, and every
# registry value. Wine stamps each key it writes with the time; the stamps
# are left out, and so is the time that Wine's display driver writes as its
# driver's date each time it starts, and the defaults that Wine's console
# writes into HKCU\Console when it first opens a window (Windows has them
# from the start).
snapshot() {
  local prefix=$1 folder
  for folder in system32 syswow64; do
    [ -d "$prefix/drive_c/windows/$folder" ] || continue
    (cd "$prefix/drive_c/windows" && find "$folder" -type f -print0 | sort -z | xargs -0 sha256sum)
  done
  for hive in system.reg user.reg userdef.reg; do
    echo "== $hive"
    sed -e '/^#time=/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^"DriverDateData"=hex:/d' \
      -e '/^\[Console\]/,/^$/d' "$prefix/$hive"
  done
}

# faults_of FUNCTION ARGS...: the faults that the function prints. It runs
# where set -e does not stop it (its status is tested), so that a file it
# lacks is told by the fault it leads to, and never ends it silently; a
# status of its own that is not 0 is told too.
faults_of() {
  local status=0
  ("$@") || status=$?
  [ "$status" = 0 ] || echo "$1 ended with $status"
}

# in_order FILE LINE...: a fault where the lines that begin so are not all in
# FILE, the first of each after the first of the one before.
in_order() {
  local file=$1 at=0 line found
  shift
  for line in "$@"; do
    found=$(grep -n -m1 -F -- "$line" "$file" 2>/dev/null | cut -d: -f1 || true)
    if [ -z "$found" ] || [ "$found" -le "$at" ]; then
      echo "the evidence of $(basename "$file") does not hold, in this order: $*"
      return
    fi
    at=$found
  done
}

counting_checks=(ProgramTexts.TheWindowShowsItsChineseTextsOnThisPc
                 RealNetsh.AConnectionThatDoesNotExistFailsTheFirstStepAndNothingMoreRuns)

# keep_what_tells DIR FOLDER: of a run that ended as it must, only what
# tells how it went stays (its console, report, results, screens and
# logs): its prefix and the pack unpacked in FOLDER, under DIR, go. A run
# with a fault keeps everything.
keep_what_tells() {
  rm -rf "${1:?}/prefix" "${2:?}"
}

# fault_of_preparing NAME DIR WHAT: a run that could not begin, with the
# last words of what was tried.
fault_of_preparing() {
  echo "check-test-pack: $1: $3: $(tail -3 "$2/prepare.txt" | tr '\n' ' ')" >&2
}

# run NAME ARCH LOCALE FOLDER NETSH EXPECTED: one run of the pack in a fresh
# prefix. NETSH is one of the table's (tools/test-pack/runs.tsv); with SLOW_NETSH, each of
# the stand-in's commands lasts that many milliseconds (broken-off: in the
# first start only); EXPECTED is "pass" or the checks that must fail with
# the reasons they must give, lines "CHECK<TAB>ERE" (unmet_failures). Fails
# with what went wrong.
run() {
  local name=$1 arch=$2 locale=$3 folder=$4 netsh=$5 expected=$6
  local dir=$runs/$name
  local prefix=$dir/prefix
  mkdir -p "$folder"
  unzip -q "$pack" -d "$folder"
  local state=$dir/netsh-state.ini
  # The stand-in reads its state, and the program its profile, in the PC's
  # ANSI code page: GBK unless the run names another in ANSI.
  local intranet=${INTRANET:-内网连接} ansi=${ANSI:-GBK}
  local connections
  connections=$(printf '[connections]\r\n%s=enabled\r\n%s=disabled\r\n' "$intranet" "${EXTRANET:-外网 连接}" |
    iconv -f UTF-8 -t "$ansi")
  if [ "$netsh" != none ]; then
    # The stand-ins into the system directory, as the suite's fixture does,
    # in the run's locale; cmd, as below, makes Wine write that locale's
    # font links.
    WINEARCH=$arch "$root/tools/wine-session" "$prefix" env LC_ALL="$locale" \
      bash -c 'wine "$1" && wine cmd /c exit' _ "$build/standins/install_standins.exe" \
      </dev/null >"$dir/prepare.txt" 2>&1 \
      || { fault_of_preparing "$name" "$dir" "the stand-ins could not be installed"; return 1; }
    # (Its last line end, which $(...) takes off.)
    printf '%s\n' "$connections" >"$state"
    [ "$netsh" = refusing ] && printf '[standin]\r\nrefuse=enabled\r\n' >>"$state"
    # Each command lasts that long, its change made at its start.
    [ -n "${SLOW_NETSH:-}" ] && printf '[standin]\r\nscript=standard;sleep %s\r\n' "$SLOW_NETSH" >>"$state"
    printf '[network]\r\nIntranetConnectName=%s\r\nExtranetConnectName=%s\r\n' \
      "$(printf '%s' "$intranet" | iconv -f UTF-8 -t "$ansi")" \
      "$(printf '%s' "${EXTRANET_ASKED:-${EXTRANET:-外网 连接}}" | iconv -f UTF-8 -t "$ansi")" \
      >"$folder/$(printf '切换测试.ini')"
  else
    # Wine writes the font links of the locale it first runs in: the prefix
    # is first used in the run's own, as a PC of that language has them.
    WINEARCH=$arch "$root/tools/wine-session" "$prefix" env LC_ALL="$locale" wine cmd /c exit \
      </dev/null >"$dir/prepare.txt" 2>&1 \
      || { fault_of_preparing "$name" "$dir" "the prefix could not be made and first used"; return 1; }
  fi
  [ -z "${DELAYED_EXPANSION:-}" ] || delayed_expansion_on "$arch" "$prefix" "$locale"
  [ -n "${RUN_WITHOUT:-}" ] && rm "$folder/tests/$RUN_WITHOUT"
  # Another copy of the pack, extracted beside the first.
  if [ -n "${SECOND_START:-}" ] && [ "$SECOND_START" != "$folder" ]; then
    mkdir -p "$SECOND_START"
    unzip -q "$pack" -d "$SECOND_START"
  fi
  # What an earlier run ended from outside left: its program copy.
  if [ -n "${KILL_AT:-}" ]; then
    mkdir -p "$folder/tmp/earlier"
    cp "$folder/NetworkSwitcher.exe" "$folder/tmp/earlier/"
  fi
  local stateBefore
  stateBefore=$(cat "$state" 2>/dev/null || true)
  snapshot "$prefix" >"$dir/before.txt"
  local brokenOff=()
  [ -n "${BREAK_AT:-}" ] && mapfile -t brokenOff < <(faults_of break_off_first "$arch" "$folder" "$dir" "$locale" "$state")

  local started=$SECONDS
  local status=0
  # Wine's drive Z: is the Unix root.
  WINEARCH=$arch NETSH_STANDIN_STATE="Z:${state//\//\\}" \
    NETSH_STANDIN_LOG="Z:${dir//\//\\}\\netsh-log.txt" NETSH_STANDIN_TIMES="Z:${dir//\//\\}\\netsh-times.txt" \
    "$root/tools/wine-session" "$prefix" \
    bash -c 'double_click "$@"' _ "$folder" "$dir" "$locale" "$build/tests/harness" || status=$?
  echo "$((SECONDS - started))" >"$dir/seconds"
  snapshot "$prefix" >"$dir/after.txt"
  # Read with Unix line ends; the file as written stays beside it.
  local report=$dir/report.txt
  cp "$folder/测试报告.txt" "$dir/" 2>/dev/null && tr -d '\r' <"$dir/测试报告.txt" >"$report"
  cp -r "$folder/test-results" "$dir/" 2>/dev/null || true

  local faults=("${brokenOff[@]}")
  [ "$status" -eq 0 ] || faults+=("the session ended with $status")
  [ -f "$dir/hung.txt" ] && faults+=("$(cat "$dir/hung.txt")")
  local exitCode
  exitCode=$(cat "$dir/status" 2>/dev/null || echo none)
  if [ -n "${KILL_AT:-}" ]; then
    killed_faults "$dir" "$exitCode"
    print_faults "$name" "$dir" || return 1
    keep_what_tells "$dir" "$folder"
    echo "check-test-pack: $name: the runner ended with $KILL_CODE, 运行测试.cmd with $exitCode, in $(cat "$dir/seconds") s"
    return 0
  fi
  if [ "$expected" = pass ]; then
    [ "$exitCode" = 0 ] || faults+=("运行测试.cmd ended with $exitCode, not 0")
  else
    [ "$exitCode" = 1 ] || faults+=("运行测试.cmd ended with $exitCode, not 1")
  fi
  if [ -f "$report" ]; then
    head -c 3 "$dir/测试报告.txt" | cmp -s - <(printf '\xEF\xBB\xBF') \
      || faults+=("the report does not begin with UTF-8's byte-order mark")
    local failed
    failed=$(checks_with 失败 "$report")
    if [ -n "${BLOCK_LOG:-}" ]; then
      # That check fails, saying which file it could not write.
      local blocked
      blocked=$(sed -n "s/^失败  \\([^（]*\\)（test-results\\\\$BLOCK_LOG\\.\\*）\$/\\1/p" "$report")
      reason_of 失败 "$blocked" "$report" | grep -q "写不进 .*$BLOCK_LOG\\.log" \
        || faults+=("check $BLOCK_LOG does not fail with the output it could not write: ${blocked:-it did not fail}")
      failed=$(printf '%s\n' "$failed" | grep -vxF "$blocked" || true)
    fi
    local want="" unmet
    [ "$expected" = pass ] || want=$(cut -f1 <<<"$expected" | sort -u)
    if [ "$expected" = pass ]; then
      [ -z "$failed" ] || faults+=("failed: [${failed//$'\n'/, }], expected: none")
    else
      unmet=$(unmet_failures "$expected" "$report" "$failed" || true)
      [ -z "$unmet" ] || faults+=("failed: [${failed//$'\n'/, }], expected: [${want//$'\n'/, }]: ${unmet//$'\n'/; }")
    fi
    local count
    count=$(printf '%s' "$want" | grep -c . || true)
    [ -n "${BLOCK_LOG:-}" ] && count=$((count + 1))
    grep -q "项通过，$count 项失败" "$report" || faults+=("the report does not count $count failed")
    # One count: the console's last progress line and the report's total.
    local total shown
    total=$(sed -n 's/^== 结果：.*（共 \([0-9]*\) 项）$/\1/p' "$report")
    shown=$(sed -n 's|^\[\([0-9]*\)/\([0-9]*\)\] TestPack\.LeavesNoProcessOfItsOwnRunning .*|\1/\2|p' "$dir/console.txt" 2>/dev/null || true)
    if [ -n "${INTERRUPT:-}" ]; then
      [ -f "$dir/interrupted" ] || faults+=("no Ctrl+C reached the console")
      grep -q "^== 结果：.*；运行被中断，[1-9][0-9]* 项未运行（共 $total 项）" "$report" \
        || faults+=("the report does not say that the run was interrupted")
    else
      [ -n "$total" ] && [ "$shown" = "$total/$total" ] \
        || faults+=("the console counted ${shown:-nothing}, the report ${total:-nothing}")
    fi
    # Every test's output and XML result, and the evidence that tests wrote.
    local tests logs xmls
    tests=$(grep -c '（test-results\\[0-9]*\.\*）$' "$report" || true)
    logs=$(find "$dir/test-results" -maxdepth 1 -name '[0-9]*.log' 2>/dev/null | wc -l || true)
    xmls=$(find "$dir/test-results" -maxdepth 1 -name '[0-9]*.xml' 2>/dev/null | wc -l || true)
    # A test ended by Ctrl+C writes no XML result.
    local xmlsWanted=$tests
    [ -n "${INTERRUPT:-}" ] && xmlsWanted=$((tests - 1))
    [ "$tests" -gt 0 ] && [ "$logs" = "$tests" ] && [ "$xmls" = "$xmlsWanted" ] \
      || faults+=("$tests tests, $logs outputs and $xmls XML results in test-results")
    # (An interrupted run has not come to them.)
    [ -n "${INTERRUPT:-}" ] || grep -q '^-- SystemFiles\.' "$report" \
      || faults+=("the report holds no evidence of the system files")
  else
    faults+=("no 测试报告.txt")
  fi
  # The pack writes its report and test-results, and nothing else that stays.
  local top
  top=$(cd "$folder" && ls -A | grep -vxF 切换测试.ini | sort | tr '\n' ' ' || true)
  [ "$netsh" = broken-off ] && top=$(printf '%s' "$top" | sed 's/切换测试未恢复的连接\.txt //')
  [ "$top" = "$(printf '%s\n' NetworkSwitcher.exe fixtures test-results tests 测试报告.txt 测试说明.txt 运行测试.cmd | sort | tr '\n' ' ')" ] \
    || faults+=("the pack's folder holds: $top")
  # The guide as Notepad reads it on a PC of any language.
  head -c 3 "$folder/测试说明.txt" | cmp -s - <(printf '\xEF\xBB\xBF') \
    || faults+=("测试说明.txt does not begin with UTF-8's byte-order mark")
  [ "$(grep -c $'\r$' "$folder/测试说明.txt")" = "$(wc -l <"$folder/测试说明.txt")" ] \
    || faults+=("测试说明.txt has lines that do not end in CR LF")
  grep -q '^in front: yes$' "$dir/console.txt" 2>/dev/null \
    || faults+=("the console was not in front for the key that ends pause: $(head -1 "$dir/console.txt" 2>/dev/null)")
  grep -q '^结果：' "$dir/console.txt" 2>/dev/null || faults+=("the console shows no summary at the end")
  # The states that the notice of a switch test keeps for a later one are
  # no words for the tester.
  grep -q 'switch-test-state-before:' "$report" "$dir/console.txt" 2>/dev/null \
    && faults+=("the states kept for a later switch test are shown: $(grep -h -m1 'switch-test-state-before:' "$report" "$dir/console.txt")")
  # A run that ended by itself, with a failed check or not, is not told to
  # have been ended from outside.
  grep -q '意外结束' "$dir/console.txt" 2>/dev/null \
    && faults+=("the console says the runner ended unexpectedly: $(grep -m1 '意外结束' "$dir/console.txt")")
  grep -q '^minimised: no$' "$dir/console.txt" 2>/dev/null \
    || faults+=("the console was left minimised for the summary")
  grep -q '^请把“测试报告.txt”' "$dir/console.txt" 2>/dev/null \
    || faults+=("the console does not say what to send back")
  grep -q '^测试程序的错误模式：0x[0-9A-F]* SEM_FAILCRITICALERRORS SEM_NOGPFAULTERRORBOX$' "$report" 2>/dev/null \
    || faults+=("the report does not show the error mode with both flags set")
  grep -q '^这次运行开始于 [0-9-]* [0-9:]*，结束于 [0-9-]* [0-9:]*' "$report" 2>/dev/null \
    || faults+=("the report does not say when the run began and ended")
  # What is told of a change left on the PC is told only where a check
  # really left one.
  if [ "$netsh" != refusing ] && [ "$netsh" != broken-off ]; then
    grep -q '！！！\|强行结束' "$report" "$dir/console.txt" 2>/dev/null \
      && faults+=("a run that changed nothing tells of a change left: $(grep -h '！！！\|强行结束' "$report" "$dir/console.txt" | head -3)")
  fi
  # The checks that count the program's processes.
  local counting
  if [ -n "${ENCLOSE:-}" ]; then
    # No job of its own can hold the program there: the counting checks say
    # so and skip, after every other check of theirs.
    for counting in "${counting_checks[@]}"; do
      reason_of 跳过 "$counting" "$report" 2>/dev/null | grep -q '数不了程序启动了几个进程' \
        || faults+=("$counting did not skip for the processes it cannot count")
    done
  elif [ "$expected" = pass ]; then
    # Elsewhere a job of its own holds the program, on Windows 7 too, where
    # the program breaks away from the test program's job into it.
    for counting in "${counting_checks[@]}"; do
      grep -q "^通过  $counting（" "$report" 2>/dev/null \
        || faults+=("$counting did not pass: $(grep -m1 "^[^ ]*  $counting（" "$report" 2>/dev/null || echo not run)")
    done
  fi
  [ -n "${SECOND_START:-}" ] && second_start_faults "$dir" "$folder"
  if [ -n "${DIRECT:-}" ]; then
    [ -f "$dir/waits-for-a-key" ] || faults+=("the runner, started in a console of its own, did not wait for a key at the end")
  fi
  [ -z "${DELAYED_EXPANSION:-}" ] || grep -q '^cmd 的 DelayedExpansion：.*HKCU 1$' "$report" 2>/dev/null \
    || faults+=("the report does not show cmd's DelayedExpansion on: $(grep '^cmd 的 DelayedExpansion' "$report" 2>/dev/null || echo no such line)")
  [ -s "$dir/left.txt" ] && faults+=("left running: $(cat "$dir/left.txt")")
  cmp -s "$dir/before.txt" "$dir/after.txt" \
    || faults+=("the system directory or the registry changed: $(diff "$dir/before.txt" "$dir/after.txt" | head -20 || true)")
  if [ "$locale" != zh_CN.UTF-8 ]; then
    # (Above it, and below it on the console, only what a check left changed.)
    sed '/^== 这台电脑/q' "$report" 2>/dev/null | grep -q '不是 936' \
      || faults+=("the report is not headed by the code-page warning")
    sed -n '/^结果：/,$p' "$dir/console.txt" 2>/dev/null | grep -q '不是 936' \
      || faults+=("the console does not end with the code-page warning")
    sed -n '/^结果：/,$p' "$dir/console.txt" 2>/dev/null | grep -q '^NetworkSwitcher test pack: .* failed' \
      || faults+=("the console does not end with the summary in English")
  fi
  case "$netsh" in
    standard)
      if [ -n "${INTERRUPT:-}" ]; then
        reason_of 失败 SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas "$report" 2>/dev/null \
          | grep -q '^ *运行被中断了' \
          || faults+=("the switch test's failure does not say that the run was interrupted")
        mapfile -t -O ${#faults[@]} faults < <(faults_of mid_switch_faults "$dir")
      else
        grep -q '^通过  SwitchOnThisPc\.' "$report" 2>/dev/null || faults+=("the switch test did not pass")
      fi
      # Its evidence as the test appended it, line by line, from the first
      # table to the last.
      local evidence
      evidence=$(grep -l '^putting the connections back:' "$dir"/test-results/*.evidence.txt 2>/dev/null | head -1 || true)
      [ -n "$evidence" ] && grep -q '^before:' "$evidence" && grep -q '^after a click on' "$evidence" \
        || faults+=("the switch test's evidence is not all there: ${evidence:-no file}")
      [ "$(cat "$state")" = "$stateBefore" ] \
        || faults+=("the connections are not as they were: $(iconv -f GBK -t UTF-8 "$state" || true)")
      ;;
    refusing)
      # Told first in the report and last on the console: the intranet's
      # connection was on and is off now, and how to turn it on.
      local notice="$intranet：现在已禁用，测试前已启用"
      head -8 "$report" 2>/dev/null | grep -q "$notice" || faults+=("the report's top does not say: $notice")
      tail -8 "$dir/console.txt" 2>/dev/null | grep -q "$notice" \
        || faults+=("the console's last lines do not say: $notice")
      grep -q 'admin=enabled' "$report" 2>/dev/null || faults+=("the report says not how to turn it on")
      # The failure as words and text; the evidence once, in its own section.
      # (A character of GBK is two bytes; one \x86 is WinSxS' folder of x86.)
      grep -q 'byte object\|\\x[0-9A-F][0-9A-F]\\x[0-9A-F][0-9A-F]' "$report" \
        && faults+=("the report shows a state or a text as bytes")
      grep -q '^ *evidence: ' "$report" && faults+=("the report repeats evidence in a failure's text")
      ;;
    broken-off)
      mapfile -t -O ${#faults[@]} faults < <(faults_of kept_way_back_faults "$folder" "$dir" "$report" "$state")
      [ -n "${THEN_PUT_BACK:-}" ] && mapfile -t -O ${#faults[@]} faults \
        < <(faults_of put_back_and_run_again "$arch" "$folder" "$dir" "$locale" "$state")
      ;;
    none)
      grep -q '^跳过  SwitchOnThisPc\.' "$report" 2>/dev/null \
        || faults+=("the switch test ran without being asked for")
      ;;
    unelevated)
      # Asked for, skipped for want of elevation, and said so at both ends.
      local skipped='^ *切换测试没有做（已找到 切换测试.ini）：.*没有以管理员身份运行'
      head -8 "$report" 2>/dev/null | grep -q "$skipped" || faults+=("the report's top does not say that the switch test was skipped")
      tail -8 "$dir/console.txt" 2>/dev/null | grep -q "$skipped" \
        || faults+=("the console's last lines do not say that the switch test was skipped")
      reason_of 跳过 SwitchOnThisPc.BothWaysWithRealClicksAndBackAsItWas "$report" 2>/dev/null | grep -q '没有以管理员身份运行' \
        || faults+=("the switch test did not skip for want of elevation")
      [ "$(cat "$state")" = "$stateBefore" ] \
        || faults+=("the connections changed: $(iconv -f GBK -t UTF-8 "$state" || true)")
      ;;
  esac
  print_faults "$name" "$dir" || return 1
  keep_what_tells "$dir" "$folder"
  echo "check-test-pack: $name: $(grep -m1 '^== 结果' "$report"), in $(cat "$dir/seconds") s"
}

# print_faults NAME DIR: false, printing them and the console's end, where the
# run has faults.
print_faults() {
  [ ${#faults[@]} -eq 0 ] && return 0
  printf 'check-test-pack: %s\n' "${faults[@]/#/$1: }" >&2
  tail -30 "$2/console.txt" >&2 || true
  return 1
}

# The faults of an INTERRUPT run's timing: the console event came while the
# second click's switch was under way (no status text of it before), and
# the test ended the program before it put the connections back.
mid_switch_faults() {
  local evidence click event shown
  evidence=$(grep -l '^console event' "$1"/test-results/*.evidence.txt 2>/dev/null | head -1)
  [ -n "$evidence" ] || { echo "no evidence of the switch test tells of a console event"; return 0; }
  in_order "$evidence" 'after a click on 使用外网:' 'console event 0' 'the program was ended first' \
    'putting the connections back:' 'put back: '
  click=$(grep -n -m1 -F 'after a click on 使用外网:' "$evidence" | cut -d: -f1 || true)
  event=$(grep -n -m1 '^console event' "$evidence" | cut -d: -f1 || true)
  shown=$(sed -n "${click:-1},${event:-1}p" "$evidence" | grep -c '^status text:' || true)
  [ "$shown" = 0 ] || echo "the Ctrl+C came after the second click's switch had ended"
  return 0
}

# The start that came second refused, in a window minimised at once, with its
# words on its screen and in its title, and ended by itself with 1 once the
# first run had ended, without a pause. Another copy's folder is left as it
# was extracted.
second_start_faults() {
  local dir=$1 folder=$2
  [ -f "$dir/second-still-waited" ] && faults+=("the second start still waited (in pause?) 15 s after the first run's runner had ended")
  [ "$(cat "$dir/second-status" 2>/dev/null)" = 1 ] \
    || faults+=("the second start ended with $(cat "$dir/second-status" 2>/dev/null || echo nothing), not 1")
  grep -q '^这台电脑上已经有一次测试在运行' "$dir/second.txt" 2>/dev/null \
    || faults+=("the second start did not say that a run is going: $(head -4 "$dir/second.txt" 2>/dev/null)")
  grep -q '^title: .*已经有一次测试在运行' "$dir/second.txt" 2>/dev/null \
    || faults+=("the second start's title does not say that a run is going: $(sed -n 3p "$dir/second.txt" 2>/dev/null)")
  # (Wine keeps the minimised window the foreground window, which Windows
  # hands on to the window below: what the first run's checks meet is that
  # no check of theirs fails.)
  grep -q '^minimised: yes$' "$dir/second.txt" 2>/dev/null \
    || faults+=("the second start's window stood over the run: $(head -2 "$dir/second.txt" 2>/dev/null | tr '\n' ' ')")
  if [ "$SECOND_START" != "$folder" ]; then
    local top
    top=$(cd "$SECOND_START" && ls -A | sort | tr '\n' ' ')
    [ "$top" = "$(printf '%s\n' NetworkSwitcher.exe fixtures tests 测试说明.txt 运行测试.cmd | sort | tr '\n' ' ')" ] \
      || faults+=("the refused copy's folder holds: $top")
  fi
}

# The runner ended from outside mid-run: 运行测试.cmd ends with 1 after its
# pause, on a console restored and in front that says the runner ended
# unexpectedly with its code and points to the unfinished report; the report
# is the unfinished one; the earlier run's program copy under tmp\ was gone
# before the first check ended; nothing is left running.
killed_faults() {
  local dir=$1 exitCode=$2
  grep -q '^ended: [1-9]' "$dir/killed" 2>/dev/null || faults+=("the runner was not ended: $(cat "$dir/killed" 2>/dev/null)")
  [ "$exitCode" = 1 ] || faults+=("运行测试.cmd ended with $exitCode, not 1")
  grep -q '^in front: yes$' "$dir/console.txt" 2>/dev/null && grep -q '^minimised: no$' "$dir/console.txt" \
    || faults+=("the console was not restored and in front: $(head -2 "$dir/console.txt" 2>/dev/null | tr '\n' ' ')")
  grep -q "意外结束.*退出码 $KILL_CODE，" "$dir/console.txt" 2>/dev/null \
    || faults+=("the console does not say that the runner ended unexpectedly with $KILL_CODE")
  grep -q '测试报告（未完成）' "$dir/console.txt" 2>/dev/null \
    || faults+=("the console does not point to the unfinished report")
  grep -q '请按任意键继续' "$dir/console.txt" 2>/dev/null || faults+=("the console did not pause")
  head -1 "$dir/report.txt" 2>/dev/null | grep -q '测试报告（未完成）$' \
    || faults+=("the report is not the unfinished one: $(head -1 "$dir/report.txt" 2>/dev/null)")
  [ "$(cat "$dir/tmp-at-kill" 2>/dev/null)" = gone ] \
    || faults+=("the earlier run's tmp\\earlier\\NetworkSwitcher.exe $(cat "$dir/tmp-at-kill" 2>/dev/null || echo '?') during the checks")
  [ -s "$dir/left.txt" ] && faults+=("left running: $(cat "$dir/left.txt")")
  return 0
}
