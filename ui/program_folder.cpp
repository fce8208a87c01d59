#include "ui/program_folder.h"

std::string FolderOfPath(const std::string& path, bool (*isLeadByte)(unsigned char)) {
  std::string::size_type lastBackslash = std::string::npos;
  for (std::string::size_type i = 0; i < path.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(path[i]);
    if (byte == '\\') {
      lastBackslash = i;
    } else if (isLeadByte(byte) && i + 1 < path.size()) {
      ++i;
    }
  }
  if (lastBackslash == std::string::npos) return std::string();
  // "C:" alone would name the current folder of drive C, not its root.
  if (lastBackslash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, lastBackslash);
}
