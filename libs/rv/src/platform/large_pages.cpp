#include "rv/platform/large_pages.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace rv::platform {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
constexpr std::size_t kWorthAsking = std::size_t{4} << 20;
// From this size on a freed block is kept for the next buffers (below, see
// KeptBlocks); such a block below kWorthAsking spans whole grains.
constexpr std::size_t kWorthKeeping = std::size_t{256} << 10;
constexpr std::size_t kKeptGrain = std::size_t{64} << 10;

// The unit a block of `bytes` spans whole ones of, which is also its
// alignment: large pages from kWorthAsking on, grains below.
std::size_t BlockUnit(std::size_t bytes)
{
    return bytes >= kWorthAsking ? std::size_t{kLargePage} : kKeptGrain;
}

// The size of the block that holds a buffer of `bytes` (at least
// kWorthKeeping).
std::size_t BlockSize(std::size_t bytes)
{
    const std::size_t unit = BlockUnit(bytes);
    return (bytes + (unit - 1)) & ~(unit - 1);
}

// The alignment of a block of `whole` bytes (a BlockSize).
std::align_val_t BlockAlignment(std::size_t whole)
{
    return std::align_val_t{BlockUnit(whole)};
}

// Under AddressSanitizer a block is addressable only up to the bytes asked
// for, and a kept block not at all: reading past a buffer's end, or a buffer
// after it was freed, is still caught though the memory stays ours.
//
// Freed blocks kept for the next buffers, up to this many bytes in all: a
// calculation's buffers come back at the same sizes in the next one, and a
// block already written costs no faults at all (on a virtual machine memory
// given back to the system can cost more to have again than to write).
constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

struct KeptBlock {
    void* block;
    std::size_t bytes;  // whole large pages
};

class KeptBlocks {
public:
    // The smallest kept block of at least `bytes` (a BlockSize), no more
    // than twice that, the one freed last of those of that size (the one
    // most likely still in the caches); null when none fits.
    void* Take(std::size_t bytes)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->bytes >= bytes && it->bytes / 2 <= bytes && (best == blocks_.end() || it->bytes <= best->bytes))
                best = it;
        }
        if (best == blocks_.end()) return nullptr;
        const KeptBlock taken = *best;
        // A larger block than asked for is noted, so that it comes back
        // whole.
        if (taken.bytes != bytes) lent_.push_back(taken);
        kept_ -= taken.bytes;
        blocks_.erase(best);
        return taken.block;
    }
    // Keeps a block of `bytes` (a BlockSize) as asked for (its own size when
    // Take lent it larger), giving back the oldest ones beyond the limit;
    // false when the block itself is beyond it (the caller frees it).
    bool Keep(void* block, std::size_t bytes) noexcept
    {
        const std::lock_guard<std::mutex> hold(lock_);
        const auto lent =
            std::find_if(lent_.begin(), lent_.end(), [&](const KeptBlock& k) { return k.block == block; });
        if (lent != lent_.end()) {
            bytes = lent->bytes;
            lent_.erase(lent);
        }
        if (bytes > kKeptBytes) return false;
        try {
            blocks_.push_back(KeptBlock{block, bytes});
        } catch (...) {
            return false;
        }
        kept_ += bytes;
        while (kept_ > kKeptBytes) {
            ASAN_UNPOISON_MEMORY_REGION(blocks_.front().block, blocks_.front().bytes);
            ::operator delete(blocks_.front().block, BlockAlignment(blocks_.front().bytes));
            kept_ -= blocks_.front().bytes;
            blocks_.erase(blocks_.begin());
        }
        return true;
    }

private:
    std::mutex lock_;
    std::vector<KeptBlock> blocks_;  // oldest first
    std::vector<KeptBlock> lent_;    // handed out larger than asked for
    std::size_t kept_ = 0;
};

// Never destroyed: buffers of static objects may still come and go at exit.
KeptBlocks& Kept()
{
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

}  // namespace

bool AdviseLargePages(void* data, std::size_t bytes)
{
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

void* AllocateLargePages(std::size_t bytes)
{
    if (bytes < kWorthKeeping) return ::operator new(bytes);
    if (bytes > SIZE_MAX - kLargePage) throw std::bad_alloc();
    const std::size_t whole = BlockSize(bytes);
    if (void* kept = Kept().Take(whole)) {
        ASAN_UNPOISON_MEMORY_REGION(kept, bytes);
        return kept;
    }
    void* block = ::operator new(whole, BlockAlignment(whole));
    AdviseLargePages(block, whole);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + bytes, whole - bytes);
    return block;
}

void FreeLargePages(void* block, std::size_t bytes) noexcept
{
    if (bytes < kWorthKeeping) {
        ::operator delete(block);
        return;
    }
    const std::size_t whole = BlockSize(bytes);
    ASAN_POISON_MEMORY_REGION(block, bytes);
    if (!Kept().Keep(block, whole)) {
        ASAN_UNPOISON_MEMORY_REGION(block, whole);
        ::operator delete(block, BlockAlignment(whole));
    }
}

}  // namespace rv::platform
