#include "switching/profile_file.h"

#include <windows.h>

#include <vector>

#include "switching/profile_path.h"

namespace {

constexpr DWORD kValueBufferSize = 10240;

// Formed anew for every read and write, never cached, so the file follows
// the current directory. A directory that does not fit 260 bytes gives an
// empty text, and so the root of the current drive.
std::string ProfilePath() {
  char directory[MAX_PATH] = {};
  if (GetCurrentDirectoryA(MAX_PATH, directory) == 0) directory[0] = '\0';
  return ProfilePathIn(directory);
}

}  // namespace

std::string ReadProfileValue(const std::string& key) {
  const std::string path = WithoutLeadingBlanks(ProfilePath());
  const std::string section = WithoutLeadingBlanks(kProfileSection);
  const std::string name = WithoutLeadingBlanks(key);
  if (path.empty() || section.empty() || name.empty()) return std::string();
  std::vector<char> value(kValueBufferSize, '\0');
  GetPrivateProfileStringA(section.c_str(), name.c_str(), "", value.data(), kValueBufferSize,
                           path.c_str());
  return value.data();
}

bool WriteProfileValue(const std::string& key, const std::string& value) {
  const std::string path = ProfilePath();
  // An empty text, never a null value, which would remove the key.
  return WritePrivateProfileStringA(kProfileSection, key.c_str(), value.c_str(), path.c_str()) !=
         FALSE;
}
