// What a test records for the report and tells the tester reaches the
// runner's files whole and in order, and a line that cannot be kept fails
// the test that wrote it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "evidence.h"
#include "paths.h"
#include "process.h"

namespace {

// UTF-8, whatever the tests' own charset: a line of Chinese as the tests
// hand it on.
const std::string kChineseLine = u8"本地连接：现在已禁用";

TEST(Evidence, EachLineIsKeptInOrderInTheFileTheRunnerNames) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string evidence = folder.File("evidence.txt");
  const std::string notice = folder.File("notice.txt");
  ScopedEnvironment evidenceFile("NETWORKSWITCHER_EVIDENCE", evidence);
  ScopedEnvironment noticeFile("NETWORKSWITCHER_TESTER_NOTICE", notice);

  RecordEvidence("first");
  RecordEvidence(kChineseLine);
  RecordEvidence("");
  RecordEvidence("last");
  EXPECT_EQ(ReadWholeFile(evidence), "first\r\n" + kChineseLine + "\r\n\r\nlast\r\n");

  TellTheTester("one");
  TellTheTester(kChineseLine);
  EXPECT_EQ(ReadWholeFile(notice), "one\r\n" + kChineseLine + "\r\n");
  EXPECT_EQ(TesterNotice(), "one\r\n" + kChineseLine + "\r\n");
  // The evidence is a file of its own.
  EXPECT_EQ(ReadWholeFile(evidence), "first\r\n" + kChineseLine + "\r\n\r\nlast\r\n");
}

// A notice that stands while a check's change lasts, and is taken back when
// it is undone: what was there before stays, and what comes after it too.
TEST(Evidence, ANoticeReplacedStandsWholeAndIsTakenBackToWhatWasThere) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string notice = folder.File("notice.txt");
  ScopedEnvironment noticeFile("NETWORKSWITCHER_TESTER_NOTICE", notice);
  EXPECT_EQ(TesterNotice(), "");

  TellTheTester("earlier");
  const std::string before = TesterNotice();
  ASSERT_EQ(before, "earlier\r\n");
  const std::string pending = u8"切换测试正在进行\r\n" + kChineseLine + "\r\n";
  ReplaceTesterNotice(before + pending);
  EXPECT_EQ(ReadWholeFile(notice), "earlier\r\n" + pending);
  TellTheTester("while it stands");
  EXPECT_EQ(TesterNotice(), "earlier\r\n" + pending + "while it stands\r\n");

  ReplaceTesterNotice(before);
  EXPECT_EQ(ReadWholeFile(notice), "earlier\r\n");
  TellTheTester("after");
  EXPECT_EQ(ReadWholeFile(notice), "earlier\r\nafter\r\n");
  // Nothing is left beside the notice.
  EXPECT_FALSE(FileExists(notice + ".new"));
}

// A folder where the file should be cannot be written as a file.
TEST(Evidence, ALineOrANoticeThatCannotBeWrittenFailsTheTest) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string blocked = folder.File("blocked");
  ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
  ScopedEnvironment evidenceFile("NETWORKSWITCHER_EVIDENCE", blocked);
  ScopedEnvironment noticeFile("NETWORKSWITCHER_TESTER_NOTICE", blocked);
  EXPECT_NONFATAL_FAILURE(RecordEvidence("kept nowhere"), "kept nowhere");
  EXPECT_NONFATAL_FAILURE(TellTheTester("told nobody"), "told nobody");
  EXPECT_NONFATAL_FAILURE(ReplaceTesterNotice("replaced nowhere\r\n"), "replaced nowhere");
  EXPECT_FALSE(FileExists(blocked + ".new"));
}

}  // namespace
