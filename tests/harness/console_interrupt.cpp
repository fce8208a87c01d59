// console_interrupt FILE: presses Ctrl+C in the console of the running pack
// runner, as a tester does in its window: every process of that console gets
// CTRL_C_EVENT. Writes what it did to FILE; exits with 1 when there is no
// such console or the event could not be sent.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

namespace {

DWORD RunnerProcess() {
  DWORD found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more && found == 0;
       more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "run_test_pack.exe") == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* said = std::fopen(argv[1], "w");
  if (said == nullptr) return 2;
  const DWORD runner = RunnerProcess();
  FreeConsole();
  if (runner == 0 || !AttachConsole(runner)) {
    std::fprintf(said, "no runner's console to attach to (process %lu, error %lu)\n", runner,
                 GetLastError());
    std::fclose(said);
    return 1;
  }
  // This process is in the console now too, and must not end with it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
  const DWORD error = GetLastError();
  Sleep(500);
  FreeConsole();
  if (sent) {
    std::fprintf(said, "Ctrl+C sent to the console of process %lu\n", runner);
  } else {
    std::fprintf(said, "no Ctrl+C sent (error %lu)\n", error);
  }
  std::fclose(said);
  return sent ? 0 : 1;
}
