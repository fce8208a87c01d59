// What the user reads. The program's texts are GBK bytes given to the "A"
// functions, which take them in the ANSI code page: only where that is 936
// does the window show them as Chinese. Read back as UTF-16, as the screen
// shows them, they must be the program's GBK texts taken as 936; on a PC whose
// language for non-Unicode programs is not Chinese they come out garbled
// ("Melvorin - Íø¿¨ÇÐ»»"), and this check fails there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "evidence.h"
#include "input.h"
#include "installed_program.h"
#include "platform/program_title.h"
#include "process.h"
#include "switching/profile_file.h"
#include "switching/profile_path.h"
#include "switching/switch_rules.h"
#include "ui/main_window.h"
#include "ui/status_panes.h"
#include "window_probe.h"

namespace {

constexpr UINT kChineseCodePage = 936;

// The program's own text as Chinese Windows shows it.
std::wstring AsChinese(const std::string& gbk) { return WideOf(gbk, kChineseCodePage); }

// What the control of the program's process answers WM_GETTEXT with, as
// UTF-16: Windows converts it from the program's ANSI text.
std::wstring WideAnswer(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0],
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

std::wstring WideTitle(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, sizeof text / sizeof text[0]);
  return text;
}

// Why the texts differ, for the tester.
std::string WhyTheyDiffer() {
  const UINT ansi = GetACP();
  if (ansi == kChineseCodePage) return "读到的文字与程序的文字不同（ANSI code page 936）";
  return "程序的文字显示为乱码：这台电脑的“非 Unicode 程序的语言”不是“中文(简体，中国)”，"
         "或开了“Beta: 使用 Unicode UTF-8 提供全球语言支持”（ANSI code page " +
         std::to_string(ansi) + "，应为 936）";
}

// What was read goes into the evidence, in UTF-8, beside what it should be;
// the test's own words are GBK bytes whatever the PC, hence 936.
bool ExpectShown(const std::string& what, const std::wstring& read, const std::string& gbk) {
  const std::wstring expected = AsChinese(gbk);
  const bool same = read == expected;
  RecordEvidence(what + ": " + BytesOf(read, CP_UTF8) +
                 (same ? "" : Utf8Of("  （应为 ", kChineseCodePage) + BytesOf(expected, CP_UTF8) +
                                  Utf8Of("）", kChineseCodePage)));
  EXPECT_EQ(read, expected) << what << ": " << WhyTheyDiffer();
  return same;
}

// The main window's title, its buttons and the status bar as the program
// starts; then the status text of a switch that the profile stops before any
// command: a connection name with a double quotation mark is refused, so no
// netsh runs and nothing on the PC changes.
TEST(ProgramTexts, TheWindowShowsItsChineseTextsOnThisPc) {
  RecordEvidence("ANSI code page " + std::to_string(GetACP()) + ", OEM code page " +
                 std::to_string(GetOEMCP()));
  InstalledProgram installed;
  ASSERT_TRUE(WriteWholeFile(installed.File(kProfileFileName),
                             std::string("[network]\r\n") + kIntranetConnectName +
                                 "=\"\r\n" + kExtranetConnectName + "=\"\r\n"));
  StartedProgram program(installed.CommandLine(), "");
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);

  bool allShown = ExpectShown("title", WideTitle(main.window), kProgramTitle);
  const ControlTable layout = MainWindowLayout();
  int buttons = 0;
  for (int k = 0; k < layout.count; ++k) {
    const ControlDescription& control = layout.controls[k];
    if (std::string(control.className) != "BUTTON") continue;
    ++buttons;
    allShown &= ExpectShown("button " + std::to_string(control.id),
                            WideAnswer(GetDlgItem(main.window, control.id)), control.caption);
  }
  EXPECT_EQ(buttons, 3);  // 使用内网, 使用外网, 设置
  const std::wstring initialStatus = WideAnswer(main.bar);
  allShown &= ExpectShown("status bar at start", initialStatus, InitialStatusPane().text);

  ASSERT_TRUE(InFront(main.window));
  ASSERT_TRUE(ClickOn(main.extranet));
  // Whatever the code pages, the text changes from the first one.
  ASSERT_TRUE(WaitFor([&] { return WideAnswer(main.bar) != initialStatus; }))
      << BytesOf(WideAnswer(main.bar), CP_UTF8);
  allShown &= ExpectShown("status bar after a click on the extranet button", WideAnswer(main.bar),
                          SwitchTextsFor(SwitchDirection::ToExtranet).turningOffFailure);
  const DWORD processes = program.ProcessesStarted();
  if (processes != kUncountedProcesses) {
    EXPECT_EQ(processes, 1u) << "a command ran for a name that is refused";
  }
  if (!allShown) RecordEvidence(Utf8Of(WhyTheyDiffer(), kChineseCodePage));

  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
  // After every other check, which fails the test all the same.
  if (processes == kUncountedProcesses) GTEST_SKIP() << kUncountedReason;
}

}  // namespace
