// The test pack's reading of gtest's and netsh's output, and its comparison
// of the settings list with what Windows reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_rules.h"
#include "pack/test_output.h"

namespace {

TEST(PackRules, HexBytesAndMasks) {
  EXPECT_EQ(HexBytes(""), "");
  EXPECT_EQ(HexBytes("\r\n"), "0D 0A");
  EXPECT_EQ(HexBytes(std::string("\xFF\x00\x7F", 3)), "FF 00 7F");
  EXPECT_EQ(MaskOfPrefixLength(0), "0.0.0.0");
  EXPECT_EQ(MaskOfPrefixLength(1), "128.0.0.0");
  EXPECT_EQ(MaskOfPrefixLength(24), "255.255.255.0");
  EXPECT_EQ(MaskOfPrefixLength(27), "255.255.255.224");
  EXPECT_EQ(MaskOfPrefixLength(32), "255.255.255.255");
  EXPECT_EQ(MaskOfPrefixLength(33), "");
}

TEST(PackRules, TheListOfProgramsAndTheNamesGtestLists) {
  const std::vector<PackedProgram> programs =
      ParsePackList("unit_tests.exe\t*\r\ngui_tests.exe\tProgram*:-Program.Switches*\r\n\r\nbroken\r\n");
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[1].program, "gui_tests.exe");
  EXPECT_EQ(programs[1].filter, "Program*:-Program.Switches*");

  const std::string listing =
      "Running main() from gmock_main.cc\r\n"
      "ScopedHandle.\r\n"
      "  ClosesItsHandleOnceWhereverItEnds\r\n"
      "Ways/ProgramClosing.\r\n"
      "  EndsTheProgramWithExitCodeZero/Esc  # GetParam() = Esc\r\n"
      "  EndsTheProgramWithExitCodeZero/Alt_F4  # GetParam() = Alt+F4\r\n"
      "Typed/0.  # TypeParam = int\r\n"
      "  Works\r\n";
  EXPECT_EQ(ListedTestNames(listing),
            (std::vector<std::string>{"ScopedHandle.ClosesItsHandleOnceWhereverItEnds",
                                      "Ways/ProgramClosing.EndsTheProgramWithExitCodeZero/Esc",
                                      "Ways/ProgramClosing.EndsTheProgramWithExitCodeZero/Alt_F4",
                                      "Typed/0.Works"}));
}

struct RunCase {
  const char* what;
  const char* output;
  unsigned long exitCode;
  bool finished;
  Outcome outcome;
  const char* reasonHas;
};

TEST(PackRules, AnOutcomeIsPassedOnlyWithGtestsOkAndExitCodeZero) {
  const RunCase cases[] = {
      {"passed", "[ RUN      ] A.B\r\n[       OK ] A.B (3 ms)\r\n", 0, true, Outcome::Passed, ""},
      {"failed", "[ RUN      ] A.B\r\nx.cpp(9): error: Expected equality\r\n[  FAILED  ] A.B (3 ms)\r\n",
       1, true, Outcome::Failed, "Expected equality"},
      {"skipped", "[ RUN      ] A.B\r\nx.cpp(9): Skipped\r\nWine has none\r\n\r\n[  SKIPPED ] A.B (0 ms)\r\n",
       0, true, Outcome::Skipped, "Wine has none"},
      {"ended by a crash after OK", "[ RUN      ] A.B\r\n[       OK ] A.B (3 ms)\r\n", 0xC0000005,
       true, Outcome::Failed, "0xC0000005"},
      {"crashed inside", "[ RUN      ] A.B\r\n", 0xC0000005, true, Outcome::Failed, "0xC0000005"},
      {"out of time", "[ RUN      ] A.B\r\n[       OK ] A.B (3 ms)\r\n", 0, false, Outcome::Failed,
       "did not end"},
      {"never started", "", 0xC0000135, true, Outcome::Failed, "did not start"},
      {"another test's OK", "[ RUN      ] A.B\r\n[       OK ] A.C\r\n", 0, true, Outcome::Failed, ""},
  };
  for (const RunCase& c : cases) {
    const TestOutcome result = OutcomeOfRun("A.B", c.output, c.exitCode, c.finished);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_NE(result.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << result.reason;
  }
  EXPECT_EQ(OutcomeOfRun("A.B", cases[2].output, 0, true).reason, "Wine has none");
}

TEST(PackRules, TheInterfaceTableInEnglishAndInChinese) {
  const std::string english =
      "\r\nAdmin State    State          Type             Interface Name\r\n"
      "-------------------------------------------------------------------------\r\n"
      "Enabled        Connected      Dedicated        Ethernet\r\n"
      "Disabled       Disconnected   Dedicated        Ethernet 2  \r\n\r\n";
  const std::vector<InterfaceRow> rows = ParseInterfaceTable(english);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].adminState, "Disabled");
  EXPECT_EQ(rows[1].connectState, "Disconnected");
  EXPECT_EQ(rows[1].type, "Dedicated");
  EXPECT_EQ(rows[1].name, "Ethernet 2");
  ASSERT_NE(FindInterface(rows, "Ethernet", 936), nullptr);
  EXPECT_EQ(FindInterface(rows, "Ethernet", 936)->connectState, "Connected");
  EXPECT_EQ(FindInterface(rows, "Ethernet 3", 936), nullptr);

  const std::vector<InterfaceRow> chinese = ParseInterfaceTable(
      "\r\n管理员状态     状态           类型             接口名称\r\n"
      "-------------------------------------------------------------------------\r\n"
      "已启用            已连接            专用               本地连接 2\r\n");
  ASSERT_EQ(chinese.size(), 1u);
  EXPECT_EQ(chinese[0].name, "本地连接 2");
  EXPECT_EQ(AdminStateOf(chinese[0].adminState), AdminState::Enabled);
  EXPECT_EQ(AdminStateOf("已禁用"), AdminState::Disabled);
  EXPECT_EQ(AdminStateOf("Disabled"), AdminState::Disabled);
  EXPECT_EQ(AdminStateOf("enabled"), AdminState::Unknown);
  EXPECT_EQ(AdminStateOf(""), AdminState::Unknown);
  EXPECT_TRUE(ParseInterfaceTable("").empty());
  EXPECT_TRUE(ParseInterfaceTable("Enabled Connected Dedicated Ethernet\r\n").empty());
}

// A notice's states read back as they were written, whatever the bytes of
// the names; of the notices of two tests one after the other, the earlier's.
TEST(PackRules, TheStatesBeforeASwitchTestAreReadBackFromItsNotice) {
  const std::string gbk = "\xC4\xDA\xCD\xF8 \x41";  // "内网 A"
  const std::vector<StateBefore> states = {{gbk, AdminState::Enabled},
                                           {"LAN", AdminState::Disabled}};
  const std::string notice = "tester's words\r\n" + StatesBeforeLines(states);
  EXPECT_EQ(StatesBeforeLines(states),
            "switch-test-state-before: enabled C4 DA CD F8 20 41\r\n"
            "switch-test-state-before: disabled 4C 41 4E\r\n");
  const std::vector<StateBefore> read =
      StatesBeforeIn(notice + "later\n" + StatesBeforeLines({{gbk, AdminState::Disabled}}));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, gbk);
  EXPECT_EQ(read[0].state, AdminState::Enabled);
  EXPECT_EQ(read[1].name, "LAN");
  EXPECT_EQ(read[1].state, AdminState::Disabled);
  EXPECT_EQ(WithoutStatesBefore(notice), "tester's words\r\n");
  for (const char* broken : {"on 4C", "enabled 4C4", "enabled 4c", "enabled", "enabled 4C:"}) {
    EXPECT_TRUE(StatesBeforeIn(std::string("switch-test-state-before: ") + broken).empty())
        << broken;
  }
}

TEST(PackRules, AdapterDifferencesNameEachFieldThatDiffers) {
  AdapterTexts windows{"本地连接", "{0A}", "Intel(R) Ethernet", "00-11-22-33-44-55",
                       "10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.53", ""};
  EXPECT_TRUE(AdapterDifferences(windows, windows).empty());

  AdapterTexts listed = windows;
  listed.secondaryDns = "0.0.0.0";
  windows.gateway = "";
  listed.gateway = "0.0.0.0";
  EXPECT_TRUE(AdapterDifferences(listed, windows).empty());

  listed.macAddress = "00-11-22-33-44-56";
  listed.connectionName = "";
  EXPECT_EQ(AdapterDifferences(listed, windows),
            (std::vector<std::string>{"connection name: listed '', Windows '本地连接'",
                                      "MAC address: listed '00-11-22-33-44-56', Windows '00-11-22-33-44-55'"}));

  AdapterTexts longer = windows;
  longer.description = std::string(140, 'd');
  AdapterTexts cut = windows;
  cut.description = std::string(131, 'd');
  EXPECT_TRUE(AdapterDifferences(cut, longer).empty());
  cut.description = std::string(100, 'd');
  EXPECT_EQ(AdapterDifferences(cut, longer).size(), 1u);
}

// The test programs' output is read line by line: UTF-8 where a line is
// well-formed UTF-8 of the scripts our lines hold, GBK otherwise.
TEST(PackRules, ALineIsReadAsUtf8WhenItIsWellFormedInTheScriptsOfOurTexts) {
  struct Case {
    const char* what;
    std::string bytes;
    bool wellFormed;
    bool readAsUtf8;
  };
  const Case cases[] = {
      {"empty", "", true, true},
      {"ASCII", "[  SKIPPED ] Suite.Name\r\n", true, true},
      {"Chinese in UTF-8", "\xE5\x86\x85\xE7\xBD\x91", true, true},
      {"four bytes", "\xF0\x9F\x98\x80", true, true},
      {"Korean in UTF-8", "\xEB\xA1\x9C\xEC\xBB\xAC 9", true, true},
      {"Chinese in GBK", "\xC4\xDA\xCD\xF8", false, false},
      {"the title in GBK", "Melvorin \xCD\xF8\xBF\xA8\xC7\xD0\xBB\xBB", false, false},
      {"GBK that is well-formed UTF-8: \xD2\xBB, U+04BB", "\xD2\xBB", true, false},
      {"GBK of two such pairs, Hebrew in UTF-8", "\xD7\xA1\xD7\xB0", true, false},
      {"a two-byte character of UTF-8", "\xC3\xA9", true, true},
      {"Caf\xC3\xA9 and Chinese in UTF-8", "Caf\xC3\xA9 \xE7\xBD\x91\xE7\xBB\x9C", true, true},
      {"cut at the end", "\xE5\x86", false, false},
      {"a lone trail byte", "\x80", false, false},
      {"overlong", "\xC0\xAF", false, false},
      {"overlong in three", "\xE0\x80\xAF", false, false},
      {"a surrogate", "\xED\xA0\x80", false, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.wellFormed) << c.what;
    EXPECT_EQ(ReadsAsUtf8(c.bytes), c.readAsUtf8) << c.what;
  }
}

// The runner's reading of a whole output, with the Windows conversion of GBK.
TEST(PackRules, ATestsOutputReachesTheReportInUtf8LineByLine) {
  struct Case {
    const char* what;
    std::string output;
    std::string utf8;
  };
  // A skip reason of the pack under code page 1252: UTF-8 words around a
  // button's title, whose GBK bytes CC ED BC D3 (添加) code page 1252 reads
  // as four Latin letters, written in UTF-8 as such.
  const std::string readIn1252 =
      "Wine \xE6\xB2\xA1\xE6\x9C\x89\xE5\x89\x8D\xE5\x8F\xB0\xE9\x94\x81 Button "
      "\"\xC3\x8C\xC3\xAD\xC2\xBC\xC3\x93\" \xE4\xB8\x8A\xE3\x80\x82\r\n";
  const Case cases[] = {
      {"ASCII", "[ RUN      ] A.B\r\n", "[ RUN      ] A.B\r\n"},
      {"GBK", "\xC4\xDA\xCD\xF8\r\n", "\xE5\x86\x85\xE7\xBD\x91\r\n"},
      {"GBK that is well-formed UTF-8", "\xD2\xBB\n", "\xE4\xB8\x80\n"},
      {"UTF-8 with a two-byte character", "Caf\xC3\xA9 \xE7\xBD\x91\n",
       "Caf\xC3\xA9 \xE7\xBD\x91\n"},
      {"a title read in 1252", readIn1252, readIn1252},
      {"one line of each, the last without its end",
       "\xE5\x86\x85\n\xC4\xDA", "\xE5\x86\x85\n\xE5\x86\x85"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexBytes(TestOutputAsUtf8(c.output)), HexBytes(c.utf8)) << c.what;
  }
}

TEST(PackRules, TheLongFormOfAFullPath) {
  EXPECT_EQ(ExtendedPath(L"C:\\pack\\test-results\\001.log"), L"\\\\?\\C:\\pack\\test-results\\001.log");
  EXPECT_EQ(ExtendedPath(L"\\\\server\\share\\pack"), L"\\\\?\\UNC\\server\\share\\pack");
  EXPECT_EQ(ExtendedPath(L"\\\\?\\C:\\pack"), L"\\\\?\\C:\\pack");
  EXPECT_EQ(ExtendedPath(L"relative\\001.log"), L"relative\\001.log");
  EXPECT_EQ(ExtendedPath(L""), L"");
  for (const wchar_t* path : {L"C:\\pack\\001.log", L"\\\\server\\share\\pack", L"relative"}) {
    EXPECT_EQ(WithoutLongForm(ExtendedPath(path)), path);
  }
}

}  // namespace
