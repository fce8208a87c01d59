#include "exec/captured_command.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "exec/capture_rules.h"
#include "exec/waits.h"
#include "platform/library_binding.h"
#include "platform/message_dispatch.h"
#include "platform/scoped_handle.h"
#include "platform/system_directory.h"

namespace {

BoundFunction<decltype(CreatePipe)> createPipe{"kernel32.dll", "CreatePipe"};
BoundFunction<decltype(CreateProcessA)> createProcess{"kernel32.dll", "CreateProcessA"};
BoundFunction<decltype(PeekNamedPipe)> peekNamedPipe{"kernel32.dll", "PeekNamedPipe"};
BoundFunction<decltype(ReadFile)> readFile{"kernel32.dll", "ReadFile"};
BoundFunction<decltype(GetExitCodeProcess)> getExitCodeProcess{"kernel32.dll",
                                                               "GetExitCodeProcess"};
BoundFunction<decltype(WaitForSingleObject)> waitForSingleObject{"kernel32.dll",
                                                                 "WaitForSingleObject"};
BoundFunction<decltype(GetVersionExA)> getVersionEx{"kernel32.dll", "GetVersionExA"};

unsigned long PlatformId() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  getVersionEx(&version);
  return version.dwPlatformId;
}

struct Child {
  ScopedHandle process;
  ScopedHandle thread;
};

// The child gets the pipe's write end as both output streams and no input.
// Unstarted, it holds null handles, which count as ended.
Child StartHidden(const std::string& command, HANDLE output) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = output;

  const unsigned long platformId = PlatformId();
  const std::string systemDirectory = SystemDirectory();
  const std::string interpreter = InterpreterPath(systemDirectory, platformId);
  std::string line = InterpreterCommandLine(platformId, command);
  PROCESS_INFORMATION started = {};
  // In the system directory: the interpreter looks for netsh in its current
  // directory first, and the program's own folder may hold anybody's netsh.bat.
  if (!interpreter.empty()) {
    createProcess(interpreter.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                  systemDirectory.c_str(), &startup, &started);
  }
  Child child;
  child.process.Reset(started.hProcess);
  child.thread.Reset(started.hThread);
  return child;
}

// Reads exactly what the pipe holds, so the read never blocks. False when
// nothing was read: the pipe holds nothing, or cannot be looked at or read;
// the caller then looks at the child instead of trying again at once.
bool ReadWaiting(HANDLE pipe, std::string* output) {
  DWORD waiting = 0;
  if (!peekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) waiting = 0;
  if (waiting == 0) return false;
  std::vector<char> chunk(waiting, '\0');
  DWORD read = 0;
  if (!readFile(pipe, chunk.data(), waiting, &read, nullptr)) read = 0;
  *output += ChunkText(chunk.data(), std::min<std::size_t>(read, chunk.size()));
  return read > 0;
}

// GetExitCodeProcess cannot tell a child that ended with 259 (STILL_ACTIVE)
// from one that runs; the process handle, signalled at the end, can. Only an
// answer counts: a child whose state cannot be read is taken as still
// running, or the loop would stop reading while netsh goes on changing the
// connection.
bool HasEnded(HANDLE process) {
  if (process == nullptr) return true;  // never started
  DWORD exitCode = STILL_ACTIVE;
  if (getExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE) return true;
  return waitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

}  // namespace

std::string RunCapturedCommand(const std::string& command) {
  ScopedHandle readEnd;
  ScopedHandle writeEnd;
  SECURITY_ATTRIBUTES inheritable = {};
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  // A command whose answer cannot be captured is not run: netsh would
  // change the connection while the switch reports that it did not.
  if (!createPipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) return std::string();

  Child child = StartHidden(command, writeEnd.Get());
  // Only the child holds a write end now, so its end is the pipe's end.
  writeEnd.Reset();

  std::string output;
  for (;;) {
    if (ReadWaiting(readEnd.Get(), &output)) {
      // Output is flowing: look again at once instead of after a timer tick,
      // which would hold a large output to one pipe's worth per tick. What
      // waits in the queue is still dispatched.
      DispatchPendingMessages();
      continue;
    }
    if (HasEnded(child.process.Get())) break;
    PumpPendingInput();
    PumpingWait(1);
  }
  // What the child wrote between the last look and its end is still there.
  while (ReadWaiting(readEnd.Get(), &output)) PumpPendingInput();
  readEnd.Reset();
  child.process.Reset();
  child.thread.Reset();
  return output;
}
