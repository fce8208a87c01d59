/*
 * Builds the sentences of the report and the console from values passed in; nothing here reads the
 * PC or touches a file. Functions that return a vector give lines without their final line end,
 * which the caller adds, while Indented ends its lines itself. EarlierSwitchEnd chooses between
 * the warning and the all-clear. The file names are constants used in these sentences and by the
 * callers' paths alike, so that the words and the files match.
 */
#include "pack/runner_texts.h"

#include <cstdio>

const char kSwitchRequestName[] = "切换测试.ini";
const char kReportName[] = "测试报告.txt";
const char kKeptSwitchNoticeName[] = "切换测试未恢复的连接.txt";

std::string Decimal(unsigned long value) { return std::to_string(value); }

std::string OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed: return "通过";
    case Outcome::Skipped: return "跳过";
    // Failed leaves the switch for the return below, which also words a value outside the enum as
    // a failure, never as a pass.
    case Outcome::Failed: break;
  }
  return "失败";
}

std::string Indented(const std::string& text, const char* indent) {
  std::string out;
  std::string line;
  // The added newline closes the last line, and dropping CR lets LF and CR LF input come out
  // alike: "a\r\nb" indented by two spaces gives "  a\r\n  b\r\n". Empty text still gives one
  // line, the bare indent, so callers test for empty first.
  for (char c : text + "\n") {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    out += indent + line + "\r\n";
    line.clear();
  }
  return out;
}

std::string SummaryLine(const Tally& tally, bool interrupted, bool earlierStands) {
  std::string summary = Decimal(tally.passed) + " 项通过，" + Decimal(tally.failed) + " 项失败，" +
                        Decimal(tally.skipped) + " 项跳过";
  if (interrupted) summary += "；运行被中断，" + Decimal(tally.notRun) + " 项未运行";
  if (earlierStands) summary += "；上一次的切换测试改动的连接还没有核对恢复";
  return summary;
}

std::string EnglishSummary(const Tally& tally) {
  return "NetworkSwitcher test pack: " + Decimal(tally.passed) + " passed, " +
         Decimal(tally.failed) + " failed, " + Decimal(tally.skipped) +
         " skipped. The report is the UTF-8 file beside "
         "the .cmd file that started this window (open it in Notepad): please send it to us, "
         "with the test-results folder when a check failed.";
}

std::string ProgressLine(std::size_t k, std::size_t count, const std::string& name, Outcome outcome,
                         unsigned long milliseconds) {
  char seconds[32];
  // Dividing by 1000.0 keeps the fraction: 1234 ms reads 1.2 s.
  std::snprintf(seconds, sizeof seconds, "%.1f s", milliseconds / 1000.0);
  return "[" + Decimal(static_cast<unsigned long>(k + 1)) + "/" +
         Decimal(static_cast<unsigned long>(count)) + "] " + name + "  " + OutcomeWord(outcome) +
         "（" + seconds + "）";
}

// Does not test `acp`: the callers compare it with 936 first, and the sentence would contradict
// itself for that value.
std::string CodePageWarning(unsigned acp) {
  return "注意：这台电脑的 ANSI 代码页是 " + Decimal(acp) +
         "，不是 936（简体中文）。程序的文字是 GBK，这里它的窗口标题、按钮和状态栏会显示成"
         "乱码，检查程序所显示文字的那一项因此失败；其余的检查照常进行。要让程序正常显示，"
         "请在“区域”设置中把“非 Unicode 程序的语言”设为“中文(简体，中国)”，并关闭"
         "“Beta 版：使用 Unicode UTF-8 提供全球语言支持”。";
}

std::vector<std::string> EarlierSwitchWarning(const std::string& earlierSwitch) {
  std::string notice = Indented(earlierSwitch, "  ");
  // Takes off the last CR LF, as the caller ends the line. Indented gives at least one line, so
  // the size is never below 2 and cannot wrap.
  notice.resize(notice.size() - 2);
  return {
      "！！！请注意：上一次的切换测试没有做完或没能恢复，网络连接可能还是它改动后的样子。"
      "请先照下面写的把连接改回测试前的状态：",
      notice,
      "这段话保存在测试包文件夹里的“" + std::string(kKeptSwitchNoticeName) +
          "”里。改回来以后，请以管理员身份再运行一次“运行测试.cmd”（旁边要有“" +
          kSwitchRequestName +
          "”）：切换测试核对过两个连接都已恢复，才删掉这个文件，"
          "这段提醒也就不再出现。在那之前，每次运行都不算通过。"};
}

// Still the way back, or that it is no longer needed.
std::vector<std::string> EarlierSwitchEnd(const std::string& earlierSwitch, bool stands) {
  // No lines for an empty notice, so callers can loop without a test. `stands` must come from the
  // kept file's presence, since the last text says that it was deleted.
  if (earlierSwitch.empty()) return {};
  if (stands) return EarlierSwitchWarning(earlierSwitch);
  return {
      "上一次切换测试的提醒不再需要了：这次的切换测试核对过，两个连接都已是那次测试前的样子，“" +
      std::string(kKeptSwitchNoticeName) + "”已删掉。"};
}

std::string StoppedAt(std::size_t k, std::size_t count, const std::string& name) {
  // Also covers a listing not yet done, with k and count both 0. Otherwise k counts from 0 and the
  // tester from 1: k = 4 of 12 reads as item 5 of 12.
  if (k >= count) return "它停在列出检查的时候，还没有做任何检查。";
  return "它停在第 " + Decimal(static_cast<unsigned long>(k + 1)) + " 项（共 " +
         Decimal(static_cast<unsigned long>(count)) + " 项）：" + name +
         "，之前各项的结果在 test-results 文件夹里。";
}

std::string StoppedInSwitchTest(const std::string& stem) {
  return "！！！请注意：停下时正在做切换测试，网络连接可能没有恢复原样。请打开 test-results\\" +
         stem +
         ".notice.txt，照里面写的把两个连接改回测试前的状态（再运行时，"
         "它会移到测试包文件夹里的“" +
         kKeptSwitchNoticeName + "”，不会被删掉）。";
}

std::string SwitchTestSkipped(const std::string& reason) {
  return std::string("切换测试没有做（已找到 ") + kSwitchRequestName + "）：" + reason;
}

std::vector<std::string> UnusablePathWords(const std::string& path) {
  // The second element is plain ASCII and leaves the path out, so it stays readable on a console
  // that cannot show the first.
  return {"测试程序拿不到能用的路径：" + path +
              "。这台电脑的代码页拼不出这个路径，或者它太长（260 个字符以上），而这个磁盘又不保留"
              "短文件名：请把测试包解压到一个短的、只含英文字母和数字的路径（例如 "
              "C:\\NetworkSwitcherTest）再运行。",
          "The test programs cannot be given a path they can use here (the PC's code page "
          "cannot spell it, or it is too long, and the drive keeps no short names): unpack the "
          "pack into a short folder with an English name, such as C:\\NetworkSwitcherTest, and "
          "run it again."};
}
