# shellcheck shell=bash
# Sourced by tools/check-test-pack: the Wine session of a run, in which
# 运行测试.cmd is double-clicked as a tester does, and what the tester or the
# PC does meanwhile (a second start, Ctrl+C, Task Manager's end). What runs
# inside the session is exported.

# The processes of the prefix whose program is one of the pack's, a line
# each: its id and its command line; PATTERN narrows them down.
pack_processes() {
  local prefix=$1 pattern=${2:-'(NetworkSwitcher|run_test_pack|_tests|binding_probe|capture_probe|faulting_window|misbehaving_program|planted_program|refuse_window)\.exe'} pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -E "$pattern" | sed "s/^/$pid /" || true
  done
}
export -f pack_processes

# tick_of WHAT NAME STATE FILE: the tick of the first WHAT (begin or end) of
# the change of connection NAME to STATE in the stand-in's times file ("begin
# TICK LINE" and "end TICK LINE", GBK); empty where there is none.
tick_of() {
  iconv -f GBK -t UTF-8 "$4" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^$1 \\([0-9]*\\) netsh interface set interface \"$2\" $3\$/\\1/p" | head -1 || true
}
export -f tick_of

# Inside the run's Wine session: 运行测试.cmd through the shell, as Explorer
# starts it on a double-click; once the runner has ended, the console's
# screen is read and a key ends "pause". What is still running is listed
# before the session ends Wine.
double_click() {
  local folder=$1 dir=$2 locale=$3 harness=$4
  cd "$folder"
  if [ -n "${DELAYED_EXPANSION:-}" ]; then
    # Wine's cmd does not read the registry's DelayedExpansion, which
    # Windows' cmd does: /v:on stands for it.
    env LC_ALL="$locale" wine start /wait cmd /v:on /c 运行测试.cmd \
      </dev/null >"$dir/start.txt" 2>"$dir/wine.txt" &
  elif [ -n "${ENCLOSE:-}" ]; then
    # Started inside a job of someone else's that lets nothing break away,
    # as Run as, the Task Scheduler or a remote desktop's start program may:
    # the suite's fixture makes one.
    env LC_ALL="$locale" wine start /wait "$(env LC_ALL="$locale" winepath -w "${harness%/tests/harness}/fixtures/process_tree.exe")" \
      enclose "$ENCLOSE" cmd /c 运行测试.cmd \
      </dev/null >"$dir/start.txt" 2>"$dir/wine.txt" &
  elif [ -n "${LIMITED:-}" ]; then
    # A standard user's double-click: Wine's processes are elevated, and the
    # fixture starts cmd with the limited half of their token.
    env LC_ALL="$locale" wine start /wait "$(env LC_ALL="$locale" winepath -w "${harness%/tests/harness}/fixtures/process_tree.exe")" \
      limited cmd /c 运行测试.cmd \
      </dev/null >"$dir/start.txt" 2>"$dir/wine.txt" &
  elif [ -n "${DIRECT:-}" ]; then
    # The runner itself double-clicked, in a console of its own.
    env LC_ALL="$locale" wine start /wait 'tests\run_test_pack.exe' </dev/null >"$dir/start.txt" 2>"$dir/wine.txt" &
  else
    env LC_ALL="$locale" wine start /wait 运行测试.cmd </dev/null >"$dir/start.txt" 2>"$dir/wine.txt" &
  fi
  local started=$! waited=0
  [ -n "${CLOSE_AT:-}" ] && break_off_at "$folder" "$dir" "$locale" "$harness" 2>"$dir/break-loop.txt" &
  # The runner first, then its end.
  while ! pack_processes "$WINEPREFIX" 'run_test_pack\.exe' | grep -q .; do
    kill -0 "$started" 2>/dev/null || break
    [ "$waited" -ge 120 ] && break
    sleep 1
    waited=$((waited + 1))
  done
  if [ -n "${BLOCK_LOG:-}" ]; then
    # The output of check BLOCK_LOG (a number, as its files are named)
    # cannot be written: a folder stands in the place of its file once this
    # run's test-results is made.
    (for _ in $(seq 600); do
       [ -d "$folder/test-results/artifacts" ] && { mkdir "$folder/test-results/$BLOCK_LOG.log"; break; }
       sleep 0.1
     done) &
  fi
  [ -n "${INTERRUPT:-}" ] && interrupt_mid_switch "$dir" 2>"$dir/interrupt-loop.txt" &
  [ -n "${BREAK_AT:-}" ] && [ -z "${CLOSE_AT:-}" ] && console_at_the_start "$dir" "$locale" "$harness" &
  [ -n "${SECOND_START:-}" ] && second_start "$SECOND_START" "$dir" "$locale" "$harness" &
  [ -n "${KILL_AT:-}" ] && kill_runner "$folder" "$dir" "$locale" "$harness" &
  while pack_processes "$WINEPREFIX" 'run_test_pack\.exe' | grep -q .; do
    kill -0 "$started" 2>/dev/null || break
    if [ -n "${DIRECT:-}" ] && report_finished "$folder"; then
      # Its summary is written: it must now wait for a key, as pause does.
      sleep 3
      pack_processes "$WINEPREFIX" 'run_test_pack\.exe' | grep -q . && echo yes >"$dir/waits-for-a-key"
      break
    fi
    if [ "$waited" -ge 1500 ]; then
      import -window root "$dir/hung.png" 2>/dev/null || true
      echo "the runner did not end in $waited s" >"$dir/hung.txt"
      break
    fi
    sleep 2
    waited=$((waited + 2))
  done
  # A refused start ends by itself once the runner it gave way to has ended,
  # before any key is pressed: one that paused would wait still.
  if [ -n "${SECOND_START:-}" ]; then
    for _ in $(seq 15); do [ -f "$dir/second-status" ] && break; sleep 1; done
    [ -f "$dir/second-status" ] || echo yes >"$dir/second-still-waited"
  fi
  sleep 2
  # Where a refused start may still have a console, the one with the summary.
  local shows=""
  [ -n "${SECOND_START:-}" ] && shows=结果：
  env LC_ALL="$locale" wine "$harness/console_screen.exe" "$(winepath -w "$dir/console.txt")" "$shows" \
    </dev/null >/dev/null 2>&1 || echo "no console to read" >"$dir/console.txt"
  import -window root "$dir/end.png" 2>/dev/null || true
  xdotool key space
  local status=0
  for _ in $(seq 30); do kill -0 "$started" 2>/dev/null || break; sleep 1; done
  if kill -0 "$started" 2>/dev/null; then
    echo "pause did not end with a key" >"$dir/hung.txt"
    status=124
  else
    wait "$started" || status=$?
  fi
  echo "$status" >"$dir/status"
  sleep 2
  pack_processes "$WINEPREFIX" >"$dir/left.txt"
}
export -f double_click

# delayed_expansion_on ARCH PREFIX LOCALE: cmd's DelayedExpansion set for the
# user, as a PC may have it, before the run's snapshot.
delayed_expansion_on() {
  WINEARCH=$1 "$root/tools/wine-session" "$2" env LC_ALL="$3" \
    wine reg add 'HKCU\Software\Microsoft\Command Processor' /v DelayedExpansion /t REG_DWORD /d 1 /f \
    </dev/null >/dev/null 2>&1
}

# The tester double-clicks 运行测试.cmd again 3 s after the first start, in
# FOLDER (the same one, or another copy of the pack): through the shell, with
# a console of its own and its input a console, as a double-click does. Its
# screen is read while the first run goes on.
second_start() {
  local folder=$1 dir=$2 locale=$3 harness=$4
  sleep 3
  (cd "$folder" && env LC_ALL="$locale" wine start /wait 运行测试.cmd </dev/null >/dev/null 2>"$dir/second-wine.txt"
   echo $? >"$dir/second-status") &
  sleep 8
  env LC_ALL="$locale" wine "$harness/console_screen.exe" "$(winepath -w "$dir/second.txt")" 已经有一次测试在运行 \
    </dev/null >/dev/null 2>&1 || echo "no console says that a run is going" >"$dir/second.txt"
}
export -f second_start

# INTERRUPT: Ctrl+C while the switch test's second click switches. Once the
# slow stand-in begins to turn 内网连接 off, SIGINT reaches the runner and
# the test program in one call: Wine passes a console's Ctrl+C on to its
# programs as SIGINT, and no other way here, and on Windows every process of
# the console gets the event at once. Their ids are found before the moment,
# so that nothing stands between it and the signal. (cmd.exe then asks
# whether to end the batch job; that is left out.)
interrupt_mid_switch() {
  local dir=$1 pids=""
  for _ in $(seq 3000); do
    if [ -z "$pids" ] && [ -s "$dir/netsh-times.txt" ]; then
      pids=$(pack_processes "$WINEPREFIX" '(run_test_pack|real_pc_tests)\.exe' | cut -d' ' -f1 | tr '\n' ' ')
    fi
    if [ -n "$(tick_of begin 内网连接 disabled "$dir/netsh-times.txt")" ]; then
      # shellcheck disable=SC2086
      kill -INT $pids && echo "SIGINT to $pids" >>"$dir/interrupted"
      return
    fi
    sleep 0.1
  done
}
export -f interrupt_mid_switch

# The runner ended from outside once check KILL_AT (a number, as its files
# are named) has its result, as Task Manager ends it: TerminateProcess with
# exit code KILL_CODE, from the suite's fixture (a kill of the Unix process,
# or Wine's taskkill, leaves exit code 0). Task Manager chooses the code: 1,
# the runner's own for a failed check, is one it may choose. Whether the earlier run's program
# copy planted under tmp\ was still there at that moment is kept.
kill_runner() {
  local folder=$1 dir=$2 locale=$3 harness=$4
  for _ in $(seq 1200); do
    [ -f "$folder/test-results/$KILL_AT.xml" ] && break
    sleep 0.1
  done
  if [ -e "$folder/tmp/earlier/NetworkSwitcher.exe" ]; then echo stays; else echo gone; fi >"$dir/tmp-at-kill"
  env LC_ALL="$locale" wine "$(env LC_ALL="$locale" winepath -w "${harness%/tests/harness}/fixtures/process_tree.exe")" \
    end run_test_pack.exe "$KILL_CODE" </dev/null >"$dir/killed" 2>/dev/null
}
export -f kill_runner
