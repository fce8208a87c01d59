// The program started as a person starts it, found on the virtual screen,
// worked with real input and closed again.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "evidence.h"
#include "fixture_hook.h"
#include "identifier.h"
#include "input.h"
#include "installed_program.h"
#include "paths.h"
#include "platform/fault_policy.h"
#include "platform/program_title.h"
#include "process.h"
#include "screenshot.h"
#include "standin_mprapi.h"
#include "standin_netsh.h"
#include "ui/main_window.h"
#include "ui/program_folder.h"
#include "ui/settings_window.h"
#include "window_probe.h"
#include "wine_settings.h"

namespace {

const char kProfile[] =
    "[network]\r\nIntranetConnectName=本地连接\r\nExtranetConnectName=本地连接 2\r\n";

// The point of the title bar where the window itself says its close button is.
POINT CloseButtonOf(HWND window) {
  RECT outer;
  GetWindowRect(window, &outer);
  for (int x = outer.right - 1; x > outer.left; --x) {
    for (int y = outer.top; y < outer.top + 30; ++y) {
      DWORD_PTR hit = 0;
      SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
      if (hit == HTCLOSE) return POINT{x - 3, y + 3};
    }
  }
  return POINT{outer.right - 10, outer.top + 10};
}

// The installed program started from no folder of its own, and its main
// window once it shows (null if it does not).
struct RunningProgram {
  InstalledProgram installed;
  StartedProgram program{installed.CommandLine(), ""};
  HWND main = program.Started() ? WaitForWindow(program.ProcessId(), "", kProgramTitle) : nullptr;
};

// A click on "设置", and the settings window once it shows.
HWND OpenSettings(const StartedProgram& program, HWND main) {
  PostMessageA(GetDlgItem(main, kSettingsButtonId), BM_CLICK, 0, 0);
  return WaitForWindow(program.ProcessId(), kSettingsWindowClass, "");
}

struct Closing {
  const char* how;
  void (*close)(HWND window);
};

void PrintTo(const Closing& c, std::ostream* out) { *out << c.how; }

class ProgramClosing : public testing::TestWithParam<Closing> {};

TEST_P(ProgramClosing, EndsTheProgramWithExitCodeZero) {
  RunningProgram running;
  ASSERT_TRUE(running.program.Started());
  HWND window = running.main;
  ASSERT_NE(window, nullptr);
  // Started, the program is in front: the keys go to it.
  ASSERT_TRUE(InFront(window));
  GetParam().close(window);
  EXPECT_EQ(running.program.WaitForExit(20000), 0u) << GetParam().how;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramClosing,
    testing::Values(Closing{"Esc", [](HWND window) { ASSERT_TRUE(PressKeysOn(window, {VK_ESCAPE})); }},
                    Closing{"Alt+F4", [](HWND window) { ASSERT_TRUE(PressKeysOn(window, {VK_MENU, VK_F4})); }},
                    Closing{"the close button", [](HWND window) { ASSERT_TRUE(ClickOn(window, CloseButtonOf(window))); }}),
    [](const testing::TestParamInfo<Closing>& info) { return Identifier(info.param.how); });

// A window of the test's own that stands over a control of the program, as
// the console of a double-clicked test pack can stand over the settings
// window: it counts the presses of the left button that reach it.
const char kCoverClass[] = "NetworkSwitcherTestCover";
const char kCoverTitle[] = "挡在按钮前面的窗口";
LONG pressesOnCover = 0;

LRESULT CALLBACK CoverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++pressesOnCover;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CoverOver(HWND control) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CoverProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kCoverClass;
  RegisterClassA(&windowClass);  // fails harmlessly when a repeat has it already
  RECT place;
  GetWindowRect(control, &place);
  InflateRect(&place, 10, 10);
  return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCoverClass, kCoverTitle,
                         WS_POPUP | WS_BORDER | WS_VISIBLE, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Delivers what reaches the test's own windows for a while: a press that the
// cover took would be counted by then.
void DeliverOwnMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

// A click meant for "设置" while a window stands over it is not made: the
// click helper says what is in the way, the cover gets no press and no
// settings window opens. With the cover gone, the same click opens them.
TEST(ClickOnACoveredControl, IsNotMadeAndNamesTheWindowInTheWay) {
  RunningProgram running;
  ASSERT_TRUE(running.program.Started());
  ASSERT_NE(running.main, nullptr);
  ASSERT_TRUE(InFront(running.main));
  HWND button = GetDlgItem(running.main, kSettingsButtonId);
  HWND cover = CoverOver(button);
  ASSERT_NE(cover, nullptr);
  DeliverOwnMessagesFor(300);
  ASSERT_EQ(WindowFromPoint(CentreOf(button)), cover);
  pressesOnCover = 0;

  const ::testing::AssertionResult clicked = ClickOn(button);
  DeliverOwnMessagesFor(500);
  EXPECT_FALSE(clicked);
  const std::string said = clicked.message();
  EXPECT_NE(said.find(std::string("class \"") + kCoverClass + "\""), std::string::npos) << said;
  // The message is UTF-8, the title the test gave is GBK.
  EXPECT_NE(said.find("title \"" + Utf8Of(kCoverTitle, CP_ACP) + "\""), std::string::npos) << said;
  EXPECT_NE(said.find("process " + std::to_string(GetCurrentProcessId())), std::string::npos)
      << said;
  EXPECT_NE(said.find("not a console window"), std::string::npos) << said;
  EXPECT_EQ(pressesOnCover, 0) << "the click was made, and the cover took it";
  EXPECT_EQ(WaitForWindow(running.program.ProcessId(), kSettingsWindowClass, "", 1000), nullptr);

  DestroyWindow(cover);
  DeliverOwnMessagesFor(300);
  EXPECT_TRUE(ClickOn(button));
  HWND settings = WaitForWindow(running.program.ProcessId(), kSettingsWindowClass, "");
  EXPECT_NE(settings, nullptr);
  if (settings != nullptr) PostMessageA(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return settings == nullptr || !IsWindow(settings); }));
  PostMessageA(running.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.program.WaitForExit(20000), 0u);
}

// Keys meant for the program while a window of another program has come up
// in front and holds the foreground are not pressed: the helper names that
// window, and the program, which would close on Esc, still runs.
TEST(KeysWhileAnotherWindowIsInFront, AreNotPressedAndNameTheWindowInTheWay) {
  RunningProgram running;
  ASSERT_TRUE(running.program.Started());
  ASSERT_NE(running.main, nullptr);
  ASSERT_TRUE(InFront(running.main));
  HWND cover = CoverOver(running.main);
  ASSERT_NE(cover, nullptr);
  DeliverOwnMessagesFor(300);
  ASSERT_EQ(GetForegroundWindow(), cover) << "the window that came up took no foreground";

  const ::testing::AssertionResult pressed = PressKeysOn(running.main, {VK_ESCAPE});
  DeliverOwnMessagesFor(500);
  EXPECT_FALSE(pressed);
  const std::string said = pressed.message();
  EXPECT_NE(said.find(std::string("in the way there is class \"") + kCoverClass + "\""),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("holds the foreground"), std::string::npos) << said;
  EXPECT_EQ(running.program.WaitForExit(1000), STILL_ACTIVE) << "the Esc was pressed";

  DestroyWindow(cover);
  PostMessageA(running.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.program.WaitForExit(20000), 0u);
}

// Started with another working folder, it takes the profile beside itself;
// a real click on "使用内网" switches with the stand-in netsh.
TEST(Program, SwitchesByTheProfileBesideItWhereverItIsStarted) {
  InstalledProgram installed;
  WriteWholeFile(installed.File("melvorin.ini"), kProfile);
  TempFolder elsewhere;
  WriteWholeFile(elsewhere.File("melvorin.ini"),
                 "[network]\r\nIntranetConnectName=错误\r\nExtranetConnectName=错误\r\n");
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");

  StartedProgram program(installed.CommandLine(), elsewhere.Path());
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));
  EXPECT_EQ(AnsweredText(main.bar), "提示信息：");
  SaveWindowScreenshot(main.window, "main-window-before-switch");

  ASSERT_TRUE(ClickOn(main.intranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(main.bar) == "成功信息：内网启动成功！"; }))
      << AnsweredText(main.bar);
  EXPECT_EQ(netsh.Log(),
            "netsh interface set interface \"本地连接 2\" disabled\r\n"
            "netsh interface set interface \"本地连接\" enabled\r\n");
  EXPECT_FALSE(IsWindowEnabled(main.intranet));
  EXPECT_TRUE(IsWindowEnabled(main.extranet));
  RedrawWindow(main.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(200);
  SaveWindowScreenshot(main.window, "main-window-after-switch");

  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// A name that code page 936 cannot spell: its ANSI text holds "?" where ß
// and the emoji stand, and names no folder.
const wchar_t kUnspellableName[] = L"Pr\u00fcfung \u00df \U0001F600 \u5305";

const char kDecoyProfile[] =
    "[network]\r\nIntranetConnectName=错误\r\nExtranetConnectName=错误\r\n";

// Started from a folder with a profile of its own, the program in such a
// folder switches by the profile beside it, and the settings window adds
// there, with real clicks.
TEST(Program, InAFolderThatTheCodePageCannotSpellUsesTheProfileBesideIt) {
  if (OnlyAsciiFileNames()) GTEST_SKIP() << kOnlyAsciiFileNames;
  ASSERT_FALSE(AnsiCanSpell(kUnspellableName));
  ProgramInFolderNamed installed(kUnspellableName);
  ASSERT_TRUE(installed.Installed());
  ASSERT_EQ(WriteFileAt(installed.File(L"melvorin.ini"), kProfile), ERROR_SUCCESS);
  TempFolder elsewhere;
  ASSERT_TRUE(WriteWholeFile(elsewhere.File("melvorin.ini"), kDecoyProfile));
  StandinConnectionNames names;
  ASSERT_FALSE(names.Names().empty()) << "Wine lists no interface";
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");

  StartedProgram program(installed.CommandLine(), WideOf(elsewhere.Path(), CP_ACP));
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));
  ASSERT_TRUE(ClickOn(main.intranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(main.bar) == "成功信息：内网启动成功！"; }))
      << AnsweredText(main.bar);
  EXPECT_EQ(netsh.Log(), OffCommandLine("本地连接 2") + OnCommandLine("本地连接"));

  ASSERT_TRUE(ClickOn(GetDlgItem(main.window, kSettingsButtonId)));
  HWND settings = WaitForWindow(program.ProcessId(), kSettingsWindowClass, "");
  ASSERT_NE(settings, nullptr);
  HWND list = GetDlgItem(settings, kAdapterListId);
  ASSERT_TRUE(ClickOn(GetDlgItem(settings, kFillListButtonId)));
  ASSERT_TRUE(WaitFor([&] { return ListRows(list) >= 1; }));
  ASSERT_TRUE(ClickOn(list, ListRowCentre(list, 0)));
  const std::string connection = ListText(list, 0, 1), adapter = ListText(list, 0, 2);
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(GetDlgItem(settings, kAdapterEditId)) == adapter; }));
  ASSERT_TRUE(ClickOn(GetDlgItem(settings, kAddIntranetButtonId)));
  EXPECT_EQ(ReadAndDismissMessageBox(program.ProcessId()).text, "添加成功");
  EXPECT_EQ(ReadFileAt(installed.File(L"melvorin.ini")),
            "[network]\r\nIntranetConnectName=" + connection +
                "\r\nExtranetConnectName=本地连接 2\r\nIntranetName=" + adapter + "\r\n");
  EXPECT_EQ(ReadWholeFile(elsewhere.File("melvorin.ini")), kDecoyProfile);

  PostMessageA(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// Where the program cannot make its folder the current directory, it says so
// in a box that names the folder, UTF-16 and all, and ends with its code,
// having read and written no profile. The folder is renamed between the
// program's start and its first step, and so is gone when the program enters
// it. (A folder too long for a current directory cannot come here under Wine,
// nor on Windows without long paths: neither starts a program whose path
// passes MAX_PATH.)
TEST(Program, WhereItCannotEnterItsFolderSaysSoNamingItAndEnds) {
  if (OnlyAsciiFileNames()) GTEST_SKIP() << kOnlyAsciiFileNames;
  ProgramInFolderNamed installed(kUnspellableName);
  ASSERT_TRUE(installed.Installed());
  TempFolder elsewhere;
  ASSERT_TRUE(WriteWholeFile(elsewhere.File("melvorin.ini"), kDecoyProfile));
  StandinNetsh netsh;
  StartedProgram program(installed.CommandLine(), WideOf(elsewhere.Path(), CP_ACP), true);
  ASSERT_TRUE(program.Started());
  const std::wstring folder = installed.Folder().substr(0, installed.Folder().size() - 1);
  const std::wstring renamed = folder + L" 2";
  ASSERT_TRUE(MoveFileW(folder.c_str(), renamed.c_str())) << GetLastError();
  program.Resume();

  const MessageBoxSeen box =
      ReadAndDismissMessageBox(program.ProcessId(), "program-folder-not-entered");
  ASSERT_NE(box.box, nullptr);
  EXPECT_EQ(box.title, kProgramTitle);
  EXPECT_EQ(box.wideText,
            WideOf("无法进入程序所在的文件夹“", 936) + folder +
                WideOf("”，因此无法读写其中的设置文件 melvorin.ini。\r\n程序将退出。", 936));
  EXPECT_EQ(program.WaitForExit(20000), static_cast<DWORD>(kNoProgramFolderExitCode));
  EXPECT_EQ(netsh.Log(), "");
  EXPECT_EQ(ReadWholeFile(elsewhere.File("melvorin.ini")), kDecoyProfile);
  EXPECT_FALSE(ExistsAt(renamed + L"\\melvorin.ini"));
}

// The program's folder is its current directory too. A cmd.exe there would
// be started in the interpreter's place by a bare name, and a netsh.bat or
// netsh.cmd would be found by the interpreter before the system's netsh.
TEST(Program, RunsTheSystemsInterpreterAndNetshNotTheFilesBesideIt) {
  InstalledProgram installed;
  WriteWholeFile(installed.File("melvorin.ini"), kProfile);
  ASSERT_TRUE(CopyFileA((FixtureFolder() + "planted_program.exe").c_str(),
                        installed.File("cmd.exe").c_str(), FALSE));
  for (const char* script : {"netsh.bat", "netsh.cmd"}) {
    ASSERT_TRUE(WriteWholeFile(installed.File(script), kPlantedScript));
  }
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");
  StartedProgram program(installed.CommandLine(), installed.Folder());
  ASSERT_TRUE(program.Started());
  HWND window = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  ASSERT_NE(window, nullptr);
  HWND bar = GetDlgItem(window, kMainStatusBarId);

  PostMessageA(GetDlgItem(window, kIntranetButtonId), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(bar) == "成功信息：内网启动成功！"; }))
      << AnsweredText(bar);
  EXPECT_EQ(netsh.Log(),
            "netsh interface set interface \"本地连接 2\" disabled\r\n"
            "netsh interface set interface \"本地连接\" enabled\r\n");
  for (const char* planted : {"cmd.exe", "netsh.bat", "netsh.cmd"}) {
    EXPECT_FALSE(FileExists(installed.File(planted) + ".ran")) << planted;
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// Closed while the switch waits between its commands, the program still turns
// the chosen connection on, then ends as usual.
TEST(Program, ClosedDuringASwitchRunsTheRemainingCommandAndEndsWithZero) {
  InstalledProgram installed;
  WriteWholeFile(installed.File("melvorin.ini"), kProfile);
  StandinNetsh netsh;
  StartedProgram program(installed.CommandLine(), "");
  ASSERT_TRUE(program.Started());
  HWND window = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  ASSERT_NE(window, nullptr);

  PostMessageA(GetDlgItem(window, kExtranetButtonId), BM_CLICK, 0, 0);
  const std::string turnedOff = "netsh interface set interface \"本地连接\" disabled\r\n";
  ASSERT_TRUE(WaitFor([&] { return netsh.Log() == turnedOff; })) << netsh.Log();
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); }));

  EXPECT_EQ(program.WaitForExit(20000), 0u);
  EXPECT_EQ(netsh.Log(), turnedOff + "netsh interface set interface \"本地连接 2\" enabled\r\n");
  EXPECT_EQ(netsh.State(), "[connections]\r\n本地连接=disabled\r\n本地连接 2=enabled\r\n");
}

// The user clicks 使用内网 and, while the bar is blank in the delay between
// its commands, 使用外网: with real clicks, and commands that take about a
// second, as on a real PC. The program ends on the extranet alone. A switch
// gone wrong could still have a command to run after the last report; closed,
// the program runs it before it ends, so the log read after the end is whole.
TEST(Program, AClickOnTheOtherButtonDuringTheDelayEndsOnThatNetworkAlone) {
  InstalledProgram installed;
  WriteWholeFile(installed.File("melvorin.ini"), kProfile);
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");
  ScopedEnvironment slow("NETSH_STANDIN_SCRIPT", kSlowCommandScript);
  StartedProgram program(installed.CommandLine(), installed.Folder());
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));

  ASSERT_TRUE(ClickOn(main.intranet));
  // Cleared, the bar is in its simple mode with no text.
  ASSERT_TRUE(WaitFor([&] { return SendMessageA(main.bar, SB_ISSIMPLE, 0, 0) != 0; }))
      << AnsweredText(main.bar);
  ASSERT_TRUE(ClickOn(main.extranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(main.bar) == "成功信息：外网启动成功！"; }))
      << AnsweredText(main.bar);
  EXPECT_TRUE(WaitFor(
      [&] { return IsWindowEnabled(main.intranet) && !IsWindowEnabled(main.extranet); }));
  // The clicked button is disabled now: the keys go to the other.
  EXPECT_EQ(FocusInThreadOf(main.window), main.intranet);
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);

  EXPECT_EQ(netsh.Log(),
            "netsh interface set interface \"本地连接 2\" disabled\r\n"
            "netsh interface set interface \"本地连接\" disabled\r\n"
            "netsh interface set interface \"本地连接 2\" enabled\r\n");
  const CommandRuns runs = netsh.Runs();
  EXPECT_TRUE(runs.oneAtATime);
  ASSERT_EQ(runs.runs.size(), 3u);
  for (const CommandRun& run : runs.runs) EXPECT_TRUE(run.ended) << run.line;
  EXPECT_EQ(netsh.State(), "[connections]\r\n本地连接=disabled\r\n本地连接 2=enabled\r\n");
}

// Windows closed from outside while the settings window is open, or one of
// its boxes is up: taskkill without /f posts WM_CLOSE to every top-level
// window of the process, other tools post it to one window, a disabled one
// too. The program ends with zero once no window of it is left; a state
// that a handler went on using after its window had freed it would end it
// at once with the fail-fast code.
struct OutsideClosing {
  const char* what;
  bool boxUp;
  void (*close)(const StartedProgram& program, HWND main, HWND settings, HWND box);
};

void PrintTo(const OutsideClosing& c, std::ostream* out) { *out << c.what; }

void TaskKill(const StartedProgram& program) {
  const CapturedRun run = RunCaptured("taskkill /pid " + std::to_string(program.ProcessId()));
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0u) << run.output;
}

// The never-shown window that owns the settings window.
HWND HiddenOwnerOf(const StartedProgram& program) {
  HWND found = nullptr;
  while ((found = FindWindowExA(nullptr, found, "MelvorinHiddenOwner", nullptr)) != nullptr) {
    DWORD processId = 0;
    GetWindowThreadProcessId(found, &processId);
    if (processId == program.ProcessId()) return found;
  }
  return nullptr;
}

const OutsideClosing kOutsideClosings[] = {
    {"main window closed, then the settings", false,
     [](const StartedProgram&, HWND main, HWND settings, HWND) {
       PostMessageA(main, WM_CLOSE, 0, 0);
       ASSERT_TRUE(WaitFor([&] { return !IsWindow(main); }));
       // The settings window is a window of the program: it stays, and the
       // program with it, until it is closed too.
       Sleep(500);
       EXPECT_TRUE(IsWindow(settings));
       PostMessageA(settings, WM_CLOSE, 0, 0);
     }},
    {"settings closed under its box, then the main window", true,
     [](const StartedProgram&, HWND main, HWND settings, HWND box) {
       PostMessageA(settings, WM_CLOSE, 0, 0);
       ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
       EXPECT_TRUE(IsWindow(box));
       PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
       ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
       EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }));
       PostMessageA(main, WM_CLOSE, 0, 0);
     }},
    // The settings window goes with its owner, without being closed itself.
    {"hidden owner closed, then the main window", false,
     [](const StartedProgram& program, HWND main, HWND settings, HWND) {
       HWND owner = HiddenOwnerOf(program);
       ASSERT_NE(owner, nullptr);
       PostMessageA(owner, WM_CLOSE, 0, 0);
       ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
       EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }));
       PostMessageA(main, WM_CLOSE, 0, 0);
     }},
    // A quit that reaches the settings window's loop ends the program; the
    // settings window does not stay behind it, waiting.
    {"a quit posted to the program's thread", false,
     [](const StartedProgram& program, HWND, HWND, HWND) {
       PostThreadMessageA(program.ThreadId(), WM_QUIT, 0, 0);
     }},
    {"taskkill with the settings open", false,
     [](const StartedProgram& program, HWND, HWND, HWND) { TaskKill(program); }},
    {"taskkill with a box up", true,
     [](const StartedProgram& program, HWND, HWND, HWND) { TaskKill(program); }},
};

class ProgramClosedFromOutside : public testing::TestWithParam<OutsideClosing> {};

TEST_P(ProgramClosedFromOutside, EndsWithZeroOnceNoWindowIsLeft) {
  RunningProgram running;
  StartedProgram& program = running.program;
  ASSERT_TRUE(program.Started());
  HWND main = running.main;
  ASSERT_NE(main, nullptr);
  HWND settings = OpenSettings(program, main);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(main); }));
  HWND box = nullptr;
  if (GetParam().boxUp) {
    PostMessageA(GetDlgItem(settings, kAddIntranetButtonId), BM_CLICK, 0, 0);
    box = ReadMessageBox(program.ProcessId()).box;
    ASSERT_NE(box, nullptr);
  }
  GetParam().close(program, main, settings, box);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    States, ProgramClosedFromOutside, testing::ValuesIn(kOutsideClosings),
    [](const testing::TestParamInfo<OutsideClosing>& info) { return Identifier(info.param.what); });

// Another program writes into a window's user data, where the window keeps
// its state: the next message that the window's procedure handles faults
// there. The program ends at once with the fault's code; it does not go on
// as if the procedure had returned. Each procedure that keeps its state there
// gets one window here, and a message that reads the state. The main and
// settings windows get a message sent from another process, which Windows
// delivers by calling the procedure back from inside the program's
// GetMessage. The picture box reads its state only to paint, so it gets
// WM_PAINT, which Wine dispatches through a callback too.
struct FaultyWindow {
  const char* what;
  HWND (*find)(const StartedProgram& program, HWND main);
  void (*provoke)(HWND window);
};

void PrintTo(const FaultyWindow& w, std::ostream* out) { *out << w.what; }

void SendFromHere(HWND window) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
}

void Repaint(HWND window) { InvalidateRect(window, nullptr, TRUE); }

const FaultyWindow kFaultyWindows[] = {
    {"the main window", [](const StartedProgram&, HWND main) { return main; }, SendFromHere},
    {"its picture box",
     [](const StartedProgram&, HWND main) { return GetDlgItem(main, kMainPictureBoxId); },
     Repaint},
    {"the settings window", OpenSettings, SendFromHere},
};

class ProgramFaultingIn : public testing::TestWithParam<FaultyWindow> {};

TEST_P(ProgramFaultingIn, AWindowProcedureEndsItAtOnceWithTheFaultsCode) {
  RunningProgram running;
  ASSERT_TRUE(running.program.Started());
  ASSERT_NE(running.main, nullptr);
  HWND window = GetParam().find(running.program, running.main);
  ASSERT_NE(window, nullptr);
  SetLastError(0);
  SetWindowLongPtrA(window, GWLP_USERDATA, 16);  // no state: nothing is mapped there
  ASSERT_EQ(GetLastError(), 0u);
  GetParam().provoke(window);
  EXPECT_EQ(running.program.WaitForExit(20000),
            ExitCodeOfAFaultInAProcedure(EXCEPTION_ACCESS_VIOLATION));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramFaultingIn, testing::ValuesIn(kFaultyWindows),
    [](const testing::TestParamInfo<FaultyWindow>& info) { return Identifier(info.param.what); });

// A CBT hook of the test's, set on the program's thread before the thread
// runs, keeps the main window or its controls from being made. Then the
// window fails in WM_CREATE, after its state was attached to it. The state
// then belongs to the call that made the window, and that call frees it.
// Freed twice (by the window's last hold too), the state would fail the test
// through Wine's heap checks; on Windows the heap may or may not see it.
TEST(Program, WithoutItsMainWindowShowsAnErrorBoxAndEndsWithMinusOne) {
  for (const char* refusal : {"RefuseMainWindow", "RefuseMainWindowsControls"}) {
    SCOPED_TRACE(refusal);
    InstalledProgram installed;
    StartedProgram program(installed.CommandLine(), "", true);
    ASSERT_TRUE(program.Started());
    const FixtureHook hook("refuse_window.dll", refusal, WH_CBT, program.ThreadId());
    ASSERT_TRUE(hook.Set());
    program.Resume();

    const MessageBoxSeen box = ReadAndDismissMessageBox(program.ProcessId(), "main-window-refused");
    EXPECT_NE(box.box, nullptr);
    EXPECT_EQ(box.title, kProgramTitle);
    EXPECT_EQ(box.text, "无法加载启动窗口。");
    EXPECT_EQ(program.WaitForExit(20000), static_cast<DWORD>(-1));
  }
}

// Memory runs out under a window procedure. A hook library of the test's,
// loaded into the program by a WH_GETMESSAGE hook on its thread, makes the
// program's first allocation after a click on "设置" fail. The program's
// operator new then throws std::bad_alloc in the click's handler. The handler
// runs below the system's frames that called the procedure, and no C++
// exception is unwound through those frames. The program ends at once with
// the fail-fast code; the runtime's own end would be an abort, with exit
// code 3.
TEST(Program, AnExceptionThatEscapesAWindowProcedureEndsItAtOnceWithTheFailFastCode) {
  InstalledProgram installed;
  StartedProgram program(installed.CommandLine(), "", true);
  ASSERT_TRUE(program.Started());
  const FixtureHook hook("fail_allocations.dll", "FailAllocationsFromAClick", WH_GETMESSAGE,
                         program.ThreadId());
  ASSERT_TRUE(hook.Set());
  program.Resume();

  HWND main = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  EXPECT_NE(main, nullptr);
  if (main != nullptr) PostMessageA(GetDlgItem(main, kSettingsButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), kStatusFailFastException);
}

}  // namespace
