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
  // Any folder given here takes the current folder's place in the search;
  // the system directory adds nothing new there. Windows documents an empty
  // folder to do the same, which Wine takes as no folder at all.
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
  // The search flags come with the same update as SetDefaultDllDirectories;
  // LoadLibraryEx refuses them where it is missing. AddDllDirectory is the
  // function that Windows documents to tell; looked up in kernel32 as it is
  // loaded, not bound, since binding loads libraries with these flags.
  const bool searchFlagsKnown =
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddDllDirectory") != nullptr;
  return searchFlagsKnown ? kSearchSystem32 : LOAD_WITH_ALTERED_SEARCH_PATH;
}
