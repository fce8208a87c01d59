#include "nested_jobs.h"

#include <windows.h>

#include <cstring>

#include "platform/library_binding.h"

namespace {

using AssignFunction = decltype(AssignProcessToJobObject);

// kernel32 stays loaded for the life of the process: its address never goes
// stale.
AssignFunction* systemAssign = nullptr;

BOOL WINAPI AssignRefusingASecondJob(HANDLE job, HANDLE process) {
  BOOL inJob = FALSE;
  if (IsProcessInJob(process, nullptr, &inJob) && inJob) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return systemAssign(job, process);
}

}  // namespace

void RefuseNestedJobs() {
  systemAssign = reinterpret_cast<AssignFunction*>(
      ReplaceBoundFunction("kernel32.dll", "AssignProcessToJobObject",
                           reinterpret_cast<void*>(AssignRefusingASecondJob)));
}

bool RefuseNestedJobsWhereAsked() {
  char value[32] = {};
  const DWORD length = GetEnvironmentVariableA(kNestedJobsVariable, value, sizeof value);
  if (length == 0 || length >= sizeof value || std::strcmp(value, kNestedJobsRefused) != 0) {
    return false;
  }
  RefuseNestedJobs();
  return true;
}
