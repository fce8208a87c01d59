#include "platform/library_search.h"

#include <windows.h>

#include "platform/library_binding.h"

namespace {

// The value of the Windows headers for Windows 8 and later.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDefaultDirectories = BOOL WINAPI(DWORD flags);
using SetDirectory = BOOL WINAPI(LPCWSTR folder);

}  // namespace

LibrarySearch NarrowLibrarySearch() {
  // Found, not bound: Windows 7 without the update has no such function, and
  // the program runs there all the same.
  auto* setDefault = reinterpret_cast<SetDefaultDirectories*>(
      FindBoundFunction("kernel32.dll", "SetDefaultDllDirectories"));
  if (setDefault != nullptr && setDefault(kSearchSystem32)) {
    return LibrarySearch::SystemDirectoryOnly;
  }
  // Any folder given here takes the current folder's place in the search,
  // and the system directory adds nothing new there. Windows documents that
  // an empty folder takes the current one out too, but Wine takes it as no
  // folder at all, so it is given only where the system directory is unknown.
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  auto* setDirectory =
      reinterpret_cast<SetDirectory*>(FindBoundFunction("kernel32.dll", "SetDllDirectoryW"));
  if (setDirectory != nullptr && setDirectory(length > 0 && length < MAX_PATH ? system : L"")) {
    return LibrarySearch::WithoutCurrentFolder;
  }
  return LibrarySearch::AsWindowsLeftIt;
}

unsigned long SystemLibraryLoadFlags() {
  // The search flags come with the same update as SetDefaultDllDirectories,
  // and LoadLibraryEx refuses them where that update is missing. Windows
  // documents AddDllDirectory as the function whose presence tells. It is
  // looked up in the kernel32 the process has loaded, not bound, since
  // binding loads libraries with these flags.
  const bool searchFlagsKnown =
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddDllDirectory") != nullptr;
  return searchFlagsKnown ? kSearchSystem32 : LOAD_WITH_ALTERED_SEARCH_PATH;
}
