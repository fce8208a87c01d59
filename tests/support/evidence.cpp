#include "evidence.h"

#include <windows.h>

#include <cstdio>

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

std::string AnsiOf(const std::string& utf8) { return BytesOf(WideOf(utf8, CP_UTF8), CP_ACP); }

void RecordEvidence(const std::string& utf8Line) {
  // Printed in the ANSI code page, as the rest of what a test prints.
  const std::wstring wide = WideOf(utf8Line, CP_UTF8);
  std::printf("evidence: %s\n", BytesOf(wide, CP_ACP).c_str());
  const std::string path = EnvironmentText("NETWORKSWITCHER_EVIDENCE");
  if (path.empty()) return;
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = utf8Line + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

std::string Utf8Of(const std::string& bytes, unsigned codePage) {
  return BytesOf(WideOf(bytes, codePage), CP_UTF8);
}

std::string EnvironmentText(const char* name) {
  wchar_t wideName[128] = {};
  MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, 128);
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName, &value[0], 32768);
  if (length == 0 || length >= 32768) return std::string();
  char bytes[65536];
  const int size = WideCharToMultiByte(CP_ACP, 0, value.data(), static_cast<int>(length), bytes,
                                       sizeof bytes, nullptr, nullptr);
  return std::string(bytes, size > 0 ? size : 0);
}

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}
