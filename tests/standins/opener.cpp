// opener: stands where the user's browser would, as the shell's handler of
// web addresses. Appends each address it is asked to open, one a line, to the
// file that OPENER_STANDIN_LOG names (default opener-log.txt beside it).
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  char logPath[MAX_PATH] = {};
  if (GetEnvironmentVariableA("OPENER_STANDIN_LOG", logPath, MAX_PATH) == 0) {
    GetModuleFileNameA(nullptr, logPath, MAX_PATH);
    std::string beside = logPath;
    beside = beside.substr(0, beside.find_last_of('\\') + 1) + "opener-log.txt";
    lstrcpynA(logPath, beside.c_str(), MAX_PATH);
  }
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  line += "\r\n";
  HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(log);
  return 0;
}
