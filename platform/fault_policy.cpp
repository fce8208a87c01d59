#include "platform/fault_policy.h"

#include <exception>

#include "platform/library_binding.h"

namespace {

// The values of the Windows headers, which do not all have them.
constexpr DWORD kProcessCallbackFilterEnabled = 0x1;      // PROCESS_CALLBACK_FILTER_ENABLED
constexpr DWORD kFailFastGenerateExceptionAddress = 0x1;  // FAIL_FAST_GENERATE_EXCEPTION_ADDRESS
constexpr DWORD kUnwinding = 0x2 | 0x4;                   // EXCEPTION_UNWINDING, EXCEPTION_EXIT_UNWIND
constexpr DWORD kNestedCall = 0x10;                       // EXCEPTION_NESTED_CALL

using GetExceptionPolicy = BOOL WINAPI(LPDWORD flags);
using SetExceptionPolicy = BOOL WINAPI(DWORD flags);
using RaiseFailFast = void WINAPI(PEXCEPTION_RECORD record, PCONTEXT context, DWORD flags);

// RaiseFailFastException (Windows 7 and later, and Wine) goes past every
// handler, frame or vectored, so no callback can swallow it; Windows Error
// Reporting records it as a crash, and a debugger is told of it as of an
// unhandled exception. It is looked up in kernel32, which every process has
// loaded, rather than bound: the program's state is broken when it is
// needed, and binding allocates. Null where the system lacks it.
RaiseFailFast* FailFastFunction() {
  return reinterpret_cast<RaiseFailFast*>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "RaiseFailFastException")));
}

// What the system's last handler does with an exception that nobody handles:
// Windows Error Reporting, then the end, with the exception's code as the
// exit code. A debugger gets the exception itself, as unhandled (second
// chance). That goes for a debugger that was there already, for which the
// filter does nothing. It goes too for one that came while the filter ran:
// Windows' just-in-time debugging starts the AeDebug debugger, or the error
// box's 调试 button does, and the filter returns once it has attached. Were
// the process only terminated, that debugger would see nothing but its end.
[[noreturn]] void EndAsUnhandled(EXCEPTION_RECORD* record, CONTEXT* context) {
  EXCEPTION_POINTERS pointers = {record, context};
  UnhandledExceptionFilter(&pointers);
  if (IsDebuggerPresent()) {
    if (RaiseFailFast* raiseFailFast = FailFastFunction()) raiseFailFast(record, context, 0);
  }
  TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
  __builtin_unreachable();
}

// 32-bit Windows keeps a thread's frame-based exception handlers in a chain
// whose head is at fs:0, the innermost frame's first, and asks each in turn,
// from the innermost out, before any callback's own handler further out.
static_assert(sizeof(void*) == 4, "the program is 32-bit: its handlers are found through fs:0");

struct HandlerRegistration {
  HandlerRegistration* next;
  void* handler;
};

HandlerRegistration* InnermostRegistration() {
  HandlerRegistration* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetInnermostRegistration(HandlerRegistration* head) {
  asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

EXCEPTION_DISPOSITION __cdecl EndOnFault(EXCEPTION_RECORD* record, void*, CONTEXT* context,
                                         void*) {
  if ((record->ExceptionFlags & kUnwinding) != 0) return ExceptionContinueSearch;
  // A fault while the report of the first is made: just end.
  if ((record->ExceptionFlags & kNestedCall) != 0) {
    TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
  }
  EndAsUnhandled(record, context);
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

void EndAtOnceOnUncaughtExceptions() { std::set_terminate(FailFast); }

LRESULT CallEndingOnFault(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  HandlerRegistration registration = {InnermostRegistration(), reinterpret_cast<void*>(EndOnFault)};
  SetInnermostRegistration(&registration);
  const LRESULT result = procedure(window, message, wParam, lParam);
  SetInnermostRegistration(registration.next);
  return result;
}

void FailFast() {
  if (RaiseFailFast* raiseFailFast = FailFastFunction()) {
    raiseFailFast(nullptr, nullptr, kFailFastGenerateExceptionAddress);
  }
  // Where the system lacks it, the process ends all the same.
  TerminateProcess(GetCurrentProcess(), kStatusFailFastException);
  __builtin_unreachable();
}
