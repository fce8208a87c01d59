// What only a real PC can answer, where the rest of the suite has stand-ins:
// the system's own netsh as the program runs it, the settings list against
// Windows' own account of the adapters, the system files that the program
// takes, and the keyboard after one of the program's boxes when the program
// is a process of its own. Each keeps what it saw for the test pack's report.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <memory>
#include <string>
#include <vector>

#include "evidence.h"
#include "exec/capture_rules.h"
#include "input.h"
#include "installed_program.h"
#include "netinfo/adapter_rules.h"
#include "pack/pack_rules.h"
#include "pack/real_pc.h"
#include "platform/system_directory.h"
#include "process.h"
#include "switching/switch_rules.h"
#include "ui/settings_window.h"
#include "window_probe.h"

namespace {

// Names that no connection of a PC has; the test makes sure of it first.
const char kMissingIntranet[] = "网络切换测试-没有这个连接-内网";
const char kMissingExtranet[] = "网络切换测试-没有这个连接-外网";

std::string ProfileNaming(const std::string& intranet, const std::string& extranet) {
  return "[network]\r\nIntranetConnectName=" + intranet + "\r\nExtranetConnectName=" + extranet +
         "\r\n";
}

// The system's netsh, through the program: the profile names connections
// that do not exist, so the first step fails. The program shows that step's
// failure text at once, and no process starts after it: a second command
// would come after the 2 s delay. netsh's own answer goes into the report.
TEST(RealNetsh, AConnectionThatDoesNotExistFailsTheFirstStepAndNothingMoreRuns) {
  for (const WindowsAdapter& adapter : AdaptersAsWindowsReports()) {
    ASSERT_NE(adapter.texts.connectionName, kMissingIntranet);
    ASSERT_NE(adapter.texts.connectionName, kMissingExtranet);
  }
  InstalledProgram installed;
  ASSERT_TRUE(WriteWholeFile(installed.File("melvorin.ini"),
                             ProfileNaming(kMissingIntranet, kMissingExtranet)));
  StartedProgram program(installed.CommandLine(), "");
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));

  // 使用外网 turns the intranet off first.
  const std::string failure = SwitchTextsFor(SwitchDirection::ToExtranet).turningOffFailure;
  ASSERT_TRUE(ClickOn(main.extranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(main.bar) == failure; }, 60000))
      << AnsweredText(main.bar);
  const DWORD processesAtFailure = program.ProcessesStarted();
  Sleep(4000);
  EXPECT_EQ(AnsweredText(main.bar), failure);
  const bool counted = processesAtFailure != kUncountedProcesses;
  if (counted) {
    EXPECT_EQ(program.ProcessesStarted(), processesAtFailure);
  }
  EXPECT_TRUE(IsWindowEnabled(main.intranet));
  EXPECT_TRUE(IsWindowEnabled(main.extranet));
  RecordEvidence("status text: " + Utf8Of(AnsweredText(main.bar), CP_ACP));
  RecordEvidence(counted ? "processes in the program's job when the failure showed, the program "
                           "included: " + std::to_string(processesAtFailure) + "; 4 s later: " +
                               std::to_string(program.ProcessesStarted())
                         : std::string("processes: not counted, no job of its own holds the "
                                       "program"));

  const NetshAnswer answer = RunAsTheProgramDoes(TurningOffCommand(kMissingIntranet));
  RecordNetshAnswer(answer);
  EXPECT_TRUE(answer.finished);
  EXPECT_FALSE(CommandSucceeded(answer.output))
      << "netsh answered a connection that does not exist as a change it made";

  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
  // After every other check, which fails the test all the same.
  if (!counted) GTEST_SKIP() << kUncountedReason;
}

// "获取网卡" in the program, against GetAdaptersAddresses: every row is an
// adapter as Windows describes it, and every adapter that IPv4 is bound to
// has its row.
TEST(RealAdapters, EachRowOfTheSettingsListIsWhatWindowsReportsAndNoneIsMissing) {
  const bool standin = SystemRouterLibraryIsTheStandin();
  if (!standin && RunningUnderWine()) {
    GTEST_SKIP() << "Wine 回答不了这一项：它的 mprapi.dll 没有 MprConfigGetFriendlyName，"
                    "程序在这里列不出网卡";
  }
  const std::vector<WindowsAdapter> adapters = AdaptersAsWindowsReports();
  // The suite's stand-in router library names connections as it is told:
  // here with Windows' own names, so that everything else is compared as on
  // a PC.
  std::unique_ptr<ScopedEnvironment> names;
  if (standin) {
    std::string table;
    for (const WindowsAdapter& adapter : adapters) {
      table += (table.empty() ? "" : "|") + adapter.texts.adapterName + "=" +
               adapter.texts.connectionName;
    }
    names = std::make_unique<ScopedEnvironment>("MPRAPI_STANDIN_NAMES", table);
  }

  InstalledProgram installed;
  StartedProgram program(installed.CommandLine(), "");
  HWND settings = nullptr;
  const MainControls main = SettingsOpenedWithAClick(program, &settings);
  ASSERT_NE(settings, nullptr);
  HWND list = GetDlgItem(settings, kAdapterListId);
  ASSERT_TRUE(ClickOn(GetDlgItem(settings, kFillListButtonId)));
  ASSERT_TRUE(WaitFor([&] { return ListRows(list) > 0 || adapters.empty(); }, 30000));
  Sleep(500);

  std::vector<bool> listed(adapters.size(), false);
  const int rows = ListRows(list);
  RecordEvidence("rows listed: " + std::to_string(rows) + "; adapters by Windows: " +
                 std::to_string(adapters.size()));
  for (int row = 0; row < rows; ++row) {
    AdapterTexts texts;
    std::string* fields[] = {&texts.connectionName, &texts.adapterName, &texts.description,
                             &texts.macAddress,     &texts.ipAddress,   &texts.ipMask,
                             &texts.gateway,        &texts.primaryDns,  &texts.secondaryDns};
    for (int column = 1; column <= 9; ++column) *fields[column - 1] = ListText(list, row, column);
    EXPECT_EQ(ListText(list, row, 0), std::to_string(row + 1));
    RecordEvidence("row " + std::to_string(row + 1) + ": " + Utf8Of(AdapterLine(texts), CP_ACP));
    std::size_t found = adapters.size();
    for (std::size_t k = 0; k < adapters.size(); ++k) {
      if (adapters[k].texts.adapterName == texts.adapterName) found = k;
    }
    if (found == adapters.size()) {
      ADD_FAILURE() << "listed, but no adapter by Windows: " << texts.adapterName;
      continue;
    }
    listed[found] = true;
    for (const std::string& difference : AdapterDifferences(texts, adapters[found].texts)) {
      ADD_FAILURE() << texts.adapterName << ": " << difference;
      RecordEvidence("  differs: " + Utf8Of(difference, CP_ACP));
    }
  }
  for (std::size_t k = 0; k < adapters.size(); ++k) {
    RecordEvidence(std::string("Windows") + (adapters[k].mustBeListed ? ", IPv4: " : ": ") +
                   Utf8Of(AdapterLine(adapters[k].texts), CP_ACP));
    EXPECT_TRUE(listed[k] || !adapters[k].mustBeListed) << "not listed: " << adapters[k].texts.adapterName << " ("
                           << adapters[k].texts.description << ")";
  }

  PostMessageA(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// The program starts cmd.exe and netsh.exe, and loads mprapi.dll, from the
// system directory that Windows gives it. A 32-bit program on 64-bit
// Windows is given System32, which Windows redirects to SysWOW64: so every
// one of the three must be a 32-bit file there. Their versions go into the
// report (Wine's files carry none).
TEST(SystemFiles, TheInterpreterNetshAndTheRouterLibraryAre32BitFiles) {
  const std::string directory = SystemDirectory();
  ASSERT_FALSE(directory.empty());
  RecordEvidence("system directory: " + Utf8Of(directory, CP_ACP) +
                 (RunningInWow64() ? " (under WOW64: SysWOW64)" : ""));
  for (const char* name : {"cmd.exe", "netsh.exe", "mprapi.dll"}) {
    const SystemFileFacts facts = FactsOfFile(directory + "\\" + name);
    RecordEvidence(std::string(name) + ": " + (facts.exists ? "present" : "missing") +
                   ", machine " + HexWord(facts.machine) + ", " +
                   std::to_string(facts.size) + " bytes, file version " +
                   (facts.fileVersion.empty() ? "(none)" : facts.fileVersion) +
                   ", product version " +
                   (facts.productVersion.empty() ? "(none)" : facts.productVersion));
    EXPECT_TRUE(facts.exists) << name;
    EXPECT_EQ(facts.machine, IMAGE_FILE_MACHINE_I386) << name;
  }
}

// A window as a person knows it again, in UTF-8: its class and its title.
std::string Recognised(HWND window) {
  if (window == nullptr) return "no window";
  return WindowClass(window) + " \"" + Utf8Of(WindowText(window), CP_ACP) + "\"";
}

bool IsIn(HWND focus, HWND window) {
  return focus != nullptr && (focus == window || IsChild(window, focus));
}

bool KeyboardIsIn(HWND settings) {
  return GetForegroundWindow() == settings && IsIn(FocusInThreadOf(settings), settings);
}

// What was in front and where the focus was, for the skip under Wine, which
// the tester reads in the Chinese report.
std::string FoundInChinese(HWND front, HWND focus, HWND settings) {
  std::string found = front == settings   ? u8"设置窗口又在前面"
                      : front == nullptr  ? u8"没有窗口在前面"
                                          : u8"在前面的是 " + Recognised(front) + u8"，不是设置窗口";
  if (focus == nullptr) return found + u8"，设置窗口的线程里没有焦点";
  if (IsIn(focus, settings)) {
    return found + u8"，焦点在它的 " + Recognised(focus) + u8" 上";
  }
  return found + u8"，焦点在 " + Recognised(focus) + u8" 上，不在设置窗口里";
}

// The settings window's "添加内网" box, dismissed with Enter, gives the
// keyboard back to the settings window, in the program as its own process.
// On Windows the box's end is where the foreground lock could leave another
// window in front.
TEST(ForegroundLock, TheSettingsWindowHasTheKeyboardAgainAfterItsBox) {
  InstalledProgram installed;
  StartedProgram program(installed.CommandLine(), "");
  HWND settings = nullptr;
  const MainControls main = SettingsOpenedWithAClick(program, &settings);
  ASSERT_NE(settings, nullptr) << "no settings window of the program came to the front; in front: "
                               << Recognised(GetForegroundWindow());
  ASSERT_TRUE(ClickOn(GetDlgItem(settings, kAddIntranetButtonId)));
  const MessageBoxSeen box = ReadMessageBox(program.ProcessId());
  ASSERT_NE(box.box, nullptr);
  ASSERT_TRUE(InFront(box.box));
  ASSERT_TRUE(PressKeysOn(box.box, {VK_RETURN}));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.box); }));
  // The window comes to the front first; its thread sets the focus a moment
  // later, when it handles the activation, so one look may fall in between.
  WaitFor([&] { return KeyboardIsIn(settings); });
  HWND front = GetForegroundWindow();
  HWND focus = FocusInThreadOf(settings);
  EXPECT_EQ(front, settings) << "in front: " << Recognised(front);
  EXPECT_TRUE(IsIn(focus, settings))
      << "focus: " << Recognised(focus);
  // Told before the windows go, which have no class or title afterwards.
  const std::string found = FoundInChinese(front, focus, settings);
  RecordEvidence("in front after the box: " +
                 (front == settings ? "the settings window" : Recognised(front)));
  RecordEvidence("focus in the settings window's thread: " + Recognised(focus));
  DWORD lockTimeout = 0;
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lockTimeout, 0);
  RecordEvidence("foreground lock time-out: " + std::to_string(lockTimeout) + " ms");

  PostMessageA(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
  // Wine lets any process bring its window to the front: what passed here
  // proves nothing of Windows' lock.
  if (RunningUnderWine()) {
    GTEST_SKIP() << u8"Wine 没有前台锁，这里证明不了 Windows 的行为：这次" + found + u8"。";
  }
}

}  // namespace
