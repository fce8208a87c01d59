// The release ZIP as CPack made it in the build folder (the fixture runs
// CPack), read entry by entry as an unpacker reads it: exactly the program,
// as it was built, and its user guide, which Notepad on a Chinese system
// reads and which names every status text and every button as the program
// shows them.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "paths.h"
#include "switching/switch_rules.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  }
  return value;
}

struct ZipEntry {
  std::uint32_t flags = 0;
  std::uint32_t madeBy = 0;              // the system whose attributes these are, and the version
  std::uint32_t externalAttributes = 0;
  std::uint32_t extraLength = 0;         // of the central directory's extra field
  std::uint32_t localExtraLength = 0;
  std::uint32_t dosTime = 0;             // date in the upper half, time in the lower
  std::string data;
};

std::string Inflated(const std::string& compressed, std::size_t size) {
  std::string data(size, '\0');
  z_stream stream = {};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::string();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(&data[0]);
  stream.avail_out = static_cast<uInt>(data.size());
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  return result == Z_STREAM_END && stream.total_out == size ? data : std::string("(broken)");
}

// The entries by name, as the ZIP's central directory lists them.
std::map<std::string, ZipEntry> ReadZip(const std::string& zip) {
  std::map<std::string, ZipEntry> entries;
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return entries;
  const std::uint32_t count = Little(zip, end + 10, 2);
  std::size_t at = Little(zip, end + 16, 4);
  for (std::uint32_t k = 0; k < count && Little(zip, at, 4) == 0x02014B50; ++k) {
    ZipEntry entry;
    entry.madeBy = Little(zip, at + 4, 2);
    entry.flags = Little(zip, at + 8, 2);
    entry.dosTime = Little(zip, at + 12, 4);
    entry.extraLength = Little(zip, at + 30, 2);
    entry.externalAttributes = Little(zip, at + 38, 4);
    const std::uint32_t method = Little(zip, at + 10, 2);
    const std::uint32_t compressedSize = Little(zip, at + 20, 4);
    const std::uint32_t size = Little(zip, at + 24, 4);
    const std::uint32_t nameLength = Little(zip, at + 28, 2);
    const std::size_t local = Little(zip, at + 42, 4);
    const std::string name = zip.substr(at + 46, nameLength);
    entry.localExtraLength = Little(zip, local + 28, 2);
    const std::size_t data = local + 30 + Little(zip, local + 26, 2) + entry.localExtraLength;
    const std::string stored = zip.substr(data, compressedSize);
    entry.data = method == 0 ? stored : method == 8 ? Inflated(stored, size) : "(unknown method)";
    entries[name] = entry;
    at += 46 + nameLength + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
  }
  return entries;
}

// A file name of this source (GBK, as the compiler writes the texts) as a
// ZIP stores it.
std::string Utf8Of(const char* gbk) {
  wchar_t wide[MAX_PATH] = {};
  char utf8[3 * MAX_PATH] = {};
  if (MultiByteToWideChar(936, 0, gbk, -1, wide, MAX_PATH) == 0) return std::string();
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

bool Decodes(UINT codePage, const std::string& bytes) {
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                             static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

constexpr std::uint32_t kNameInUtf8 = 0x800;  // general purpose flag bit 11

class Release : public testing::Test {
 protected:
  void SetUp() override {
    entries_ = ReadZip(ReadWholeFile(BuildFolder() + RELEASE_ZIP));
    ASSERT_FALSE(entries_.empty()) << "no ZIP read: " << BuildFolder() << RELEASE_ZIP;
  }
  const std::string& Guide() { return entries_[guideName_].data; }

  std::map<std::string, ZipEntry> entries_;
  const std::string guideName_ = Utf8Of("使用说明.txt");
};

// The guide's name is Chinese: stored in UTF-8 and marked so, an unpacker on
// any system reads it as it is meant.
TEST_F(Release, HoldsExactlyTheProgramAsBuiltAndItsGuide) {
  ASSERT_EQ(entries_.size(), 2u);
  ASSERT_EQ(entries_.count("NetworkSwitcher.exe"), 1u);
  ASSERT_EQ(entries_.count(guideName_), 1u);
  EXPECT_TRUE(entries_[guideName_].flags & kNameInUtf8);
  const std::string& program = entries_["NetworkSwitcher.exe"].data;
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(program == ReadWholeFile(ProgramPath()));
}

// Nothing of the machine or the person that packed it: no extra fields
// (which would carry the packer's user and group ids and the files' own
// times), MS-DOS attributes with the archive bit alone, and one time for
// every entry. Two builds by one user on one machine cannot show this; a
// ZIP built elsewhere would differ by it.
TEST_F(Release, ItsEntriesCarryNoOwnerAndOneTime) {
  const std::uint32_t time = entries_.begin()->second.dosTime;
  for (const auto& [name, entry] : entries_) {
    EXPECT_EQ(entry.extraLength, 0u) << name;
    EXPECT_EQ(entry.localExtraLength, 0u) << name;
    EXPECT_EQ(entry.madeBy >> 8, 0u) << name;  // MS-DOS
    EXPECT_EQ(entry.externalAttributes, static_cast<std::uint32_t>(FILE_ATTRIBUTE_ARCHIVE)) << name;
    EXPECT_EQ(entry.dosTime, time) << name;
  }
}

TEST_F(Release, TheGuideIsGbkWithCarriageReturnLineFeed) {
  const std::string& guide = Guide();
  ASSERT_GT(guide.size(), 2u);
  EXPECT_TRUE(Decodes(936, guide));
  EXPECT_FALSE(Decodes(CP_UTF8, guide));  // Chinese in it, and not in UTF-8
  for (std::string::size_type i = 0; i < guide.size(); ++i) {
    const bool lineFeedAlone = guide[i] == '\n' && (i == 0 || guide[i - 1] != '\r');
    const bool returnAlone = guide[i] == '\r' && (i + 1 == guide.size() || guide[i + 1] != '\n');
    ASSERT_FALSE(lineFeedAlone || returnAlone) << "a line end without its pair at " << i;
  }
  EXPECT_EQ(guide.substr(guide.size() - 2), "\r\n");
}

// The program's own texts: the switch's and the buttons' of both layouts.
TEST_F(Release, TheGuideNamesEveryStatusTextAndEveryButton) {
  const std::string& guide = Guide();
  auto named = [&](const std::string& text) {
    return guide.find("“" + text + "”") != std::string::npos;
  };
  for (SwitchDirection direction : {SwitchDirection::ToIntranet, SwitchDirection::ToExtranet}) {
    const SwitchTexts& texts = SwitchTextsFor(direction);
    for (const char* text : {texts.turningOffFailure, texts.turningOffSuccess,
                             texts.turningOnFailure, texts.turningOnSuccess}) {
      EXPECT_TRUE(named(text)) << text;
    }
  }
  int buttons = 0;
  for (const ControlTable& layout : {MainWindowLayout(), SettingsWindowLayout()}) {
    for (int i = 0; i < layout.count; ++i) {
      const ControlDescription& control = layout.controls[i];
      if (lstrcmpiA(control.className, "BUTTON") != 0) continue;
      ++buttons;
      EXPECT_TRUE(named(control.caption)) << control.caption;
    }
  }
  EXPECT_EQ(buttons, 6);  // 使用内网, 使用外网, 设置; 获取网卡, 添加内网, 添加外网
}

}  // namespace
