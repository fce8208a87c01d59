#include "process.h"

#include "evidence.h"

#include <vector>


namespace {

ScopedHandle MakeKillingJob() {
  ScopedHandle job(CreateJobObjectA(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

// Starts suspended and joins the job, so a grandchild cannot escape it; runs
// unless told to stay suspended, when the thread handle stays open.
bool StartInJob(const std::wstring& commandLine, const wchar_t* workingFolder,
                STARTUPINFOW* startup, BOOL inheritHandles, HANDLE job,
                PROCESS_INFORMATION* started, bool staySuspended = false,
                HANDLE token = nullptr) {
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  const BOOL made =
      token != nullptr
          ? CreateProcessAsUserW(token, nullptr, line.data(), nullptr, nullptr, inheritHandles,
                                 CREATE_SUSPENDED, nullptr, workingFolder, startup, started)
          : CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles,
                           CREATE_SUSPENDED, nullptr, workingFolder, startup, started);
  if (!made) return false;
  AssignProcessToJobObject(job, started->hProcess);
  if (staySuspended) return true;
  ResumeThread(started->hThread);
  CloseHandle(started->hThread);
  started->hThread = nullptr;
  return true;
}

std::string ReadAvailable(HANDLE pipe) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
    return std::string();
  }
  std::string bytes(available, '\0');
  DWORD read = 0;
  ReadFile(pipe, &bytes[0], available, &read, nullptr);
  bytes.resize(read);
  return bytes;
}

}  // namespace

CapturedRun RunCaptured(const std::string& commandLine, DWORD timeoutMs) {
  return RunCaptured(WideOf(commandLine, CP_ACP), timeoutMs, std::wstring());
}

CapturedRun RunCaptured(const std::wstring& commandLine, DWORD timeoutMs,
                        const std::wstring& workingFolder) {
  CapturedRun run;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  ScopedHandle readEnd;
  ScopedHandle writeEnd;
  if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) {
    run.startError = GetLastError();
    return run;
  }
  SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = writeEnd.Get();
  ScopedHandle job = MakeKillingJob();
  PROCESS_INFORMATION started = {};
  if (!StartInJob(commandLine, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                  TRUE, job.Get(), &started)) {
    run.startError = GetLastError();
    return run;
  }
  run.started = true;
  ScopedHandle process(started.hProcess);
  writeEnd.Reset();

  // Reads as it comes, so a child that writes more than the pipe holds goes on.
  const DWORD start = GetTickCount();
  for (;;) {
    const std::string bytes = ReadAvailable(readEnd.Get());
    run.output += bytes;
    if (GetTickCount() - start > timeoutMs) {
      TerminateJobObject(job.Get(), 1);
      return run;
    }
    if (!bytes.empty()) continue;
    if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  // The child has ended: what it wrote last may still wait in the pipe.
  for (std::string bytes = ReadAvailable(readEnd.Get()); !bytes.empty();
       bytes = ReadAvailable(readEnd.Get())) {
    run.output += bytes;
  }
  GetExitCodeProcess(process.Get(), &run.exitCode);
  run.finished = true;
  return run;
}

StartedProgram::StartedProgram(const std::string& commandLine, const std::string& workingFolder,
                               bool suspended, HANDLE token)
    : job_(MakeKillingJob()) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  const std::wstring folder = WideOf(workingFolder, CP_ACP);
  if (StartInJob(WideOf(commandLine, CP_ACP), folder.empty() ? nullptr : folder.c_str(), &startup,
                 FALSE, job_.Get(), &started, suspended, token)) {
    process_.Reset(started.hProcess);
    thread_.Reset(started.hThread);
    processId_ = started.dwProcessId;
    threadId_ = started.dwThreadId;
  }
}

void StartedProgram::Resume() {
  if (thread_) ResumeThread(thread_.Get());
  thread_.Reset();
}

StartedProgram::~StartedProgram() {
  if (process_ && WaitForSingleObject(process_.Get(), 0) != WAIT_OBJECT_0) {
    TerminateJobObject(job_.Get(), 1);
  }
}

DWORD StartedProgram::WaitForExit(DWORD timeoutMs) {
  if (!process_ || WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) {
    return STILL_ACTIVE;
  }
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(process_.Get(), &exitCode);
  return exitCode;
}

DWORD StartedProgram::ProcessesStarted() const {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (!QueryInformationJobObject(job_.Get(), JobObjectBasicAccountingInformation, &accounting,
                                 sizeof accounting, nullptr)) {
    return 0;
  }
  return accounting.TotalProcesses;
}

TOKEN_ELEVATION_TYPE ElevationTypeOfThisProcess() {
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  ScopedHandle token;
  DWORD size = 0;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) {
    GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof type, &size);
  }
  return type;
}

ScopedHandle LimitedTokenOfThisProcess() {
  ScopedHandle own;
  ScopedHandle limited;
  TOKEN_LINKED_TOKEN linked = {};
  DWORD size = 0;
  if (ElevationTypeOfThisProcess() != TokenElevationTypeFull ||
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, own.Receive()) ||
      !GetTokenInformation(own.Get(), TokenLinkedToken, &linked, sizeof linked, &size)) {
    return limited;
  }
  const ScopedHandle impersonation(linked.LinkedToken);
  DuplicateTokenEx(impersonation.Get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                   TokenPrimary, limited.Receive());
  return limited;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value)
    : name_(name) {
  std::vector<char> buffer(32768);
  const DWORD length =
      GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  hadEarlier_ = length > 0 && length < buffer.size();
  if (hadEarlier_) earlier_.assign(buffer.data(), length);
  SetEnvironmentVariableA(name.c_str(), value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
  SetEnvironmentVariableA(name_.c_str(), hadEarlier_ ? earlier_.c_str() : nullptr);
}
