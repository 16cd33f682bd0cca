// A long range of dropped points is copied into a polyline in parts on the
// thread pool: the polyline gets every point of the range, in order, after
// the ones it held, whatever the number of workers.
#include "camlib/cl_point_list.h"

#include "rv/arena.h"
#include "rv/polyline.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace cl_point_list_mt_test {

namespace {

TEST(CopyPointsOnThePool, ALongRangeArrivesWholeAndInOrderOnOneTwoAndEightWorkers)
{
    // 50,000 points: three parts and a short last one, copied from the
    // second point to the one before the last.
    ArenaAllocator arena(1 << 20);
    ClPointPtrList points;
    for (int i = 0; i < 50000; ++i) points.push_back(NewPoint(arena, CLPoint(Point(0.5 * i, i % 7, 0.25 * (i % 5)))));
    const auto first = std::next(points.begin()), last = std::prev(points.end());
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        CPolyline polyline;
        polyline.Add(-1.0, -1.0, -1.0);
        EXPECT_TRUE(CopyPointsToPolyline(first, last, polyline));
        ASSERT_EQ(polyline.Size(), 1 + 49998);
        EXPECT_EQ(polyline[0], Point(-1.0, -1.0, -1.0));
        int mismatches = 0;
        for (int i = 1; i < 50000 - 1; ++i) mismatches += polyline[i] != Point(0.5 * i, i % 7, 0.25 * (i % 5));
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace

}  // namespace cl_point_list_mt_test
