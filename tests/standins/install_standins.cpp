// install_standins: puts the stand-in mprapi.dll and netsh.exe beside it into
// the system directory, where the program loads the one and the command
// interpreter finds the other, and tells Wine to prefer them to its own.
// Wine's prefixes of the tests and the demo only; on Windows the real ones
// are there.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string FolderOfThisProgram() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path = self;
  return path.substr(0, path.find_last_of('\\') + 1);
}

bool PreferNative(HKEY overrides, const char* module) {
  const char native[] = "native";
  return RegSetValueExA(overrides, module, 0, REG_SZ, reinterpret_cast<const BYTE*>(native),
                        sizeof native) == ERROR_SUCCESS;
}

}  // namespace

int main() {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  HKEY overrides = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &overrides, nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  // The override's name: a library without its extension, a program with it.
  const struct {
    const char* file;
    const char* module;
  } standins[] = {{"mprapi.dll", "mprapi"}, {"netsh.exe", "netsh.exe"}};
  int status = 0;
  for (const auto& standin : standins) {
    const std::string source = FolderOfThisProgram() + standin.file;
    const std::string target = std::string(system) + "\\" + standin.file;
    if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
      std::fprintf(stderr, "cannot copy %s to %s: %lu\n", source.c_str(), target.c_str(),
                   GetLastError());
      status = 1;
    } else if (!PreferNative(overrides, standin.module)) {
      status = 1;
    } else {
      std::printf("installed %s\n", target.c_str());
    }
  }
  RegCloseKey(overrides);
  return status;
}
