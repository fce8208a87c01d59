// Names for parameterised tests and for artifacts, made of a case's words.
#pragma once

#include <cctype>
#include <string>

// Letters and digits as they are, anything else an underscore: "Alt+F4"
// gives "Alt_F4".
inline std::string Identifier(const char* words) {
  std::string name = words;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
