// Connection names as Windows matches them: letter case aside, the pairs of
// each code page whole.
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
      // A lead byte at the end, cut from its pair, is no name of GBK: only
      // the same bytes are the same.
      {"LAN\xB1", "LAN\xB1", true},
      {"LAN\xB1", "lan\xB1", false},
      {"LAN\xB1", "LAN\xB2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.a)) + " / " +
                 testing::PrintToString(std::string(c.b)));
    EXPECT_EQ(SameConnectionName(c.a, c.b, 936), c.same);
    EXPECT_EQ(SameConnectionName(c.b, c.a, 936), c.same);
  }
}

// The same rule on a PC of another code page, with the names in its bytes
// (written as such: the literals would be GBK). Where a character's case
// lies in its pair differs from GBK's.
TEST(ConnectionNames, FoldByTheCodePageTheyAreWrittenIn) {
  struct Case {
    unsigned codePage;
    const char* what;
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {950, "Ethernet / ETHERNET", "Ethernet", "ETHERNET", true},
      {950, "full-width LAN / lan",
       "\xA2\xDA\xA2\xCF\xA2\xDC", "\xA2\xF4\xA2\xE9\xA2\xF6", true},
      {950, "Greek capital / small omega", "\xA3\x5B", "\xA3\x73", true},
      {950, "local area connection 9, the same",
       "\xB0\xCF\xB0\xEC\xB3\x73\xBD\x75\x20\x39", "\xB0\xCF\xB0\xEC\xB3\x73\xBD\x75\x20\x39",
       true},
      {950, "local area connection 9 / 10",
       "\xB0\xCF\xB0\xEC\xB3\x73\xBD\x75\x20\x39",
       "\xB0\xCF\xB0\xEC\xB3\x73\xBD\x75\x20\x31\x30", false},
      {950, "U+4E59 / U+5140, whose second bytes are A and a", "\xA4\x41", "\xA4\x61", false},
      {950, "full-width LAN / LAN", "\xA2\xDA\xA2\xCF\xA2\xDC", "LAN", false},
      {949, "local area connection 9 in Korean, the same",
       "\xB7\xCE\xC4\xC3\x20\xBF\xB5\xBF\xAA\x20\xBF\xAC\xB0\xE1\x20\x39",
       "\xB7\xCE\xC4\xC3\x20\xBF\xB5\xBF\xAA\x20\xBF\xAC\xB0\xE1\x20\x39", true},
      {949, "local area connection 9 / 10 in Korean",
       "\xB7\xCE\xC4\xC3\x20\xBF\xB5\xBF\xAA\x20\xBF\xAC\xB0\xE1\x20\x39",
       "\xB7\xCE\xC4\xC3\x20\xBF\xB5\xBF\xAA\x20\xBF\xAC\xB0\xE1\x20\x31\x30", false},
      {949, "ethernet 2 / Ethernet 2", "ethernet 2", "Ethernet 2", true},
      {949, "full-width LAN / lan",
       "\xA3\xCC\xA3\xC1\xA3\xCE", "\xA3\xEC\xA3\xE1\xA3\xEE", true},
      {949, "Greek capital / small omega", "\xA5\xD8", "\xA5\xF8", true},
      {949, "Cyrillic capital / small de", "\xAC\xA5", "\xAC\xD5", true},
      {949, "U+4E59 / network (U+7DB2 U+8DEF)", "\xEB\xE0", "\xD8\xD1\xD6\xD8", false},
      {932, "full-width LAN / lan",
       "\x82\x6B\x82\x60\x82\x6D", "\x82\x8C\x82\x81\x82\x8E", true},
      {932, "Greek capital / small omega", "\x83\xB6", "\x83\xD6", true},
      {932, "Cyrillic capital / small de", "\x84\x44", "\x84\x74", true},
      {932, "katakana a / di, whose second bytes are A and a", "\x83\x41", "\x83\x61", false},
      {932, "Ethernet in katakana / the same and 2",
       "\x83\x43\x81\x5B\x83\x54\x83\x6C\x83\x62\x83\x67",
       "\x83\x43\x81\x5B\x83\x54\x83\x6C\x83\x62\x83\x67\x20\x32", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.what);
    EXPECT_EQ(SameConnectionName(c.a, c.b, c.codePage), c.same);
    EXPECT_EQ(SameConnectionName(c.b, c.a, c.codePage), c.same);
  }
}

TEST(ConnectionNames, FindInterfaceTakesTheNameAsWindowsDoes) {
  const std::vector<InterfaceRow> rows = {{"Enabled", "Connected", "Dedicated", "Ethernet"},
                                          {"Disabled", "Disconnected", "Dedicated", "癓"},
                                          {"Enabled", "Connected", "Dedicated", "本地连接 2"}};
  ASSERT_NE(FindInterface(rows, "ETHERNET", 936), nullptr);
  EXPECT_EQ(FindInterface(rows, "ETHERNET", 936)->name, "Ethernet");
  EXPECT_EQ(FindInterface(rows, "發", 936), nullptr);
  ASSERT_NE(FindInterface(rows, "本地连接 2", 936), nullptr);
  EXPECT_EQ(FindInterface(rows, "本地连接 2", 936)->adminState, "Enabled");
  EXPECT_EQ(FindInterface(rows, "本地连接", 936), nullptr);
}

}  // namespace
