// The test pack's runner, started by 运行测试.cmd: it runs every test of the
// pack's test programs in a process of its own, one after the other, shows
// each one's result as it comes, and writes the report 测试报告.txt (UTF-8
// with a byte-order mark, which Notepad reads on any Windows) and each
// test's XML result in the pack's folder. It reads the registry and changes
// nothing outside the pack's folder and %TEMP%. Exits with 1 when a check
// failed or the run was broken off, 0 otherwise.
//
// This file is compiled with UTF-8 texts: the report is UTF-8 whatever the
// PC's code pages are.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "evidence.h"
#include "pack/pack_rules.h"
#include "paths.h"
#include "process.h"

namespace {

constexpr DWORD kTestTimeoutMs = 180000;
constexpr char kSwitchRequestName[] = "切换测试.ini";
constexpr char kReportName[] = "测试报告.txt";

// The console's handler only sets this: the running test ends as it would,
// so that a switch test can still put the connections back.
volatile LONG interrupted = 0;
volatile LONG running = 0;

std::string Utf8FromAnsi(const std::string& ansi) { return BytesOf(WideOf(ansi, CP_ACP), CP_UTF8); }
std::string AnsiFromUtf8(const std::string& utf8) { return BytesOf(WideOf(utf8, CP_UTF8), CP_ACP); }

// To the console in UTF-16, so that it shows in any code page; to a pipe or
// a file in UTF-8.
void Say(const std::string& utf8) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring wide = WideOf(utf8 + "\r\n", CP_UTF8);
  DWORD written = 0;
  if (WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  const std::string bytes = utf8 + "\r\n";
  WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// By a UTF-16 path: a Chinese file name has no ANSI form where the code page
// is not 936, and the report must be written there too.
bool WriteUtf8File(const std::string& ansiFolder, const std::string& utf8Name,
                   const std::string& bytes) {
  const std::wstring path = WideOf(ansiFolder, CP_ACP) + WideOf(utf8Name, CP_UTF8);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                            nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool Utf8FileExists(const std::string& ansiFolder, const std::string& utf8Name) {
  const std::wstring path = WideOf(ansiFolder, CP_ACP) + WideOf(utf8Name, CP_UTF8);
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ThisProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string file(path, length);
  return file.substr(0, file.find_last_of('\\') + 1);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  InterlockedExchange(&interrupted, 1);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The console is closing: Windows ends this process when the handler
  // returns, or a few seconds later. The running test gets that time to end.
  for (int waited = 0; waited < 45 && running; ++waited) Sleep(100);
  return FALSE;
}

// --- what the report says of the PC -----------------------------------

std::string Decimal(unsigned long value) { return std::to_string(value); }

std::string RegistryText(HKEY root, const char* key, const char* name, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return "(无此项)";
  }
  DWORD type = 0;
  BYTE data[2048] = {};
  DWORD size = sizeof data - 2;
  const LONG result = RegQueryValueExA(opened, name, nullptr, &type, data, &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return "(未设置)";
  if (type == REG_DWORD && size == 4) {
    DWORD value = 0;
    memcpy(&value, data, 4);
    return Decimal(value);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    return "\"" + Utf8FromAnsi(reinterpret_cast<const char*>(data)) + "\"";
  }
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
    if (info.szCSDVersion[0] != 0) text += " " + BytesOf(info.szCSDVersion, CP_UTF8);
  }
  const char* key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  text += "，" + RegistryText(HKEY_LOCAL_MACHINE, key, "ProductName", KEY_WOW64_64KEY) +
          "，版本 " + RegistryText(HKEY_LOCAL_MACHINE, key, "DisplayVersion", KEY_WOW64_64KEY) +
          "，UBR " + RegistryText(HKEY_LOCAL_MACHINE, key, "UBR", KEY_WOW64_64KEY);
  const std::string wine = WineVersion();
  if (!wine.empty()) text += "（Wine " + wine + "）";
  return text;
}

// The runner alone says it is DPI-aware, so that Windows tells it the real
// scale; the program and the tests keep what their own files say.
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

std::vector<std::string> PcFacts() {
  const char* cmdKey = "Software\\Microsoft\\Command Processor";
  const auto cmdSetting = [&](const char* name) {
    return std::string(name) + "：HKLM（64 位视图）" +
           RegistryText(HKEY_LOCAL_MACHINE, cmdKey, name, KEY_WOW64_64KEY) +
           "，HKLM（32 位视图）" + RegistryText(HKEY_LOCAL_MACHINE, cmdKey, name, KEY_WOW64_32KEY) +
           "，HKCU " + RegistryText(HKEY_CURRENT_USER, cmdKey, name, 0);
  };
  char systemDirectory[MAX_PATH] = {};
  GetSystemDirectoryA(systemDirectory, MAX_PATH);
  return {
      "Windows：" + WindowsVersion(),
      std::string("位数：") + (RunningInWow64() ? "64 位 Windows，32 位程序在 WOW64 下运行"
                                                 : "32 位 Windows（或 32 位的 Wine）"),
      "ANSI 代码页：" + Decimal(GetACP()) + "，OEM 代码页：" + Decimal(GetOEMCP()),
      "显示缩放：" + DisplayScale(),
      "权限：" + Elevation(),
      "系统目录（程序所见）：" + Utf8FromAnsi(systemDirectory),
      "cmd 的 " + cmdSetting("AutoRun"),
      "cmd 的 " + cmdSetting("DelayedExpansion"),
  };
}

// --- running the tests ------------------------------------------------

struct Check {
  std::string name;
  std::string program;  // the test program's file name; empty for the runner's own
  TestOutcome result;
  std::string evidence;
  DWORD milliseconds = 0;
  bool ran = false;  // false only for a test left out when the run was broken off
};

std::string FileSafe(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') c = '-';
  }
  return safe;
}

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

class Runner {
 public:
  Runner()
      : tests_(ThisProgramFolder()),
        root_(tests_ + "..\\"),
        results_(root_ + "test-results\\") {
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(root_.c_str(), MAX_PATH, full, nullptr);
    if (length > 0 && length < MAX_PATH) root_.assign(full, length);
    results_ = root_ + "test-results\\";
  }

  int Run() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    Say("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试包");
    Say("测试时请不要使用鼠标和键盘：窗口检查要用到它们。");
    facts_ = PcFacts();
    for (const std::string& fact : facts_) Say("  " + fact);
    if (GetACP() != 936) Say(CodePageWarning());
    PrepareResults();
    RequestSwitchTest();
    ListChecks();
    Say("共 " + Decimal(static_cast<unsigned long>(checks_.size())) + " 项检查。");
    for (std::size_t k = 0; k < checks_.size() && !interrupted; ++k) RunOne(k);
    checks_.push_back(NoProcessLeft());
    return Finish();
  }

 private:
  static std::string CodePageWarning() {
    return "注意：这台电脑的 ANSI 代码页是 " + Decimal(GetACP()) +
           "，不是 936（简体中文）。程序的文字都是 GBK，需要 936："
           "窗口和文字的检查因此会失败。请在“区域”设置中把“非 Unicode 程序的语言”设为"
           "“中文(简体，中国)”，并关闭“Beta 版：使用 Unicode UTF-8 提供全球语言支持”。";
  }

  void PrepareResults() {
    CreateDirectoryA(results_.c_str(), nullptr);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((results_ + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA((results_ + entry.cFileName).c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }

  // The tester asks for the switch test with a file beside 运行测试.cmd.
  void RequestSwitchTest() {
    if (!Utf8FileExists(root_, kSwitchRequestName)) return;
    const std::string request = root_ + AnsiFromUtf8(kSwitchRequestName);
    SetEnvironmentVariableA("NETWORKSWITCHER_SWITCH_REQUEST", request.c_str());
    Say(std::string("已找到 ") + kSwitchRequestName + "：这次也做切换测试（需要管理员权限）。");
  }

  void ListChecks() {
    for (const PackedProgram& packed : ParsePackList(ReadWholeFile(tests_ + "pack-tests.txt"))) {
      const CapturedRun listing = RunCaptured("\"" + tests_ + packed.program +
                                              "\" --gtest_list_tests \"--gtest_filter=" +
                                              packed.filter + "\"", 60000);
      const std::vector<std::string> listed = ListedTestNames(listing.output);
      if (!listing.finished || listing.exitCode != 0 || listed.empty()) {
        Check check;
        check.name = packed.program + " --gtest_list_tests";
        check.ran = true;
        check.result.reason = "the test program listed no tests: " + Utf8FromAnsi(listing.output);
        failedToList_.push_back(check);
        continue;
      }
      for (const std::string& name : listed) {
        Check check;
        check.name = name;
        check.program = packed.program;
        checks_.push_back(check);
      }
    }
    if (checks_.empty() && failedToList_.empty()) {
      Check check;
      check.name = "pack-tests.txt";
      check.ran = true;
      check.result.reason = "the pack's list of test programs is missing or empty";
      failedToList_.push_back(check);
    }
  }

  void RunOne(std::size_t k) {
    Check& check = checks_[k];
    const std::string stem = results_ + FileSafe(check.name);
    const std::string evidence = stem + ".evidence.txt";
    DeleteFileA(evidence.c_str());
    SetEnvironmentVariableA("NETWORKSWITCHER_EVIDENCE", evidence.c_str());
    const DWORD start = GetTickCount();
    InterlockedExchange(&running, 1);
    const CapturedRun run = RunCaptured("\"" + tests_ + check.program + "\" \"--gtest_filter=" +
                                            check.name + "\" \"--gtest_output=xml:" + stem +
                                            ".xml\"",
                                        kTestTimeoutMs);
    InterlockedExchange(&running, 0);
    check.milliseconds = GetTickCount() - start;
    check.ran = true;
    WriteWholeFile(stem + ".log", run.output);
    check.result = OutcomeOfRun(check.name, Utf8FromAnsi(run.output), run.exitCode, run.finished);
    check.evidence = ReadWholeFile(evidence);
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

  // The pack's own programs, by file name: none of them may still run once
  // the tests are over, wherever its file lies (the tests copy the program
  // into %TEMP%).
  Check NoProcessLeft() {
    Check check;
    check.name = "TestPack.LeavesNoProcessOfItsOwnRunning";
    check.ran = true;
    std::vector<std::string> ours = {"networkswitcher.exe"};
    for (const char* folder : {"", "..\\fixtures\\"}) {
      WIN32_FIND_DATAA entry;
      HANDLE search = FindFirstFileA((tests_ + folder + "*.exe").c_str(), &entry);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        std::string name = entry.cFileName;
        CharLowerA(&name[0]);
        ours.push_back(name);
      } while (FindNextFileA(search, &entry));
      FindClose(search);
    }
    std::vector<std::string> left;
    for (int attempt = 0; attempt < 50; ++attempt) {
      left = RunningOnes(ours);
      if (left.empty()) break;
      Sleep(100);
    }
    check.result.outcome = left.empty() ? Outcome::Passed : Outcome::Failed;
    for (const std::string& name : left) check.result.reason += "still running: " + name + "\n";
    return check;
  }

  static std::vector<std::string> RunningOnes(const std::vector<std::string>& ours) {
    std::vector<std::string> left;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return left;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
      if (entry.th32ProcessID == GetCurrentProcessId()) continue;
      std::string name = entry.szExeFile;
      if (name.empty()) continue;
      CharLowerA(&name[0]);
      for (const std::string& own : ours) {
        if (name == own) left.push_back(Utf8FromAnsi(entry.szExeFile) + " (process " +
                                        Decimal(entry.th32ProcessID) + ")");
      }
    }
    CloseHandle(snapshot);
    return left;
  }

  int Finish() {
    for (const Check& check : failedToList_) checks_.insert(checks_.begin(), check);
    unsigned long passed = 0, failed = 0, skipped = 0, notRun = 0;
    for (const Check& check : checks_) {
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
    const bool written = WriteUtf8File(root_, kReportName, Report(summary));
    Say("");
    Say("结果：" + summary + "。");
    Say(written ? "报告：" + Utf8FromAnsi(root_) + kReportName
                : std::string("报告写不进 ") + Utf8FromAnsi(root_) + "，这个文件夹不可写。");
    return failed > 0 || interrupted || !written ? 1 : 0;
  }

  std::string Report(const std::string& summary) const {
    std::string report = "\xEF\xBB\xBF";
    const auto line = [&](const std::string& text) { report += text + "\r\n"; };
    line("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试报告");
    if (GetACP() != 936) line(CodePageWarning());
    line("");
    line("== 这台电脑");
    for (const std::string& fact : facts_) line(fact);
    line("测试包的文件夹：" + Utf8FromAnsi(root_));
    line("");
    line("== 结果：" + summary + "（共 " + Decimal(static_cast<unsigned long>(checks_.size())) +
         " 项）");
    for (const Check& check : checks_) {
      if (!check.ran) {
        line("未运行  " + check.name);
        continue;
      }
      line(OutcomeWord(check.result.outcome) + "  " + check.name);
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
    line("每项检查的 XML 结果和输出在 test-results 文件夹里。");
    return report;
  }

  std::string tests_;
  std::string root_;
  std::string results_;
  std::vector<std::string> facts_;
  std::vector<Check> checks_;
  std::vector<Check> failedToList_;
};

}  // namespace

int main() { return Runner().Run(); }
