// The stand-in netsh, run the way the program runs netsh: through the real
// cmd.exe, found as the system's netsh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_rules.h"
#include "process.h"
#include "standin_netsh.h"

namespace {

// Each test runs on a fixture object of its own, so the connections, script and log that one test
// leaves in netsh_ are not carried by the object into the next.
class NetshStandin : public testing::Test {
 protected:
  // The arguments go onto the command line exactly as given, so a test must supply the quotation
  // marks around a name that has blanks in it.
  static CapturedRun Netsh(const std::string& arguments) {
    return RunCaptured("cmd.exe /c netsh " + arguments);
  }

  std::string State() const { return netsh_.State(); }
  std::string Log() const { return netsh_.Log(); }

  StandinNetsh netsh_;
};

}  // namespace

TEST_F(NetshStandin, SwitchesAKnownConnectionAndPrintsAnEmptyLine) {
  const CapturedRun off = Netsh("interface set interface \"本地连接\" disabled");
  ASSERT_TRUE(off.finished);
  EXPECT_EQ(off.output, "\r\n");
  EXPECT_EQ(off.exitCode, 0u);

  const CapturedRun on = Netsh("interface set interface \"本地连接 2\" ENABLED");
  EXPECT_EQ(on.output, "\r\n");
  EXPECT_EQ(on.exitCode, 0u);

  // The whole text is compared, so this also fixes the order of the connections and shows that
  // "ENABLED" is accepted in capitals but stored in lower case.
  EXPECT_EQ(State(), "[connections]\r\n本地连接=disabled\r\n本地连接 2=enabled\r\n");
  // cmd.exe hands netsh the command line as it was given.
  EXPECT_EQ(Log(),
            "netsh interface set interface \"本地连接\" disabled\r\n"
            "netsh interface set interface \"本地连接 2\" ENABLED\r\n");
}

// The table that the test pack reads the connections' states from.
TEST_F(NetshStandin, ShowsEachConnectionWithItsStateInTheInterfaceTable) {
  netsh_.Connections("本地连接=enabled\r\n外网 连接=disabled\r\n");
  const CapturedRun show = Netsh("interface show interface");
  EXPECT_EQ(show.exitCode, 0u);
  const std::vector<InterfaceRow> rows = ParseInterfaceTable(show.output);
  ASSERT_EQ(rows.size(), 2u) << show.output;
  EXPECT_EQ(rows[0].name, "本地连接");
  EXPECT_EQ(AdminStateOf(rows[0].adminState), AdminState::Enabled);
  EXPECT_EQ(rows[1].name, "外网 连接");
  EXPECT_EQ(AdminStateOf(rows[1].adminState), AdminState::Disabled);
  EXPECT_EQ(Log(), "netsh interface show interface\r\n");
}

TEST_F(NetshStandin, RefusesWhatNetshWouldRefuse) {
  const char* refused[] = {
      "interface set interface \"没有这个连接\" disabled",
      "interface set interface \"\" disabled",
      "interface set interface \"本地连接\" off",
      "interface set interface \"本地连接\"",
      "interface set interface 本地连接 2 disabled",  // unquoted: one word too many
      "firewall show state",
  };
  // Taken once before the loop: a single comparison after it shows that none of the refused
  // commands changed a connection.
  const std::string stateBefore = State();
  for (const char* arguments : refused) {
    const CapturedRun run = Netsh(arguments);
    ASSERT_TRUE(run.finished) << arguments;
    EXPECT_EQ(run.exitCode, 1u) << arguments;
    EXPECT_NE(run.output, "\r\n") << arguments;
    // A lone line end is 2 bytes and two of them are 4, so more than 4 bytes means that there is
    // something besides empty lines.
    EXPECT_GT(run.output.size(), 4u) << arguments;  // an error text, not silence
  }
  EXPECT_EQ(State(), stateBefore);
  // A refused command is logged too, even one that is not about interfaces at all.
  EXPECT_NE(Log().find("firewall show state"), std::string::npos);
}

// A connection that cannot be turned on, for the pack's failing switch: the
// change is refused with an error text, the other one still goes through.
TEST_F(NetshStandin, RefusesTheChangeItIsToldToRefuse) {
  // The refusal goes by the state asked for, not by the connection: with refuse=enabled, turning
  // the first one on fails, while turning the second one off still works.
  netsh_.Connections("本地连接=disabled\r\n外网 连接=enabled\r\n[standin]\r\nrefuse=enabled\r\n");
  const CapturedRun on = Netsh("interface set interface \"本地连接\" enabled");
  EXPECT_EQ(on.exitCode, 1u);
  EXPECT_GT(on.output.size(), 4u);
  const CapturedRun off = Netsh("interface set interface \"外网 连接\" disabled");
  EXPECT_EQ(off.exitCode, 0u);
  EXPECT_EQ(off.output, "\r\n");
  const std::vector<InterfaceRow> rows = ParseInterfaceTable(Netsh("interface show interface").output);
  ASSERT_EQ(rows.size(), 2u);
  // Both rows read disabled for different reasons: the first because its change was refused, the
  // second because its change went through.
  EXPECT_EQ(AdminStateOf(rows[0].adminState), AdminState::Disabled);
  EXPECT_EQ(AdminStateOf(rows[1].adminState), AdminState::Disabled);
}

// One script with what the run must give. The output is a std::string because it may hold a zero
// byte, and it is not compared when the exit code is 2.
struct ScriptCase {
  const char* script;
  std::string output;
  DWORD exitCode;
};

TEST_F(NetshStandin, WritesWhatItsScriptSays) {
  const ScriptCase cases[] = {
      {"stdout one;stderr two;stdout three", "onetwothree", 0},
      {"stdout a\\0b;stdout \\r\\n", std::string("a\0b\r\n", 5), 0},
      {"stdout x;exit 7", "x", 7},
      {"sleep 30;stdout late", "late", 0},
      {"standard;stderr \\x3Bextra", "\r\n;extra", 0},
      {"stdout \\xB1\\xBE\\xB5\\xD8", "本地", 0},
      {"no such step", "", 2},
  };
  for (const ScriptCase& c : cases) {
    // The variable reaches netsh through cmd.exe by inheritance, and the object lives for one pass
    // of the loop, so each case runs with its own script.
    ScopedEnvironment script("NETSH_STANDIN_SCRIPT", c.script);
    const CapturedRun run = Netsh("interface set interface \"本地连接\" disabled");
    ASSERT_TRUE(run.finished) << c.script;
    EXPECT_EQ(c.exitCode, run.exitCode) << c.script;
    // Exit code 2 stands for a script that cannot be read. Only the code is checked then, and the
    // wording of any message is left open.
    if (c.exitCode != 2) {
      EXPECT_EQ(run.output, c.output) << c.script;
    }
  }
}

// Started directly: Wine's cmd.exe ends with 0 when its child ends with 259,
// where Windows' cmd.exe passes the code on.
TEST_F(NetshStandin, EndsWithStillActiveWhenTold) {
  ScopedEnvironment script("NETSH_STANDIN_SCRIPT", "stdout \\r\\n;exit 259");
  // The path is quoted because the folder's name may hold blanks. StandinFolder() has to end in a
  // separator, as the file name is joined straight onto it.
  const CapturedRun run = RunCaptured("\"" + StandinFolder() + "netsh.exe\" interface");
  ASSERT_TRUE(run.finished);
  // STILL_ACTIVE is 259, which GetExitCodeProcess also gives for a process that is still running.
  // That the run ended therefore has to be known some other way than by this code.
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(run.output, "\r\n");
}

TEST_F(NetshStandin, TakesItsScriptFromTheStateFileToo) {
  netsh_.Connections("本地连接=enabled\r\n[standin]\r\nscript=stdout busy;exit 1\r\n");
  const CapturedRun run = Netsh("interface set interface \"本地连接\" disabled");
  // The script replaces the usual behaviour: without a "standard" step there is no empty line,
  // only the script's own text.
  EXPECT_EQ(run.output, "busy");
  EXPECT_EQ(run.exitCode, 1u);
}

TEST_F(NetshStandin, WritesMoreThanAPipeHoldsWholeAndInOrder) {
  ScopedEnvironment script("NETSH_STANDIN_SCRIPT",
                           "repeat 200000 stdout 0123456789;stdout end");
  const CapturedRun run = Netsh("interface set interface \"本地连接\" disabled");
  ASSERT_TRUE(run.finished);
  // 200000 times 10 bytes, and 3 more for "end", make 2000003.
  ASSERT_EQ(run.output.size(), 2000003u);
  EXPECT_EQ(run.output.compare(0, 20, "01234567890123456789"), 0);
  // The first byte that is no digit must be the "e" of "end" at 2000000, so nothing strayed in
  // between the repeats.
  EXPECT_EQ(run.output.find_first_not_of("0123456789"), 2000000u);
  EXPECT_EQ(run.output.substr(2000000), "end");
}

TEST_F(NetshStandin, HangsWhenToldTo) {
  ScopedEnvironment script("NETSH_STANDIN_SCRIPT", "stdout started;hang");
  // The second argument is the limit after which RunCaptured gives up on the run. What was written
  // before the hang must still be in the output, so it has to be read while the program runs.
  const CapturedRun run = RunCaptured("cmd.exe /c netsh interface set interface \"x\" enabled", 2000);
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(run.output, "started");
}
