/*
 * Pins by example how a library name becomes a full path in the system directory, which spellings
 * count as one library, and what message and exit code a failed binding gives.
 */
#include "platform/library_names.h"

#include <gtest/gtest.h>

struct PathCase {
  const char* systemDirectory;
  const char* library;
  const char* expected;
};

TEST(SystemLibraryPath, NamesTheFileInTheSystemDirectory) {
  const PathCase cases[] = {
      {"C:\\Windows\\system32", "IPHlpApi", "C:\\Windows\\system32\\IPHlpApi.dll"},
      {"C:\\Windows\\system32", "IPHLPAPI.DLL", "C:\\Windows\\system32\\IPHLPAPI.DLL"},
      {"C:\\Windows\\system32\\", "mprapi.dll", "C:\\Windows\\system32\\mprapi.dll"},
      {"C:\\Windows\\system32", "kernel32", "C:\\Windows\\system32\\kernel32.dll"},
      // Unknown system directory: no bare name, which would be searched for
      // in the program's folder.
      {"", "mprapi.dll", ""},
      {"C:\\Windows\\system32", "", ""},
  };
  // Either part being empty gives an empty path, while a trailing backslash on the directory is
  // not doubled.
  for (const PathCase& c : cases) {
    EXPECT_EQ(SystemLibraryPath(c.systemDirectory, c.library), c.expected)
        << c.systemDirectory << " + " << c.library;
  }
}

TEST(SameLibrary, IgnoresLetterCaseAndTheDefaultExtension) {
  // A name without an extension counts as a .dll, so kernel32.dll equals KERNEL32; an .exe of the
  // same stem stays a different file.
  EXPECT_TRUE(SameLibrary("IPHlpApi", "IPHLPAPI.DLL"));
  EXPECT_TRUE(SameLibrary("kernel32.dll", "KERNEL32"));
  EXPECT_FALSE(SameLibrary("mprapi.dll", "mprapi2.dll"));
  EXPECT_FALSE(SameLibrary("mprapi.dll", "mprapi.exe"));
}

TEST(BindingFailureMessage, NamesTheLibraryAndTheFunction) {
  EXPECT_EQ(BindingFailureMessage(BindingFailure::LibraryMissing, "IPHlpApi", "GetAdaptersInfo"),
            "无法加载系统库“IPHlpApi”，因此无法调用其中的函数“GetAdaptersInfo”。\r\n程序将退出。");
  EXPECT_EQ(
      BindingFailureMessage(BindingFailure::FunctionMissing, "mprapi.dll", "MprConfigGetFriendlyName"),
      "系统库“mprapi.dll”中找不到函数“MprConfigGetFriendlyName”。\r\n程序将退出。");
}

TEST(BindingFailureExitCode, IsTheWindowsErrorOrOne) {
  EXPECT_EQ(BindingFailureExitCode(126), 126u);  // ERROR_MOD_NOT_FOUND
  EXPECT_EQ(BindingFailureExitCode(127), 127u);  // ERROR_PROC_NOT_FOUND
  // With no error code at hand the result is 1, since exit code 0 would read as success.
  EXPECT_EQ(BindingFailureExitCode(0), 1u);
}
