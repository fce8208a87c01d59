// install_mprapi: puts the stand-in mprapi.dll beside it where a load from
// the system directory finds it, and tells Wine to prefer it to its own.
// Wine's prefix of the tests only; on Windows the real library is there.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string source = self;
  source = source.substr(0, source.find_last_of('\\') + 1) + "mprapi.dll";
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string target = std::string(system) + "\\mprapi.dll";
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
    std::fprintf(stderr, "cannot copy %s to %s: %lu\n", source.c_str(), target.c_str(),
                 GetLastError());
    return 1;
  }
  HKEY overrides = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &overrides, nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  const char native[] = "native";
  const LONG set = RegSetValueExA(overrides, "mprapi", 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(native), sizeof native);
  RegCloseKey(overrides);
  std::printf("installed %s\n", target.c_str());
  return set == ERROR_SUCCESS ? 0 : 1;
}
