// What happens when the program itself goes wrong: it ends at once, as a
// crash ends a program, and never goes on with half-done state.
//
// Windows may swallow an exception raised in a window procedure that it
// calls back from inside a system call: DestroyWindow sends WM_NCDESTROY,
// CreateWindowEx sends WM_CREATE, and a message sent from another thread
// arrives inside GetMessage. 64-bit Windows swallows such an exception for a
// 32-bit program unless the process asks otherwise, and Wine always does.
// The program would then go on after the callback as if the procedure had
// returned.
#pragma once

#include <windows.h>

inline constexpr DWORD kStatusFailFastException = 0xC0000602;  // STATUS_FAIL_FAST_EXCEPTION

// At start-up, before any window: where Windows has the process's policy for
// exceptions in callbacks (64-bit Windows 7 SP1 and later), sets it so that
// callbacks do not filter them. False where the system has no such policy.
bool StopFilteringCallbackExceptions();

// At start-up: a C++ exception that nothing catches ends the program at
// once, as its other faults do, with the code kStatusFailFastException. The
// standard library throws (std::bad_alloc, std::length_error,
// std::out_of_range). An exception thrown under a window procedure cannot be
// unwound through the system's frames that called the procedure, so the
// runtime calls std::terminate there. Its default, abort, would exit with 3,
// and may first show a box of its own from inside the broken procedure.
void EndAtOnceOnUncaughtExceptions();

// Calls the window procedure with an exception handler of its own on the
// frame. An exception raised in the procedure, or in anything it calls, that
// nothing deeper handles ends the process with the exception's code. The
// process ends as an unhandled exception would end it outside a callback,
// before any handler further out could swallow the exception. Exceptions that
// a deeper handler takes (lstrlenA's own for a bad pointer, say) stay theirs.
LRESULT CallEndingOnFault(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam);

// The window procedure to register for Procedure: it runs under that handler.
template <WNDPROC Procedure>
LRESULT CALLBACK EndingOnFault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallEndingOnFault(Procedure, window, message, wParam, lParam);
}

// Ends the process at once, past every exception handler, with the code
// kStatusFailFastException: for a check that finds the program's own state
// broken.
[[noreturn]] void FailFast();
