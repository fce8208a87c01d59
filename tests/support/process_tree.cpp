#include "process_tree.h"

#include <tlhelp32.h>

#include <utility>

#include "platform/library_binding.h"

namespace {

// Through the seam, so that a test can refuse a second job as Windows 7 does.
BoundFunction<decltype(AssignProcessToJobObject)> assignProcessToJob{"kernel32.dll",
                                                                     "AssignProcessToJobObject"};

// Breaking away is allowed, so that a test program in the pack's job can put
// the programs it starts into jobs of their own where jobs do not nest.
ScopedHandle MakeKillingJob() {
  ScopedHandle job(CreateJobObjectA(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (job && !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits)) {
    job.Reset();
  }
  return job;
}

bool Create(const TreeStart& start, DWORD flags, PROCESS_INFORMATION* started) {
  std::vector<wchar_t> line(start.commandLine.begin(), start.commandLine.end());
  line.push_back(L'\0');
  return start.token != nullptr
             ? CreateProcessAsUserW(start.token, nullptr, line.data(), nullptr, nullptr,
                                    start.inheritHandles, flags, nullptr, start.workingFolder,
                                    start.startup, started) != FALSE
             : CreateProcessW(nullptr, line.data(), nullptr, nullptr, start.inheritHandles, flags,
                              nullptr, start.workingFolder, start.startup, started) != FALSE;
}

bool InAJob() {
  BOOL inJob = FALSE;
  return IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob;
}

// A process made suspended, which never ran, goes at once when ended.
constexpr DWORD kMadeAgainEndsWithinMs = 5000;

const TreeMember* MemberWithId(const ProcessTree& tree, DWORD id) {
  for (const TreeMember& member : tree.members) {
    if (member.id == id) return &member;
  }
  return nullptr;
}

bool StillRunning(const TreeMember& member) {
  return WaitForSingleObject(member.process.Get(), 0) == WAIT_TIMEOUT;
}

DWORD ActiveInJob(const ProcessTree& tree) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (!tree.jobHolds ||
      !QueryInformationJobObject(tree.job.Get(), JobObjectBasicAccountingInformation,
                                 &accounting, sizeof accounting, nullptr)) {
    return 0;
  }
  return accounting.ActiveProcesses;
}

// A process's creation time may be finer than GetSystemTimeAsFileTime,
// which lags the time by up to a clock tick: a process made just before a
// snapshot would seem made after it. The precise clock came with Windows 8;
// Windows 7 keeps both times to the clock tick.
void TimeNow(FILETIME* now) {
  using PreciseTime = decltype(GetSystemTimeAsFileTime);
  PreciseTime* precise = reinterpret_cast<PreciseTime*>(
      FindBoundFunction("kernel32.dll", "GetSystemTimePreciseAsFileTime"));
  if (precise != nullptr) {
    precise(now);
  } else {
    GetSystemTimeAsFileTime(now);
  }
}

}  // namespace

bool StartTree(const TreeStart& start, ProcessTree* tree, ScopedHandle* suspendedThread,
               DWORD* threadId) {
  tree->job = MakeKillingJob();
  const DWORD jobError = tree->job ? ERROR_SUCCESS : GetLastError();
  // Born in the job this process is in, the process goes with that job from
  // its first moment: where this process is ended in the middle of the start,
  // before the process has joined its own job, that job takes it along.
  PROCESS_INFORMATION started = {};
  if (!Create(start, CREATE_SUSPENDED, &started)) return false;
  ScopedHandle process(started.hProcess);
  ScopedHandle thread(started.hThread);
  bool joined = tree->job && assignProcessToJob(tree->job.Get(), process.Get());
  DWORD assignError = joined ? ERROR_SUCCESS : (tree->job ? GetLastError() : jobError);
  // Jobs nest since Windows 8. Windows 7 refuses a second job, with
  // ERROR_ACCESS_DENIED: there the process, which has not run yet, is made
  // again breaking away from this process's job, where that job lets it go
  // (one that forbids it refuses the flag with ERROR_ACCESS_DENIED too).
  // Only there does a start cut short leave the new process outside every job.
  PROCESS_INFORMATION brokenAway = {};
  if (!joined && tree->job && assignError == ERROR_ACCESS_DENIED && InAJob() &&
      Create(start, CREATE_SUSPENDED | CREATE_BREAKAWAY_FROM_JOB, &brokenAway)) {
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), kMadeAgainEndsWithinMs);
    process.Reset(brokenAway.hProcess);
    thread.Reset(brokenAway.hThread);
    started = brokenAway;
    joined = assignProcessToJob(tree->job.Get(), process.Get());
    assignError = joined ? ERROR_SUCCESS : GetLastError();
  }

  *threadId = started.dwThreadId;
  TreeMember root;
  root.id = started.dwProcessId;
  FILETIME exited, kernel, user;
  GetProcessTimes(process.Get(), &root.created, &exited, &kernel, &user);
  root.process = std::move(process);
  tree->jobHolds = joined;
  if (!joined) tree->jobError = assignError;
  tree->members.push_back(std::move(root));

  if (start.staySuspended) {
    *suspendedThread = std::move(thread);
  } else {
    ResumeThread(thread.Get());
  }
  return true;
}

bool JoinJobEndingWithThisProcess() {
  ScopedHandle job = MakeKillingJob();
  if (!job || !assignProcessToJob(job.Get(), GetCurrentProcess())) return false;
  // Never closed: the last handle's close ends everything in the job, this
  // process too, so it closes only as this process ends.
  job.Release();
  return true;
}

HANDLE TreeRoot(const ProcessTree& tree) {
  return tree.members.empty() ? nullptr : tree.members.front().process.Get();
}

DWORD TreeRootId(const ProcessTree& tree) {
  return tree.members.empty() ? 0 : tree.members.front().id;
}

void FollowTree(ProcessTree* tree) {
  if (tree->members.empty()) return;
  const std::vector<PROCESSENTRY32W> entries = RunningProcesses();
  // Every process of the listing was made before this.
  FILETIME taken;
  TimeNow(&taken);
  // A grandchild may come before its parent in the snapshot.
  for (bool found = true; found;) {
    found = false;
    for (const PROCESSENTRY32W& candidate : entries) {
      if (candidate.th32ProcessID == 0 || MemberWithId(*tree, candidate.th32ProcessID)) continue;
      const TreeMember* parent = MemberWithId(*tree, candidate.th32ParentProcessID);
      if (parent == nullptr) continue;
      const FILETIME parentCreated = parent->created;
      TreeMember member;
      member.id = candidate.th32ProcessID;
      member.process.Reset(OpenProcess(
          SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, member.id));
      FILETIME exited, kernel, user;
      if (!member.process ||
          !GetProcessTimes(member.process.Get(), &member.created, &exited, &kernel, &user)) {
        continue;
      }
      // The members' ids are held, but a parent id names whoever had the id
      // when the process started. A candidate older than the member that its
      // parent id names is not that member's child: its parent was an older
      // process that had the id before the member. A candidate made after
      // the snapshot is not the process that the snapshot saw: that one
      // ended, and a new process has taken its id.
      if (CompareFileTime(&member.created, &parentCreated) < 0 ||
          CompareFileTime(&member.created, &taken) > 0) {
        continue;
      }
      tree->members.push_back(std::move(member));
      found = true;
    }
  }
}

std::vector<PROCESSENTRY32W> RunningProcesses() {
  std::vector<PROCESSENTRY32W> found;
  const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    found.push_back(entry);
  }
  return found;
}

DWORD FirstChildOf(DWORD parentId) {
  for (const PROCESSENTRY32W& entry : RunningProcesses()) {
    if (entry.th32ParentProcessID == parentId) return entry.th32ProcessID;
  }
  return 0;
}

bool TreeRunning(ProcessTree* tree) {
  if (ActiveInJob(*tree) > 0) return true;
  // Whatever left the job, breaking away from it, is found by its parent.
  FollowTree(tree);
  for (const TreeMember& member : tree->members) {
    if (StillRunning(member)) return true;
  }
  return false;
}

bool EndTree(ProcessTree* tree, DWORD withinMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Before anything ends: its children are found by its id while it runs.
    FollowTree(tree);
    bool running = ActiveInJob(*tree) > 0;
    if (running) TerminateJobObject(tree->job.Get(), 1);
    for (const TreeMember& member : tree->members) {
      if (!StillRunning(member)) continue;
      TerminateProcess(member.process.Get(), 1);
      running = true;
    }
    if (!running) return true;
    if (GetTickCount() - start > withinMs) return false;
    Sleep(5);
  }
}

bool CountProcesses(const ProcessTree& tree, DWORD* count) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (!tree.jobHolds ||
      !QueryInformationJobObject(tree.job.Get(), JobObjectBasicAccountingInformation,
                                 &accounting, sizeof accounting, nullptr)) {
    return false;
  }
  *count = accounting.TotalProcesses;
  return true;
}
