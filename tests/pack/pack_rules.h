// Pure rules of the test pack: reading what the test programs and netsh
// print, and the texts of the report. No Windows calls here but Windows' own
// reading of a code page and its comparison of names.
#pragma once

#include <string>
#include <vector>

// The bytes as upper-case hexadecimal pairs with a blank between them:
// "0D 0A"; empty for no bytes.
std::string HexBytes(const std::string& bytes);

// One line of the pack's list of test programs: the program's file name, a
// tab, and the gtest filter that picks its tests for the pack.
struct PackedProgram {
  std::string program;
  std::string filter;
};
std::vector<PackedProgram> ParsePackList(const std::string& text);

// The full names (Suite.Name) that --gtest_list_tests prints, in its order;
// the comments of parameterized tests are dropped.
std::vector<std::string> ListedTestNames(const std::string& listing);

// True when the bytes are well-formed UTF-8 (ASCII is).
bool IsWellFormedUtf8(const std::string& bytes);

// The test programs write their own words in GBK and what the pack's texts
// hand them in UTF-8: Chinese, and Latin letters such as those of a title
// read in code page 1252. A line is read as UTF-8 when it is well-formed
// UTF-8 whose every character is of those scripts. Many a GBK pair is also
// a well-formed two-byte UTF-8 character (一 is D2 BB, U+04BB), but one of
// Cyrillic, Greek, Hebrew or Arabic, which no line of ours holds. A pair
// that reads as a Latin letter (茅 is C3 A9, é) is read as the letter.
bool ReadsAsUtf8(const std::string& line);

// The form of a full path that Windows' file functions take past MAX_PATH:
// "C:\a" as "\\?\C:\a", "\\server\share" as "\\?\UNC\server\share"; a path
// already in that form, or a relative one, as it is.
std::wstring ExtendedPath(const std::wstring& fullPath);
// A path as it was before ExtendedPath, for what takes only the plain form
// (a working folder, a program to start).
std::wstring WithoutLongForm(const std::wstring& path);

enum class Outcome { Passed, Failed, Skipped };

struct TestOutcome {
  Outcome outcome = Outcome::Failed;
  std::string reason;  // why it failed or was skipped, as the test said it
};

// One test's result from its program's output, exit code and whether it
// ended in time: skipped only when gtest says so, passed only with exit code
// 0 and gtest's "[       OK ]" for it.
TestOutcome OutcomeOfRun(const std::string& name, const std::string& output,
                         unsigned long exitCode, bool finished);

// One row of "netsh interface show interface": the administrative state,
// the connect state, the type and the interface name, in the OEM code page.
struct InterfaceRow {
  std::string adminState;
  std::string connectState;
  std::string type;
  std::string name;
};

// The rows below the line of dashes. Each of the first three columns is one
// word; the name is the rest of the line and may hold blanks.
std::vector<InterfaceRow> ParseInterfaceTable(const std::string& text);

enum class AdminState { Enabled, Disabled, Unknown };

// The administrative state's word as an English or a Simplified Chinese
// netsh writes it; Unknown for any other.
AdminState AdminStateOf(const std::string& word);

// Whether two connection names, bytes of the code page given (the PC's
// ANSI one, CP_ACP, for the profile's names and netsh's table on a PC whose
// OEM code page is the same), name the same connection as Windows matches
// them: without regard to letter case, full-width, Greek and Cyrillic
// letters among them. A byte that follows a lead byte is the second half of
// its character, never a letter of its own, though it may have the value of
// one. Names whose bytes the code page does not read whole are the same
// only byte for byte.
bool SameConnectionName(const std::string& a, const std::string& b, unsigned codePage);

// The row of the named interface, by SameConnectionName, or null.
const InterfaceRow* FindInterface(const std::vector<InterfaceRow>& rows, const std::string& name,
                                  unsigned codePage);

// The states of the connections before a switch test, as the lines that
// close its notice to the tester, so that a later run reads them back
// however the test ended: "switch-test-state-before: enabled 4C 41 4E",
// the name as the PC's ANSI bytes in hexadecimal (HexBytes), which no code
// page of a later reading changes.
struct StateBefore {
  std::string name;  // ANSI bytes
  AdminState state = AdminState::Unknown;
};
std::string StatesBeforeLines(const std::vector<StateBefore>& states);
// The states such lines in a text give, the first for each name where the
// text holds the lines of several notices one after the other: the earliest
// test's is the state before any of them. Empty for a text without them.
std::vector<StateBefore> StatesBeforeIn(const std::string& text);
// The text without those lines, for the tester to read.
std::string WithoutStatesBefore(const std::string& text);

// The ten texts of a row of the settings window's adapter list, or what
// Windows says they should be.
struct AdapterTexts {
  std::string connectionName;
  std::string adapterName;
  std::string description;
  std::string macAddress;
  std::string ipAddress;
  std::string ipMask;
  std::string gateway;
  std::string primaryDns;
  std::string secondaryDns;
};

// Each field in which the listed row differs from Windows' own account, as
// "FIELD: listed 'A', Windows 'B'". An address that is missing on one side is
// the same as "0.0.0.0" on the other, which is how the adapter list of the
// program's source writes none; a description is compared up to the length
// that source's fixed field can hold.
std::vector<std::string> AdapterDifferences(const AdapterTexts& listed, const AdapterTexts& windows);

// The dotted mask of an IPv4 prefix length ("255.255.255.0" for 24); empty
// past 32.
std::string MaskOfPrefixLength(unsigned prefixLength);
