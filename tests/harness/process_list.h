// The processes running now, as one snapshot shows them: for the harness's
// own console programs, which link nothing of the suite's.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

inline std::vector<PROCESSENTRY32> RunningProcesses() {
  std::vector<PROCESSENTRY32> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    found.push_back(entry);
  }
  CloseHandle(snapshot);
  return found;
}
