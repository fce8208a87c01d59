#include "platform/library_binding.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <memory>
#include <string>
#include <vector>

#include "evidence.h"
#include "identifier.h"
#include "paths.h"
#include "platform/library_names.h"
#include "platform/library_search.h"
#include "platform/program_title.h"
#include "platform/system_directory.h"
#include "process.h"
#include "window_probe.h"
#include "wine_settings.h"

namespace {

std::string ModulePath(HMODULE module) {
  char buffer[MAX_PATH] = {};
  GetModuleFileNameA(module, buffer, MAX_PATH);
  return buffer;
}

// The loader's search path is one text whose folders are separated by ';':
// a library in a folder whose path holds one is found by no search, and the
// test pack may lie in such a folder. The probes of the search go into the
// build's (the pack's) own "tmp" where its path has none, else into %TEMP%;
// empty where neither will do.
std::string SearchableTempRoot() {
  const std::string own = BuildFolder().empty() ? "" : BuildFolder() + "tmp\\";
  if (!own.empty() && own.find(';') == std::string::npos) return own;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  const std::string root = length > 0 && length <= MAX_PATH ? AnsiPathOf(temp) : "";
  return root.find(';') == std::string::npos ? root : "";
}

constexpr char kNoSearchableFolder[] =
    "库的搜索路径用“;”分隔文件夹，而测试包的文件夹和 %TEMP% 的路径里都有“;”："
    "探针放不到搜索找得到的地方。请把测试包解压到名字里没有“;”的文件夹";

}  // namespace

TEST(BoundFunction, CallsTheFunctionFromTheSystemDirectoryAndFreesItAtTheEnd) {
  // psapi.dll is loaded by nothing else in this process.
  ASSERT_EQ(GetModuleHandleA("psapi.dll"), nullptr);
  static BoundFunction<decltype(GetModuleBaseNameA)> moduleBaseName{"psapi",
                                                                    "GetModuleBaseNameA"};
  char name[MAX_PATH] = {};
  EXPECT_EQ(moduleBaseName(GetCurrentProcess(), nullptr, name, MAX_PATH), 18u);
  EXPECT_STREQ(name, "platform_tests.exe");

  HMODULE loaded = GetModuleHandleA("psapi.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ModulePath(loaded), SystemLibraryPath(SystemDirectory(), "psapi.dll"));

  FreeBoundLibraries();
  EXPECT_EQ(GetModuleHandleA("psapi.dll"), nullptr);

  // Called after the libraries were freed, it binds itself anew.
  EXPECT_EQ(moduleBaseName(GetCurrentProcess(), nullptr, name, MAX_PATH), 18u);
  EXPECT_NE(GetModuleHandleA("psapi.dll"), nullptr);
  FreeBoundLibraries();
}

TEST(BoundFunction, PassesArgumentsAndResults) {
  static BoundFunction<decltype(lstrlenA)> length{"kernel32", "lstrlenA"};
  EXPECT_EQ(length("网卡"), 4);  // two GBK characters
  static BoundFunction<decltype(MultiByteToWideChar)> widen{"kernel32.dll", "MultiByteToWideChar"};
  wchar_t wide[8] = {};
  EXPECT_EQ(widen(936, 0, "网卡", -1, wide, 8), 3);
  EXPECT_EQ(wide[0], 0x7F51);
  EXPECT_EQ(wide[1], 0x5361);
}

// The seam for tests that make a Windows function fail. A function bound
// before the replacement and one bound after it both call the replacement,
// and a second replacement takes over from the first. Once the replacements
// are restored, the system's function is called again.
int WINAPI LengthOfFortyTwo(LPCSTR) { return 42; }
int WINAPI LengthOfSeven(LPCSTR) { return 7; }

TEST(BoundFunction, CallsAReplacementInsteadOfTheSystemsUntilRestored) {
  static BoundFunction<decltype(lstrlenA)> boundBefore{"kernel32", "lstrlenA"};
  static BoundFunction<decltype(lstrlenA)> boundAfter{"kernel32.dll", "lstrlenA"};
  ASSERT_EQ(boundBefore("abc"), 3);
  void* system = ReplaceBoundFunction("kernel32.dll", "lstrlenA",
                                      reinterpret_cast<void*>(LengthOfFortyTwo));
  EXPECT_EQ(reinterpret_cast<decltype(&lstrlenA)>(system)("abc"), 3);
  EXPECT_EQ(boundBefore("abc"), 42);
  EXPECT_EQ(boundAfter("abc"), 42);
  ReplaceBoundFunction("kernel32.dll", "lstrlenA", reinterpret_cast<void*>(LengthOfSeven));
  EXPECT_EQ(boundBefore("abc"), 7);  // the later replacement takes over
  RestoreBoundFunctions();
  EXPECT_EQ(boundBefore("abc"), 3);
  EXPECT_EQ(boundAfter("abc"), 3);
}

// For a function that only some systems have: null where it is missing, and
// no box, no end.
TEST(BoundFunction, FindsAFunctionThatIsThereAndGivesNullForOneThatIsNot) {
  EXPECT_EQ(FindBoundFunction("kernel32.dll", "lstrlenA"),
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "lstrlenA")));
  EXPECT_EQ(FindBoundFunction("kernel32.dll", "NoSuchFunctionAnywhere"), nullptr);
  EXPECT_EQ(FindBoundFunction("nosuchlibrary.dll", "AnyFunction"), nullptr);
  FreeBoundLibraries();
}

struct FailureCase {
  const char* what;
  const char* library;
  const char* function;
  const char* disabledLibrary;  // made unavailable to the probe, or null
  BindingFailure failure;
  DWORD exitCode;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class BindingFailureTest : public testing::TestWithParam<FailureCase> {};

// The probe binds as the program does; its error box is read and dismissed
// like a person would, and the process must end afterwards.
TEST_P(BindingFailureTest, ShowsABoxNamingBothAndEndsTheProcess) {
  const FailureCase& c = GetParam();
  // An empty load order, as WINEDLLOVERRIDES="name=" would give, makes the
  // library unavailable to the probe.
  std::unique_ptr<ProgramSetting> disabled;
  if (c.disabledLibrary != nullptr) {
    disabled = std::make_unique<ProgramSetting>("binding_probe.exe", "DllOverrides",
                                                c.disabledLibrary, "");
    ASSERT_TRUE(disabled->Made());
  }
  StartedProgram probe("\"" + FixtureFolder() + "binding_probe.exe\" " + c.library + " " +
                           c.function,
                       FixtureFolder());
  ASSERT_TRUE(probe.Started());

  const MessageBoxSeen box = ReadAndDismissMessageBox(
      probe.ProcessId(), "binding-failure-" + Identifier(c.what));
  ASSERT_NE(box.box, nullptr) << c.what;
  EXPECT_EQ(box.title, kProgramTitle) << c.what;
  // The box shows CR LF as a line break; its static text holds the bytes.
  EXPECT_EQ(box.text, BindingFailureMessage(c.failure, c.library, c.function)) << c.what;
  EXPECT_EQ(probe.WaitForExit(20000), c.exitCode) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingFailureTest,
    testing::Values(
        FailureCase{"no such function", "kernel32.dll", "NoSuchFunctionAnywhere", nullptr,
                    BindingFailure::FunctionMissing, ERROR_PROC_NOT_FOUND},
        FailureCase{"no such library", "nosuchlibrary.dll", "AnyFunction", nullptr,
                    BindingFailure::LibraryMissing, ERROR_MOD_NOT_FOUND},
        FailureCase{"library made unavailable", "IPHlpApi", "GetAdaptersInfo", "iphlpapi",
                    BindingFailure::LibraryMissing, ERROR_MOD_NOT_FOUND},
        // planted.dll lies in the probe's folder and its current directory,
        // not in the system directory: it must not be loaded. (It would load
        // by its bare name: PlantedLibrary below.)
        FailureCase{"library planted beside the program", "planted.dll", "PlantedMarker", nullptr,
                    BindingFailure::LibraryMissing, ERROR_MOD_NOT_FOUND}),
    [](const testing::TestParamInfo<FailureCase>& info) { return Identifier(info.param.what); });

TEST(BindingProbe, EndsQuietlyWhenTheFunctionIsThere) {
  StartedProgram probe("\"" + FixtureFolder() + "binding_probe.exe\" IPHlpApi GetAdaptersInfo",
                       FixtureFolder());
  ASSERT_TRUE(probe.Started());
  EXPECT_EQ(probe.WaitForExit(20000), 0u);
}

// The flags that a system library is loaded with: its own dependencies come
// from the system directory alone. Here a library outside it, loaded by its
// full path with them, imports the marker DLL, of which there is a copy
// beside it and one beside the program, and none in the system directory.
// Where the search flags are missing (Windows 7 without the update), the
// flags search the library's own folder first, which for a system library
// is the system directory.
TEST(SystemLibraryLoadFlags, TakeADependencyFromTheSystemDirectoryOnly) {
  const std::string root = SearchableTempRoot();
  if (root.empty()) GTEST_SKIP() << kNoSearchableFolder;
  TempFolder programFolder(root);
  TempFolder libraryFolder(root);
  const std::string probe = programFolder.File("search_probe.exe");
  const std::string library = libraryFolder.File("uses_planted.dll");
  const std::string besideTheProgram = programFolder.File("planted.dll");
  const std::string besideTheLibrary = libraryFolder.File("planted.dll");
  ASSERT_TRUE(CopyFileA((FixtureFolder() + "search_probe.exe").c_str(), probe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((FixtureFolder() + "uses_planted.dll").c_str(), library.c_str(), FALSE));
  for (const std::string& planted : {besideTheProgram, besideTheLibrary}) {
    ASSERT_TRUE(CopyFileA((FixtureFolder() + "planted.dll").c_str(), planted.c_str(), FALSE));
  }
  const bool searchFlags =
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddDllDirectory") != nullptr;

  const CapturedRun run =
      RunCaptured(WideOf("\"" + probe + "\" as-a-system-library \"" + library + "\"", CP_ACP),
                  20000, WideOf(programFolder.Path(), CP_ACP));
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.output, searchFlags ? "error 126\r\n" : library + "\r\n");
  EXPECT_FALSE(FileExists(besideTheProgram + ".ran")) << run.output;
  EXPECT_EQ(FileExists(besideTheLibrary + ".ran"), !searchFlags) << run.output;
}

// How the search is narrowed on each kind of system: the narrowest that it
// has, and the fallback where that is missing or refused.
struct SearchCase {
  const char* what;
  bool hasSetDefault;
  BOOL setDefaultResult;
  bool hasSetDirectory;
  LibrarySearch result;
  std::vector<DWORD> setDefaultCalls;
  std::vector<std::wstring> setDirectoryCalls;
};

std::vector<DWORD> setDefaultCalls;
BOOL setDefaultResult = TRUE;
std::vector<std::wstring> setDirectoryCalls;

BOOL WINAPI SetDefaultStandIn(DWORD flags) {
  setDefaultCalls.push_back(flags);
  return setDefaultResult;
}

BOOL WINAPI SetDirectoryStandIn(LPCWSTR folder) {
  setDirectoryCalls.push_back(folder != nullptr ? folder : L"(null)");
  return TRUE;
}

std::wstring SystemDirectoryWide() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return system;
}

TEST(LibrarySearch, IsNarrowedAsFarAsTheSystemAllows) {
  const std::wstring system = SystemDirectoryWide();
  const SearchCase cases[] = {
      {"Windows 8 and later", true, TRUE, true, LibrarySearch::SystemDirectoryOnly, {0x800}, {}},
      {"Windows 7 without KB2533623", false, TRUE, true, LibrarySearch::WithoutCurrentFolder, {},
       {system}},
      {"the narrowest refused", true, FALSE, true, LibrarySearch::WithoutCurrentFolder, {0x800},
       {system}},
      {"neither function", false, TRUE, false, LibrarySearch::AsWindowsLeftIt, {}, {}},
  };
  for (const SearchCase& c : cases) {
    setDefaultCalls.clear();
    setDirectoryCalls.clear();
    setDefaultResult = c.setDefaultResult;
    ReplaceOptionalFunction(
        "kernel32.dll", "SetDefaultDllDirectories",
        c.hasSetDefault ? reinterpret_cast<void*>(SetDefaultStandIn) : nullptr);
    ReplaceOptionalFunction(
        "kernel32.dll", "SetDllDirectoryW",
        c.hasSetDirectory ? reinterpret_cast<void*>(SetDirectoryStandIn) : nullptr);
    EXPECT_EQ(NarrowLibrarySearch(), c.result) << c.what;
    EXPECT_EQ(setDefaultCalls, c.setDefaultCalls) << c.what;
    EXPECT_EQ(setDirectoryCalls, c.setDirectoryCalls) << c.what;
    RestoreBoundFunctions();
  }
  FreeBoundLibraries();
}

// A library loaded by its bare name, in a process that narrowed its search
// as the program does and in one that did not. The library is a copy of the
// marker DLL beside the probe, or in the probe's current folder, and nowhere
// else, or under the name of one of the system's libraries that Windows
// loads by name. Where the system lacks SetDefaultDllDirectories, the
// program's own folder stays in the search for a name that no system library
// has. Wine takes its own copy of a system library over one it finds
// elsewhere unless told to prefer the file it finds, as Windows does: told
// so here.
struct PlantedCase {
  const char* what;
  const char* how;
  const char* library;
  bool besideTheProbe;  // otherwise in its current folder
  bool loads;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.what; }

class PlantedLibrary : public testing::TestWithParam<PlantedCase> {};

bool SystemHasSetDefaultDllDirectories() {
  return GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories") != nullptr;
}

TEST_P(PlantedLibrary, LoadsByItsBareNameOnlyWhereTheSearchReachesIt) {
  const PlantedCase& c = GetParam();
  const std::string root = SearchableTempRoot();
  if (root.empty()) GTEST_SKIP() << kNoSearchableFolder;
  TempFolder programFolder(root);
  TempFolder current(root);
  const std::string probe = programFolder.File("search_probe.exe");
  ASSERT_TRUE(CopyFileA((FixtureFolder() + "search_probe.exe").c_str(), probe.c_str(), FALSE));
  const std::string planted = (c.besideTheProbe ? programFolder : current).File(c.library);
  ASSERT_TRUE(CopyFileA((FixtureFolder() + "planted.dll").c_str(), planted.c_str(), FALSE));
  const std::string systemCopy = SystemLibraryPath(SystemDirectory(), c.library);
  const bool systemHasIt = FileExists(systemCopy);
  std::unique_ptr<ProgramSetting> preferTheFileFound;
  if (systemHasIt && RunningUnderWine()) {
    const std::string name(c.library, std::string(c.library).rfind('.'));
    preferTheFileFound = std::make_unique<ProgramSetting>("search_probe.exe", "DllOverrides",
                                                          name, "native,builtin");
    ASSERT_TRUE(preferTheFileFound->Made());
  }
  const bool fallback = std::string(c.how) == "narrowed-without-SetDefaultDllDirectories" ||
                        (std::string(c.how) == "narrowed" && !SystemHasSetDefaultDllDirectories());
  const bool loads = c.loads || (fallback && c.besideTheProbe && !systemHasIt);

  const CapturedRun run = RunCaptured(WideOf("\"" + probe + "\" " + c.how + " " + c.library, CP_ACP),
                                      20000, WideOf(current.Path(), CP_ACP));
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.exitCode, loads || systemHasIt ? 0u : 1u) << run.output;
  if (!loads) {
    EXPECT_EQ(run.output, systemHasIt ? systemCopy + "\r\n" : "error 126\r\n");
  }
  // The marker's own word that it was the file that loaded.
  EXPECT_EQ(FileExists(planted + ".ran"), loads) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PlantedLibrary,
    testing::Values(
        // The holes that the narrowing closes.
        PlantedCase{"beside, as Windows left the search", "as-windows-left-it",
                    "planted_by_someone.dll", true, true},
        PlantedCase{"in the current folder, as Windows left the search", "as-windows-left-it",
                    "planted_by_someone.dll", false, true},
        PlantedCase{"beside, narrowed", "narrowed", "planted_by_someone.dll", true, false},
        PlantedCase{"in the current folder, narrowed", "narrowed", "planted_by_someone.dll",
                    false, false},
        PlantedCase{"in the current folder, narrowed on Windows 7 without the update",
                    "narrowed-without-SetDefaultDllDirectories", "planted_by_someone.dll", false,
                    false},
        PlantedCase{"beside, narrowed on Windows 7 without the update",
                    "narrowed-without-SetDefaultDllDirectories", "planted_by_someone.dll", true,
                    true},
        // A system library's name: Windows 7 without the update finds the
        // system's copy loaded before it searches the probe's folder. Not
        // one that Wine's own user32 imports (version, uxtheme): told to
        // prefer the file it finds, Wine would take the planted copy for
        // that import as the probe starts, which Windows, whose user32 is a
        // known DLL, never does.
        PlantedCase{"a system library beside, as Windows left the search", "as-windows-left-it",
                    "dwmapi.dll", true, true},
        PlantedCase{"a system library beside, narrowed on Windows 7 without the update",
                    "narrowed-without-SetDefaultDllDirectories", "dwmapi.dll", true, false}),
    [](const testing::TestParamInfo<PlantedCase>& info) { return Identifier(info.param.what); });
