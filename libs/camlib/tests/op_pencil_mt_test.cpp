// The pencil finish's threads: the net is built and the passes are kept on
// the surface on pools; the moves are the same at every run, and nothing
// races (this file also runs under ThreadSanitizer).
#include "camlib/op_pencil.h"
#include "rv/progress.h"
#include "support/pencil_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace op_pencil_mt_test {

namespace {

using namespace camlib::test;

std::vector<OutputCall> CalculatedCalls(const WaterlinePart& part)
{
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(MillimetreTool(6.0, 3.0));
    op->SetTolerance(Dimension::MM(0.05));
    EXPECT_TRUE(RunPencil(part, op, BoundingBox(Point(-13, -13, -1), Point(13, 13, 7))).ok);
    RecordingOutput out;
    op->Output(&out, MakeProgress());
    return out.calls;
}

TEST(PencilThreads, TheMovesAreTheSameAtEveryRun)
{
    const WaterlinePart part = MakeWaterlinePart(BoxCavityBlock(), 6.0, 0.05);
    const std::vector<OutputCall> first = CalculatedCalls(part);
    ASSERT_GT(first.size(), 10u);
    for (int run = 0; run < 2; ++run) EXPECT_EQ(CalculatedCalls(part), first) << "run " << run;
}

}  // namespace

}  // namespace op_pencil_mt_test
