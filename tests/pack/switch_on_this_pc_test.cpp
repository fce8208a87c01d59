// The one check that changes something, and only when the tester asks for
// it: the program switches two real connections of this PC both ways with
// real clicks, and afterwards both are put back as they were, also when a
// step failed; the console's handler tries the same when the console is
// closed or interrupted. One that cannot be put back is told to the tester;
// while the test may have changed them, the tester's notice says how to set
// both back, should the process be ended before its restore has said more.
// The connections' states come from netsh, that is from Windows, never from
// the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "evidence.h"
#include "input.h"
#include "installed_program.h"
#include "pack/pack_rules.h"
#include "pack/real_pc.h"
#include "platform/scoped_handle.h"
#include "paths.h"
#include "process.h"
#include "switching/switch_rules.h"
#include "window_probe.h"

// A state in a failed check's text as a word, not as gtest's bytes.
void PrintTo(AdminState state, std::ostream* out) {
  *out << (state == AdminState::Enabled    ? "enabled"
           : state == AdminState::Disabled ? "disabled"
                                           : "unknown");
}

namespace {

constexpr DWORD kStepTimeoutMs = 90000;

struct Connection {
  std::string name;
  AdminState initial = AdminState::Unknown;
};

std::vector<InterfaceRow> InterfaceTable() {
  const NetshAnswer answer = RunAsTheProgramDoes("netsh interface show interface");
  RecordNetshAnswer(answer);
  return ParseInterfaceTable(answer.output);
}

AdminState StateOf(const std::vector<InterfaceRow>& rows, const std::string& name) {
  const InterfaceRow* row = FindInterface(rows, name, CP_ACP);
  return row != nullptr ? AdminStateOf(row->adminState) : AdminState::Unknown;
}

// The test's own words are GBK, whatever the PC's code page; the names of
// the connections are the PC's ANSI. Every text it gives, evidence and
// failures alike, is UTF-8 whole: the runner reads a line that is not
// UTF-8 as GBK, which the names are not on every PC.
std::string Words(const char* gbk) { return Utf8Of(gbk, 936); }
std::string NameText(const std::string& ansi) { return Utf8Of(ansi, CP_ACP); }

std::string StateWord(AdminState state) {
  switch (state) {
    case AdminState::Enabled: return Words("已启用");
    case AdminState::Disabled: return Words("已禁用");
    case AdminState::Unknown: break;
  }
  return Words("不明");
}

// How the tester gives a connection back the state it had before the test.
std::string WayBack(const Connection& connection) {
  const bool enable = connection.initial == AdminState::Enabled;
  return Words("请打开“网络连接”（Win+R，输入 ncpa.cpl），右键点击这个连接，选择“") +
         Words(enable ? "启用" : "禁用") +
         Words("”；或者以管理员身份打开命令提示符，运行：") +
         "netsh interface set interface name=\"" + NameText(connection.name) +
         "\" admin=" + (enable ? "enabled" : "disabled");
}

// For a connection that the restore could not put back: what it is now,
// what it was, and how the tester puts it right.
std::string LeftChanged(const Connection& connection, AdminState now) {
  return NameText(connection.name) + Words("：现在") + StateWord(now) + Words("，测试前") +
         StateWord(connection.initial) + Words("。") + WayBack(connection);
}

// What the tester reads where the process was ended before its restore had
// said anything. Windows gives a console's processes about five seconds
// after the console is closed, and then ends them where they are; two
// queries of netsh and two changes may not fit into that time.
std::string UnderWayNotice(const std::vector<Connection>& connections) {
  std::string notice = Words("切换测试进行到一半就被结束了（例如关闭了控制台窗口），"
                             "下面的连接可能没有恢复成测试前的样子：") + "\r\n";
  for (const Connection& connection : connections) {
    notice += NameText(connection.name) + Words("：测试前") + StateWord(connection.initial) +
              Words("。如果现在不是这样，") + WayBack(connection) + "\r\n";
  }
  return notice;
}

// The states before the test, closing every notice that tells of a change:
// a later run reads them back.
std::string StatesBeforeOf(const std::vector<Connection>& connections) {
  std::vector<StateBefore> states;
  for (const Connection& connection : connections) {
    states.push_back({connection.name, connection.initial});
  }
  return StatesBeforeLines(states);
}

// Gives both connections back the administrative state they had: once, from
// whichever comes first, the end of the test (its destructor runs after a
// failed assertion too) or the console's handler; the other waits for it.
// From before the first change until the restore has ended, the tester's
// notice says how to set each connection back; the restore replaces that
// with what it really left changed, if anything.
class Restorer {
 public:
  explicit Restorer(std::vector<Connection> connections)
      : connections_(std::move(connections)), noticeBefore_(TesterNotice()) {
    ReplaceTesterNotice(noticeBefore_ + UnderWayNotice(connections_) + StatesBeforeOf(connections_));
    active_ = this;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  }
  ~Restorer() {
    Restore();
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    active_ = nullptr;
  }
  Restorer(const Restorer&) = delete;
  Restorer& operator=(const Restorer&) = delete;

  // While it lives, the program under test is ended before the console's
  // handler puts the connections back: a switch it is in the middle of would
  // otherwise go on turning a connection on or off under the restore. (At
  // the test's end the program has gone before the restore.)
  class EndingFirst {
   public:
    EndingFirst(Restorer* restorer, const StartedProgram* program) : restorer_(restorer) {
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&restorer_->program_),
                                 const_cast<StartedProgram*>(program));
    }
    ~EndingFirst() {
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&restorer_->program_), nullptr);
    }
    EndingFirst(const EndingFirst&) = delete;
    EndingFirst& operator=(const EndingFirst&) = delete;

   private:
    Restorer* restorer_;
  };

  // The states read afterwards, or an empty table where the other caller
  // restored them.
  std::vector<InterfaceRow> Restore() {
    if (InterlockedExchange(&done_, 1) != 0) {
      WaitForSingleObject(restored_.Get(), kRestoreTimeoutMs);
      return {};
    }
    RecordEvidence("putting the connections back:");
    std::vector<InterfaceRow> rows = InterfaceTable();
    for (const Connection& connection : connections_) {
      if (StateOf(rows, connection.name) == connection.initial) continue;
      RecordNetshAnswer(RunAsTheProgramDoes(connection.initial == AdminState::Enabled
                                                ? TurningOnCommand(connection.name)
                                                : TurningOffCommand(connection.name)));
    }
    std::vector<InterfaceRow> after = InterfaceTable();
    std::string leftChanged;
    for (const Connection& connection : connections_) {
      const AdminState now = StateOf(after, connection.name);
      RecordEvidence("put back: " + NameText(connection.name) + " " + StateWord(now) + ", before " +
                     StateWord(connection.initial));
      if (now != connection.initial) leftChanged += LeftChanged(connection, now) + "\r\n";
    }
    ReplaceTesterNotice(noticeBefore_ +
                        (leftChanged.empty() ? "" : leftChanged + StatesBeforeOf(connections_)));
    SetEvent(restored_.Get());
    return after;
  }

 private:
  static constexpr DWORD kRestoreTimeoutMs = 4 * kStepTimeoutMs;

  // Ctrl+C, Ctrl+Break or the console closing: Windows gives the process a
  // few seconds before it ends it, which the commands may not fit into; the
  // notice of how to set them back stands until the restore has ended.
  static BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (active_ != nullptr) {
      RecordEvidence("console event " + std::to_string(event) + ": the handler puts them back");
      const StartedProgram* program = active_->program_;
      if (program != nullptr) {
        program->Stop();
        RecordEvidence("the program was ended first");
      }
      active_->Restore();
    }
    return FALSE;
  }

  static Restorer* active_;
  StartedProgram* volatile program_ = nullptr;
  std::vector<Connection> connections_;
  const std::string noticeBefore_;
  volatile LONG done_ = 0;
  const ScopedHandle restored_{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

Restorer* Restorer::active_ = nullptr;

// A switch test of an earlier run that did not end, or left a connection
// changed: the runner keeps its notice, whose last lines hold the states
// before it. This test starts from those states, not from what that test
// left; where the PC has them again, the notice is no longer needed.
// Empty when there is nothing to put back first; otherwise what is still
// as the earlier test left it, and how to put it back.
std::string LeftByAnEarlierTest(const std::vector<InterfaceRow>& rows) {
  const std::wstring kept = EnvironmentWide("NETWORKSWITCHER_EARLIER_SWITCH_NOTICE");
  if (kept.empty() || !ExistsAt(kept)) return std::string();
  std::string left;
  for (const StateBefore& earlier : StatesBeforeIn(ReadFileAt(kept))) {
    const AdminState now = StateOf(rows, earlier.name);
    RecordEvidence("before the earlier switch test: " + NameText(earlier.name) + " " +
                   StateWord(earlier.state) + ", now " + StateWord(now));
    if (now != earlier.state) left += LeftChanged({earlier.name, earlier.state}, now) + "\r\n";
  }
  if (!left.empty()) return left;
  if (DeleteFileW(ExtendedPath(kept).c_str())) {
    RecordEvidence("the connections are as before the earlier switch test: its notice is removed");
  } else {
    ADD_FAILURE() << "the notice of the earlier switch test cannot be removed, error "
                  << GetLastError();
  }
  return std::string();
}

bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  return read && elevation.TokenIsElevated;
}

// The request as the program's profile: Notepad of Windows 10 saves in UTF-8
// unless told otherwise, and the program reads its profile in the ANSI code
// page.
std::string RequestAsProfile(const std::string& bytes) {
  std::string text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return text;
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  const int ansiSize = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string ansi(ansiSize > 0 ? ansiSize : 0, '\0');
  if (ansiSize > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), size, &ansi[0], ansiSize, nullptr, nullptr);
  return ansi;
}

// Whether the file has a [network] section, as the profile functions find
// sections: without regard to letter case.
bool HasNetworkSection(const std::string& file) {
  std::vector<char> names(32768);
  const DWORD size =
      GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), file.c_str());
  for (const char* name = names.data(); name < names.data() + size && *name != '\0';
       name += lstrlenA(name) + 1) {
    if (lstrcmpiA(name, "network") == 0) return true;
  }
  return false;
}

std::string RequestValue(const std::string& file, const char* key) {
  char value[512] = {};
  GetPrivateProfileStringA("network", key, "", value, sizeof value, file.c_str());
  return value;
}

// One click, and the status text once the switch of that direction has
// ended, with a failure or with the turning-on's success.
std::string SwitchWithAClick(HWND button, HWND bar, SwitchDirection direction) {
  const SwitchTexts& texts = SwitchTextsFor(direction);
  const ::testing::AssertionResult clicked = ClickOn(button);
  EXPECT_TRUE(clicked);
  if (!clicked) return std::string();
  std::string shown;
  WaitFor(
      [&] {
        shown = AnsweredText(bar);
        return shown == texts.turningOffFailure || shown == texts.turningOnFailure ||
               shown == texts.turningOnSuccess;
      },
      kStepTimeoutMs);
  RecordEvidence("status text: " + Utf8Of(shown, CP_ACP));
  return shown;
}

// The status texts are the program's own words, GBK: read so, they say which
// text the program set, also where the PC's code page shows them garbled.
void ExpectStatus(const std::string& shown, const std::string& expected, const char* step) {
  EXPECT_TRUE(shown == expected) << Words(step) << Words("：状态栏显示“") << Words(shown.c_str())
                                 << Words("”，应为“") << Words(expected.c_str()) << Words("”");
}

void ExpectStates(const std::vector<InterfaceRow>& rows, const Connection& on,
                  const Connection& off, const char* step) {
  EXPECT_EQ(StateOf(rows, on.name), AdminState::Enabled)
      << Words(step) << ": " << NameText(on.name);
  EXPECT_EQ(StateOf(rows, off.name), AdminState::Disabled)
      << Words(step) << ": " << NameText(off.name);
}

TEST(SwitchOnThisPc, BothWaysWithRealClicksAndBackAsItWas) {
  // Read by its UTF-16 path: the pack may lie where ANSI cannot spell it.
  const std::wstring request = EnvironmentWide("NETWORKSWITCHER_SWITCH_REQUEST");
  if (request.empty()) {
    GTEST_SKIP() << Words("没有要求做：运行测试.cmd 旁边没有“切换测试.ini”");
  }
  if (!Elevated()) {
    GTEST_SKIP() << Words("要求做了，但没有以管理员身份运行：只有这样 netsh 才能切换连接");
  }
  InstalledProgram installed;
  const std::string profile = installed.File("melvorin.ini");
  ASSERT_TRUE(WriteWholeFile(profile, RequestAsProfile(ReadFileAt(request))));
  Connection intranet{RequestValue(profile, "IntranetConnectName")};
  Connection extranet{RequestValue(profile, "ExtranetConnectName")};
  RecordEvidence("intranet: " + Utf8Of(intranet.name, CP_ACP) +
                 "; extranet: " + Utf8Of(extranet.name, CP_ACP));
  ASSERT_TRUE(HasNetworkSection(profile))
      << Words("切换测试.ini 里没有 [network] 这一节：两个连接名要写在“[network]”这一行的下面");
  ASSERT_FALSE(intranet.name.empty()) << Words("切换测试.ini 的 [network] 里没有 IntranetConnectName");
  ASSERT_FALSE(extranet.name.empty()) << Words("切换测试.ini 的 [network] 里没有 ExtranetConnectName");
  // As Windows takes connection names, without regard to letter case.
  ASSERT_FALSE(SameConnectionName(intranet.name, extranet.name, CP_ACP))
      << Words("切换测试.ini 里内网和外网是同一个连接：“") << NameText(intranet.name) << Words("”和“")
      << NameText(extranet.name) << Words("”（Windows 不分连接名的大小写）");
  ASSERT_TRUE(IsSafeConnectionName(intranet.name) && IsSafeConnectionName(extranet.name));

  RecordEvidence("before:");
  const std::vector<InterfaceRow> before = InterfaceTable();
  intranet.initial = StateOf(before, intranet.name);
  extranet.initial = StateOf(before, extranet.name);
  // Nothing is touched unless Windows tells both states.
  ASSERT_NE(intranet.initial, AdminState::Unknown)
      << Words("netsh 没有列出这个连接：") << NameText(intranet.name);
  ASSERT_NE(extranet.initial, AdminState::Unknown)
      << Words("netsh 没有列出这个连接：") << NameText(extranet.name);
  RecordEvidence("before: intranet " + StateWord(intranet.initial) + ", extranet " +
                 StateWord(extranet.initial));
  const std::string leftByAnEarlierTest = LeftByAnEarlierTest(before);
  // Told also at the end of the run, with the notice of that test.
  if (!leftByAnEarlierTest.empty()) {
    ReplaceTesterNotice(Words("上一次的切换测试改动的连接还没有改回来，这次没有做切换：") + "\r\n" +
                        leftByAnEarlierTest);
  }
  ASSERT_TRUE(leftByAnEarlierTest.empty())
      << Words("上一次的切换测试没有做完或没能恢复，它改动的连接还没有改回来，这次不做切换：\r\n")
      << leftByAnEarlierTest << Words("改回来以后，请再以管理员身份运行一次“运行测试.cmd”。");

  Restorer restorer({intranet, extranet});
  StartedProgram program(installed.CommandLine(), "");
  const Restorer::EndingFirst endingFirst(&restorer, &program);
  ASSERT_TRUE(program.Started());
  const MainControls main = MainWindowOf(program);
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(InFront(main.window));

  RecordEvidence("after a click on " + Words("使用内网") + ":");
  ExpectStatus(SwitchWithAClick(main.intranet, main.bar, SwitchDirection::ToIntranet),
               SwitchTextsFor(SwitchDirection::ToIntranet).turningOnSuccess, "使用内网");
  ExpectStates(InterfaceTable(), intranet, extranet, "after 使用内网");

  RecordEvidence("after a click on " + Words("使用外网") + ":");
  ExpectStatus(SwitchWithAClick(main.extranet, main.bar, SwitchDirection::ToExtranet),
               SwitchTextsFor(SwitchDirection::ToExtranet).turningOnSuccess, "使用外网");
  ExpectStates(InterfaceTable(), extranet, intranet, "after 使用外网");

  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(60000), 0u);

  const std::vector<InterfaceRow> after = restorer.Restore();
  EXPECT_EQ(StateOf(after, intranet.name), intranet.initial) << NameText(intranet.name);
  EXPECT_EQ(StateOf(after, extranet.name), extranet.initial) << NameText(extranet.name);
}

}  // namespace
