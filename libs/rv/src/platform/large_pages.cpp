#include "rv/platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace rv::platform {

bool AdviseLargePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
    constexpr std::size_t kWorthAsking = std::size_t{4} << 20;
    if (data == nullptr || bytes < kWorthAsking) return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    if (begin > UINTPTR_MAX - bytes) return false;
    // The whole large pages inside the block.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (first >= last) return false;
#ifdef MADV_HUGEPAGE
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
#else
    return false;
#endif
}

}  // namespace rv::platform
