// Waits of the GUI thread that keep its windows responsive: every message
// that arrives meanwhile is dispatched, so any event handler may run inside.
#pragma once

#include <cstdint>

// Dispatches the waiting messages when keyboard or mouse-button input waits
// in the queue; otherwise returns at once.
void PumpPendingInput();

// Waits amount units (see WaitUnitMultiplier) on a waitable timer. Messages
// are dispatched as they arrive, and those still waiting when the time is up
// are dispatched before the wait ends. A negative amount is a time long past:
// the wait ends as soon as the waiting messages are dispatched. Always true.
bool PumpingWait(std::int32_t amount, std::int64_t unitCode = 0);

// Sleeps until a message arrives or the time has passed, without a timer
// object; dispatches nothing.
void SleepUntilMessageOrTime(unsigned long milliseconds);
