#include "platform/fault_policy.h"

#include <windows.h>

#include "platform/library_binding.h"

namespace {

// The values of the Windows headers, which do not all have them.
constexpr DWORD kProcessCallbackFilterEnabled = 0x1;      // PROCESS_CALLBACK_FILTER_ENABLED
constexpr DWORD kStatusFailFastException = 0xC0000602;    // STATUS_FAIL_FAST_EXCEPTION
constexpr DWORD kFailFastGenerateExceptionAddress = 0x1;  // FAIL_FAST_GENERATE_EXCEPTION_ADDRESS

using GetExceptionPolicy = BOOL WINAPI(LPDWORD flags);
using SetExceptionPolicy = BOOL WINAPI(DWORD flags);
using RaiseFailFast = void WINAPI(PEXCEPTION_RECORD record, PCONTEXT context, DWORD flags);

// The program's own image, where its code lies: set once at start-up, read
// by the handler on whichever thread faults.
const char* imageStart = nullptr;
const char* imageEnd = nullptr;

bool InProgramImage(const void* address) {
  const char* at = static_cast<const char*>(address);
  return imageStart != nullptr && at >= imageStart && at < imageEnd;
}

// Faults elsewhere (inside a system library, on a thread of the system's) are
// for their own handlers: many are expected and handled there.
LONG CALLBACK EndOnOwnFault(EXCEPTION_POINTERS* fault) {
  if (!InProgramImage(fault->ExceptionRecord->ExceptionAddress)) return EXCEPTION_CONTINUE_SEARCH;
  // What the system's last handler does with an exception that nobody
  // handles: Windows Error Reporting (or the debugger) first, then the end,
  // with the exception's code as the exit code.
  UnhandledExceptionFilter(fault);
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// As Windows documents the policy: read the flags, clear the filter's.
bool StopFilteringCallbackExceptions() {
  auto* getPolicy = reinterpret_cast<GetExceptionPolicy*>(
      FindBoundFunction("kernel32.dll", "GetProcessUserModeExceptionPolicy"));
  auto* setPolicy = reinterpret_cast<SetExceptionPolicy*>(
      FindBoundFunction("kernel32.dll", "SetProcessUserModeExceptionPolicy"));
  if (getPolicy == nullptr || setPolicy == nullptr) return false;
  DWORD flags = 0;
  if (!getPolicy(&flags)) return false;
  return setPolicy(flags & ~kProcessCallbackFilterEnabled) != FALSE;
}

void EndProgramOnOwnFaults() {
  const auto* image = reinterpret_cast<const char*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  imageStart = image;
  imageEnd = image + headers->OptionalHeader.SizeOfImage;
  // First in line: vectored handlers are asked before any frame's handler,
  // the callbacks' own among them.
  AddVectoredExceptionHandler(1, EndOnOwnFault);
}

// RaiseFailFastException (Windows 7 and later, and Wine) goes past every
// handler, frame or vectored, so no callback can swallow it, and Windows
// Error Reporting records it as a crash. It is looked up in kernel32, which
// every process has loaded, rather than bound: the program's state is broken
// when this runs, and binding allocates. Without it, the process just ends
// with the same code.
void FailFast() {
  auto* raiseFailFast = reinterpret_cast<RaiseFailFast*>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "RaiseFailFastException")));
  if (raiseFailFast != nullptr) raiseFailFast(nullptr, nullptr, kFailFastGenerateExceptionAddress);
  TerminateProcess(GetCurrentProcess(), kStatusFailFastException);
  __builtin_unreachable();
}
