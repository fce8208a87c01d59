/*
 * Turns the state of a run into the report file and the closing console text.
 * WriteUnfinishedReport puts a provisional report at the report's path; Finish later counts the
 * outcomes, has Report compose the full text, replaces the same file, prints the summary and gives
 * the exit code. Both writers go through ReplacedWhole. They share PackRun's reportProblem, which
 * the first writes to and Finish only reads.
 */
#include "pack/runner_report.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "pack/runner_checks.h"
#include "pack/runner_console.h"
#include "pack/runner_folder.h"
#include "pack/runner_texts.h"
#include "paths.h"

namespace {

// Where the tester asked for the switch test and it skipped itself (run
// without elevation): that it was not done, and why, in the test's words.
std::string SwitchTestSkippedOnRequest(const PackRun& run) {
  // Empty means there is nothing to say, and the callers drop the paragraph on that. The check
  // must have run, because an unrun one has no outcome of its own to report.
  if (!SwitchTestRequested(run)) return std::string();
  for (const Check& check : run.checks) {
    if (check.ran && IsSwitchTest(check) && check.result.outcome == Outcome::Skipped) {
      return SwitchTestSkipped(check.result.reason);
    }
  }
  return std::string();
}

// Composes the text and writes nothing. An empty argument leaves its paragraph out, and the
// warnings stand above the PC's facts so that they are read first.
std::string Report(const PackRun& run, const std::string& summary, const std::string& switchSkipped,
                   const std::string& notices, bool earlierStands) {
  std::string report = kUtf8Mark;
  // Adds the CR LF itself. Text from Indented already ends in one, so it is appended to `report`
  // directly; passing it here would leave a blank line.
  const auto line = [&](const std::string& text) { report += text + "\r\n"; };
  line("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试报告");
  line("这次运行开始于 " + run.started + "，结束于 " + LocalTimeText() + "（这台电脑的时间）。");
  if (!switchSkipped.empty()) line(switchSkipped);
  if (!run.earlierSwitch.empty()) line("");
  for (const std::string& warning : EarlierSwitchEnd(run.earlierSwitch, earlierStands))
    line(warning);
  if (!notices.empty()) {
    line("");
    line("！！！请注意：检查改动了这台电脑，没能改回来：");
    report += Indented(notices, "  ");
  }
  if (GetACP() != 936) line(CodePageWarning(GetACP()));
  line("");
  line("== 这台电脑");
  for (const std::string& fact : run.facts) line(fact);
  line("测试包的文件夹：" + Utf8(run.root));
  line("");
  line("== 结果：" + summary + "（共 " + Decimal(static_cast<unsigned long>(run.checks.size())) +
       " 项）");
  for (std::size_t k = 0; k < run.checks.size(); ++k) {
    const Check& check = run.checks[k];
    // Stem gets the position in run.checks, so the list must keep its order once result files have
    // been named.
    const std::string files =
        check.kind == CheckKind::Test ? "（test-results\\" + Utf8(Stem(k)) + ".*）" : "";
    if (!check.ran) {
      line("未运行  " + check.name);
      continue;
    }
    line(OutcomeWord(check.result.outcome) + "  " + check.name + files);
    if (!check.result.reason.empty()) report += Indented(check.result.reason, "      ");
  }
  line("");
  line("== 证据");
  for (const Check& check : run.checks) {
    if (check.evidence.empty()) continue;
    line("-- " + check.name);
    report += Indented(check.evidence, "   ");
  }
  line("");
  line(
      "每项检查的 XML 结果、输出和证据在 test-results 文件夹里，按报告里的编号命名；"
      "截图在 test-results\\artifacts 里。");
  return report;
}

}  // namespace

std::string LocalTimeText() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return text;
}

// k may equal the number of checks, before any is known. Each use of checks[k] therefore tests k
// first, and StoppedAt words that case as the listing.
void WriteUnfinishedReport(PackRun* run, std::size_t k) {
  std::string report = kUtf8Mark;
  const auto line = [&](const std::string& text) { report += text + "\r\n"; };
  line("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试报告（未完成）");
  line("");
  if (!run->earlierSwitch.empty()) {
    // The full warning, not EarlierSwitchEnd: while the run is unfinished, nothing here has
    // established that the connections are back.
    for (const std::string& warning : EarlierSwitchWarning(run->earlierSwitch)) line(warning);
    line("");
  }
  line("这次运行开始于 " + run->started +
       "，没有结束：控制台窗口被关闭了，运行被中断了，或者电脑"
       "关机了。" +
       StoppedAt(k, run->checks.size(), k < run->checks.size() ? run->checks[k].name : ""));
  if (k < run->checks.size() && IsSwitchTest(run->checks[k])) {
    line(StoppedInSwitchTest(Utf8(Stem(k))));
  }
  line("请再运行一次“运行测试.cmd”，等控制台窗口显示汇总。");
  line("");
  line("== 这台电脑");
  for (const std::string& fact : run->facts) line(fact);
  const std::string unwritten = ReplacedWhole(run->root + Wide(kReportName), report);
  // A failed write does not stop the run. Only the first problem is kept, for Finish to name if
  // the last report cannot be written either.
  if (!unwritten.empty() && run->reportProblem.empty()) run->reportProblem = unwritten;
}

int Finish(const PackRun& run) {
  Tally tally;
  std::string notices;
  for (const Check& check : run.checks) {
    // Taken before the test of `ran`, so that no notice is lost with a check that is skipped over
    // below.
    notices += check.notice;
    if (!check.ran) {
      ++tally.notRun;
      continue;
    }
    if (check.result.outcome == Outcome::Passed) ++tally.passed;
    if (check.result.outcome == Outcome::Failed) ++tally.failed;
    if (check.result.outcome == Outcome::Skipped) ++tally.skipped;
  }
  // Stands only if the notice was there as the run began and its file still exists now. It is read
  // once, after the checks, so the summary, the report, the closing words and the exit code agree.
  const bool earlierStands = !run.earlierSwitch.empty() && ExistsAt(KeptSwitchNotice(run));
  const std::string summary = SummaryLine(tally, RunInterrupted(), earlierStands);
  const std::wstring reportPath = run.root + Wide(kReportName);
  const std::string switchSkipped = SwitchTestSkippedOnRequest(run);
  std::string unwritten =
      ReplacedWhole(reportPath, Report(run, summary, switchSkipped, notices, earlierStands));
  SetLastReportWritten();
  // The report written at the end says all, even where an earlier one
  // could not be written. Only where it cannot be written either is the
  // first problem named.
  if (!unwritten.empty() && !run.reportProblem.empty()) unwritten = run.reportProblem;
  Say("");
  Say("结果：" + summary + "。");
  for (const Check& check : run.checks) {
    if (check.ran && check.result.outcome == Outcome::Failed) Say("  失败：" + check.name);
  }
  Say(unwritten.empty() ? "报告：" + Utf8(reportPath) : "报告" + unwritten);
  Say(tally.failed > 0
          ? "请把“测试报告.txt”和“test-results”文件夹一起发给我们（可以把它们压缩成一个 ZIP）。"
          : "请把“测试报告.txt”发给我们。");
  if (GetACP() != 936) {
    Say(CodePageWarning(GetACP()));
    // The console's font may have no Chinese here.
    Say(EnglishSummary(tally));
  }
  if (!switchSkipped.empty()) {
    Say("");
    Say(switchSkipped);
  }
  // Last, where the tester reads before the window closes.
  if (!notices.empty()) {
    Say("");
    Say("！！！请注意：检查改动了这台电脑，没能改回来：");
    Say(Indented(notices, "  "));
  }
  if (!run.earlierSwitch.empty()) Say("");
  for (const std::string& line : EarlierSwitchEnd(run.earlierSwitch, earlierStands)) Say(line);
  // 0 needs all four: no failed check, no interruption, no earlier notice standing and the final
  // report written. Skipped checks alone do not spoil it: 10 passed and 2 skipped gives 0.
  // TellTheUnexpectedEnd relies on 1 being an ordinary end when the report is not the unfinished
  // one.
  return tally.failed > 0 || RunInterrupted() || earlierStands || !unwritten.empty() ? 1 : 0;
}
