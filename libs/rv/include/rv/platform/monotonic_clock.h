#pragma once
// A monotonic high-resolution counter for timing work. It never goes back
// and is not affected by changes of the wall clock.
#include <cstdint>

namespace rv::platform {

// Counts per second of MonotonicCount; 0 when the platform has no such clock.
std::int64_t MonotonicCountsPerSecond();

// The counter now, in counts from an arbitrary fixed origin.
std::int64_t MonotonicCount();

}  // namespace rv::platform
