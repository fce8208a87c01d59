#include "pack_rules.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kBlanks[] = " \t\r\n";

// Blank lines are kept, but a final newline adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The next blank-separated word from position *at on, which moves past it.
std::string NextWord(const std::string& line, std::string::size_type* at) {
  const std::string::size_type begin = line.find_first_not_of(" \t", *at);
  // With no word left, the position goes to the end of the line, so further calls give empty words
  // and the caller's substr(at) stays in range.
  if (begin == std::string::npos) {
    *at = line.size();
    return std::string();
  }
  std::string::size_type end = line.find_first_of(" \t", begin);
  if (end == std::string::npos) end = line.size();
  *at = end;
  return line.substr(begin, end - begin);
}

bool IsNoAddress(const std::string& text) { return text.empty() || text == "0.0.0.0"; }

}  // namespace

std::string HexBytes(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The bytes are taken as unsigned char, since a negative char would make the shifted value a
  // negative index into the digits.
  for (unsigned char byte : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

namespace {

// The code points of well-formed UTF-8, in order; false for any other bytes.
bool DecodeUtf8(const std::string& bytes, std::vector<unsigned>* codes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    int trail = 0;
    unsigned minimum = 0;
    if (lead < 0x80) {
      codes->push_back(lead);
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      minimum = 0x10000;
    } else {
      // Refused as lead bytes: 80 to BF, which only continue a character; C0 and C1, which could
      // only begin overlong forms; F5 and up, which lie past U+10FFFF.
      return false;
    }
    if (at + trail >= bytes.size()) return false;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three trail
    // bytes. For E4 B8 80 the code goes from 4 to 0x138 to 0x4E00.
    unsigned code = lead & (0x3F >> trail);
    for (int k = 1; k <= trail; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[at + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The minimum turns down overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Surrogates and
    // codes past U+10FFFF are not characters in UTF-8 either.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    codes->push_back(code);
    at += trail + 1;
  }
  return true;
}

// What the pack's texts and the tests' UTF-8 lines hold: Latin letters (a
// title read in code page 1252 among them), punctuation and symbols, Chinese
// and its punctuation, Korean syllables (a connection's name on a Korean
// PC), full-width forms, emoji. Not the scripts between
// U+0250 and U+1FFF (IPA, Greek, Cyrillic, Hebrew, Arabic...), where GBK
// pairs of a lead byte C9 to DF and a trail byte 80 to BF fall when read as
// UTF-8.
bool IsLikelyInAUtf8Line(unsigned code) {
  return code < 0x250 || (code >= 0x2C6 && code <= 0x2DD) || (code >= 0x2000 && code <= 0x2BFF) ||
         (code >= 0x3000 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
         (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFE30 && code <= 0xFFEF) || code >= 0x10000;
}

// A name's bytes in UTF-16; false where the code page does not read them
// whole, as with a pair cut at its end.
bool NameAsWide(const std::string& bytes, unsigned codePage, std::wstring* wide) {
  wide->clear();
  if (bytes.empty()) return true;
  const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return false;
  wide->resize(size);
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                             static_cast<int>(bytes.size()), &(*wide)[0], size) == size;
}

}  // namespace

bool IsWellFormedUtf8(const std::string& bytes) {
  std::vector<unsigned> codes;
  return DecodeUtf8(bytes, &codes);
}

bool ReadsAsUtf8(const std::string& line) {
  std::vector<unsigned> codes;
  if (!DecodeUtf8(line, &codes)) return false;
  // One unlikely character is enough to refuse the whole line; an empty or plain ASCII line
  // passes.
  for (unsigned code : codes) {
    if (!IsLikelyInAUtf8Line(code)) return false;
  }
  return true;
}

std::wstring ExtendedPath(const std::wstring& fullPath) {
  // This test must come first: a path already extended also begins with two backslashes, and the
  // share rule below would prefix it again.
  if (fullPath.compare(0, 4, L"\\\\?\\") == 0) return fullPath;
  if (fullPath.size() >= 3 && fullPath[1] == L':' && fullPath[2] == L'\\') {
    return L"\\\\?\\" + fullPath;
  }
  if (fullPath.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + fullPath.substr(2);
  return fullPath;
}

std::wstring WithoutLongForm(const std::wstring& path) {
  // The share form is tested before the general one, whose prefix it contains; otherwise
  // "\\?\UNC\server\share" would come out as "UNC\server\share".
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
  return path;
}

std::vector<PackedProgram> ParsePackList(const std::string& text) {
  std::vector<PackedProgram> programs;
  for (const std::string& line : Lines(text)) {
    const std::string::size_type tab = line.find('\t');
    // Skips blank lines and lines without a program name or tab; a line with nothing after the tab
    // is kept, with an empty filter.
    if (tab == std::string::npos || tab == 0) continue;
    programs.push_back(PackedProgram{line.substr(0, tab), line.substr(tab + 1)});
  }
  return programs;
}

std::vector<std::string> ListedTestNames(const std::string& listing) {
  std::vector<std::string> names;
  std::string suite;
  for (const std::string& line : Lines(listing)) {
    if (line.empty()) continue;
    // "  Name  # GetParam() = ..." under "Suite.  # TypeParam = ..."
    const std::string text = Trimmed(line.substr(0, line.find("  #")));
    if (text.empty()) continue;
    // Indentation tells tests from suites: "Math." followed by "  Adds/0  # GetParam() = 3" gives
    // "Math.Adds/0". An unindented line that does not end in a dot clears the suite, so indented
    // lines after it are not taken for tests.
    if (line[0] != ' ') {
      suite = text.back() == '.' ? text : std::string();
    } else if (!suite.empty()) {
      names.push_back(suite + text);
    }
  }
  return names;
}

TestOutcome OutcomeOfRun(const std::string& name, const std::string& written,
                         unsigned long exitCode, bool finished) {
  TestOutcome result;
  std::string output;
  // Carriage returns are dropped so that the search for "Skipped\n" below also works on Windows
  // line ends.
  for (char c : written) {
    if (c != '\r') output += c;
  }
  // Time comes before everything else: a run that was ended fails even if its output already holds
  // an OK line.
  if (!finished) {
    result.reason = "did not end within its time and was ended";
    return result;
  }
  const std::string run = "[ RUN      ] " + name;
  const std::string::size_type begin = output.find(run);
  // Searching from behind the RUN line leaves out whatever was printed before the test began.
  // Without that line the search starts at 0, but the result can then only be Failed.
  const std::string::size_type body = begin == std::string::npos ? 0 : begin + run.size();
  const std::string::size_type skipped = output.find("[  SKIPPED ] " + name, body);
  const std::string::size_type ok = output.find("[       OK ] " + name, body);
  const std::string::size_type failed = output.find("[  FAILED  ] " + name, body);
  const std::string::size_type end =
      skipped != std::string::npos ? skipped : (failed != std::string::npos ? failed : output.size());
  std::string said = begin == std::string::npos ? output : Trimmed(output.substr(body, end - body));
  // A skip with a nonzero exit code falls through to the failure below.
  if (begin != std::string::npos && skipped != std::string::npos && exitCode == 0) {
    result.outcome = Outcome::Skipped;
    // gtest puts "FILE(LINE): Skipped" before the test's own words.
    const std::string::size_type marker = said.find("Skipped\n");
    result.reason = Trimmed(marker == std::string::npos ? said : said.substr(marker + 8));
    return result;
  }
  // The OK line alone does not pass a test: a FAILED line for it, or a nonzero exit code after it,
  // still makes the run a failure.
  if (begin != std::string::npos && ok != std::string::npos && failed == std::string::npos &&
      exitCode == 0) {
    result.outcome = Outcome::Passed;
    return result;
  }
  if (begin == std::string::npos) said = "the test did not start: " + Trimmed(output);
  char code[32];
  std::snprintf(code, sizeof code, "exit code 0x%08lX", exitCode);
  result.reason = said.empty() ? code : said + "\n" + code;
  return result;
}

std::vector<InterfaceRow> ParseInterfaceTable(const std::string& text) {
  std::vector<InterfaceRow> rows;
  bool belowDashes = false;
  for (const std::string& line : Lines(text)) {
    const std::string trimmed = Trimmed(line);
    if (!belowDashes) {
      // The header is passed over by its dashes, not its words, so its language does not matter.
      // The length test also keeps out blank lines, in which no character other than a dash is
      // found either.
      belowDashes = trimmed.size() >= 10 && trimmed.find_first_not_of('-') == std::string::npos;
      continue;
    }
    if (trimmed.empty()) continue;
    InterfaceRow row;
    std::string::size_type at = 0;
    row.adminState = NextWord(line, &at);
    row.connectState = NextWord(line, &at);
    row.type = NextWord(line, &at);
    // The three calls above have moved the position past the columns, so the blanks inside a name
    // like "Local Area Connection 2" survive. A row too short to have a name is dropped.
    row.name = Trimmed(line.substr(at));
    if (!row.name.empty()) rows.push_back(row);
  }
  return rows;
}

AdminState AdminStateOf(const std::string& word) {
  // Simplified Chinese Windows writes 已启用 and 已禁用 (GBK bytes here).
  if (word == "Enabled" || word == "已启用") return AdminState::Enabled;
  if (word == "Disabled" || word == "已禁用") return AdminState::Disabled;
  return AdminState::Unknown;
}

// Windows takes a connection's name without regard to letter case: netsh
// finds the connection "Ethernet" by "ethernet", and the profile may spell
// it either way. Which bytes make a character, and which characters have a
// case, is the code page's to say: Windows' own reading of it, and its own
// comparison without case, as it compares file names.
bool SameConnectionName(const std::string& a, const std::string& b, unsigned codePage) {
  std::wstring wideA;
  std::wstring wideB;
  if (!NameAsWide(a, codePage, &wideA) || !NameAsWide(b, codePage, &wideB)) return a == b;
  return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                              static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

const InterfaceRow* FindInterface(const std::vector<InterfaceRow>& rows, const std::string& name,
                                  unsigned codePage) {
  for (const InterfaceRow& row : rows) {
    if (SameConnectionName(row.name, name, codePage)) return &row;
  }
  return nullptr;
}

namespace {

constexpr char kStateBefore[] = "switch-test-state-before: ";

bool IsStateBeforeLine(const std::string& line) {
  return line.compare(0, sizeof kStateBefore - 1, kStateBefore) == 0;
}

// "4C 41 4E" as its bytes; false for anything else.
bool BytesOfHex(const std::string& hex, std::string* bytes) {
  if (hex.size() % 3 != 2) return false;
  for (std::string::size_type at = 0; at < hex.size(); at += 3) {
    if (at > 0 && hex[at - 1] != ' ') return false;
    const std::string pair = hex.substr(at, 2);
    if (pair.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    bytes->push_back(static_cast<char>(std::strtol(pair.c_str(), nullptr, 16)));
  }
  return true;
}

}  // namespace

std::string StatesBeforeLines(const std::vector<StateBefore>& states) {
  std::string lines;
  for (const StateBefore& state : states) {
    if (state.state == AdminState::Unknown) continue;
    lines += std::string(kStateBefore) + (state.state == AdminState::Enabled ? "enabled " : "disabled ") +
             HexBytes(state.name) + "\r\n";
  }
  return lines;
}

std::vector<StateBefore> StatesBeforeIn(const std::string& text) {
  std::vector<StateBefore> states;
  for (const std::string& line : Lines(text)) {
    if (!IsStateBeforeLine(line)) continue;
    const std::string rest = line.substr(sizeof kStateBefore - 1);
    const std::string::size_type blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    StateBefore state;
    state.state = word == "enabled"    ? AdminState::Enabled
                  : word == "disabled" ? AdminState::Disabled
                                       : AdminState::Unknown;
    if (blank == std::string::npos || state.state == AdminState::Unknown ||
        !BytesOfHex(rest.substr(blank + 1), &state.name)) {
      continue;
    }
    bool known = false;
    for (const StateBefore& earlier : states) known = known || earlier.name == state.name;
    if (!known) states.push_back(state);
  }
  return states;
}

std::string WithoutStatesBefore(const std::string& text) {
  std::string kept;
  for (const std::string& line : Lines(text)) {
    if (!IsStateBeforeLine(line)) kept += line + "\r\n";
  }
  return kept;
}

std::vector<std::string> AdapterDifferences(const AdapterTexts& listed, const AdapterTexts& windows) {
  std::vector<std::string> differences;
  const auto differ = [&](const char* field, const std::string& a, const std::string& b) {
    differences.push_back(std::string(field) + ": listed '" + a + "', Windows '" + b + "'");
  };
  const auto text = [&](const char* field, const std::string& a, const std::string& b) {
    if (a != b) differ(field, a, b);
  };
  const auto address = [&](const char* field, const std::string& a, const std::string& b) {
    if (a != b && !(IsNoAddress(a) && IsNoAddress(b))) differ(field, a, b);
  };
  text("connection name", listed.connectionName, windows.connectionName);
  text("adapter name", listed.adapterName, windows.adapterName);
  // The adapter list's description is a field of 132 bytes, the last of
  // which holds the zero: a longer description comes cut.
  const bool cut = listed.description.size() >= 128 &&
                   windows.description.compare(0, listed.description.size(), listed.description) == 0;
  // Only a listed text of 128 bytes or more that begins Windows' own counts as cut; a short one
  // such as "Intel" against "Intel(R)" is still reported.
  if (!cut) text("description", listed.description, windows.description);
  text("MAC address", listed.macAddress, windows.macAddress);
  address("IP address", listed.ipAddress, windows.ipAddress);
  address("mask", listed.ipMask, windows.ipMask);
  address("gateway", listed.gateway, windows.gateway);
  address("primary DNS", listed.primaryDns, windows.primaryDns);
  address("secondary DNS", listed.secondaryDns, windows.secondaryDns);
  return differences;
}

std::string MaskOfPrefixLength(unsigned prefixLength) {
  if (prefixLength > 32) return std::string();
  // A shift by 32 would be undefined where unsigned long has 32 bits, hence the case for 0. For 26
  // the shift is 6 and the result 255.255.255.192.
  const unsigned long mask = prefixLength == 0 ? 0 : 0xFFFFFFFFul << (32 - prefixLength);
  char text[16];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", (mask >> 24) & 255, (mask >> 16) & 255,
                (mask >> 8) & 255, mask & 255);
  return text;
}
