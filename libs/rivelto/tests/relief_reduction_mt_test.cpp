// The reduction on one thread and on many gives the same run: the same
// picks pass by pass and the same triangles, corner for corner, where the
// triangles of the first insertions are written by bands of rows on the
// workers and the scan's index is refreshed by them.
#include "rivelto/relief_reduction.h"

#include "rivelto/relief_model.h"
#include "rv/quad_edge.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace relief_reduction_mt_test {

namespace {

using rivelto::test::BumpyHeight;
using rivelto::test::MakeBumpyRelief;
using rivelto::test::MakeRelief;
using rivelto::test::ManyThreads;

struct Reduction {
    std::vector<ReliefScanPick> picks;
    std::vector<TrianglePoints> triangles;
    ReliefReduction result;
};

// The reduction to `tolerance` on one thread and on many; stopped at pass
// `stopAt` when it is above 0.
void RunOnOneAndMany(const rvReliefModel& relief, double tolerance, int stopAt, Reduction (&runs)[2])
{
    int k = 0;
    for (const int workers : {1, ManyThreads()}) {
        Reduction& run = runs[k++];
        ReliefReductionOptions options;
        options.workers = workers;
        options.picks = &run.picks;
        if (stopAt > 0) options.preview = [stopAt](QuadEdgeSubdivision&, int passes) { return passes < stopAt; };
        run.result = ReduceRelief(relief, tolerance, options);
        run.result.subdivision->Triangles(run.triangles, false);
    }
}

void ExpectTheSameRun(const Reduction (&runs)[2])
{
    EXPECT_EQ(runs[0].result.passes, runs[1].result.passes);
    EXPECT_EQ(runs[0].result.stopped, runs[1].result.stopped);
    EXPECT_EQ(runs[0].result.bestError, runs[1].result.bestError);
    ASSERT_EQ(runs[0].picks.size(), runs[1].picks.size());
    for (std::size_t i = 0; i < runs[0].picks.size(); ++i) ASSERT_TRUE(runs[0].picks[i] == runs[1].picks[i]) << "pass " << i;
    ASSERT_EQ(runs[0].triangles.size(), runs[1].triangles.size());
    for (std::size_t i = 0; i < runs[0].triangles.size(); ++i) {
        const TrianglePoints& a = runs[0].triangles[i];
        const TrianglePoints& b = runs[1].triangles[i];
        // Exactly, not within Point's tolerance.
        const auto same = [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        ASSERT_TRUE(same(a.p1, b.p1) && same(a.p2, b.p2) && same(a.p3, b.p3)) << "triangle " << i;
    }
}

TEST(ReliefReductionThreads, OneAndManyThreadsMakeTheSameTriangles)
{
    // Large enough that more blocks of the scan's index change than one
    // thread refreshes.
    const int w = 389, h = 347;
    const auto relief = MakeRelief(w, h, 0.1, 0.1, Point(-5, 2, 1), [&](int ix, int iy) {
        return BumpyHeight(ix, iy, w, h, 3) + (ix > 200 && iy > 150 ? 1.0 : 0.0);
    });
    Reduction runs[2];
    RunOnOneAndMany(*relief, 0.1, 0, runs);
    EXPECT_EQ(runs[0].result.bestError, 0.0);  // completed
    EXPECT_GT(runs[0].result.passes, 100);
    ExpectTheSameRun(runs);
}

TEST(ReliefReductionThreads, TheFirstInsertionsOfALargeReliefAreWrittenByBands)
{
    // The first insertions' triangles cover more than a million cells, which
    // the workers write by bands of rows; the rows not a whole number of
    // bands. Its first passes are enough.
    const int w = 1201, h = 1003;
    const auto relief = MakeBumpyRelief(w, h, 0.05, 0.05, Point(3, -4, 0), 4);
    Reduction runs[2];
    RunOnOneAndMany(*relief, 0.05, 100, runs);
    EXPECT_TRUE(runs[0].result.stopped);
    EXPECT_GE(runs[0].result.passes, 100);
    ExpectTheSameRun(runs);
}

}  // namespace

}  // namespace relief_reduction_mt_test
