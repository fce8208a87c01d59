#include "platform/library_binding.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <memory>
#include <string>

#include "identifier.h"
#include "paths.h"
#include "platform/library_names.h"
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

// The seam for tests that make a Windows function fail: a function bound
// before and one bound after the replacement both call it, a second
// replacement takes over from the first, and the system's function is called
// again once they are restored.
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
        // not in the system directory: it must not be loaded.
        FailureCase{"library planted beside the program", "planted.dll", "PlantedMarker", nullptr,
                    BindingFailure::LibraryMissing, ERROR_MOD_NOT_FOUND}),
    [](const testing::TestParamInfo<FailureCase>& info) { return Identifier(info.param.what); });

TEST(BindingProbe, EndsQuietlyWhenTheFunctionIsThere) {
  StartedProgram probe("\"" + FixtureFolder() + "binding_probe.exe\" IPHlpApi GetAdaptersInfo",
                       FixtureFolder());
  ASSERT_TRUE(probe.Started());
  EXPECT_EQ(probe.WaitForExit(20000), 0u);
}

TEST(BindingProbe, PlantedLibraryWouldLoadByItsBareName) {
  // Shows the planting case above fails for the right reason: the DLL works.
  HMODULE planted = LoadLibraryA((FixtureFolder() + "planted.dll").c_str());
  ASSERT_NE(planted, nullptr);
  EXPECT_NE(GetProcAddress(planted, "PlantedMarker"), nullptr);
  FreeLibrary(planted);
}
