// Cancelling the build of a relief from another thread, as the progress
// dialog's Cancel button does.
#include "rivelto/relief_model.h"

#include "rv/progress.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace relief_from_image_mt_test {

namespace {

using rivelto::test::MakePicture;

struct CancelResult {
    bool built = true;
    double fractionAtCancel = -1.0;  // of the two passes; −1 when the cancel did not land
};

// Runs the build while another thread cancels once the
// progress has passed `from` (a fraction of both passes).
CancelResult BuildAndCancel(rvReliefModel& relief, double from,
                            const std::function<bool(rvReliefModel&, std::shared_ptr<rv::progress>)>& build)
{
    const auto progress = MakeProgress();
    std::atomic<bool> done{false};
    std::atomic<double> fraction{-1.0};
    std::thread canceller([&] {
        while (!done) {
            const double f = progress->GetProgress();
            if (f > from && f < 1.0) {
                progress->Cancel();
                fraction = f;
                return;
            }
            std::this_thread::yield();
        }
    });
    CancelResult result;
    result.built = build(relief, progress);
    done = true;
    canceller.join();
    result.fractionAtCancel = fraction;
    return result;
}

// Large enough that the cancel lands during the build even in the optimised
// build; retried larger when it came too late.
ReliefPicture Ramp(int side)
{
    return MakePicture(side, side, [](int x, int y, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>((x + y) % 256); });
}

TEST(ReliefFromImageThreads, CancelInTheSecondPassLeavesZerosAndThePreviousPicture)
{
    for (int side = 600; side <= 4800; side *= 2) {
        rvReliefModel relief;
        const ReliefPicture picture = Ramp(side);
        const CancelResult r = BuildAndCancel(relief, 0.55, [&](rvReliefModel& model, auto progress) {
            return model.CreateFromImage(picture, 0.25, 5, false, progress);
        });
        if (r.built) continue;  // too late: try a larger picture
        // Steps are counted before the cells are written, so the cancel
        // seen past half way landed in the second pass.
        ASSERT_GT(r.fractionAtCancel, 0.5);
        EXPECT_EQ(relief.GetImage(), ReliefPicture(100, 100));
        ASSERT_EQ(relief.GetCellsX(), side);
        ASSERT_EQ(relief.GetCellsY(), side);
        const auto grid = relief.GetGrid();
        for (int iy = 0; iy < side; ++iy)
            for (int ix = 0; ix < side; ++ix) ASSERT_EQ(grid->GetData(ix, iy).z, 0.0f);
        EXPECT_EQ(relief.GetDX(), 0.25);
        return;
    }
    GTEST_SKIP() << "the build always finished before the cancel";
}

TEST(ReliefFromImageThreads, CancelledRebuildKeepsTheGrid)
{
    for (int side = 600; side <= 4800; side *= 2) {
        rvReliefModel relief;
        const ReliefPicture picture = Ramp(side);
        ASSERT_TRUE(relief.CreateFromImage(picture, 0.25, 5, false, nullptr));
        const auto before = relief.GetGrid();
        const CancelResult r = BuildAndCancel(relief, 0.2, [](rvReliefModel& model, auto progress) {
            return model.BuildHeights(9, true, progress);
        });
        if (r.built) continue;
        EXPECT_EQ(relief.GetGrid(), before);
        EXPECT_EQ(relief.GetImage(), picture);
        return;
    }
    GTEST_SKIP() << "the build always finished before the cancel";
}

}  // namespace

}  // namespace relief_from_image_mt_test
