#include <gtest/gtest.h>
#include <windows.h>

// Every text of the program is GBK: the tests run where Windows would use it.
TEST(TestPlatform, AnsiAndOemCodePagesAre936) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(GetOEMCP(), 936u);
  // The compiler wrote the program's texts as GBK bytes.
  EXPECT_STREQ("网卡", "\xCD\xF8\xBF\xA8");
}
