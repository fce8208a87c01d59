#include "exec/waits.h"

#include <windows.h>

#include "exec/wait_arithmetic.h"
#include "platform/library_binding.h"
#include "platform/message_dispatch.h"
#include "platform/scoped_handle.h"

namespace {

// QS_KEY, QS_MOUSEMOVE, QS_MOUSEBUTTON, QS_POSTMESSAGE, QS_TIMER, QS_PAINT,
// QS_SENDMESSAGE and QS_HOTKEY; raw input does not wake the wait.
constexpr DWORD kWakeMask = 0xFF;

BoundFunction<decltype(GetInputState)> getInputState{"user32.dll", "GetInputState"};
BoundFunction<decltype(MsgWaitForMultipleObjects)> msgWaitForMultipleObjects{
    "user32.dll", "MsgWaitForMultipleObjects"};
BoundFunction<decltype(CreateWaitableTimerA)> createWaitableTimer{"kernel32.dll",
                                                                  "CreateWaitableTimerA"};
BoundFunction<decltype(SetWaitableTimer)> setWaitableTimer{"kernel32.dll", "SetWaitableTimer"};
BoundFunction<decltype(Sleep)> sleep{"kernel32.dll", "Sleep"};

// Without a timer, or when the wait on it fails: one millisecond, still awake
// to messages, so the caller's loop neither spins nor stops.
void FallbackWait() {
  SleepUntilMessageOrTime(1);
  DispatchPendingMessages();
}

}  // namespace

void PumpPendingInput() {
  if (getInputState()) DispatchPendingMessages();
}

bool PumpingWait(std::int32_t amount, std::int64_t unitCode) {
  LARGE_INTEGER due;
  due.QuadPart = PumpingDueTime(amount, unitCode);
  ScopedHandle timer(createWaitableTimer(nullptr, FALSE, nullptr));
  HANDLE handle = timer.Get();
  if (!timer || !setWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE)) {
    FallbackWait();
    return true;
  }
  // An auto-reset timer stays signalled once it has fired, so a handler that
  // ran past the due time ends the wait as soon as it returns.
  for (;;) {
    const DWORD result = msgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask);
    if (result == WAIT_OBJECT_0) {
      // With the timer due and messages waiting, the wait reports the timer
      // (the lowest index wins, and the queue comes after the handles). What
      // arrived meanwhile is still handled before the wait ends. Otherwise a
      // loop of millisecond waits on a busy PC would never hand its windows
      // a message, since there the timer is due by the time each wait begins.
      DispatchPendingMessages();
      break;
    }
    if (result == WAIT_FAILED) {
      FallbackWait();
      break;
    }
    DispatchPendingMessages();
  }
  return true;
}

void SleepUntilMessageOrTime(unsigned long milliseconds) {
  if (msgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, kWakeMask) == WAIT_FAILED) {
    // A short nap: the caller looks again soon, neither spinning nor deaf
    // to its messages for long.
    sleep(1);
  }
}
