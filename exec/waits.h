// Waits of the GUI thread that keep its windows responsive: every message
// that arrives meanwhile is dispatched, so any event handler may run inside.
#pragma once

#include <cstdint>

// Dispatches the waiting messages when keyboard or mouse-button input waits
// in the queue; otherwise returns at once.
void PumpPendingInput();

// Waits amount units (see WaitUnitMultiplier) on a waitable timer, dispatching
// messages as they arrive, and those that wait when the time is up. A
// negative amount is a time long past: it ends at once, once those are
// dispatched. Always true.
bool PumpingWait(std::int32_t amount, std::int64_t unitCode = 0);

// Sleeps until a message arrives or the time has passed, without a timer
// object; dispatches nothing.
void SleepUntilMessageOrTime(unsigned long milliseconds);
