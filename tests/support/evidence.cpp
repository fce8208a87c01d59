#include "evidence.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "pack/pack_rules.h"
#include "paths.h"

std::wstring WideOf(const std::string& bytes, unsigned codePage) {
  if (bytes.empty()) return std::wstring();
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) {
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], size);
  }
  return wide;
}

std::string BytesOf(const std::wstring& wide, unsigned codePage) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size,
                        nullptr, nullptr);
  }
  return bytes;
}

namespace {

// Appends the line to the file that the pack's runner names in the variable,
// by a UTF-16 path in its long form: the pack may lie in a folder that the
// ANSI code page cannot spell, or deep enough to pass MAX_PATH. Without the
// runner the line is printed, in the ANSI code page as the rest of what a
// test prints. A line that cannot be kept fails the test, naming the file.
void AppendForTheRunner(const char* variable, const char* label, const std::string& utf8Line) {
  const std::wstring path = EnvironmentWide(variable);
  if (path.empty()) {
    std::printf("%s: %s\n", label, BytesOf(WideOf(utf8Line, CP_UTF8), CP_ACP).c_str());
    return;
  }
  HANDLE file = CreateFileW(ExtendedPath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const std::string line = utf8Line + "\r\n";
  DWORD written = 0;
  const bool kept = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
                              nullptr) && written == line.size();
  const DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!kept) {
    ADD_FAILURE() << "cannot write " << BytesOf(path, CP_UTF8) << " (error " << error << "): "
                  << utf8Line;
  }
}

constexpr char kTesterNotice[] = "NETWORKSWITCHER_TESTER_NOTICE";

}  // namespace

void RecordEvidence(const std::string& utf8Line) {
  AppendForTheRunner("NETWORKSWITCHER_EVIDENCE", "evidence", utf8Line);
}

void TellTheTester(const std::string& utf8Line) {
  AppendForTheRunner(kTesterNotice, "notice", utf8Line);
}

std::string TesterNotice() {
  const std::wstring path = EnvironmentWide(kTesterNotice);
  return path.empty() ? std::string() : ReadFileAt(path);
}

// Written beside the notice and moved over it: a process ended halfway
// leaves the old notice or the new one, never a part.
void ReplaceTesterNotice(const std::string& utf8Text) {
  const std::wstring path = EnvironmentWide(kTesterNotice);
  if (path.empty()) {
    std::string::size_type start = 0;
    while (start < utf8Text.size()) {
      std::string::size_type end = utf8Text.find("\r\n", start);
      if (end == std::string::npos) end = utf8Text.size();
      std::printf("notice: %s\n",
                  BytesOf(WideOf(utf8Text.substr(start, end - start), CP_UTF8), CP_ACP).c_str());
      start = end + 2;
    }
    return;
  }
  const std::wstring fresh = path + L".new";
  DWORD error = WriteFileAt(fresh, utf8Text);
  if (error == ERROR_SUCCESS &&
      !MoveFileExW(ExtendedPath(FullPathOf(fresh)).c_str(), ExtendedPath(FullPathOf(path)).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(ExtendedPath(FullPathOf(fresh)).c_str());
    ADD_FAILURE() << "cannot write " << BytesOf(path, CP_UTF8) << " (error " << error << "): "
                  << utf8Text;
  }
}

std::string Utf8Of(const std::string& bytes, unsigned codePage) {
  return BytesOf(WideOf(bytes, codePage), CP_UTF8);
}

std::wstring EnvironmentWide(const char* name) {
  wchar_t wideName[128] = {};
  MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, 128);
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName, &value[0], 32768);
  if (length == 0 || length >= 32768) return std::wstring();
  value.resize(length);
  return value;
}

std::string EnvironmentText(const char* name) { return BytesOf(EnvironmentWide(name), CP_ACP); }

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}
