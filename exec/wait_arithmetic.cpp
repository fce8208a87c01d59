#include "exec/wait_arithmetic.h"

#include <limits>

std::int64_t WaitUnitMultiplier(std::int64_t unitCode) {
  switch (unitCode) {
    case 0: return 1;
    case 1: return 1000;
    case 2: return 60000;
    case 3: return 3600000;
    default: return unitCode;
  }
}

std::int64_t PumpingDueTime(std::int32_t amount, std::int64_t unitCode) {
  const double due = static_cast<double>(amount) *
                     static_cast<double>(WaitUnitMultiplier(unitCode)) * -10000.0;
  // 2^63 is exactly representable; a double at or past it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (due >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (due <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(due);
}
