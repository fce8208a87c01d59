// opener LOG ADDRESS: stands where the user's browser would, as the shell's
// handler of web addresses ("opener.exe" "LOG" "%1"). Appends the address it
// is asked to open, a line each, to LOG, and the executable name of the
// process that started it to LOG.started-by. The log's path comes in the
// command line: a handler that the desktop's shell starts has the shell's
// environment, not the test's.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace {

void Append(const std::string& path, const std::string& line) {
  HANDLE log = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  const std::string bytes = line + "\r\n";
  DWORD written = 0;
  WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(log);
}

// The parent's executable name, while the parent still runs.
std::string StartedBy() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "(unknown)";
  DWORD parent = 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  std::string name = "(ended)";
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (parent != 0 && entry.th32ProcessID == parent) name = entry.szExeFile;
  }
  CloseHandle(snapshot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string address;
  for (int i = 2; i < argc; ++i) address += (i > 2 ? " " : "") + std::string(argv[i]);
  Append(std::string(argv[1]) + ".started-by", StartedBy());
  Append(argv[1], address);
  return 0;
}
