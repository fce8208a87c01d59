// Files in folders nested past MAX_PATH, by the long-form helpers, and an
// ANSI path for them; a temporary folder that cannot be made.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "current_directory.h"
#include "evidence.h"
#include "paths.h"

namespace {

// With blanks and past eight letters: every level has a short name of its own.
const std::wstring kLevel = L"a folder with a long name for the limit\\";

std::string ReadByTheCRuntime(const std::string& ansiPath) {
  std::FILE* file = std::fopen(ansiPath.c_str(), "rb");
  if (file == nullptr) return std::string();
  std::string bytes;
  char buffer[256];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, read);
  std::fclose(file);
  return bytes;
}

TEST(Paths, FilesPastMaxPathAreWrittenReadAndFoundAndGetAnAnsiPathBelowIt) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::wstring top = WideOf(folder.Path(), CP_ACP);
  std::wstring deep = top;
  while (deep.size() <= MAX_PATH) {
    deep += kLevel;
    ASSERT_TRUE(MakeFolderAt(deep)) << deep.size() << " characters, error " << GetLastError();
  }
  const std::wstring file = deep + L"what the deep folder holds.txt";
  ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_EQ(WriteFileAt(file, "deep\r\n"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadFileAt(file), "deep\r\n");
  EXPECT_TRUE(ExistsAt(file));
  EXPECT_TRUE(ExistsAt(deep));
  EXPECT_FALSE(ExistsAt(deep + L"nothing.txt"));

  const std::wstring spelt = AnsiSpellablePath(file, MAX_PATH);
  if (spelt.empty() && !RunningUnderWine()) {
    GTEST_SKIP() << "this drive keeps no short (8.3) names: a path past MAX_PATH has no ANSI form";
  }
  ASSERT_FALSE(spelt.empty());
  EXPECT_LT(spelt.size(), static_cast<std::size_t>(MAX_PATH));
  EXPECT_TRUE(AnsiCanSpell(spelt));
  EXPECT_EQ(ReadByTheCRuntime(BytesOf(spelt, CP_ACP)), "deep\r\n") << BytesOf(spelt, CP_UTF8);
  // Below the limit a path is itself.
  EXPECT_EQ(AnsiSpellablePath(file), file);

  // So deep that even the short names pass the limit: no ANSI path to give.
  std::wstring deeper = deep;
  for (int level = 0; level < 30; ++level) {
    deeper += kLevel;
    ASSERT_TRUE(MakeFolderAt(deeper)) << deeper.size() << " characters, error " << GetLastError();
  }
  EXPECT_EQ(AnsiSpellablePath(deeper, MAX_PATH), L"");

  RemoveTreeAt(top + kLevel);
  EXPECT_FALSE(ExistsAt(file));
  EXPECT_FALSE(ExistsAt(top + kLevel));
  EXPECT_TRUE(ExistsAt(top));
}

// A file where the root should be: no folder can be made in it. The test
// hears of it, and the empty path never stands for the current folder,
// whose files stay.
TEST(Paths, ATemporaryFolderThatCannotBeMadeFailsTheTestAndLeavesTheCurrentFolderAlone) {
  TempFolder outer;
  ASSERT_TRUE(outer.Made());
  ASSERT_TRUE(WriteWholeFile(outer.File("kept.txt"), "kept"));
  ASSERT_TRUE(WriteWholeFile(outer.File("a file"), ""));
  {
    ScopedCurrentDirectory inside(outer.Path());
    ASSERT_TRUE(inside.Changed());
    std::unique_ptr<TempFolder> failed;
    EXPECT_NONFATAL_FAILURE(failed.reset(new TempFolder(outer.File("a file\\"))),
                            "cannot make the temporary folder");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->Made());
    EXPECT_EQ(failed->Path(), "");
    EXPECT_EQ(failed->File("kept.txt"), "");
    failed.reset();
  }
  EXPECT_EQ(ReadWholeFile(outer.File("kept.txt")), "kept");
}

}  // namespace
