// The feeds of a long path are split under the surface on the thread pool:
// the path is the one each feed split alone gives, joined in order, on one,
// two or eight workers.
#include "camlib/cam_geometry.h"
#include "camlib/cl_geometry.h"
#include "camlib/feed_chords.h"
#include "camlib/tool.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/real_like_parts.h"

#include <gtest/gtest.h>

#include <vector>

namespace feed_chords_mt_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.02;  // mm
constexpr double kFloor = -2.0;      // the terrain's stock bottom
constexpr double kCeiling = 18.0;    // its top

std::vector<Point> PointsOf(const CPolyline& p)
{
    std::vector<Point> points;
    for (int i = 0; i < p.Size(); ++i) points.push_back(p[i]);
    return points;
}

TEST(FeedChordsOnThePool, ALongPathIsSplitAsItsFeedsAloneOnOneTwoAndEightWorkers)
{
    // A zig-zag of drops 1 mm apart over ridges and V valleys: hundreds of
    // feeds, many of them under a crest.
    const FinishPart part = TerrainSheet(7, TerrainWindow{0, 0, 24, 24, 0.375});
    const drop_cutter cutter = Ball6()->MakeDropCutter(1, 0);
    const auto target = part.geometry->FeedTarget(6, 0, kTolerance, MakeProgress());
    ASSERT_NE(target, nullptr);
    CPolyline path;
    for (int row = 0; row < 10; ++row) {
        for (int k = 0; k <= 24; ++k) {
            CLPoint p(Point(row % 2 == 0 ? k : 24 - k, 1.0 + 2.4 * row, kFloor));
            target->Drop(p, cutter, false);
            path.Add(Point(p));
        }
    }
    const double resolution = kTolerance / 5;

    // Each feed on its own, its first point then the points splitting it.
    std::vector<Point> alone;
    for (int i = 0; i + 1 < path.Size(); ++i) {
        CPolyline feed;
        feed.Add(path[i]);
        feed.Add(path[i + 1]);
        SplitFeedsUnderSurface(*target, feed, cutter, kFloor, kTolerance, resolution, kCeiling);
        feed.RemoveLast();
        for (const Point& p : PointsOf(feed)) alone.push_back(p);
    }
    alone.push_back(path.Last());
    ASSERT_GT(alone.size(), static_cast<std::size_t>(path.Size()) + 20) << "too few feeds under a crest";

    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        CPolyline split = path;
        const int added = SplitFeedsUnderSurface(*target, split, cutter, kFloor, kTolerance, resolution, kCeiling);
        EXPECT_EQ(added, static_cast<int>(alone.size()) - path.Size());
        EXPECT_TRUE(PointsOf(split) == alone);
    }
}

}  // namespace

}  // namespace feed_chords_mt_test
