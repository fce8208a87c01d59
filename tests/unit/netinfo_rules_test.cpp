/*
 * Pins how raw adapter data becomes text: hardware addresses, type codes, the braced GUID inside a
 * device name, fixed-size character arrays, the interface buffer and the table from GUIDs to
 * connection names. The interface test builds its own bytes with InterfaceBuffer, where the stated
 * count and the real number of entries can disagree. It then passes sizes smaller than the memory
 * behind them, so that the size, not the count, has to bound the reading.
 */
#include "netinfo/adapter_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(MacAddressText, UpperCasePairsNeverPastEightBytes) {
  // Ten bytes, though only eight may be shown: a 99 in the text would mean that a length of 9 or
  // more was believed. The lower-case 0x2c has no bearing on the output, which is upper case for
  // every byte.
  const std::uint8_t address[10] = {0x00, 0x0A, 0xFF, 0x1B, 0x2c, 0x3D, 0x4E, 0x5F, 0x99, 0x99};
  struct Case {
    std::uint32_t length;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "00"},
      {3, "00-0A-FF"},
      {6, "00-0A-FF-1B-2C-3D"},  // 17 characters
      {8, "00-0A-FF-1B-2C-3D-4E-5F"},
      {9, "00-0A-FF-1B-2C-3D-4E-5F"},
      {std::numeric_limits<std::uint32_t>::max(), "00-0A-FF-1B-2C-3D-4E-5F"},
  };
  for (const Case& c : cases) EXPECT_EQ(MacAddressText(address, c.length), c.text) << c.length;
}

TEST(AdapterTypeName, NamedTypesAndAnyOtherInDecimal) {
  struct Case {
    std::int32_t type;
    const char* name;
  };
  const Case cases[] = {
      {1, "OTHER"},     {6, "ETHERNET"}, {9, "TOKENRING"},  {15, "FDDI"},
      {23, "PPP"},      {24, "LOOPBACK"}, {28, "SLIP"},     {71, "IEEE80211"},
      {243, "243"},     {0, "0"},         {-1, "-1"},       {131, "131"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  // A code without a name keeps its sign and value in the text, down to the smallest 32-bit
  // number.
  for (const Case& c : cases) EXPECT_EQ(AdapterTypeName(c.type), c.name) << c.type;
}

TEST(AdapterGuid, FromTheFirstBraceThatIsACharacterOfItsOwn) {
  struct Case {
    std::string name, guid;
  };
  const Case cases[] = {
      {"\\DEVICE\\TCPIP_{4D36E972-E325-11CE-BFC1-08002BE10318}",
       "{4D36E972-E325-11CE-BFC1-08002BE10318}"},
      {"\\DEVICE\\TCPIP_{ab}", "{ab}"},  // 19 bytes, "{" the 15th: the last 5
      {"no brace at all", "no brace at all"},
      {"a{first}{second}", "{first}{second}"},
      {"", ""},
      {"{", "{"},
      // 亄 is 81 7B in GBK: its second byte is no brace of its own.
      {"\x81\x7B" "x{guid}", "{guid}"},
      {"\x81\x7B", "\x81\x7B"},
      {"\xB1\xBE{guid}", "{guid}"},
  };
  // Where no brace stands as a character of its own, the whole name comes back unchanged, so the
  // result is empty only for an empty name. A second brace does not restart the search:
  // "a{first}{second}" keeps both groups.
  for (const Case& c : cases) EXPECT_EQ(AdapterGuidOf(c.name), c.guid) << c.name;
}

TEST(FixedText, UpToTheFirstZeroOrTheWholeArray) {
  EXPECT_EQ(FixedText("10.0.0.1\0garbage", 16), "10.0.0.1");
  // Sixteen characters fill the given length exactly, so no zero lies within it and the length
  // alone must stop the reading.
  EXPECT_EQ(FixedText("255.255.255.255!", 16), "255.255.255.255!");
  EXPECT_EQ(FixedText("\0abc", 4), "");
}

// An IP_INTERFACE_INFO as the system writes it: the count, then 260-byte
// entries of a 4-byte index and a 256-byte UTF-16 name.
std::vector<std::uint8_t> InterfaceBuffer(std::int32_t count, const std::vector<std::uint32_t>& indexes) {
  // The buffer is sized by the indexes given, not by count, which lets a test state 1000 entries
  // and supply two.
  std::vector<std::uint8_t> buffer(4 + 260 * indexes.size(), 0);
  std::memcpy(buffer.data(), &count, 4);
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    std::memcpy(&buffer[4 + 260 * k], &indexes[k], 4);
    const std::string name = "IF" + std::to_string(k);
    // Only the low byte of each UTF-16 unit is written; the high one stays zero from the buffer's
    // initial fill. The names are IF0, IF1 and so on.
    for (std::size_t i = 0; i < name.size(); ++i) buffer[4 + 260 * k + 4 + 2 * i] = name[i];
  }
  return buffer;
}

TEST(InterfaceEntries, ReadsNothingPastTheReportedSize) {
  const std::vector<std::uint8_t> two = InterfaceBuffer(2, {7, 9});
  std::vector<InterfaceEntry> entries = InterfaceEntries(two.data(), two.size());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].index, 7u);
  EXPECT_EQ(entries[1].index, 9u);
  EXPECT_EQ(entries[1].name[0], 'I');
  // The name is held as bytes, two for each character, so the third character of IF1 is at 4.
  EXPECT_EQ(entries[1].name[4], '1');

  // A count of zero or below means no entries, even though a whole one lies in the buffer.
  for (std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    const std::vector<std::uint8_t> none = InterfaceBuffer(count, {7});
    EXPECT_TRUE(InterfaceEntries(none.data(), none.size()).empty()) << count;
  }

  // Says 1000 and holds two; the size cuts the second entry short inside its
  // name: what lies past the size reads as zero, nothing past it is made.
  const std::vector<std::uint8_t> more = InterfaceBuffer(1000, {7, 9});
  std::vector<std::uint8_t> guarded(more);
  guarded.resize(more.size() + 64, 0xEE);  // bytes that must never be read
  // The size is 272: the count, the whole first entry, the second index and four bytes of its
  // name, which are "IF". The "1" is the first byte left out.
  entries = InterfaceEntries(guarded.data(), 4 + 260 + 4 + 4);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].index, 9u);
  EXPECT_EQ(entries[1].name[0], 'I');
  EXPECT_EQ(entries[1].name[4], 0);     // past the size: zero, not '1'
  EXPECT_EQ(entries[1].name[255], 0);

  entries = InterfaceEntries(guarded.data(), 4 + 2);  // cut inside the first index
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].index, 7u);       // 07 00 read, 00 00 past the size
  // Three bytes cannot hold even the count, so nothing is made of them.
  EXPECT_TRUE(InterfaceEntries(guarded.data(), 3).empty());
  EXPECT_TRUE(InterfaceEntries(nullptr, 0).empty());
}

ConnectionNameEntry Entry(const std::string& guid, const std::string& friendly) {
  ConnectionNameEntry entry;
  entry.AdapterGuid = guid;
  entry.FriendlyName = friendly;
  return entry;
}

TEST(ConnectionNameJoin, FirstEqualGuidWinsLetterCaseCounts) {
  const ConnectionNameTable table = {
      Entry("{AAAA}", "本地连接"),
      Entry("{BBBB}", "本地连接 2"),
      Entry("{AAAA}", "second with the same GUID"),
      Entry("{cccc}", "lower case"),
  };
  EXPECT_EQ(ConnectionNameFor(table, "{AAAA}"), "本地连接");
  EXPECT_EQ(ConnectionNameFor(table, "{BBBB}"), "本地连接 2");
  // The table has this GUID in lower case only, and an unmatched GUID gives an empty name.
  EXPECT_EQ(ConnectionNameFor(table, "{CCCC}"), "");
  EXPECT_EQ(ConnectionNameFor(table, "{aaaa}"), "");
  EXPECT_EQ(ConnectionNameFor(table, "{DDDD}"), "");
  EXPECT_EQ(ConnectionNameFor(ConnectionNameTable(), "{AAAA}"), "");
}

}  // namespace
