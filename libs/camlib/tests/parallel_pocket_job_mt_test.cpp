// The facing job fills many regions on worker threads: its paths are those
// of the regions filled one after the other, in region order.
#include <gtest/gtest.h>

#include <vector>

#include <spdlog/spdlog.h>

#include "camlib/parallel_pocket_job.h"
#include "camlib/pocket_regions.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/outline_fixtures.h"

namespace parallel_pocket_job_mt_test {

namespace {

TEST(ParallelPocketJobThreads, RegionsFilledAtOnceComeInRegionOrder)
{
    // Each region's fill logs from its worker. The program makes its logger
    // at start-up, before any calculation; so does this test, since the
    // logging library sets itself up lazily where the thread checker cannot
    // see its guard.
    spdlog::default_logger_raw();

    // Sixteen separate discs, enough scan lines in all to share them out.
    std::vector<CPolyline> outlines;
    for (int i = 0; i < 16; ++i)
        outlines.emplace_back(camlib::test::Circle2d(25.0 * (i % 4), 25.0 * (i / 4), 10.0, 200));
    ParallelPocketJob job(outlines);
    job.stepover = 0.02;
    job.angle = 25.0;
    ASSERT_TRUE(job.Calculate());

    std::vector<CPolyline> expected;
    const std::vector<pocket_region> regions = BuildPocketRegions(outlines, false, job.tolerance, MakeProgress());
    ASSERT_EQ(regions.size(), 16u);
    for (const pocket_region& r : regions) PocketRegionPaths(r, job.stepover, job.angle, expected, MakeProgress());

    ASSERT_EQ(job.paths.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(job.paths[k].Size(), expected[k].Size()) << k;
        for (int i = 0; i < expected[k].Size(); ++i) ASSERT_TRUE(job.paths[k][i].IsEqualExact(expected[k][i]));
    }
    EXPECT_DOUBLE_EQ(job.progress->GetProgress(), 1.0);
}

}  // namespace

}  // namespace parallel_pocket_job_mt_test
