#include "rv/platform/large_pages.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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

// A block from 256 KiB up, though too small for large pages, is kept once
// freed: the next buffer of its size is the same block, already written.
// Under AddressSanitizer only the bytes asked for are open while it is lent.
TEST(PlatformLargePages, MiddleSizedBlocksAreUsedAgain)
{
    const std::size_t bytes = (std::size_t{1753} << 10) + 5;
    // A block of the same size freed before (here, or by an earlier test)
    // waits longer: the one freed last is taken first.
    void* older = platform::AllocateLargePages(bytes);
    ASSERT_NE(older, nullptr);
    auto* first = static_cast<unsigned char*>(platform::AllocateLargePages(bytes));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x3c, bytes);
    if constexpr (kAddressSanitizer) {
        EXPECT_FALSE(__asan_address_is_poisoned(first + bytes - 1));
        EXPECT_TRUE(__asan_address_is_poisoned(first + bytes));
    }
    platform::FreeLargePages(older, bytes);
    platform::FreeLargePages(first, bytes);
    if constexpr (kAddressSanitizer) {
        EXPECT_TRUE(__asan_address_is_poisoned(first));
    }
    auto* again = static_cast<unsigned char*>(platform::AllocateLargePages(bytes));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[bytes - 1], 0x3c);
    platform::FreeLargePages(again, bytes);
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

// An element kind with no default and a virtual function, as the cutting
// surface's objects; counts how often one is made.
class Counted {
public:
    explicit Counted(int value) : value_(value) { ++made; }
    Counted(const Counted& other) : value_(other.value_) { ++made; }
    Counted& operator=(const Counted&) = default;
    virtual ~Counted() = default;
    virtual int Value() const { return value_; }

    static inline std::atomic<int> made{0};

private:
    int value_;
};

TEST(PlatformLargePages, PlacesAppendedForConstructionAreMadeOnlyByTheirOwners)
{
    platform::LargePageVector<Counted> v;
    v.emplace_back(-1);
    v.emplace_back(-2);
    const std::size_t n = std::size_t{3} << 18;  // a block on large pages
    v.reserve(n + 2);  // no copies of the first two below
    Counted::made = 0;
    platform::AppendForConstruction(v, n);
    ASSERT_EQ(v.size(), n + 2);
    EXPECT_EQ(Counted::made, 0) << "an appended place was constructed";
    EXPECT_EQ(v[0].Value(), -1);
    EXPECT_EQ(v[1].Value(), -2);
    // Four threads make the new elements, each every fourth.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = static_cast<std::size_t>(t); k < n; k += 4) {
                std::construct_at(&v[k + 2], Counted(static_cast<int>(k)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    v.emplace_back(7);  // grows: every element moves
    ASSERT_EQ(v.size(), n + 3);
    EXPECT_EQ(v[0].Value(), -1);
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(v[k + 2].Value(), static_cast<int>(k)) << k;
    EXPECT_EQ(v.back().Value(), 7);
}

}  // namespace

}  // namespace platform_large_pages_test
