// close_console GRACE_MS: what closing the console window of a pack run does
// on Windows, once a line comes on standard input: started before the moment
// it stands for, it closes within milliseconds of it. Every process of that console gets CTRL_CLOSE_EVENT at once,
// each in a thread of its own that starts at CtrlRoutine, as the console's
// host starts it; GRACE_MS later, those still running are ended, as Windows
// ends them once the grace is over. The console's processes are the runner
// (run_test_pack.exe), the cmd.exe that runs 运行测试.cmd, and the test
// programs that the runner started. Wine 8 ends them at once when the
// console's window is closed, with no event, so its close is not used.
// Prints a line for each event and for each end, with GetTickCount, which
// all processes share.
// Exits with 1 when no runner is found.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "process_list.h"
#include "platform/scoped_handle.h"

namespace {

struct Member {
  DWORD id = 0;
  char name[MAX_PATH] = {};
};

std::vector<Member> ConsoleMembers() {
  const std::vector<PROCESSENTRY32> processes = RunningProcesses();
  std::vector<Member> members;
  const auto add = [&](const PROCESSENTRY32& entry) {
    Member member;
    member.id = entry.th32ProcessID;
    lstrcpynA(member.name, entry.szExeFile, MAX_PATH);
    members.push_back(member);
  };
  for (const PROCESSENTRY32& runner : processes) {
    if (lstrcmpiA(runner.szExeFile, "run_test_pack.exe") != 0) continue;
    add(runner);
    for (const PROCESSENTRY32& other : processes) {
      const bool itsInterpreter = other.th32ProcessID == runner.th32ParentProcessID &&
                                  lstrcmpiA(other.szExeFile, "cmd.exe") == 0;
      // Wine's console host is a process of its own, of no console.
      const bool itsProgram = other.th32ParentProcessID == runner.th32ProcessID &&
                              lstrcmpiA(other.szExeFile, "conhost.exe") != 0;
      if (itsInterpreter || itsProgram) add(other);
    }
  }
  return members;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const DWORD grace = std::strtoul(argv[1], nullptr, 10);
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
  char line[16];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
  const std::vector<Member> members = ConsoleMembers();
  if (members.empty() || routine == nullptr) return 1;
  std::vector<ScopedHandle> opened;
  for (const Member& member : members) {
    opened.emplace_back(OpenProcess(PROCESS_ALL_ACCESS, FALSE, member.id));
    const ScopedHandle thread(CreateRemoteThread(opened.back().Get(), nullptr, 0, routine,
                                                 reinterpret_cast<void*>(CTRL_CLOSE_EVENT), 0,
                                                 nullptr));
    std::printf("%lu close event to %s (%lu)%s\n", GetTickCount(), member.name, member.id,
                thread ? "" : ": no thread");
  }
  std::fflush(stdout);
  const DWORD closed = GetTickCount();
  std::vector<bool> ended(members.size(), false);
  for (DWORD now = closed; now - closed < grace; now = GetTickCount()) {
    for (std::size_t k = 0; k < members.size(); ++k) {
      if (ended[k] || WaitForSingleObject(opened[k].Get(), 0) == WAIT_TIMEOUT) continue;
      ended[k] = true;
      std::printf("%lu ended: %s (%lu)\n", now, members[k].name, members[k].id);
    }
    Sleep(10);
  }
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (ended[k]) continue;
    TerminateProcess(opened[k].Get(), STATUS_CONTROL_C_EXIT);
    std::printf("%lu ended after the grace: %s (%lu)\n", GetTickCount(), members[k].name,
                members[k].id);
  }
  return 0;
}
