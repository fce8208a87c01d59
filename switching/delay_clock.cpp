/*
 * Unsigned subtraction keeps the elapsed time right across a wrap.
 */
#include "switching/delay_clock.h"

bool DelayOver(std::uint32_t start, std::uint32_t now, std::uint32_t duration) {
  return now - start > duration;
}

std::uint32_t DelayRemaining(std::uint32_t start, std::uint32_t now, std::uint32_t duration) {
  if (DelayOver(start, now, duration)) return 0;
  // 500 gone of 2000 gives 1501.
  return duration - (now - start) + 1;
}
