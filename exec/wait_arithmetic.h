// Pure arithmetic of the pumping wait: how long one unit is and the due time
// that the waitable timer gets. No Windows calls here.
#pragma once

#include <cstdint>

// Milliseconds per unit: code 0 milliseconds, 1 seconds, 2 minutes, 3 hours;
// any other code is itself the number of milliseconds per unit.
std::int64_t WaitUnitMultiplier(std::int64_t unitCode);

// amount × multiplier × -10000 in 100-nanosecond intervals, negative meaning
// relative to now; computed in double precision and truncated toward zero.
// Beyond the 64-bit range it stays at the range's end, never wrapping round.
std::int64_t PumpingDueTime(std::int32_t amount, std::int64_t unitCode);
