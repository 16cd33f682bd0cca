#include "rv/platform/monotonic_clock.h"

#include <chrono>

namespace rv::platform {

// The counter runs in nanoseconds of std::chrono::steady_clock.
std::int64_t MonotonicCountsPerSecond()
{
    return 1'000'000'000;
}

std::int64_t MonotonicCount()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

}  // namespace rv::platform
