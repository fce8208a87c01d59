/*
 * Splits output at newlines and re-encodes only the lines that fail the UTF-8 check.
 */
#include "test_output.h"

#include "evidence.h"
#include "pack/pack_rules.h"

std::string TestOutputAsUtf8(const std::string& output) {
  std::string text;
  std::string::size_type start = 0;
  while (start < output.size()) {
    std::string::size_type end = output.find('\n', start);
    // The newline stays with its line; in "a\nb" the last line ends at size 3.
    end = end == std::string::npos ? output.size() : end + 1;
    const std::string line = output.substr(start, end - start);
    text += ReadsAsUtf8(line) ? line : Utf8Of(line, 936);
    start = end;
  }
  return text;
}
