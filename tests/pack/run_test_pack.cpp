// The test pack's runner, started by 运行测试.cmd: it runs every test of the
// pack's test programs in a process of its own, one after the other, shows
// each one's result as it comes, and writes the report 测试报告.txt (UTF-8
// with a byte-order mark, which Notepad reads on any Windows) and each
// test's XML result, output and evidence in test-results. It reads the
// registry and changes nothing outside the pack's folder and %TEMP%.
// Exit codes:
//   1  a check failed, a file could not be written, or the run was broken
//      off or could not begin;
//   2  another run goes on (运行测试.cmd then ends with 1 and no "pause":
//      the runner has waited);
//   0  otherwise.
// Any other code, or 1 where the run left its report unfinished, means that
// the runner was ended from outside (Task Manager ends a program with the
// code it chooses, 1 among them): 运行测试.cmd starts it again as
// "run_test_pack.exe --ended-with CODE" for any code but 0, which then
// brings the minimised console back and says so, and ends with 1 after its
// "pause".
// Double-clicked itself, with a console of its own, the runner waits for a
// key at the end as 运行测试.cmd's "pause" does.
//
// Every path is UTF-16, and long (\\?\) where a file is written: the pack
// may lie in a folder that the ANSI code page cannot spell, or deep enough
// to pass MAX_PATH. This file is compiled with UTF-8 texts: the report is
// UTF-8 whatever the PC's code pages are.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "evidence.h"
#include "pack/pack_rules.h"
#include "paths.h"
#include "platform/library_search.h"
#include "nested_jobs.h"
#include "pack/test_output.h"
#include "process.h"
#include "short_names.h"

namespace {

// Longer than the switch test's own waits together (two steps, the end of
// the program, the commands that put the connections back), so that it is
// never ended before it has put them back.
constexpr DWORD kTestTimeoutMs = 420000;
constexpr char kSwitchTestSuite[] = "SwitchOnThisPc.";
constexpr char kSwitchRequestName[] = "切换测试.ini";
constexpr char kReportName[] = "测试报告.txt";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";  // the byte-order mark that Notepad reads
// Where a switch test's notice is kept from a run to the next while the
// connections may still be as a broken-off test left them.
constexpr char kKeptSwitchNoticeName[] = "切换测试未恢复的连接.txt";
constexpr char kEarlierSwitchCheckName[] = "TestPack.NoConnectionLeftChangedByAnEarlierSwitchTest";
constexpr char kOwnCheckName[] = "TestPack.LeavesNoProcessOfItsOwnRunning";
// Held open for the whole run, and gone with this process however it ends.
constexpr wchar_t kLockName[] = L"测试进行中.lock";
// One run per session, whichever copy of the pack it is: the checks share
// the session's one desktop (its foreground, pointer and keyboard), and each
// run would count the other's programs as left running. A run in another
// session (another user, a remote desktop) has a desktop of its own, so the
// name is in the session's namespace, Local\, which also needs no right that
// a standard user may lack. Windows releases it when this process ends,
// however it ends.
constexpr wchar_t kRunLockName[] = L"Local\\NetworkSwitcherTestPack";
// To 运行测试.cmd: the runner has said why it did not run and given the
// tester time to read it, so no "pause" follows.
constexpr int kRefusedAndShown = 2;

// The console's handler only sets this: the running test ends as it would,
// so that a switch test can still put the connections back.
volatile LONG interrupted = 0;
volatile LONG running = 0;
volatile LONG reported = 0;  // the last report is written

std::wstring Wide(const std::string& utf8) { return WideOf(utf8, CP_UTF8); }
std::string Utf8(const std::wstring& wide) { return BytesOf(wide, CP_UTF8); }

// To the console in UTF-16, so that it shows in any code page; to a pipe or
// a file in UTF-8.
void Say(const std::string& utf8) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring wide = Wide(utf8 + "\r\n");
  DWORD written = 0;
  if (WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  const std::string bytes = utf8 + "\r\n";
  WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string Decimal(unsigned long value) { return std::to_string(value); }

std::vector<PROCESSENTRY32W> RunningProcesses() {
  std::vector<PROCESSENTRY32W> found;
  const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    found.push_back(entry);
  }
  return found;
}

std::string LocalTimeText() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return text;
}

// Until a key is pressed in the console, the time is up, or what `over`
// looks at (each second) has come; at once where standard input is no
// console.
void WaitForAKey(DWORD milliseconds, const std::function<bool()>& over = nullptr) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  FlushConsoleInputBuffer(input);
  const DWORD start = GetTickCount();
  for (DWORD waited = 0; waited < milliseconds; waited = GetTickCount() - start) {
    const DWORD left = milliseconds - waited;
    const DWORD wait = WaitForSingleObject(input, left < 1000 ? left : 1000);
    if (wait == WAIT_TIMEOUT && (over == nullptr || !over())) continue;
    if (wait != WAIT_OBJECT_0) return;
    INPUT_RECORD record = {};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read)) return;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

// --- files, by UTF-16 paths -------------------------------------------

// Empty when the file was written; otherwise what went wrong, naming it.
std::string Written(const std::wstring& path, const std::string& bytes) {
  const DWORD error = WriteFileAt(path, bytes);
  return error == ERROR_SUCCESS ? std::string()
                                : "写不进 " + Utf8(path) + "（错误 " + Decimal(error) + "）";
}

// The same for the report, which is replaced whole: written beside it and
// moved over it, so that a run ended at any moment leaves one report or the
// other, never an emptied one.
std::string ReplacedWhole(const std::wstring& path, const std::string& bytes) {
  const std::wstring fresh = path + L".new";
  const std::string unwritten = Written(fresh, bytes);
  if (!unwritten.empty()) return unwritten;
  if (MoveFileExW(ExtendedPath(fresh).c_str(), ExtendedPath(path).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::string();
  }
  const DWORD error = GetLastError();
  DeleteFileW(ExtendedPath(fresh).c_str());
  return "写不进 " + Utf8(path) + "（错误 " + Decimal(error) + "）";
}

// A program or a working folder for a test program, which works in ANSI:
// CreateProcess takes it below MAX_PATH, and gtest makes its XML file's path
// absolute with the working folder as the C runtime reads it in ANSI.
std::wstring StartablePath(const std::wstring& path) {
  return AnsiSpellablePath(path, MAX_PATH - 12);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  InterlockedExchange(&interrupted, 1);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The console is closing: Windows ends this process when the handler
  // returns, or a few seconds later. The running test gets that time to
  // end, and the runner to write its report.
  for (int waited = 0; waited < 45 && (running || !reported); ++waited) Sleep(100);
  return FALSE;
}

// --- the console window -----------------------------------------------

// A double-click gives the pack a console window of its own, which would
// stand over the program's windows and take the keys and clicks of the
// checks: it is minimised while they run. It stays the active window:
// SW_SHOWMINIMIZED, not SW_MINIMIZE, which activates the next window (the
// tester's Explorer). So the console's processes keep the foreground, and
// Windows lets them hand it on to the windows of the programs they start.
// The checks that click make sure first that nothing else is in the way.
// Where Windows Terminal hosts the console, the window that GetConsoleWindow
// gives stands in for the terminal's, and passes the request on where the
// terminal can. Where the window did not minimise, the tester is asked to
// do it by hand.
void MinimiseConsole() {
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  ShowWindow(console, SW_SHOWMINIMIZED);
  if (IsWindowVisible(console) && IsIconic(console)) return;
  Say("这个窗口没能自己最小化：请在 10 秒内把它最小化（点右上角的“－”），然后不要再动鼠标和键盘。");
  Sleep(10000);
}

// Back for the summary, in front where Windows lets it come. Before the
// runner ends, no key that a check pressed may be left in the console's input
// for "pause" to take, or the window would close before the summary is read.
void BringBackConsole() {
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  if (IsIconic(console)) ShowWindow(console, SW_RESTORE);
  SetForegroundWindow(console);
}

void ForgetPressedKeys() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

// A refused start's window, minimised at once so that it covers no window of
// the run that goes on. Where it holds the foreground, SW_MINIMIZE hands that
// on to the next window below it, the one it came over (SW_SHOWMINNOACTIVE
// would leave it the active window, with the keys of that run's checks);
// elsewhere it takes nothing. With WS_EX_NOACTIVATE, Windows does not bring
// it to the front again when the window in front closes; WS_EX_APPWINDOW
// keeps its button on the taskbar, where its title tells why it did not run.
void GetOutOfTheWay(const std::string& title) {
  SetConsoleTitleW(Wide(title).c_str());
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  SetWindowLongW(console, GWL_EXSTYLE,
                 GetWindowLongW(console, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_APPWINDOW);
  ShowWindow(console, GetForegroundWindow() == console ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

// Double-clicked itself, the runner has a console of its own, which closes
// with it; started by 运行测试.cmd, it shares cmd's.
bool ConsoleIsOwn() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

// --- what the report says of the PC -----------------------------------

std::string RegistryText(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return "(无此项)";
  }
  DWORD type = 0;
  wchar_t data[1024] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  const LONG result = RegQueryValueExW(opened, name, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return "(未设置)";
  if (type == REG_DWORD && size == 4) {
    DWORD value = 0;
    memcpy(&value, data, 4);
    return Decimal(value);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) return "\"" + Utf8(data) + "\"";
  return "(类型 " + Decimal(type) + ")";
}

bool RunningInWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::string WineVersion() {
  using Version = const char*(CDECL*)();
  const auto version = reinterpret_cast<Version>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
  return version != nullptr ? version() : "";
}

std::string WindowsVersion() {
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  const auto getVersion = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  std::string text = "(不明)";
  if (getVersion != nullptr && getVersion(&info) == 0) {
    text = Decimal(info.dwMajorVersion) + "." + Decimal(info.dwMinorVersion) + "." +
           Decimal(info.dwBuildNumber);
    if (info.szCSDVersion[0] != 0) text += " " + Utf8(info.szCSDVersion);
  }
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  text += "，" + RegistryText(HKEY_LOCAL_MACHINE, key, L"ProductName", KEY_WOW64_64KEY) +
          "，版本 " + RegistryText(HKEY_LOCAL_MACHINE, key, L"DisplayVersion", KEY_WOW64_64KEY) +
          "，UBR " + RegistryText(HKEY_LOCAL_MACHINE, key, L"UBR", KEY_WOW64_64KEY);
  const std::string wine = WineVersion();
  if (!wine.empty()) text += "（Wine " + wine + "）";
  return text;
}

// DPI-aware, as the program and the tests are, so that Windows tells it the
// real scale.
std::string DisplayScale() {
  using MakeAware = BOOL(WINAPI*)();
  const auto makeAware = reinterpret_cast<MakeAware>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
  if (makeAware != nullptr) makeAware();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return Decimal(dpi * 100 / 96) + "%（" + Decimal(dpi) + " DPI）";
}

std::string Elevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "(不明)";
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!read) return "(不明)";
  return elevation.TokenIsElevated ? "以管理员身份运行（已提升）" : "未提升（标准用户的权限）";
}

// As the runner set it before anything started; its children inherit it.
std::string ErrorMode() {
  using GetMode = UINT(WINAPI*)();
  const auto getMode = reinterpret_cast<GetMode>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetErrorMode")));
  if (getMode == nullptr) return "(不明)";
  const UINT mode = getMode();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", mode);
  std::string text = hex;
  if (mode & SEM_FAILCRITICALERRORS) text += " SEM_FAILCRITICALERRORS";
  if (mode & SEM_NOGPFAULTERRORBOX) text += " SEM_NOGPFAULTERRORBOX";
  return text;
}

std::vector<std::string> PcFacts() {
  const wchar_t* cmdKey = L"Software\\Microsoft\\Command Processor";
  const auto cmdSetting = [&](const char* name) {
    const std::wstring wide = Wide(name);
    return std::string(name) + "：HKLM（64 位视图）" +
           RegistryText(HKEY_LOCAL_MACHINE, cmdKey, wide.c_str(), KEY_WOW64_64KEY) +
           "，HKLM（32 位视图）" +
           RegistryText(HKEY_LOCAL_MACHINE, cmdKey, wide.c_str(), KEY_WOW64_32KEY) + "，HKCU " +
           RegistryText(HKEY_CURRENT_USER, cmdKey, wide.c_str(), 0);
  };
  wchar_t systemDirectory[MAX_PATH] = {};
  GetSystemDirectoryW(systemDirectory, MAX_PATH);
  return {
      "Windows：" + WindowsVersion(),
      std::string("位数：") + (RunningInWow64() ? "64 位 Windows，32 位程序在 WOW64 下运行"
                                                 : "32 位 Windows（或 32 位的 Wine）"),
      "ANSI 代码页：" + Decimal(GetACP()) + "，OEM 代码页：" + Decimal(GetOEMCP()),
      "显示缩放：" + DisplayScale(),
      "权限：" + Elevation(),
      "测试程序的错误模式：" + ErrorMode(),
      "系统目录（程序所见）：" + Utf8(systemDirectory),
      "cmd 的 " + cmdSetting("AutoRun"),
      "cmd 的 " + cmdSetting("DelayedExpansion"),
  };
}

// --- running the tests ------------------------------------------------

enum class CheckKind { Test, Listing, Own, EarlierSwitch };

struct Check {
  CheckKind kind = CheckKind::Test;
  std::string name;
  std::string program;  // the test program's file name, for a test
  TestOutcome result;
  std::string evidence;
  std::string notice;   // what the tester must be told, UTF-8
  DWORD milliseconds = 0;
  bool ran = false;  // false only for a test left out when the run was broken off
};

std::string OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed: return "通过";
    case Outcome::Skipped: return "跳过";
    case Outcome::Failed: break;
  }
  return "失败";
}

std::string Indented(const std::string& text, const char* indent) {
  std::string out;
  std::string line;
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

// A failure of the runner's own on top of what the test said.
void AddFailure(TestOutcome* result, const std::string& what) {
  result->outcome = Outcome::Failed;
  result->reason += (result->reason.empty() ? "" : "\n") + what;
}

class Runner {
 public:
  Runner()
      : tests_(ThisProgramsFolder()),
        root_(FullPathOf(tests_ + L"..\\")),
        results_(root_ + L"test-results\\") {}

  int Run() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    started_ = LocalTimeText();
    Say("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试包");
    if (!TakeThePc()) {
      return RefuseASecondRun("这台电脑上已经有一次测试在运行（也许是另一个文件夹里的测试包）",
                              [this] { return RunLockFreed(); });
    }
    const DWORD lockError = TakeTheFolder();
    if (lockError == ERROR_SHARING_VIOLATION) {
      const std::wstring lock = root_ + kLockName;
      return RefuseASecondRun("这个文件夹里已经有一次测试在运行（在另一个用户登录的会话里）：" + Utf8(root_),
                              [lock] { return !ExistsAt(lock); });
    }
    if (lockError != ERROR_SUCCESS) {
      return StopBeforeTheChecks(
          {"写不进测试包的文件夹：" + Utf8(root_) + "（错误 " + Decimal(lockError) + "）", kNowhereToWrite});
    }
    Say("测试时请不要使用鼠标和键盘：窗口检查要用到它们。这个窗口会先最小化，检查完后回来。");
    facts_ = PcFacts();
    for (const std::string& fact : facts_) Say("  " + fact);
    if (GetACP() != 936) Say(CodePageWarning());
    // The programs' paths before anything is removed, the results' folder
    // once it is made: a path is looked up where it exists.
    const std::vector<PackedProgram> packed = ParsePackList(ReadFileAt(tests_ + L"pack-tests.txt"));
    std::vector<std::wstring> programs;
    for (const PackedProgram& program : packed) programs.push_back(tests_ + Wide(program.program));
    std::string unusable = UnusablePath(programs);
    std::vector<std::string> unprepared;
    if (unusable.empty()) unprepared = PrepareResults();
    if (!unprepared.empty()) return StopBeforeTheChecks(unprepared);
    if (unusable.empty()) unusable = UnusablePath({results_});
    if (!unusable.empty()) {
      return StopBeforeTheChecks(
          {"测试程序拿不到能用的路径：" + unusable +
               "。这台电脑的代码页拼不出这个路径，或者它太长（260 个字符以上），而这个磁盘又不保留"
               "短文件名：请把测试包解压到一个短的、只含英文字母和数字的路径（例如 "
               "C:\\NetworkSwitcherTest）再运行。",
           "The test programs cannot be given a path they can use here (the PC's code page "
           "cannot spell it, or it is too long, and the drive keeps no short names): unpack the "
           "pack into a short folder with an English name, such as C:\\NetworkSwitcherTest, and "
           "run it again."});
    }
    // The tests' copies of the program that a run ended from outside left.
    RemoveTreeAt(root_ + L"tmp\\");
    ReadKeptSwitchNotice();
    WriteUnfinishedReport(checks_.size());
    RequestSwitchTest();
    ListChecks(packed);
    Say("共 " + Decimal(static_cast<unsigned long>(checks_.size())) + " 项检查。");
    MinimiseConsole();
    for (std::size_t k = 0; k < checks_.size() && !interrupted; ++k) {
      WriteUnfinishedReport(k);
      RunOne(k);
    }
    RemoveTreeAt(root_ + L"tmp\\");
    BringBackConsole();
    const int result = Finish();
    ForgetPressedKeys();
    return result;
  }

 private:
  static constexpr char kNowhereToWrite[] =
      "测试结果无处可写：请把测试包解压到一个可写的文件夹里再运行。";

  static std::string CodePageWarning() {
    return "注意：这台电脑的 ANSI 代码页是 " + Decimal(GetACP()) +
           "，不是 936（简体中文）。程序的文字是 GBK，这里它的窗口标题、按钮和状态栏会显示成"
           "乱码，检查程序所显示文字的那一项因此失败；其余的检查照常进行。要让程序正常显示，"
           "请在“区域”设置中把“非 Unicode 程序的语言”设为“中文(简体，中国)”，并关闭"
           "“Beta 版：使用 Unicode UTF-8 提供全球语言支持”。";
  }

  static int StopBeforeTheChecks(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Say(line);
    BringBackConsole();
    ForgetPressedKeys();
    return 1;
  }

  // False where another run of this session holds the lock. Taken where the
  // lock is free, also where the run that held it has ended and only a
  // refused start still holds it open, waiting.
  bool TakeThePc() {
    runLock_.Reset(CreateMutexW(nullptr, FALSE, kRunLockName));
    if (!runLock_) return true;
    const DWORD taken = WaitForSingleObject(runLock_.Get(), 0);
    return taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
  }

  // For a refused start: the run that holds the lock has ended.
  bool RunLockFreed() const {
    const DWORD taken = WaitForSingleObject(runLock_.Get(), 0);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return false;
    ReleaseMutex(runLock_.Get());
    return true;
  }

  // A run of another session in the same folder (which the session's lock
  // does not reach) would delete this one's results under it. The lock is
  // opened without sharing and deleted when it is closed, which Windows does
  // when this process ends, however it ends.
  DWORD TakeTheFolder() {
    lock_.Reset(CreateFileW(ExtendedPath(root_ + kLockName).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                            nullptr));
    return lock_ ? ERROR_SUCCESS : GetLastError();
  }

  // This window must not stand over the windows of the run that goes on: it
  // minimises itself and waits there, its words on the screen and in its
  // title, until that run has ended, the tester closes it or presses a key in
  // it.
  static int RefuseASecondRun(const std::string& why, const std::function<bool()>& ended) {
    Say(why + "。");
    Say("这次不运行，也不动任何文件，不挡那一次的检查；那一次照常进行。请等它的控制台窗口显示汇总，"
        "不要同时运行两次。双击本身动了鼠标：正赶上一项用鼠标或键盘的检查时，那一项可能失败，"
        "报告会写明挡住它的窗口；那样请在汇总出来后再运行一次。");
    Say("A test run is already going on this PC: this one does not run. This window stays "
        "minimised out of its way and closes when that run ends; you may also close it.");
    Say("这个窗口已经最小化，不挡那一次的检查；那一次结束时它自己关闭，也可以把它关掉。");
    GetOutOfTheWay("NetworkSwitcher 测试包：" + why.substr(0, why.find("（")) + "，这次没有运行");
    WaitForAKey(INFINITE, ended);
    return kRefusedAndShown;
  }

  // Nothing of an earlier run is removed before this run knows it can
  // write: a folder that cannot be written keeps its results as they were.
  // After that, no file of the earlier run may stay to pass for this run's.
  // Empty when test-results is there, empty and writable; otherwise what to
  // tell the tester.
  std::vector<std::string> PrepareResults() {
    if (ExistsAt(results_)) {
      const std::wstring probe = results_ + L"写入检查.tmp";
      const std::string unwritable = Written(probe, "");
      DeleteFileW(ExtendedPath(probe).c_str());
      if (!unwritable.empty()) return {unwritable, kNowhereToWrite};
    }
    const std::vector<std::string> unkept = KeepSwitchNotices();
    if (!unkept.empty()) return unkept;
    const std::wstring report = root_ + Wide(kReportName);
    // Read-only as a copy from a disc or a mail's attachment may leave it.
    SetFileAttributesW(ExtendedPath(report).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (ExistsAt(report) && !DeleteFileW(ExtendedPath(report).c_str())) {
      return {"上一次的测试报告删不掉：" + Utf8(report) + "（错误 " + Decimal(GetLastError()) + "）",
              kStaleResults};
    }
    RemoveTreeAt(results_);
    if (ExistsAt(results_)) return {"上一次的结果删不掉：" + Utf8(results_), kStaleResults};
    // A folder removed while a program still watches it (Explorer showing
    // it) stays until that program lets go, and takes no new folder of its
    // name meanwhile.
    bool made = false;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 40 && !made; ++attempt) {
      if (attempt > 0) Sleep(50);
      made = CreateDirectoryW(ExtendedPath(results_).c_str(), nullptr) != FALSE;
      error = made ? ERROR_SUCCESS : GetLastError();
      if (error != ERROR_ACCESS_DENIED) break;
    }
    if (!made) {
      return {"建不了 " + Utf8(results_) + "（错误 " + Decimal(error) + "）",
              error == ERROR_ACCESS_DENIED ? kStaleResults : kNowhereToWrite};
    }
    CreateDirectoryW(ExtendedPath(results_ + L"artifacts\\").c_str(), nullptr);
    SetEnvironmentVariableW(L"NETWORKSWITCHER_ARTIFACTS", (results_ + L"artifacts\\").c_str());
    const std::wstring probe = results_ + L"000.log";
    const std::string unwritable = Written(probe, "");
    DeleteFileW(ExtendedPath(probe).c_str());
    if (!unwritable.empty()) return {unwritable, kNowhereToWrite};
    return {};
  }

  std::wstring KeptSwitchNotice() const { return root_ + Wide(kKeptSwitchNoticeName); }

  // A switch test's notice that holds the states before it, left by a test
  // that did not end or that left a connection changed, must outlive the
  // results it lies among: it is moved to the pack's top, written there
  // whole before it is deleted from the results. Where an earlier
  // one is still kept there, this one is added after it, and the earlier
  // states stay the ones a later test reads. Empty when done; otherwise
  // what to tell the tester, and nothing is removed.
  std::vector<std::string> KeepSwitchNotices() const {
    std::vector<std::wstring> notices;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(ExtendedPath(results_ + L"*.notice.txt").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        notices.push_back(results_ + entry.cFileName);
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    const std::wstring kept = KeptSwitchNotice();
    for (const std::wstring& notice : notices) {
      const std::string text = ReadFileAt(notice);
      if (StatesBeforeIn(text).empty()) continue;
      // With a byte-order mark, as the report has one: the tester opens
      // this file in Notepad, which on Windows 7 reads UTF-8 only so.
      const std::string earlier = ExistsAt(kept) ? ReadFileAt(kept) : std::string(kUtf8Mark);
      const std::string unkept = ReplacedWhole(kept, earlier + text);
      if (unkept.empty()) DeleteFileW(ExtendedPath(notice).c_str());
      if (!unkept.empty()) {
        return {"上一次切换测试的提醒（" + Utf8(notice) + "）保存不了：" + unkept, kStaleResults};
      }
    }
    return {};
  }

  // The kept notice as this run begins, for the switch test to read and
  // for the tester to be told first and last.
  void ReadKeptSwitchNotice() {
    SetEnvironmentVariableW(L"NETWORKSWITCHER_EARLIER_SWITCH_NOTICE", KeptSwitchNotice().c_str());
    if (!ExistsAt(KeptSwitchNotice())) return;
    std::string kept = ReadFileAt(KeptSwitchNotice());
    if (kept.compare(0, sizeof kUtf8Mark - 1, kUtf8Mark) == 0) kept.erase(0, sizeof kUtf8Mark - 1);
    earlierSwitch_ = WithoutStatesBefore(kept);
    if (earlierSwitch_.empty()) earlierSwitch_ = "（这个文件是空的）\r\n";
    Say("");
    for (const std::string& line : EarlierSwitchWarning()) Say(line);
  }

  std::vector<std::string> EarlierSwitchWarning() const {
    std::string notice = Indented(earlierSwitch_, "  ");
    notice.resize(notice.size() - 2);
    return {"！！！请注意：上一次的切换测试没有做完或没能恢复，网络连接可能还是它改动后的样子。"
            "请先照下面写的把连接改回测试前的状态：",
            notice,
            "这段话保存在测试包文件夹里的“" + std::string(kKeptSwitchNoticeName) +
                "”里。改回来以后，请以管理员身份再运行一次“运行测试.cmd”（旁边要有“" +
                kSwitchRequestName + "”）：切换测试核对过两个连接都已恢复，才删掉这个文件，"
                "这段提醒也就不再出现。在那之前，每次运行都不算通过。"};
  }

  // The kept notice at the end of a run that began with one: gone only
  // where the switch test found both connections as they were before the
  // earlier test.
  TestOutcome EarlierSwitchPutBack() const {
    TestOutcome result;
    result.outcome = ExistsAt(KeptSwitchNotice()) ? Outcome::Failed : Outcome::Passed;
    if (result.outcome == Outcome::Failed) {
      result.reason = "上一次的切换测试改动的连接还没有核对恢复：见报告开头和“" +
                      std::string(kKeptSwitchNoticeName) + "”。";
    }
    return result;
  }

  static constexpr char kStaleResults[] =
      "请关掉打开着测试报告或 test-results 里文件的程序（例如记事本、显示这个文件夹的资源管理器窗口）"
      "再运行，或者把测试包解压到一个新的文件夹里。";

  // Empty when a test program takes each of the paths, as a program to
  // start or a folder to work in; otherwise the first that it cannot take.
  static std::string UnusablePath(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) {
      const std::wstring startable = StartablePath(path);
      if (startable.empty() || !AnsiCanSpell(startable) || startable.size() >= MAX_PATH - 12) {
        return Utf8(path);
      }
    }
    return std::string();
  }

  // Written in the report's place before the listing (k past the checks)
  // and before each check. A run that ends there, with the console closed
  // or the PC gone down, leaves this report: it cannot pass for a finished
  // run's, and it says where the run stopped.
  void WriteUnfinishedReport(std::size_t k) {
    std::string report = kUtf8Mark;
    const auto line = [&](const std::string& text) { report += text + "\r\n"; };
    line("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试报告（未完成）");
    line("");
    const std::string stopped =
        k >= checks_.size()
            ? std::string("它停在列出检查的时候，还没有做任何检查。")
            : "它停在第 " + Decimal(static_cast<unsigned long>(k + 1)) + " 项（共 " +
                  Decimal(static_cast<unsigned long>(checks_.size())) + " 项）：" +
                  checks_[k].name + "，之前各项的结果在 test-results 文件夹里。";
    if (!earlierSwitch_.empty()) {
      for (const std::string& warning : EarlierSwitchWarning()) line(warning);
      line("");
    }
    line("这次运行开始于 " + started_ + "，没有结束：控制台窗口被关闭了，运行被中断了，或者电脑"
         "关机了。" + stopped);
    if (k < checks_.size() && IsSwitchTest(checks_[k])) {
      line("！！！请注意：停下时正在做切换测试，网络连接可能没有恢复原样。请打开 test-results\\" +
           Utf8(Stem(k)) + ".notice.txt，照里面写的把两个连接改回测试前的状态（再运行时，"
           "它会移到测试包文件夹里的“" + kKeptSwitchNoticeName + "”，不会被删掉）。");
    }
    line("请再运行一次“运行测试.cmd”，等控制台窗口显示汇总。");
    line("");
    line("== 这台电脑");
    for (const std::string& fact : facts_) line(fact);
    const std::string unwritten = ReplacedWhole(root_ + Wide(kReportName), report);
    if (!unwritten.empty() && reportProblem_.empty()) reportProblem_ = unwritten;
  }

  static bool IsSwitchTest(const Check& check) {
    return check.name.compare(0, sizeof kSwitchTestSuite - 1, kSwitchTestSuite) == 0;
  }

  // The tester asks for the switch test with a file beside 运行测试.cmd.
  void RequestSwitchTest() {
    const std::wstring request = root_ + Wide(kSwitchRequestName);
    if (!ExistsAt(request)) return;
    SetEnvironmentVariableW(L"NETWORKSWITCHER_SWITCH_REQUEST", request.c_str());
    Say(std::string("已找到 ") + kSwitchRequestName + "：这次也做切换测试（需要管理员权限）。");
  }

  void ListChecks(const std::vector<PackedProgram>& packed) {
    const std::wstring listPath = tests_ + L"pack-tests.txt";
    if (packed.empty()) {
      Check check;
      check.kind = CheckKind::Listing;
      check.name = "pack-tests.txt";
      check.result.reason = "测试包的测试程序清单不在或是空的：" + Utf8(listPath);
      checks_.push_back(check);
    }
    for (const PackedProgram& program : packed) {
      const CapturedRun listing = RunCaptured(
          TestCommand(program.program, L"--gtest_list_tests \"--gtest_filter=" +
                                           Wide(program.filter) + L"\""),
          60000, std::wstring());
      const std::vector<std::string> listed = ListedTestNames(listing.output);
      if (!listing.finished || listing.exitCode != 0 || listed.empty()) {
        Check check;
        check.kind = CheckKind::Listing;
        check.name = program.program + " --gtest_list_tests";
        check.result.reason =
            !listing.started ? NotStarted(tests_ + Wide(program.program), listing.startError)
                             : "测试程序列不出它的检查（退出码 " + Decimal(listing.exitCode) +
                                   "）：" + TestOutputAsUtf8(listing.output);
        checks_.push_back(check);
        continue;
      }
      for (const std::string& name : listed) {
        Check check;
        check.name = name;
        check.program = program.program;
        checks_.push_back(check);
      }
    }
    if (!earlierSwitch_.empty()) {
      Check earlier;
      earlier.kind = CheckKind::EarlierSwitch;
      earlier.name = kEarlierSwitchCheckName;
      checks_.push_back(earlier);
    }
    Check own;
    own.kind = CheckKind::Own;
    own.name = kOwnCheckName;
    checks_.push_back(own);
  }

  // Each check's files are named by its number: a test's name can be long,
  // and the folder deep.
  std::wstring Stem(std::size_t k) const {
    wchar_t number[16];
    swprintf(number, 16, L"%03u", static_cast<unsigned>(k + 1));
    return number;
  }

  void RunOne(std::size_t k) {
    Check& check = checks_[k];
    const DWORD start = GetTickCount();
    if (check.kind == CheckKind::Test) RunTest(k);
    if (check.kind == CheckKind::Own) check.result = NoProcessLeft();
    if (check.kind == CheckKind::EarlierSwitch) check.result = EarlierSwitchPutBack();
    check.ran = true;
    check.milliseconds = GetTickCount() - start;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", check.milliseconds / 1000.0);
    Say("[" + Decimal(static_cast<unsigned long>(k + 1)) + "/" +
        Decimal(static_cast<unsigned long>(checks_.size())) + "] " + check.name + "  " +
        OutcomeWord(check.result.outcome) + "（" + seconds + "）");
    if (check.result.outcome == Outcome::Failed) {
      std::string reason = Indented(check.result.reason, "      ");
      reason.resize(reason.size() - 2);
      Say(reason);
    }
  }

  std::wstring TestCommand(const std::string& program, const std::wstring& arguments) const {
    return L"\"" + StartablePath(tests_ + Wide(program)) + L"\" " + arguments;
  }

  static std::string NotStarted(const std::wstring& program, DWORD error) {
    return "测试程序启动不了：" + Utf8(program) + "（错误 " + Decimal(error) + "）";
  }

  // A file of an earlier run that could not be removed would pass for this
  // run's.
  static std::string LeftFromEarlier(const std::vector<std::wstring>& files) {
    std::string left;
    for (const std::wstring& file : files) {
      if (ExistsAt(file)) left += "上一次的结果删不掉：" + Utf8(file) + "\n";
    }
    return left;
  }

  void RunTest(std::size_t k) {
    Check& check = checks_[k];
    const std::wstring stem = results_ + Stem(k);
    const std::wstring evidence = stem + L".evidence.txt";
    const std::wstring notice = stem + L".notice.txt";
    const std::wstring xml = stem + L".xml";
    const std::wstring log = stem + L".log";
    const std::string earlier = LeftFromEarlier({evidence, notice, xml, log});
    SetEnvironmentVariableW(L"NETWORKSWITCHER_EVIDENCE", evidence.c_str());
    SetEnvironmentVariableW(L"NETWORKSWITCHER_TESTER_NOTICE", notice.c_str());
    // gtest writes its XML by an ANSI path: a name relative to the working
    // folder, which CreateProcess takes in UTF-16.
    InterlockedExchange(&running, 1);
    const CapturedRun run = RunCaptured(
        TestCommand(check.program, L"\"--gtest_filter=" + Wide(check.name) +
                                       L"\" \"--gtest_output=xml:" + Stem(k) + L".xml\""),
        kTestTimeoutMs, StartablePath(results_));
    InterlockedExchange(&running, 0);
    check.evidence = ReadFileAt(evidence);
    // The states that a later switch test reads back are not for the
    // tester: the notice keeps them in its file.
    check.notice = WithoutStatesBefore(ReadFileAt(notice));
    if (!run.started) {
      AddFailure(&check.result, NotStarted(tests_ + Wide(check.program), run.startError));
      return;
    }
    check.result = OutcomeOfRun(check.name, TestOutputAsUtf8(run.output), run.exitCode,
                                run.finished);
    // Ctrl+C reaches every process of the console: the test program was
    // ended with the runner's run, and what it left unwritten (its result,
    // its XML) is no fault of the check.
    const bool brokenOff =
        interrupted && (check.result.outcome == Outcome::Failed || !ExistsAt(xml));
    if (brokenOff) {
      check.result.outcome = Outcome::Failed;
      check.result.reason = "运行被中断了（Ctrl+C、Ctrl+Break 或关闭了控制台窗口），这项检查没有做完。";
    }
    if (!earlier.empty()) AddFailure(&check.result, earlier);
    const std::string logged = Written(log, run.output);
    if (!logged.empty()) AddFailure(&check.result, logged);
    if (run.outlived) {
      AddFailure(&check.result, "测试程序结束了，但它启动的程序到时限还在运行，被强行结束了。");
    }
    if (run.finished && !brokenOff && !ExistsAt(xml)) {
      AddFailure(&check.result, "gtest 写不进它的 XML 结果：" + Utf8(xml));
    }
    // Ended by force, it may not have put the connections back.
    if (!run.finished && IsSwitchTest(check)) {
      check.notice += "切换测试没有在时限内结束，被强行结束了，两个连接可能没有恢复原样。请打开"
                      "“网络连接”（Win+R，输入 ncpa.cpl），照“切换测试.ini”里的两个名称查看它们，"
                      "把测试前启用的那个启用，测试前禁用的那个禁用。\r\n";
    }
  }

  // The pack's own programs, by file name: none of them may still run once
  // the tests are over, wherever its file lies (the tests copy the program
  // into a folder of their own). Not the runner: no check starts it, and a
  // start that it refused may still wait, minimised, for this run's end.
  TestOutcome NoProcessLeft() const {
    std::vector<std::wstring> ours = {L"networkswitcher.exe"};
    for (const wchar_t* folder : {L"", L"..\\fixtures\\"}) {
      WIN32_FIND_DATAW entry;
      HANDLE search = FindFirstFileW(ExtendedPath(FullPathOf(tests_ + folder) + L"*.exe").c_str(),
                                     &entry);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        std::wstring name = entry.cFileName;
        CharLowerW(&name[0]);
        if (name != L"run_test_pack.exe") ours.push_back(name);
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    std::vector<std::string> left;
    for (int attempt = 0; attempt < 50; ++attempt) {
      left = RunningOnes(ours);
      if (left.empty()) break;
      Sleep(100);
    }
    TestOutcome result;
    result.outcome = left.empty() ? Outcome::Passed : Outcome::Failed;
    for (const std::string& name : left) result.reason += "还在运行：" + name + "\n";
    return result;
  }

  // In this session: another user's programs are none of this run's.
  static std::vector<std::string> RunningOnes(const std::vector<std::wstring>& ours) {
    std::vector<std::string> left;
    DWORD ownSession = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &ownSession);
    for (const PROCESSENTRY32W& entry : RunningProcesses()) {
      if (entry.th32ProcessID == GetCurrentProcessId()) continue;
      DWORD session = 0;
      if (ProcessIdToSessionId(entry.th32ProcessID, &session) && session != ownSession) continue;
      std::wstring name = entry.szExeFile;
      if (name.empty()) continue;
      CharLowerW(&name[0]);
      for (const std::wstring& own : ours) {
        if (name == own) {
          left.push_back(Utf8(entry.szExeFile) + "（进程 " + Decimal(entry.th32ProcessID) + "）");
        }
      }
    }
    return left;
  }

  int Finish() {
    unsigned long passed = 0, failed = 0, skipped = 0, notRun = 0;
    std::string notices;
    for (const Check& check : checks_) {
      notices += check.notice;
      if (!check.ran) {
        ++notRun;
        continue;
      }
      if (check.result.outcome == Outcome::Passed) ++passed;
      if (check.result.outcome == Outcome::Failed) ++failed;
      if (check.result.outcome == Outcome::Skipped) ++skipped;
    }
    std::string summary = Decimal(passed) + " 项通过，" + Decimal(failed) + " 项失败，" +
                          Decimal(skipped) + " 项跳过";
    if (interrupted) summary += "；运行被中断，" + Decimal(notRun) + " 项未运行";
    const bool earlierStands = !earlierSwitch_.empty() && ExistsAt(KeptSwitchNotice());
    if (earlierStands) summary += "；上一次的切换测试改动的连接还没有核对恢复";
    const std::wstring reportPath = root_ + Wide(kReportName);
    const std::string switchSkipped = SwitchTestSkipped();
    std::string unwritten =
        ReplacedWhole(reportPath, Report(summary, switchSkipped, notices, earlierStands));
    InterlockedExchange(&reported, 1);
    // The report written at the end says all, even where an earlier one
    // could not be written. Only where it cannot be written either is the
    // first problem named.
    if (!unwritten.empty() && !reportProblem_.empty()) unwritten = reportProblem_;
    Say("");
    Say("结果：" + summary + "。");
    for (const Check& check : checks_) {
      if (check.ran && check.result.outcome == Outcome::Failed) Say("  失败：" + check.name);
    }
    Say(unwritten.empty() ? "报告：" + Utf8(reportPath) : "报告" + unwritten);
    Say(failed > 0 ? "请把“测试报告.txt”和“test-results”文件夹一起发给我们（可以把它们压缩成一个 ZIP）。"
                   : "请把“测试报告.txt”发给我们。");
    if (GetACP() != 936) {
      Say(CodePageWarning());
      // The console's font may have no Chinese here.
      Say("NetworkSwitcher test pack: " + Decimal(passed) + " passed, " + Decimal(failed) +
          " failed, " + Decimal(skipped) + " skipped. The report is the UTF-8 file beside "
          "the .cmd file that started this window (open it in Notepad): please send it to us, "
          "with the test-results folder when a check failed.");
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
    if (!earlierSwitch_.empty()) Say("");
    for (const std::string& line : EarlierSwitchEnd(earlierStands)) Say(line);
    return failed > 0 || interrupted || earlierStands || !unwritten.empty() ? 1 : 0;
  }

  // Where the tester asked for the switch test and it skipped itself (run
  // without elevation): that it was not done, and why, in the test's words.
  std::string SwitchTestSkipped() const {
    if (!ExistsAt(root_ + Wide(kSwitchRequestName))) return std::string();
    for (const Check& check : checks_) {
      if (check.ran && IsSwitchTest(check) && check.result.outcome == Outcome::Skipped) {
        return std::string("切换测试没有做（已找到 ") + kSwitchRequestName + "）：" + check.result.reason;
      }
    }
    return std::string();
  }

  // What the run says at its end of a notice kept from an earlier switch
  // test: still the way back, or that it is no longer needed.
  std::vector<std::string> EarlierSwitchEnd(bool stands) const {
    if (earlierSwitch_.empty()) return {};
    if (stands) return EarlierSwitchWarning();
    return {"上一次切换测试的提醒不再需要了：这次的切换测试核对过，两个连接都已是那次测试前的样子，“" +
            std::string(kKeptSwitchNoticeName) + "”已删掉。"};
  }

  std::string Report(const std::string& summary, const std::string& switchSkipped,
                     const std::string& notices, bool earlierStands) const {
    std::string report = kUtf8Mark;
    const auto line = [&](const std::string& text) { report += text + "\r\n"; };
    line("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试报告");
    line("这次运行开始于 " + started_ + "，结束于 " + LocalTimeText() + "（这台电脑的时间）。");
    if (!switchSkipped.empty()) line(switchSkipped);
    if (!earlierSwitch_.empty()) line("");
    for (const std::string& warning : EarlierSwitchEnd(earlierStands)) line(warning);
    if (!notices.empty()) {
      line("");
      line("！！！请注意：检查改动了这台电脑，没能改回来：");
      report += Indented(notices, "  ");
    }
    if (GetACP() != 936) line(CodePageWarning());
    line("");
    line("== 这台电脑");
    for (const std::string& fact : facts_) line(fact);
    line("测试包的文件夹：" + Utf8(root_));
    line("");
    line("== 结果：" + summary + "（共 " + Decimal(static_cast<unsigned long>(checks_.size())) +
         " 项）");
    for (std::size_t k = 0; k < checks_.size(); ++k) {
      const Check& check = checks_[k];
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
    for (const Check& check : checks_) {
      if (check.evidence.empty()) continue;
      line("-- " + check.name);
      report += Indented(check.evidence, "   ");
    }
    line("");
    line("每项检查的 XML 结果、输出和证据在 test-results 文件夹里，按报告里的编号命名；"
         "截图在 test-results\\artifacts 里。");
    return report;
  }

  std::wstring tests_;
  std::wstring root_;
  ScopedHandle runLock_;
  ScopedHandle lock_;
  std::string started_;
  std::string reportProblem_;  // the first report that could not be written
  std::string earlierSwitch_;  // the kept notice as the run began, for the tester
  std::wstring results_;
  std::vector<std::string> facts_;
  std::vector<Check> checks_;
};

// When the process that started this one began (运行测试.cmd's cmd.exe,
// which waits for it), as a FILETIME's count; 0 where it cannot be read.
ULONGLONG ParentStarted() {
  DWORD parent = 0;
  for (const PROCESSENTRY32W& entry : RunningProcesses()) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  const ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent));
  FILETIME created, exited, kernel, user;
  if (!process || !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

ULONGLONG LastWritten(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// Whether the report is the unfinished one that a run started by this
// 运行测试.cmd left: a run that ends by itself has replaced it.
bool UnfinishedSinceTheCmdStarted(const std::wstring& report) {
  const std::string text = ReadFileAt(report);
  const bool unfinished =
      text.substr(0, text.find('\r')).find("测试报告（未完成）") != std::string::npos;
  const ULONGLONG cmdStarted = ParentStarted();
  return unfinished && cmdStarted != 0 && LastWritten(report) >= cmdStarted;
}

// 运行测试.cmd's words after the runner ended with `code` (as cmd gives
// it, in decimal), where it was ended from outside: the console it had
// minimised is brought back, and the tester pointed to the report that run
// left. Task Manager and taskkill /f may end it with 1, the runner's own
// code for a failed check: 1 is told only where the run left its report
// unfinished.
int TellTheUnexpectedEnd(const std::wstring& code) {
  const long value = std::wcstol(code.c_str(), nullptr, 10);
  const std::wstring root = FullPathOf(ThisProgramsFolder() + L"..\\");
  const bool unfinished = UnfinishedSinceTheCmdStarted(root + Wide(kReportName));
  if (value == 1 && !unfinished) return 1;
  BringBackConsole();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(value));
  Say("");
  Say("！！！测试程序 run_test_pack.exe 意外结束了（退出码 " + Utf8(code) + "，" + hex +
      "）：它也许在任务管理器里被结束了。这次运行没有做完。");
  Say(unfinished ? std::string("“") + kReportName + "”是这次没有写完的报告“测试报告（未完成）”："
                       "它写着这次停在哪一项；停在切换测试时，请照它说的把网络连接改回来。"
                 : std::string("这次运行还没有写报告。"));
  Say("请再运行一次“运行测试.cmd”，等这个窗口显示汇总。");
  Say("The test runner ended unexpectedly (exit code " + Utf8(code) +
      "): this run is unfinished. See the unfinished report and run the .cmd file again.");
  return 1;
}

// The command line's arguments after the program, in UTF-16.
std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int k = 1; given != nullptr && k < count; ++k) arguments.push_back(given[k]);
  LocalFree(given);
  return arguments;
}

}  // namespace

int main() {
  const std::vector<std::wstring> arguments = Arguments();
  if (arguments.size() == 2 && arguments[0] == L"--ended-with") {
    return TellTheUnexpectedEnd(arguments[1]);
  }
  // Where the pack's own proof stands for Windows 7 or a volume without
  // short names; nothing otherwise.
  RefuseNestedJobsWhereAsked();
  KeepNoShortNamesWhereAsked();
  // Run as administrator for the switch test, from a folder the tester
  // downloaded into: no library may come from there.
  NarrowLibrarySearch();
  // Before anything starts: a check that crashes a program on purpose must
  // not bring up Windows Error Reporting's box, which would hold the crashed
  // program until someone answers it. Children inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const bool ownConsole = ConsoleIsOwn();
  const int result = Runner().Run();
  // As 运行测试.cmd's "pause" does, or the window would close unread. A
  // refused start has waited already.
  if (ownConsole && result != kRefusedAndShown) {
    Say("");
    Say("请按任意键关闭这个窗口。");
    WaitForAKey(INFINITE);
  }
  return result;
}
