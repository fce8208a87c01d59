// The runner with the real cmd.exe and the stand-in netsh as the system's netsh.
#include "exec/captured_command.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>

#include "current_directory.h"
#include "leak_probe.h"
#include "message_window.h"
#include "paths.h"
#include "platform/system_directory.h"
#include "process.h"
#include "standin_netsh.h"
#include "wine_settings.h"

namespace {

using namespace std::string_literals;

const char kNetsh[] = "netsh interface set interface \"本地连接\" disabled";

class CapturedCommand : public testing::Test {
 protected:
  // The stand-in netsh run through the runner, doing what the script says.
  static std::string NetshDoing(const std::string& script) {
    ScopedEnvironment steps("NETSH_STANDIN_SCRIPT", script);
    return RunCapturedCommand(kNetsh);
  }

  std::string Log() const { return netsh_.Log(); }

  StandinNetsh netsh_;
};

TEST_F(CapturedCommand, ReturnsTheBytesAsWritten) {
  struct Case {
    const char* what;
    std::string script, output;
  };
  const Case cases[] = {
      {"a switch netsh made", "standard", "\r\n"},
      {"nothing written", "exit 0", ""},
      {"an error text in GBK", "stdout 此名称的接口未与路由器一起注册。\\r\\n\\r\\n;exit 1",
       "此名称的接口未与路由器一起注册。\r\n\r\n"},
      {"standard error among standard output, in order",
       "stdout one,;stderr two,;sleep 50;stdout three,;stderr four", "one,two,three,four"},
      {"a zero byte ends its chunk only",
       "stdout ab\\0cd;sleep 300;stdout ef\\0gh;sleep 300;stdout ij", "abefij"},
      {"a chunk that starts with a zero byte", "stdout \\0xy;sleep 300;stdout z", "z"},
      {"no line ends added or changed", "stdout a\\nb\\rc\\r\\n\\n", "a\nb\rc\r\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NetshDoing(c.script), c.output) << c.what;
}

TEST_F(CapturedCommand, CapturesMoreThanThePipeHoldsWholeAndInOrder) {
  std::string expected;
  for (int line = 0; line < 20000; ++line) expected += "line " + std::to_string(line) + "\r\n";
  // Written in one go, far past the pipe's 4 KiB: the stand-in waits for room.
  const std::string output = NetshDoing("lines 20000");
  ASSERT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

TEST_F(CapturedCommand, GivesTheCommandNoStandardInput) {
  EXPECT_EQ(NetshDoing("input"), "no input\r\n");
}

TEST_F(CapturedCommand, EndsForAnInterpreterThatExitsWithStillActive) {
  // 259 is what GetExitCodeProcess also says of a child that still runs.
  EXPECT_EQ(RunCapturedCommand("echo last& exit 259"), "last\r\n");
}

TEST_F(CapturedCommand, ReturnsEmptyWhenTheInterpreterCannotStart) {
  // Longer than any command line Windows starts a process with: started
  // whole or cut short, it would run netsh first.
  EXPECT_EQ(RunCapturedCommand(std::string(kNetsh) + " & rem " + std::string(40000, 'x')), "");
  EXPECT_EQ(Log(), "");
}

// cmd.exe runs the AutoRun commands of the registry before the command
// unless told not to (/d), and anything they print would make netsh's answer
// look like a failure. Where the registry switches delayed expansion on,
// cmd.exe expands or drops every "!" of the command unless told not to
// (/v:off).
// Wine's cmd.exe reads neither setting, so the line itself is what can be
// checked here. The interpreter works in the system directory, where the
// system's netsh is the first that it finds.
TEST_F(CapturedCommand, TheInterpreterSkipsAutoRunAndDelayedExpansionAndWorksInTheSystemDirectory) {
  EXPECT_EQ(NetshDoing("parent;directory"), "cmd.exe /d /v:off /c " + std::string(kNetsh) +
                                                "\r\n" + SystemDirectory() + "\r\n");
}

bool SameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION info[2] = {};
  const std::string* paths[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    ScopedHandle file(CreateFileA(paths[i]->c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file || !GetFileInformationByHandle(file.Get(), &info[i])) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// Under 64-bit Windows the system directory that a 32-bit program sees,
// system32, is SysWOW64 in truth, and the path of the interpreter's file says
// so. The file is the cmd.exe of the program's own view of its system
// directory all the same.
TEST_F(CapturedCommand, TheInterpreterIsTheCmdOfTheSystemDirectoryTheProgramSees) {
  std::string image = NetshDoing("parentimage");
  ASSERT_GE(image.size(), 2u);
  image.resize(image.size() - 2);  // the line end
  EXPECT_TRUE(SameFile(image, SystemDirectory() + "\\cmd.exe")) << image;
}

// cmd.exe looks for a program in its current directory before PATH; a file
// named netsh there (the program's folder, a download folder) must not run
// in netsh's place with the program's rights.
TEST_F(CapturedCommand, RunsTheSystemsNetshNotOneInTheCurrentFolder) {
  struct Planted {
    const char* name;
    std::string bytes;  // empty: a copy of the planted program
  };
  const Planted planted[] = {
      {"netsh.com", ""},
      {"netsh.exe", ""},
      {"netsh.bat", kPlantedScript},
      {"netsh.cmd", kPlantedScript},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.name);
    TempFolder folder;
    const std::string file = folder.File(plant.name);
    ASSERT_TRUE(plant.bytes.empty()
                    ? CopyFileA((FixtureFolder() + "planted_program.exe").c_str(), file.c_str(), FALSE)
                    : WriteWholeFile(file, plant.bytes));
    ScopedCurrentDirectory inFolder(folder.Path());
    ASSERT_TRUE(inFolder.Changed());
    EXPECT_EQ(RunCapturedCommand(kNetsh), "\r\n");
    EXPECT_FALSE(FileExists(file + ".ran"));
  }
  std::string commands;
  for (std::size_t i = 0; i < std::size(planted); ++i) commands += std::string(kNetsh) + "\r\n";
  EXPECT_EQ(Log(), commands);
}

TEST_F(CapturedCommand, DispatchesMessagesWhileTheCommandRuns) {
  int handled = 0;
  std::string inner;
  // A handler that runs a command of its own: the nested call ends first.
  MessageWindow window([&](UINT, WPARAM) {
    ++handled;
    inner = RunCapturedCommand("echo inner");
  });
  window.Post(WM_APP);
  EXPECT_EQ(NetshDoing("sleep 500;stdout outer"), "outer");
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(inner, "inner\r\n");
}

TEST_F(CapturedCommand, ClosesEveryHandleItOpens) {
  NetshDoing("standard");  // binds the functions and loads their libraries first
  const HANDLE before = HighestOfNewHandles();
  NetshDoing("standard");
  NetshDoing("stdout x;exit 1");
  RunCapturedCommand("echo " + std::string(40000, 'x'));  // the process never starts
  EXPECT_EQ(HighestOfNewHandles(), before);
}

// Wine reports the Windows version it is told to for one program; on a
// Windows 98 the interpreter is command.com, which this system lacks.
TEST_F(CapturedCommand, TakesCommandComOffTheNtFamilyAndEndsAtOnceWithoutIt) {
  const std::string probe = "\"" + FixtureFolder() + "capture_probe.exe\" ";
  const CapturedRun onNt = RunCaptured(probe + kNetsh);
  EXPECT_EQ(onNt.output, "[\r\n]");

  ProgramSetting windows98("capture_probe.exe", "", "Version", "win98");
  ASSERT_TRUE(windows98.Made());
  ScopedEnvironment hang("NETSH_STANDIN_SCRIPT", "hang");
  const CapturedRun on98 = RunCaptured(probe + kNetsh, 20000);
  EXPECT_TRUE(on98.finished) << "waited for a command that never started";
  EXPECT_EQ(on98.output, "[]");
  EXPECT_EQ(Log(), std::string(kNetsh) + "\r\n");  // the run on NT only
}

}  // namespace
