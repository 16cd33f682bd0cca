// The view reads the relief while a worker smooths it: every grid it takes
// is whole (the worker never writes into a grid once installed), and the
// bounds it asks for come from one grid.
#include "rivelto/relief_operation.h"

#include "rivelto/relief_model.h"
#include "rv/progress.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace relief_operation_mt_test {

namespace {

using rivelto::test::MakeBumpyRelief;

TEST(ReliefOperationThreads, TheViewMeetsOnlyWholeGrids)
{
    const int w = 120, h = 90;
    const auto relief = MakeBumpyRelief(w, h, 0.2, 0.2, Point(0, 0, 1), 5);
    std::atomic<bool> done{false};
    std::atomic<int> grids{0};
    std::atomic<bool> torn{false};
    std::thread view([&] {
        while (!done) {
            const std::shared_ptr<ReliefGrid> grid = relief->GetGrid();
            if (!grid || grid->Width() != w || grid->Height() != h) torn = true;
            double sum = 0.0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) sum += grid->GetData(x, y).z;
            if (!std::isfinite(sum)) torn = true;
            Point min, max;
            if (!relief->GetBounds(min, max) || min.z > max.z) torn = true;
            ++grids;
        }
    });
    rvRopSmoothRelief op(70, 150);
    std::shared_ptr<undo::rvUndo> undo;
    const ReliefApplyResult result = op.ApplyWithProgress(*relief, undo, MakeProgress());
    done = true;
    view.join();
    EXPECT_EQ(result, ReliefApplyResult::Done);
    EXPECT_FALSE(torn);
    EXPECT_GT(grids, 0);
}

}  // namespace

}  // namespace relief_operation_mt_test
