// Pure arithmetic of the dispatching delay on the 32-bit millisecond tick
// count, which wraps round after 49.7 days. No Windows calls here.
#pragma once

#include <cstdint>

// True once more than the duration has passed since the start.
bool DelayOver(std::uint32_t start, std::uint32_t now, std::uint32_t duration);

// How long to sleep until the first tick past the duration; 0 when it is over.
std::uint32_t DelayRemaining(std::uint32_t start, std::uint32_t now, std::uint32_t duration);
