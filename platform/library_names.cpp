/*
 * Works out library paths, name matches and failure reports from plain values. Paths and matches
 * both go through WithExtension, so names that count as one library lead to one file name, letter
 * case aside.
 */
#include "platform/library_names.h"

namespace {

// A dot counts only after the last separator: "C:\dir.x\lib" has its dot at 6 and that separator
// at 8, so no extension.
bool HasExtension(const std::string& fileName) {
  const std::string::size_type lastSeparator = fileName.find_last_of("\\/");
  const std::string::size_type dot = fileName.rfind('.');
  return dot != std::string::npos && (lastSeparator == std::string::npos || dot > lastSeparator);
}

std::string WithExtension(const std::string& library) {
  return HasExtension(library) ? library : library + ".dll";
}

// Folds A to Z only, whatever the locale; other bytes must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string SystemLibraryPath(const std::string& systemDirectory, const std::string& library) {
  if (systemDirectory.empty() || library.empty()) return std::string();
  std::string path = systemDirectory;
  if (path.back() != '\\') path += '\\';
  return path + WithExtension(library);
}

bool SameLibrary(const std::string& first, const std::string& second) {
  const std::string a = WithExtension(first);
  const std::string b = WithExtension(second);
  if (a.size() != b.size()) return false;
  for (std::string::size_type i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string BindingFailureMessage(BindingFailure failure, const std::string& library,
                                  const std::string& function) {
  if (failure == BindingFailure::LibraryMissing) {
    return "无法加载系统库“" + library + "”，因此无法调用其中的函数“" + function +
           "”。\r\n程序将退出。";
  }
  return "系统库“" + library + "”中找不到函数“" + function + "”。\r\n程序将退出。";
}

// Exit code 0 would read as success, so it becomes 1; 126 stays 126.
unsigned BindingFailureExitCode(unsigned long lastError) {
  return lastError != 0 ? static_cast<unsigned>(lastError) : 1u;
}
