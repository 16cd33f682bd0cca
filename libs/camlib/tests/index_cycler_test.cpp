/*
 * Checks the index sequence that a cycler built from a polyline's size and closedness yields over
 * repeated Next calls, from a table of open, closed and degenerate polylines.
 */
#include "camlib/index_cycler.h"

#include <gtest/gtest.h>

#include <vector>

namespace index_cycler_test {

namespace {

// Stands in for a polyline: only its size and whether it is closed count.
struct FakePolyline {
    std::size_t points;
    bool closed;
    std::size_t Size() const { return points; }
    bool IsClosed() const { return closed; }
};

TEST(IndexCycler, WalksOpenRunsToAndFroAndClosedOnesAround)
{
    struct Case {
        const char* name;
        int count;
        bool closed;
        // Results of successive Next calls; the starting 0 is not among them. Open 4 turns at 3
        // and again at 0 without repeating either end, while closed 4 goes from 3 straight to 0.
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"open 4", 4, false, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"closed 4", 4, true, {1, 2, 3, 0, 1, 2, 3, 0}},
        {"open 2", 2, false, {1, 0, 1, 0, 1}},
        {"open 3", 3, false, {1, 2, 1, 0, 1, 2}},
        {"one point", 1, false, {0, 0, 0}},
        {"no point", 0, false, {0, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The temporary polyline is destroyed when this statement ends, so the Next calls below
        // cannot depend on it.
        IndexCycler cycler(FakePolyline{static_cast<std::size_t>(test.count), test.closed});
        EXPECT_EQ(cycler.cyclic, test.closed);
        EXPECT_EQ(cycler.index, 0);
        EXPECT_EQ(cycler.count, test.count);
        EXPECT_TRUE(cycler.up);
        std::vector<int> seen;
        for (std::size_t i = 0; i < test.expected.size(); ++i) seen.push_back(cycler.Next());
        EXPECT_EQ(seen, test.expected);
    }
}

}  // namespace

}  // namespace index_cycler_test
