#include "paths.h"

#include <windows.h>

#include <vector>

#include "evidence.h"

namespace {

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : path;
}

// Read in UTF-16: the pack may lie in a folder whose name the ANSI code page
// cannot spell.
std::string TestProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring file(path.data(), length);
  return AnsiPathOf(file.substr(0, file.find_last_of(L'\\') + 1));
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

// The test programs live in the build folder's "tests" folder, or in the
// test pack's.
std::string BuildFolder() { return FullPath(TestProgramFolder() + "..\\"); }
std::string StandinFolder() { return BuildFolder() + "standins\\"; }
std::string FixtureFolder() { return BuildFolder() + "fixtures\\"; }
// In the build folder the program lies in "ui"; in the test pack for a real
// PC, at the pack's top, beside the "tests" folder.
std::string ProgramPath() {
  const std::string built = BuildFolder() + "ui\\NetworkSwitcher.exe";
  return FileExists(built) ? built : BuildFolder() + "NetworkSwitcher.exe";
}

// The pack's runner names a folder beside its results.
std::string ArtifactFolder() {
  std::wstring given = EnvironmentWide("NETWORKSWITCHER_ARTIFACTS");
  if (!given.empty()) {
    CreateDirectoryW(given.c_str(), nullptr);
    return AnsiPathOf(given);
  }
  const std::string folder = BuildFolder() + "artifacts\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string AnsiPathOf(const std::wstring& path) {
  if (path.empty()) return std::string();
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(),
                                       static_cast<int>(path.size()), nullptr, 0, nullptr, &lossy);
  if (size > 0 && !lossy) return BytesOf(path, CP_ACP);
  std::vector<wchar_t> shortPath(32768);
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(),
                                         static_cast<DWORD>(shortPath.size()));
  if (length == 0 || length >= shortPath.size()) return BytesOf(path, CP_ACP);
  return BytesOf(std::wstring(shortPath.data(), length), CP_ACP);
}

std::string ReadWholeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                            nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TempFolder::TempFolder() {
  const std::string root = BuildFolder() + "tmp\\";
  CreateDirectoryA(root.c_str(), nullptr);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = root + "t" + std::to_string(GetCurrentProcessId()) + "_" +
                                  std::to_string(++counter) + "\\";
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

// A helper process of a child (Wine's console host) may still stand in the
// folder for a moment after the child has ended.
TempFolder::~TempFolder() {
  for (int tries = 0; tries < 50; ++tries) {
    RemoveTree(path_);
    if (GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    Sleep(40);
  }
}
