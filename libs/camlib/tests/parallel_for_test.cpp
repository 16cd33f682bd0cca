#include "rv/parallel_for.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace parallel_for_test {

namespace {

using Range = std::pair<int, int>;

// Workers of the pool the loops run on: one per CPU this process may use.
int Workers()
{
    return rv::CurrentThreadPool().WorkerCount();
}

struct Loop {
    std::vector<Range> ranges;  // sorted
    bool allOnCaller = true;
};

Loop RunLoop(int count, int chunk)
{
    Loop loop;
    std::mutex lock;
    const auto caller = std::this_thread::get_id();
    ParallelFor(count, [&](int begin, int end) {
        std::lock_guard<std::mutex> guard(lock);
        loop.ranges.emplace_back(begin, end);
        if (std::this_thread::get_id() != caller) loop.allOnCaller = false;
    }, chunk);
    std::sort(loop.ranges.begin(), loop.ranges.end());
    return loop;
}

// The loop the cutting-surface code runs its rows and point chunks on: the
// ranges it hands out cover [0, count) in order, each `length` long but the
// last, which ends at the count.
TEST(ParallelForChunks, RangesFollowTheChunkRule)
{
    const int w = Workers();
    struct Case {
        const char* name;
        int count;
        int chunk;
        int length;  // of every range but the last
    } const cases[] = {
        {"5 items, pool's choice: one each", 5, -1, 1},
        {"1000 items, pool's choice: ceil(1000 / (workers * 20))", 1000, -1, (1000 + 20 * w - 1) / (20 * w)},
        {"fewer items than workers: one each", w - 1, -1, 1},
        {"2500 points in chunks of 1000", 2500, 1000, 1000},
        {"999 points in chunks of 1000: one range", 999, 1000, 1000},
        {"2 items in chunks of 1000: one range", 2, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loop loop = RunLoop(c.count, c.chunk);
        const int expectedRanges = (c.count + c.length - 1) / c.length;
        ASSERT_EQ(static_cast<int>(loop.ranges.size()), expectedRanges);
        int next = 0;
        for (const auto& [begin, end] : loop.ranges) {
            EXPECT_EQ(begin, next);
            EXPECT_EQ(end, std::min(begin + c.length, c.count));
            next = end;
        }
        EXPECT_EQ(next, c.count);
    }
}

TEST(ParallelForChunks, EmptyAndSingleItemLoops)
{
    const Loop none = RunLoop(0, -1);
    EXPECT_TRUE(none.ranges.empty());

    const Loop one = RunLoop(1, -1);
    ASSERT_EQ(one.ranges.size(), 1u);
    EXPECT_EQ(one.ranges[0], Range(0, 1));
    EXPECT_TRUE(one.allOnCaller);

    const Loop chunked = RunLoop(1, 1000);
    ASSERT_EQ(chunked.ranges.size(), 1u);
    EXPECT_TRUE(chunked.allOnCaller);
}

}  // namespace

}  // namespace parallel_for_test
