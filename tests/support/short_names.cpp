#include "short_names.h"

#include <windows.h>

#include <cstring>

#include "platform/library_binding.h"

namespace {

// As Windows answers for a path that has no short name: the path itself,
// with the size rules of GetShortPathNameW.
DWORD WINAPI LongPathAsItsShortPath(LPCWSTR path, LPWSTR shortPath, DWORD size) {
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
  const DWORD length = static_cast<DWORD>(wcslen(path));
  if (shortPath == nullptr || size <= length) return length + 1;
  if (shortPath != path) memmove(shortPath, path, (length + 1) * sizeof(wchar_t));
  return length;
}

}  // namespace

bool KeepNoShortNamesWhereAsked() {
  char value[32] = {};
  const DWORD length = GetEnvironmentVariableA(kShortNamesVariable, value, sizeof value);
  if (length == 0 || length >= sizeof value || std::strcmp(value, kNoShortNames) != 0) return false;
  ReplaceBoundFunction("kernel32.dll", "GetShortPathNameW",
                       reinterpret_cast<void*>(LongPathAsItsShortPath));
  return true;
}
