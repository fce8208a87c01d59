/*
 * Turns a script text into steps, and a raw command line into words. ParseScript cuts the text at
 * each semicolon, skips blank parts and hands the others to ParseStep, which takes off the verb
 * and checks what follows it. Escapes are resolved last, in the text of a write step, so a
 * semicolon inside such a text has to be written as \x3B. The functions share no state.
 */
#include "netsh_script.h"

#include <cstdlib>

namespace {

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find(separator, start);
    // Without a further separator, end is npos and substr stops at the end of the text, so an
    // empty text still gives one empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trimmed(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const std::string::size_type last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Splits off the first word and the one blank after it; the rest is kept as
// it stands, so a text may begin or end with blanks.
std::string TakeWord(std::string* rest) {
  const std::string::size_type start = rest->find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest->clear();
    return std::string();
  }
  const std::string::size_type blank = rest->find(' ', start);
  const std::string word = rest->substr(start, blank - start);
  *rest = blank == std::string::npos ? std::string() : rest->substr(blank + 1);
  return word;
}

// Digits only, since strtoull would also take blanks and a sign. A number too large for 64 bits
// comes out as the largest one, not as a failure.
bool ParseNumber(const std::string& word, std::uint64_t* number) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  *number = std::strtoull(word.c_str(), nullptr, 10);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseWrite(const std::string& streamWord, const std::string& text, std::uint64_t repeat,
                ScriptStep* step) {
  if (streamWord != "stdout" && streamWord != "stderr") return false;
  step->kind = StepKind::Write;
  step->stream = streamWord == "stdout" ? Stream::Output : Stream::Error;
  step->text = ResolveEscapes(text);
  // A count of 0 is accepted and writes nothing.
  step->repeat = repeat;
  return true;
}

bool ParseStep(const std::string& source, ScriptStep* step) {
  std::string rest = source;
  const std::string verb = TakeWord(&rest);
  std::uint64_t number = 0;
  const struct {
    const char* verb;
    StepKind kind;
  } bare[] = {{"standard", StepKind::Standard},
              {"hang", StepKind::Hang},
              {"input", StepKind::Input},
              {"parent", StepKind::Parent},
              {"parentimage", StepKind::ParentImage},
              {"directory", StepKind::Directory}};
  for (const auto& candidate : bare) {
    if (verb != candidate.verb) continue;
    step->kind = candidate.kind;
    // These verbs take no argument: "hang 5" is refused.
    return Trimmed(rest).empty();
  }
  if (verb == "stdout" || verb == "stderr") return ParseWrite(verb, rest, 1, step);
  if (verb == "repeat") {
    // "repeat 3 stdout ab" gives the number 3, the stream word "stdout" and the text "ab".
    if (!ParseNumber(TakeWord(&rest), &number)) return false;
    const std::string streamWord = TakeWord(&rest);
    return ParseWrite(streamWord, rest, number, step);
  }
  if (verb == "sleep" || verb == "exit" || verb == "lines") {
    // The step holds 32 bits; without this bound, "sleep 4294967296" would be cut to 0.
    if (!ParseNumber(Trimmed(rest), &number) || number > 0xFFFFFFFFull) return false;
    step->kind = verb == "sleep" ? StepKind::Sleep
                 : verb == "exit" ? StepKind::Exit
                                  : StepKind::Lines;
    step->number = static_cast<std::uint32_t>(number);
    return true;
  }
  return false;
}

}  // namespace

std::string ResolveEscapes(const std::string& text) {
  std::string bytes;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and stays as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char code = text[++i];
    switch (code) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '0': bytes += '\0'; break;
      case 'x':
        // Here i stands on the x, and both digits must exist: "\x41" gives 4 * 16 + 1 = 65, the
        // letter A.
        if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
          bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
          i += 2;
        } else {
          bytes += "\\x";
        }
        break;
      // Any other character stands for itself, so a doubled backslash gives one.
      default: bytes += code; break;
    }
  }
  return bytes;
}

bool ParseScript(const std::string& script, std::vector<ScriptStep>* steps) {
  steps->clear();
  for (const std::string& part : SplitOn(script, ';')) {
    if (Trimmed(part).empty()) continue;
    ScriptStep step;
    // Steps read before the bad one stay in the vector, so the caller must go by the result.
    if (!ParseStep(part, &step)) return false;
    steps->push_back(step);
  }
  return true;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone begins a word, so "" yields an empty word instead of vanishing. Quotes are
      // dropped, and a backslash before one does not escape it.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}
