// What happens when the program itself goes wrong: it ends at once, as a
// crash ends a program, and never goes on with half-done state.
//
// Windows may swallow an exception raised in a window procedure that it
// called back from inside a system call (DestroyWindow sends WM_NCDESTROY,
// CreateWindowEx sends WM_CREATE, a message sent from another thread arrives
// inside GetMessage): 64-bit Windows does so for a 32-bit program unless the
// process asks otherwise, and Wine always does. The program would then go on
// after the callback as if the procedure had returned.
#pragma once

// At start-up, before any window: where Windows has the process's policy for
// exceptions in callbacks (64-bit Windows 7 SP1 and later), callbacks no
// longer filter them. False where the system has no such policy.
bool StopFilteringCallbackExceptions();

// At start-up, for what the policy cannot reach (Wine, and systems without
// it): an exception raised by an instruction of the program's own code ends
// the process with the exception's code, reported as an unhandled one,
// before any handler further out could swallow it.
void EndProgramOnOwnFaults();

// Ends the process at once, past every exception handler, with the code
// STATUS_FAIL_FAST_EXCEPTION: for a check that finds the program's own state
// broken.
[[noreturn]] void FailFast();
