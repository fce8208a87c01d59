// What only a real PC answers of the program run as administrator from the
// folder it was unpacked in: which libraries Windows loads into it, and
// where from, and how a press on its banner would open the maker's site.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "evidence.h"
#include "input.h"
#include "installed_program.h"
#include "pack/real_pc.h"
#include "paths.h"
#include "platform/desktop_shell.h"
#include "platform/elevation.h"
#include "platform/scoped_handle.h"
#include "process.h"
#include "scoped_ole.h"
#include "ui/settings_window.h"
#include "window_probe.h"

namespace {

std::wstring Lower(std::wstring text) {
  CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// A path in its long form and lower case, so that two spellings of one
// folder compare equal.
std::wstring Comparable(const std::wstring& path) {
  std::wstring longForm(32768, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), &longForm[0], 32768);
  return Lower(length > 0 && length < 32768 ? longForm.substr(0, length) : path);
}

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring FileNameOf(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

struct Module {
  std::wstring path;
  // One of Wine's own libraries, which Wine names by the first file of that
  // name that its search finds, also one beside the program, and then loads
  // its own instead: a module from no folder at all. Windows has none.
  bool wineBuiltIn = false;
};

bool operator==(const Module& a, const Module& b) { return a.path == b.path; }

// Wine marks its own libraries in their headers, where Windows' DOS stub is.
bool IsWineBuiltIn(HANDLE process, const BYTE* base) {
  static const char kSignature[] = "Wine builtin DLL";
  char header[sizeof kSignature] = {};
  SIZE_T read = 0;
  return ReadProcessMemory(process, base + 0x40, header, sizeof kSignature - 1, &read) &&
         read == sizeof kSignature - 1 && std::string(header) == kSignature;
}

// The modules loaded in the process.
std::vector<Module> ModulesOf(const StartedProgram& program) {
  std::vector<Module> modules;
  // A snapshot can fail while the process loads a module: then once more.
  for (int tries = 0; tries < 20 && modules.empty(); ++tries) {
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32,
                                                   program.ProcessId()));
    if (!snapshot) {
      Sleep(50);
      continue;
    }
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more;
         more = Module32NextW(snapshot.Get(), &entry)) {
      modules.push_back(Module{entry.szExePath, IsWineBuiltIn(program.Process(), entry.modBaseAddr)});
    }
  }
  return modules;
}

struct ModulesSeen {
  std::vector<Module> atTheMainWindow;
  std::vector<Module> atTheEnd;  // after the settings window and 获取网卡
  bool listed = false;           // 获取网卡 filled the list
};

// Where the program can list the adapters: not under Wine without the
// suite's stand-in router library, whose own lacks the friendly names.
bool AdaptersCanBeListedHere() { return !RunningUnderWine() || SystemRouterLibraryIsTheStandin(); }

// A run as a user makes it: the program started from its folder, its
// settings window opened with a click, and 获取网卡 clicked; not the banner,
// which would open a browser.
ModulesSeen RunAsAUserDoes(const InstalledProgram& installed) {
  ModulesSeen seen;
  StartedProgram program(installed.CommandLine(), installed.Folder());
  HWND settings = nullptr;
  const MainControls main = SettingsOpenedWithAClick(program, &settings);
  EXPECT_NE(settings, nullptr);
  if (settings == nullptr) return seen;
  seen.atTheMainWindow = ModulesOf(program);
  if (AdaptersCanBeListedHere()) {
    HWND list = GetDlgItem(settings, kAdapterListId);
    EXPECT_TRUE(ClickOn(GetDlgItem(settings, kFillListButtonId)));
    seen.listed = WaitFor([&] { return ListRows(list) > 0; }, 30000);
  }
  seen.atTheEnd = ModulesOf(program);
  PostMessageA(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  PostMessageA(main.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
  return seen;
}

bool Holds(const std::vector<Module>& modules, const Module& module) {
  return std::find(modules.begin(), modules.end(), module) != modules.end();
}

// Where a module came from, for the report.
std::string Origin(const std::wstring& path, const std::wstring& programFolder) {
  wchar_t folder[MAX_PATH] = {};
  const std::wstring module = Comparable(path);
  if (FolderOf(module) == programFolder) return "the program's folder";
  GetSystemDirectoryW(folder, MAX_PATH);
  if (FolderOf(module) == Comparable(folder) + L"\\") return "the system directory";
  if (GetSystemWow64DirectoryW(folder, MAX_PATH) > 0 &&
      FolderOf(module) == Comparable(folder) + L"\\") {
    return "SysWOW64";
  }
  GetWindowsDirectoryW(folder, MAX_PATH);
  if (module.rfind(Comparable(folder) + L"\\winsxs\\", 0) == 0) return "WinSxS";
  return "elsewhere";
}

void RecordModules(const std::string& when, const std::vector<Module>& modules,
                   const std::wstring& programFolder) {
  RecordEvidence(when + ": " + std::to_string(modules.size()) + " modules");
  for (const Module& module : modules) {
    RecordEvidence("  " + BytesOf(module.path, CP_UTF8) + " (" +
                   (module.wineBuiltIn ? "Wine's own library, named after a file in " : "") +
                   Origin(module.path, programFolder) + ")");
  }
}

// Every module that a clean run of the program loads on this PC is planted
// beside a second copy, as a marker DLL under the module's name, and the run
// made again: no marker may run, and no module but the program itself may
// come from its folder. Modules from other folders (an input method, a
// security product) are named; nothing in the program's folder put them
// there.
TEST(PlantedLibraries, NoneBesideTheProgramRunsInItOnThisPc) {
  InstalledProgram clean;
  const ModulesSeen first = RunAsAUserDoes(clean);
  ASSERT_FALSE(first.atTheEnd.empty());
  const std::wstring cleanFolder = Comparable(WideOf(clean.Folder(), CP_ACP));
  RecordEvidence(first.listed ? u8"获取网卡 listed the adapters"
                              : u8"获取网卡 listed nothing, or could not be clicked here");
  RecordModules("a clean run, at the main window", first.atTheMainWindow, cleanFolder);
  std::vector<Module> later;
  for (const Module& module : first.atTheEnd) {
    if (!Holds(first.atTheMainWindow, module)) later.push_back(module);
  }
  RecordModules(u8"loaded after it, by the settings window and 获取网卡", later, cleanFolder);

  InstalledProgram planted;
  const std::wstring folder = WideOf(planted.Folder(), CP_ACP);
  const std::wstring marker = WideOf(FixtureFolder() + "planted.dll", CP_ACP);
  std::vector<std::wstring> markers;
  for (const Module& module : first.atTheEnd) {
    const std::wstring name = FileNameOf(module.path);
    if (Lower(name) == L"networkswitcher.exe") continue;
    ASSERT_TRUE(CopyFileW(marker.c_str(), (folder + name).c_str(), FALSE)) << BytesOf(name, CP_UTF8);
    markers.push_back(folder + name);
  }
  const ModulesSeen second = RunAsAUserDoes(planted);
  // A marker that ran in the program's place may also have kept it from
  // running as before.
  for (const std::wstring& path : markers) {
    EXPECT_FALSE(ExistsAt(path + L".ran")) << "the marker ran: " << BytesOf(path, CP_UTF8);
  }
  ASSERT_FALSE(second.atTheEnd.empty());
  const std::wstring plantedFolder = Comparable(folder);
  RecordModules("with a marker beside it under each of those names", second.atTheEnd,
                plantedFolder);
  for (const Module& module : second.atTheEnd) {
    if (module.wineBuiltIn || Lower(FileNameOf(module.path)) == L"networkswitcher.exe") continue;
    EXPECT_NE(FolderOf(Comparable(module.path)), plantedFolder)
        << "loaded from beside the program: " << BytesOf(module.path, CP_UTF8);
  }
}

std::string NameOfProcess(DWORD processId) {
  ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!process || !QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return "(unknown)";
  return BytesOf(FileNameOf(std::wstring(path, size)), CP_UTF8);
}

bool ProcessIsElevatedById(DWORD processId) {
  ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && ProcessIsElevated(process.Get());
}

// How a press on the banner would open the maker's site on this PC, told
// without opening it: run as administrator, through the desktop's shell,
// which must answer and, where User Account Control split the
// administrator's rights, run without them. The program started by this
// check's runner gets this process's rights.
TEST(MakerSite, APressOnTheBannerWouldOpenItWithTheUsersOwnRightsOnThisPc) {
  const ScopedOle ole;
  const bool elevated = ProcessIsElevated(GetCurrentProcess());
  const TOKEN_ELEVATION_TYPE type = ElevationTypeOfThisProcess();
  const DWORD shell = DesktopShellProcess();
  const bool shellElevated = shell != 0 && ProcessIsElevatedById(shell);
  RecordEvidence(std::string("this run: ") + (elevated ? "elevated" : "not elevated") +
                 ", elevation type " + std::to_string(static_cast<int>(type)) +
                 " (1 no split, 2 the elevated half, 3 the limited half)");
  RecordEvidence(shell != 0 ? "the desktop's shell answers: " + NameOfProcess(shell) + ", process " +
                                  std::to_string(shell) +
                                  (shellElevated ? ", elevated" : ", not elevated")
                            : std::string("the desktop's shell does not answer"));
  RecordEvidence(std::string("a press on the banner would ") +
                 (!elevated     ? "open the address itself (ShellExecuteA)"
                  : shell != 0 ? "hand the address to the desktop's shell"
                               : "open nothing"));
  if (!elevated) {
    GTEST_SKIP() << u8"没有以管理员身份运行：程序照常自己打开网址；以管理员身份运行 运行测试.cmd "
                    u8"才查得了这一项";
  }
  EXPECT_NE(shell, 0u) << "run as administrator, the program would open nothing here";
  // Wine gives every process, its shell's too, the same elevated token.
  if (type == TokenElevationTypeFull && !RunningUnderWine()) {
    EXPECT_FALSE(shellElevated) << "the desktop's shell runs as administrator: so would the browser";
  }
}

}  // namespace
