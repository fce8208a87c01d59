// The pack runner's words from a run's outcomes: the summary, what the end
// says of a notice kept from an earlier switch test, and where an
// unfinished run stopped. Compiled with UTF-8 texts, as the runner is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/runner_texts.h"

namespace {

TEST(RunnerTexts, TheSummaryCountsEachOutcomeAndTellsABrokenOffRunAndAStandingNotice) {
  struct Case {
    Tally tally;
    bool interrupted;
    bool earlierStands;
    const char* summary;
  };
  const Case cases[] = {
      {{3, 0, 1, 0}, false, false, "3 项通过，0 项失败，1 项跳过"},
      {{2, 1, 0, 4}, true, false, "2 项通过，1 项失败，0 项跳过；运行被中断，4 项未运行"},
      {{5, 0, 0, 0},
       false,
       true,
       "5 项通过，0 项失败，0 项跳过；上一次的切换测试改动的连接还没有核对恢复"},
      {{0, 1, 0, 2},
       true,
       true,
       "0 项通过，1 项失败，0 项跳过；运行被中断，2 项未运行；"
       "上一次的切换测试改动的连接还没有核对恢复"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryLine(c.tally, c.interrupted, c.earlierStands), c.summary);
  }
  EXPECT_EQ(EnglishSummary({7, 2, 1, 0})
                .find("NetworkSwitcher test pack: 7 passed, 2 failed, 1 skipped."),
            0u);
}

TEST(RunnerTexts, TheEndSaysOfAKeptNoticeTheWayBackWhileItStandsAndThatItIsGoneOtherwise) {
  EXPECT_TRUE(EarlierSwitchEnd("", true).empty());
  EXPECT_TRUE(EarlierSwitchEnd("", false).empty());

  const std::vector<std::string> stands = EarlierSwitchEnd("启用“外网”\r\n禁用“内网”\r\n", true);
  ASSERT_EQ(stands.size(), 3u);
  EXPECT_EQ(stands, EarlierSwitchWarning("启用“外网”\r\n禁用“内网”\r\n"));
  EXPECT_EQ(stands[0].find("！！！请注意：上一次的切换测试没有做完或没能恢复"), 0u);
  // Each line of the notice indented, the last without its line end.
  EXPECT_EQ(stands[1], "  启用“外网”\r\n  禁用“内网”\r\n  ");
  EXPECT_NE(stands[2].find("“切换测试未恢复的连接.txt”"), std::string::npos);
  EXPECT_NE(stands[2].find("“切换测试.ini”"), std::string::npos);

  const std::vector<std::string> gone = EarlierSwitchEnd("启用“外网”\r\n", false);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0],
            "上一次切换测试的提醒不再需要了：这次的切换测试核对过，两个连接都已是那次测试前的样子，"
            "“切换测试未恢复的连接.txt”已删掉。");
}

TEST(RunnerTexts, TheUnfinishedReportSaysWhereTheRunStopped) {
  struct Case {
    std::size_t k;
    std::size_t count;
    const char* name;
    const char* stopped;
  };
  const Case cases[] = {
      {0, 0, "", "它停在列出检查的时候，还没有做任何检查。"},
      {4, 4, "", "它停在列出检查的时候，还没有做任何检查。"},
      {0, 12, "Gui.Opens",
       "它停在第 1 项（共 12 项）：Gui.Opens，之前各项的结果在 test-results 文件夹里。"},
      {11, 12, "TestPack.LeavesNoProcessOfItsOwnRunning",
       "它停在第 12 项（共 12 项）：TestPack.LeavesNoProcessOfItsOwnRunning，"
       "之前各项的结果在 test-results 文件夹里。"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoppedAt(c.k, c.count, c.name), c.stopped);
  const std::string inSwitch = StoppedInSwitchTest("007");
  EXPECT_NE(inSwitch.find("test-results\\007.notice.txt，"), std::string::npos) << inSwitch;
}

TEST(RunnerTexts, AChecksLineAndItsIndentedReason) {
  EXPECT_EQ(ProgressLine(2, 9, "Gui.Opens", Outcome::Failed, 1240),
            "[3/9] Gui.Opens  失败（1.2 s）");
  EXPECT_EQ(ProgressLine(0, 1, "A.B", Outcome::Skipped, 0), "[1/1] A.B  跳过（0.0 s）");
  EXPECT_EQ(ProgressLine(0, 1, "A.B", Outcome::Passed, 60000), "[1/1] A.B  通过（60.0 s）");
  EXPECT_EQ(Indented("a\r\nb\n", "  "), "  a\r\n  b\r\n  \r\n");
  EXPECT_EQ(Indented("", "-"), "-\r\n");
}

}  // namespace
