#include "rv/platform/large_pages.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform_large_pages_test {

namespace {

namespace platform = rv::platform;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The VmFlags line of the mapping that holds address, from the system's
// own account of the process's memory; empty when none holds it.
std::string FlagsOfMappingAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        std::uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            inside = low <= at && at < high;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

bool SystemHasLargePages()
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(enabled, modes);
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

TEST(PlatformLargePages, ReservedRoomIsMarkedAndKeepsItsContents)
{
    std::vector<std::uint32_t> v = {7, 8, 9};
    platform::ReserveLargePages(v, std::size_t{6} << 20);  // 24 MiB
    ASSERT_GE(v.capacity(), std::size_t{6} << 20);
    EXPECT_EQ(v, (std::vector<std::uint32_t>{7, 8, 9}));
    if (SystemHasLargePages()) {
        // A whole large page inside the room carries the system's mark.
        const auto begin = reinterpret_cast<std::uintptr_t>(v.data() + v.size());
        const std::uintptr_t page = (begin + (std::uintptr_t{1} << 21) - 1) & ~((std::uintptr_t{1} << 21) - 1);
        const std::string flags = FlagsOfMappingAt(reinterpret_cast<const void*>(page + 4096));
        ASSERT_FALSE(flags.empty());
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
    // The room is written and read as any other.
    v.resize(v.capacity(), 5u);
    EXPECT_EQ(v[3], 5u);
    EXPECT_EQ(v.back(), 5u);
    EXPECT_EQ(v[2], 9u);
}

TEST(PlatformLargePages, SmallOrEmptyBlocksAreNotAdvised)
{
    std::vector<char> small(1 << 20);
    EXPECT_FALSE(platform::AdviseLargePages(small.data(), small.size()));
    EXPECT_FALSE(platform::AdviseLargePages(nullptr, std::size_t{64} << 20));
    std::vector<int> none;
    platform::ReserveLargePages(none, 0);
    EXPECT_TRUE(none.empty());
}

bool OnLargePageBoundary(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & ((std::uintptr_t{1} << 21) - 1)) == 0;
}

TEST(PlatformLargePages, BigBlocksSpanWholeLargePagesAndAreUsedAgain)
{
    // An odd size, 13 MiB and 5 bytes: the block is 14 MiB of whole large
    // pages.
    const std::size_t bytes = (std::size_t{13} << 20) + 5;
    void* first = platform::AllocateLargePages(bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(OnLargePageBoundary(first));
    std::memset(first, 0x5a, bytes);
    // Under AddressSanitizer the pages' rest past the bytes asked for, and
    // the block once freed, are out of bounds as plain memory would be.
    if constexpr (kAddressSanitizer) {
        EXPECT_FALSE(__asan_address_is_poisoned(static_cast<const char*>(first) + bytes - 1));
        EXPECT_TRUE(__asan_address_is_poisoned(static_cast<const char*>(first) + bytes));
    }
    if (SystemHasLargePages()) {
        const std::string flags = FlagsOfMappingAt(static_cast<const char*>(first) + (std::size_t{13} << 20));
        ASSERT_FALSE(flags.empty());
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
    platform::FreeLargePages(first, bytes);
    if constexpr (kAddressSanitizer) {
        EXPECT_TRUE(__asan_address_is_poisoned(first));
    }
    // The next buffer of that size is the block just freed, already written.
    void* again = platform::AllocateLargePages(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<const unsigned char*>(again)[bytes - 1], 0x5a);
    platform::FreeLargePages(again, bytes);

    // Small blocks are plain memory.
    void* small = platform::AllocateLargePages(100);
    ASSERT_NE(small, nullptr);
    std::memset(small, 1, 100);
    platform::FreeLargePages(small, 100);
}

TEST(PlatformLargePages, VectorsOnLargePagesHoldTheirElements)
{
    platform::LargePageVector<std::uint32_t> big(std::size_t{5} << 18);  // 5 MiB
    EXPECT_TRUE(OnLargePageBoundary(big.data()));
    for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<std::uint32_t>(k);
    big.push_back(7);  // grows into a new block, the old one kept
    EXPECT_EQ(big[(std::size_t{5} << 18) - 1], (std::uint32_t{5} << 18) - 1);
    EXPECT_EQ(big.back(), 7u);
    const platform::LargePageVector<std::uint32_t> copy = big;
    EXPECT_EQ(copy, big);
}

}  // namespace

}  // namespace platform_large_pages_test
