// A started process and every process it starts, to count, to wait for and
// to end as a whole. A job of its own holds the tree where Windows lets one:
// the job counts what ran in it and ends it at once, and it ends with the
// last handle to it, so with the process that started the tree. Where no job
// can hold it, the tree is followed by parent process ids: on Windows 7 a
// process takes no second job, and a job of someone else's (Run as, the Task
// Scheduler, a remote desktop's start program) may forbid breaking away from
// it.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "platform/scoped_handle.h"

struct TreeMember {
  ScopedHandle process;  // held, so that Windows gives its id to no other process
  DWORD id = 0;
  FILETIME created = {};
};

struct ProcessTree {
  ScopedHandle job;       // kills what is in it when it closes
  bool jobHolds = false;  // the process joined the job, and what it starts joins it too
  DWORD jobError = 0;     // why it did not: the failed assignment's error
  // The started process first, then every process found under it.
  std::vector<TreeMember> members;
};

struct TreeStart {
  std::wstring commandLine;
  const wchar_t* workingFolder = nullptr;  // null: this process's
  STARTUPINFOW* startup = nullptr;
  BOOL inheritHandles = FALSE;
  HANDLE token = nullptr;  // where set, the process runs with its rights
  bool staySuspended = false;
};

// Starts the process suspended and into the tree's job before it runs, so
// that nothing it starts escapes the job; then runs it, unless told to stay
// suspended, when its thread comes back to the caller. The process is the
// tree's first member. False, with GetLastError set, where it did not start.
bool StartTree(const TreeStart& start, ProcessTree* tree, ScopedHandle* suspendedThread,
               DWORD* threadId);

// Puts this process into a job that ends everything in it as this process
// ends, however it ends. What it starts from then on is born in that job, so
// that an end in the middle of a start, before the new process has joined a
// job of its own, takes that process along too. False where Windows refuses:
// on Windows 7 inside a job of someone else's.
bool JoinJobEndingWithThisProcess();

// The started process, null where it did not start; and its id.
HANDLE TreeRoot(const ProcessTree& tree);
DWORD TreeRootId(const ProcessTree& tree);

// Takes in the processes started under the members since the last look.
// A process whose parent ended before anyone looked is out of reach: it no
// longer names a member as its parent.
void FollowTree(ProcessTree* tree);

// Every process of the PC, as Windows lists them.
std::vector<PROCESSENTRY32W> RunningProcesses();

// The id of a running process that names `parentId` as its parent, 0 where
// none does. Where the parent has ended, the id may have come round to
// another process since.
DWORD FirstChildOf(DWORD parentId);

// Whether any process of the tree still runs.
bool TreeRunning(ProcessTree* tree);

// Ends every process of the tree and waits until none is left, for up to
// `withinMs`; true when the tree is gone. Windows ends a process after
// TerminateProcess or TerminateJobObject has returned.
bool EndTree(ProcessTree* tree, DWORD withinMs);

// How many processes have run in the tree's job, ended ones too; false where
// no job holds the tree, so that nobody counted the ones that ended.
bool CountProcesses(const ProcessTree& tree, DWORD* count);
