// The program run as administrator from the folder its ZIP was unpacked in,
// a download folder that anybody may have left files in. Nothing that the
// program loads comes from there, and a browser that it opens does not get
// its rights.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "fixture_hook.h"
#include "identifier.h"
#include "input.h"
#include "installed_program.h"
#include "paths.h"
#include "platform/desktop_shell.h"
#include "platform/elevation.h"
#include "platform/library_names.h"
#include "platform/system_directory.h"
#include "process.h"
#include "scoped_ole.h"
#include "standin_netsh.h"
#include "standin_opener.h"
#include "suspended_process.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"
#include "window_probe.h"
#include "wine_settings.h"

namespace {

const char kProfile[] =
    "[network]\r\nIntranetConnectName=本地连接\r\nExtranetConnectName=本地连接 2\r\n";

// The system's libraries that the program calls into load others by their
// bare names, with the program's search order: as it makes its first window,
// and long after start-up. Here the fixture's hook does so inside the
// program: a library that lies only beside the program, one only in the
// current folder, and one beside the program that the system directory has
// too. Wine takes its own copy of a system library over one it finds
// elsewhere unless told to prefer the file it finds, as Windows does: told
// so here.
struct LoadByName {
  const char* what;
  const char* hookFunction;
  int hookType;
  bool onAMessage;  // loads when the shown window takes a message of the test's
};

void PrintTo(const LoadByName& load, std::ostream* out) { *out << load.what; }

class ProgramLoadingByName : public testing::TestWithParam<LoadByName> {};

TEST_P(ProgramLoadingByName, TakesALibraryFromTheSystemDirectoryOnly) {
  const LoadByName& load = GetParam();
  InstalledProgram installed;
  TempFolder current;
  const std::string marker = FixtureFolder() + "planted.dll";
  const std::string planted[] = {installed.File("beside_program.dll"),
                                 current.File("in_current_folder.dll"), installed.File("psapi.dll")};
  for (const std::string& path : planted) {
    ASSERT_TRUE(CopyFileA(marker.c_str(), path.c_str(), FALSE)) << path;
  }
  const ProgramSetting preferTheFileFound("NetworkSwitcher.exe", "DllOverrides", "psapi",
                                          "native,builtin");
  ASSERT_TRUE(preferTheFileFound.Made());
  const std::string report = current.File("report.txt");
  const ScopedEnvironment libraries("LOAD_BY_NAME_LIBRARIES",
                                    "beside_program.dll|in_current_folder.dll|psapi.dll");
  const ScopedEnvironment folder("LOAD_BY_NAME_CURRENT_FOLDER", current.Path());
  const ScopedEnvironment reportPath("LOAD_BY_NAME_REPORT", report);

  StartedProgram program(installed.CommandLine(), "", true);
  ASSERT_TRUE(program.Started());
  const FixtureHook hook("load_by_name.dll", load.hookFunction, load.hookType,
                         program.ThreadId());
  ASSERT_TRUE(hook.Set());
  program.Resume();
  HWND main = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  ASSERT_NE(main, nullptr);
  if (load.onAMessage) {
    PostMessageA(main, RegisterWindowMessageA("NetworkSwitcherTestLoadByName"), 0, 0);
  }
  // The hook's report appears whole.
  ASSERT_TRUE(WaitFor([&] { return FileExists(report); }));

  EXPECT_EQ(ReadWholeFile(report),
            "beside_program.dll: error 126\r\n"
            "in_current_folder.dll: error 126\r\n"
            "psapi.dll: " + SystemLibraryPath(SystemDirectory(), "psapi.dll") + "\r\n");
  for (const std::string& path : planted) EXPECT_FALSE(FileExists(path + ".ran")) << path;
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ProgramLoadingByName,
    testing::Values(LoadByName{"as its first window is made", "LoadByNameAtTheFirstWindow", WH_CBT,
                               false},
                    LoadByName{"once its window shows", "LoadByNameOnTheMessage", WH_GETMESSAGE,
                               true}),
    [](const testing::TestParamInfo<LoadByName>& info) { return Identifier(info.param.what); });

// A press on the banner. Run as administrator, the program must not start
// the browser with its rights: the desktop's shell starts the browser, with
// the user's own rights, also while a switch runs. Run with a standard
// user's rights, the program opens the address itself. Wine gives every
// process an administrator's elevated token, as "以管理员身份运行" gives the
// program on a PC; the token's limited half stands for the standard user.
struct BannerPress {
  const char* what;
  bool limitedRights;
  bool duringASwitch;
  const char* startedBy;
};

void PrintTo(const BannerPress& p, std::ostream* out) { *out << p.what; }

class BannerPressed : public testing::TestWithParam<BannerPress> {};

TEST_P(BannerPressed, OpensTheSiteWithoutTheAdministratorsRights) {
  const BannerPress& press = GetParam();
  InstalledProgram installed;
  WriteWholeFile(installed.File("melvorin.ini"), kProfile);
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");
  // Commands slow enough for the opening to come well before the switch ends.
  const ScopedEnvironment slow("NETSH_STANDIN_SCRIPT", "sleep 5000;standard");
  const StandinOpener opener;
  ASSERT_TRUE(opener.Made());
  const ScopedHandle limited = press.limitedRights ? LimitedTokenOfThisProcess() : ScopedHandle();
  ASSERT_EQ(static_cast<bool>(limited), press.limitedRights);
  StartedProgram program(installed.CommandLine(), "", false, limited.Get());
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(ProcessIsElevated(program.Process()), !press.limitedRights);
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));

  if (press.duringASwitch) {
    ASSERT_TRUE(ClickOn(main.intranet));
    ASSERT_TRUE(WaitFor([&] { return !netsh.Log().empty(); })) << AnsweredText(main.bar);
  }
  ASSERT_TRUE(ClickOn(GetDlgItem(main.window, kMainPictureBoxId)));
  ASSERT_TRUE(opener.WaitForAnOpening());
  EXPECT_EQ(opener.Opened(), "https://www.melvorin.com/\r\n");
  EXPECT_EQ(opener.StartedBy(), std::string(press.startedBy) + "\r\n");
  if (press.duringASwitch) {
    // Opened while the first command still ran, or in the delay after it.
    EXPECT_EQ(netsh.Log(), OffCommandLine("本地连接 2"));
    EXPECT_TRUE(WaitFor([&] { return AnsweredText(main.bar) == "成功信息：内网启动成功！"; },
                        60000))
        << AnsweredText(main.bar);
  }
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, BannerPressed,
    testing::Values(BannerPress{"as administrator", false, false, "explorer.exe"},
                    BannerPress{"as administrator during a switch", false, true, "explorer.exe"},
                    BannerPress{"with a standard user's rights", true, false, "NetworkSwitcher.exe"}),
    [](const testing::TestParamInfo<BannerPress>& info) { return Identifier(info.param.what); });

// A press on the banner while the desktop's shell answers nothing: every
// thread of Explorer stopped, as when it hangs on a network drive that the
// switch has just cut, or while it restarts. The program runs as
// administrator, so the press goes to that shell. Under Wine the same
// process runs the virtual desktop; input still reaches the program while it
// is stopped.
class BannerPressedWhileTheShellDoesNotAnswer : public testing::Test {
 protected:
  // A window that answers takes well under 50 ms; a window held by the
  // opening answers nothing for as long as the shell is stopped. A second
  // tells the two apart also on a machine busy with a parallel run.
  static constexpr DWORD kAnswerMs = 1000;

  void SetUp() override {
    WriteWholeFile(installed_.File("melvorin.ini"), kProfile);
    netsh_.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");
    ASSERT_TRUE(opener_.Made());
    ASSERT_TRUE(program_.Started());
    ASSERT_TRUE(ProcessIsElevated(program_.Process()));
    main_ = MainWindowOf(program_);
    ASSERT_NE(main_.window, nullptr);
    ASSERT_TRUE(InFront(main_.window));
    DWORD shellProcess = 0;
    {
      const ScopedOle ole;
      shellProcess = DesktopShellProcess();
    }
    ASSERT_NE(shellProcess, 0u);
    shell_.emplace(shellProcess, 30000);
    ASSERT_TRUE(shell_->Suspended());
  }

  HWND Control(int id) const { return GetDlgItem(main_.window, id); }

  // How long the window took to answer WM_NULL; false where it did not
  // within kAnswerMs.
  bool Answers(DWORD* longestMs) const {
    const DWORD start = GetTickCount();
    DWORD_PTR ignored = 0;
    const bool answered =
        SendMessageTimeoutA(main_.window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &ignored) != 0;
    *longestMs = std::max<DWORD>(*longestMs, GetTickCount() - start);
    return answered;
  }

  InstalledProgram installed_;
  StandinNetsh netsh_;
  const StandinOpener opener_;
  StartedProgram program_{installed_.CommandLine(), ""};
  MainControls main_;
  std::optional<SuspendedProcess> shell_;  // last: resumed before the program is ended
};

// Pressed twice in the switch's two-second delay, before its turning-on
// command.
TEST_F(BannerPressedWhileTheShellDoesNotAnswer, HoldsUpNeitherTheWindowNorTheSwitch) {
  ASSERT_TRUE(ClickOn(main_.intranet));
  ASSERT_TRUE(WaitFor([&] { return !netsh_.Log().empty(); }));
  DWORD longestMs = 0;
  ASSERT_TRUE(ClickOn(Control(kMainPictureBoxId)));
  // The press is handled within this second, and the window answers
  // throughout. One that did not would hold up the next click too: the
  // click's hit test asks it.
  for (const DWORD pressed = GetTickCount(); GetTickCount() - pressed < 1000;) {
    ASSERT_TRUE(Answers(&longestMs)) << "WM_NULL unanswered within " << kAnswerMs << " ms";
  }
  ASSERT_TRUE(ClickOn(Control(kMainPictureBoxId)));
  bool everyAnswerCame = true;
  const std::string bothCommands = OffCommandLine("本地连接 2") + OnCommandLine("本地连接");
  const bool switched = WaitFor([&] {
    everyAnswerCame = Answers(&longestMs) && everyAnswerCame;
    return netsh_.Log() == bothCommands;
  }, 10000);
  const CommandRuns runs = netsh_.Runs();
  if (runs.runs.size() == 2) {
    std::printf("With the shell stopped: the window answered WM_NULL within %lu ms at the "
                "longest; the turning-on command began %ld ms after the two-second delay.\n",
                longestMs, static_cast<long>(runs.runs[1].begin - runs.runs[0].end) - 2000);
  }
  EXPECT_TRUE(switched) << netsh_.Log();
  ASSERT_TRUE(everyAnswerCame) << "WM_NULL unanswered within " << kAnswerMs << " ms";
  ASSERT_TRUE(ClickOn(Control(kSettingsButtonId)));
  HWND settings = WaitForWindow(program_.ProcessId(), kSettingsWindowClass, "");
  EXPECT_NE(settings, nullptr);
  PostMessageA(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  EXPECT_EQ(opener_.Opened(), "");

  shell_->Resume();
  ASSERT_TRUE(opener_.WaitForAnOpening());
  EXPECT_EQ(opener_.Opened(), "https://www.melvorin.com/\r\n");
  EXPECT_EQ(opener_.StartedBy(), "explorer.exe\r\n");
  PostMessageA(main_.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_.WaitForExit(20000), 0u);
}

// The shell stays stopped throughout: the program ends without its answer.
TEST_F(BannerPressedWhileTheShellDoesNotAnswer, TheProgramClosedMeanwhileEndsAtOnce) {
  const std::size_t threadsBefore = ThreadsOfProcess(program_.ProcessId()).size();
  ASSERT_TRUE(ClickOn(Control(kMainPictureBoxId)));
  // Time for the opening to reach the shell and wait for it, on a thread of
  // its own that is still there.
  Sleep(1000);
  EXPECT_GT(ThreadsOfProcess(program_.ProcessId()).size(), threadsBefore) << "no opening waits";
  PostMessageA(main_.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_.WaitForExit(10000), 0u);
}

}  // namespace
