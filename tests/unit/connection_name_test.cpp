// Connection names as Windows matches them: letter case aside, GBK pairs
// whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_rules.h"

namespace {

TEST(ConnectionNames, AreTheSameWhateverTheirLetterCaseButNeverAcrossAPairsHalves) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // The literals are GBK: the tests are compiled with GBK as their charset.
  const Case cases[] = {
      {"Ethernet", "Ethernet", true},
      {"Ethernet", "ETHERNET", true},
      {"ethernet 2", "Ethernet 2", true},
      {"Ethernet", "Ethernet 2", false},
      {"Ethernet", "Ethernes", false},
      {"", "", true},
      {"本地连接 2", "本地连接 2", true},
      {"本地连接 2", "本地连接 3", false},
      {"本地连接", "本地链接", false},
      {"无线LAN", "无线lan", true},
      // Only letters fold: "[" and "{" are 0x20 apart as "A" and "a" are.
      {"Net[1]", "Net{1}", false},
      {"@home", "`home", false},
      // The second byte of 發 is "l", of 癓 "L"; of 癮 "a", of 癆 "A".
      {"發", "癓", false},
      {"癮", "癆", false},
      {"外网發", "外网癓", false},
      // Full-width, Greek and Cyrillic letters have a case in Windows' table.
      {"ＬＡＮ", "ｌａｎ", true},
      {"网络Ω", "网络ω", true},
      {"Сеть", "СЕТЬ", true},
      {"Ёлка", "ёлка", true},
      {"ＬＡＮ", "LAN", false},
      // A lead byte at the end, cut from its pair, is compared as it is.
      {"LAN\xB1", "lan\xB1", true},
      {"LAN\xB1", "LAN\xB2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.a)) + " / " +
                 testing::PrintToString(std::string(c.b)));
    EXPECT_EQ(SameConnectionName(c.a, c.b), c.same);
    EXPECT_EQ(SameConnectionName(c.b, c.a), c.same);
  }
}

TEST(ConnectionNames, FindInterfaceTakesTheNameAsWindowsDoes) {
  const std::vector<InterfaceRow> rows = {{"Enabled", "Connected", "Dedicated", "Ethernet"},
                                          {"Disabled", "Disconnected", "Dedicated", "癓"},
                                          {"Enabled", "Connected", "Dedicated", "本地连接 2"}};
  ASSERT_NE(FindInterface(rows, "ETHERNET"), nullptr);
  EXPECT_EQ(FindInterface(rows, "ETHERNET")->name, "Ethernet");
  EXPECT_EQ(FindInterface(rows, "發"), nullptr);
  ASSERT_NE(FindInterface(rows, "本地连接 2"), nullptr);
  EXPECT_EQ(FindInterface(rows, "本地连接 2")->adminState, "Enabled");
  EXPECT_EQ(FindInterface(rows, "本地连接"), nullptr);
}

}  // namespace
