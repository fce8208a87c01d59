# shellcheck shell=bash
# Sourced by tools/check-test-pack: the runs that must stop before any
# check, each folder as it is made for them, and what they must leave.

# A folder into which no one may write a new file or delete one, this
# machine's user root included. The folder is made immutable, or else all of
# it becomes a read-only bind mount. An immutable folder's files and
# subfolders stay as they are: an earlier run's test-results can still be
# written, as under an access list that denies only the folder. Prints the
# command that undoes it.
make_read_only() {
  local folder=$1
  if chattr +i "$folder" 2>/dev/null; then
    echo "chattr -i $(printf '%q' "$folder")"
    return 0
  fi
  if mount --bind "$folder" "$folder" 2>/dev/null; then
    if mount -o remount,bind,ro "$folder" 2>/dev/null; then
      echo "umount $(printf '%q' "$folder")"
      return 0
    fi
    umount "$folder"
  fi
  return 1
}

# The files of a folder with their contents' hashes, to show nothing changed.
folder_state() {
  (cd "$1" && find . -print | sort && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# earlier_results FOLDER: the pack unpacked in FOLDER with an earlier run's
# report and results beside it.
earlier_results() {
  mkdir -p "$1"
  unzip -q "$pack" -d "$1"
  printf '\xEF\xBB\xBFNetworkSwitcher 测试报告\r\n上一次运行的报告\r\n' >"$1/测试报告.txt"
  mkdir -p "$1/test-results"
  printf '[ RUN      ] A.B\r\n' >"$1/test-results/001.log"
  printf '<testsuites/>\r\n' >"$1/test-results/001.xml"
}

# stop_run NAME WORDS: a start of 运行测试.cmd that must stop before any check,
# with exit code 1, the tester's WORDS on the console, and the folder it
# was started in as it was:
#   inside-zip  the file alone in a temporary folder, as Explorer runs a file
#               double-clicked inside a ZIP;
#   read-only   the pack in a folder that cannot be written, holding an
#               earlier run's report and results;
#   read-only-results  the same, but only its test-results cannot be written:
#               the folder takes the lock, and nothing of the earlier run
#               may go before the runner knows it cannot write its own;
#   results-unwritable  the pack in a folder that can be written, holding an
#               earlier run's report and results, whose test-results takes
#               no new file but lets its files be deleted, as under an access
#               list that denies only making files there: the name of the
#               runner's write probe is taken by a folder that is not empty,
#               so nothing can be written under that name and the probe stops
#               the run; nothing of the earlier run may go before it does;
#   no-short-names  the pack in an English folder of 230 characters on a
#               volume that keeps no short names (NETWORKSWITCHER_SHORT_NAMES),
#               where the test programs' paths pass MAX_PATH.
# Started by cmd with its output in a file (cmd's own words in the OEM code
# page, GBK here; the runner's in UTF-8), and "pause" ends on the file's end.
stop_run() {
  local name=$1 expected=$2 dir=$runs/$1 folder undo="" faults=()
  mkdir -p "$dir"
  case "$name" in
    inside-zip)
      folder="$dir/Temp1_NetworkSwitcher-tests.zip"
      mkdir -p "$folder"
      unzip -q -j "$pack" 运行测试.cmd -d "$folder" ;;
    read-only | read-only-results)
      folder="$dir/网络切换测试包"
      earlier_results "$folder"
      local locked=$folder
      [ "$name" = read-only-results ] && locked=$folder/test-results
      if ! undo=$(make_read_only "$locked"); then
        # Said, not failed: the machine's container gives root neither
        # capability, and nothing else stands for a folder that cannot be
        # written.
        echo "check-test-pack: $name: skipped: this machine can make no folder read-only (chattr +i and a bind mount were refused)"
        return 0
      fi ;;
    results-unwritable)
      folder="$dir/网络切换测试包"
      earlier_results "$folder"
      mkdir "$folder/test-results/写入检查.tmp"
      printf 'x' >"$folder/test-results/写入检查.tmp/taken" ;;
    no-short-names)
      folder=$(padded_folder "$dir/NetworkSwitcherTest" 230)
      mkdir -p "$folder"
      unzip -q "$pack" -d "$folder" ;;
  esac
  folder_state "$folder" >"$dir/before.txt"
  WINEARCH=win32 "$root/tools/wine-session" "$dir/prefix" bash -c \
    'cd "$1" && env LC_ALL=zh_CN.UTF-8 wine cmd /c 运行测试.cmd </dev/null >"$2/output.txt" 2>"$2/wine.txt"; echo $? >"$2/status"' \
    _ "$folder" "$dir" || faults+=("the session ended with $?")
  folder_state "$folder" >"$dir/after.txt"
  [ -n "$undo" ] && eval "$undo"
  iconv -f GBK -t UTF-8 -c <"$dir/output.txt" >"$dir/output.gbk.txt" 2>/dev/null || true
  [ "$(cat "$dir/status" 2>/dev/null)" = 1 ] \
    || faults+=("运行测试.cmd ended with $(cat "$dir/status" 2>/dev/null || echo nothing), not 1")
  grep -q "$expected" "$dir/output.txt" "$dir/output.gbk.txt" \
    || faults+=("it did not say: $expected")
  cmp -s "$dir/before.txt" "$dir/after.txt" \
    || faults+=("the folder changed: $(diff "$dir/before.txt" "$dir/after.txt" | head -10 || true)")
  if [ ${#faults[@]} -gt 0 ]; then
    printf 'check-test-pack: %s\n' "${faults[@]/#/$name: }" >&2
    cat "$dir/output.txt" >&2 || true
    return 1
  fi
  keep_what_tells "$dir" "$folder"
  echo "check-test-pack: $name: stopped with exit code 1 and said: $(grep -h -m1 "$expected" "$dir/output.gbk.txt" "$dir/output.txt" | head -1 | tr -d '\r')"
}
