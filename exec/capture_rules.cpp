/*
 * Chooses the interpreter by platform id in one place, so that the command line and the path name
 * the same program.
 */
#include "exec/capture_rules.h"

#include <cstring>

namespace {

constexpr unsigned long kPlatformNt = 2;  // VER_PLATFORM_WIN32_NT

}  // namespace

const char* InterpreterFileName(unsigned long platformId) {
  return platformId == kPlatformNt ? "cmd.exe" : "command.com";
}

std::string InterpreterCommandLine(unsigned long platformId, const std::string& command) {
  const char* switches = platformId == kPlatformNt ? " /d /v:off /c " : " /c ";
  return InterpreterFileName(platformId) + std::string(switches) + command;
}

std::string InterpreterPath(const std::string& systemDirectory, unsigned long platformId) {
  if (systemDirectory.empty()) return std::string();
  std::string path = systemDirectory;
  if (path.back() != '\\') path += '\\';
  return path + InterpreterFileName(platformId);
}

std::string ChunkText(const char* bytes, std::size_t size) {
  const void* zero = std::memchr(bytes, '\0', size);
  // With a size of 5 and the only zero byte at offset 2, the text is the first 2 bytes.
  return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
}
