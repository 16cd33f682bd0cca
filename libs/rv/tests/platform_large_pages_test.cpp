#include "rv/platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform_large_pages_test {

namespace {

namespace platform = rv::platform;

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

}  // namespace

}  // namespace platform_large_pages_test
