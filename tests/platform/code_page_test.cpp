#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// Every text of the program is GBK: the tests run where Windows would use GBK.
TEST(TestPlatform, AnsiAndOemCodePagesAre936) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(GetOEMCP(), 936u);
  // The compiler wrote the program's texts as GBK bytes.
  EXPECT_STREQ("网卡", "\xCD\xF8\xBF\xA8");
}

// The suite runs twice, in a 32-bit prefix and in a 64-bit one (WINEARCH
// says which): in the second, the tests run under WOW64 as the program does
// on 64-bit Windows, and Wine says it is Windows 10.
TEST(TestPlatform, ThePrefixIsTheOneTheRunAsksFor) {
  char arch[16] = {};
  GetEnvironmentVariableA("WINEARCH", arch, sizeof arch);
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto getVersion = reinterpret_cast<GetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(getVersion, nullptr);
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_EQ(getVersion(&version), 0);
  if (std::string(arch) == "win64") {
    EXPECT_TRUE(wow64);
    EXPECT_EQ(version.dwMajorVersion, 10u);
  } else {
    EXPECT_STREQ(arch, "win32");
    EXPECT_FALSE(wow64);
  }
}
