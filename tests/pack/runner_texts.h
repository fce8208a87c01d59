// The runner's words built from plain values: the report's and the
// console's lines that say how a run went. UTF-8, whatever the PC's code
// pages are (this unit is compiled with UTF-8 texts).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/pack_rules.h"

// The names the tester reads, of the files beside 运行测试.cmd.
extern const char kSwitchRequestName[];
extern const char kReportName[];
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";  // the byte-order mark that Notepad reads
// Where a switch test's notice is kept from a run to the next while the
// connections may still be as a broken-off test left them.
extern const char kKeptSwitchNoticeName[];

std::string Decimal(unsigned long value);
std::string OutcomeWord(Outcome outcome);
// Each line of `text` after `indent`, ending in CR LF.
std::string Indented(const std::string& text, const char* indent);

// How the checks of a run ended.
struct Tally {
  unsigned long passed = 0;
  unsigned long failed = 0;
  unsigned long skipped = 0;
  unsigned long notRun = 0;
};

// The summary line, in the report and on the console; `earlierStands` where
// the kept notice of an earlier switch test is still needed.
std::string SummaryLine(const Tally& tally, bool interrupted, bool earlierStands);
// The same for a console whose font may have no Chinese.
std::string EnglishSummary(const Tally& tally);
// One check's line as it ends.
std::string ProgressLine(std::size_t k, std::size_t count, const std::string& name, Outcome outcome,
                         unsigned long milliseconds);

// Where the ANSI code page `acp` is not 936.
std::string CodePageWarning(unsigned acp);

// The warning of a kept notice, `earlierSwitch` being its text for the
// tester; and what the end of a run says of it.
std::vector<std::string> EarlierSwitchWarning(const std::string& earlierSwitch);
std::vector<std::string> EarlierSwitchEnd(const std::string& earlierSwitch, bool stands);

// The unfinished report's "where it stopped": at check k of `count` (named
// `name`), or while listing them where k is past the checks.
std::string StoppedAt(std::size_t k, std::size_t count, const std::string& name);
// Its warning where it stopped in a switch test whose files are `stem`.*.
std::string StoppedInSwitchTest(const std::string& stem);

// Where the tester asked for the switch test and it skipped itself.
std::string SwitchTestSkipped(const std::string& reason);

// Where a test program cannot be given `path`, and what the tester can do.
std::vector<std::string> UnusablePathWords(const std::string& path);
