// The waterline's levels are sliced on a pool: every level task reads the
// shared net, cutting surface and operation and writes only its own level.
// The toolpath does not depend on how many threads slice: on one thread,
// on three and on one per hardware thread the moves are the same, call for
// call.
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace op_waterline_mt_test {

namespace {

using camlib::test::RecordingOutput;

std::vector<camlib::test::OutputCall> Moves(const camlib::test::WaterlinePart& part, double corner, int threads)
{
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(camlib::test::MillimetreTool(6.0, corner));
    op->SetTolerance(Dimension::MM(0.1));
    const double top = part.bounds.max.z + 0.3;
    op->SetStepdown(Dimension::MM((top - 0.2) / 8.0));
    op->SetSliceThreads(threads);
    const auto run = camlib::test::RunWaterline(part, op, camlib::test::CalculationBox(part, 4.0, 0.2, top));
    EXPECT_TRUE(run.ok);
    RecordingOutput out;
    op->Output(&out, MakeProgress());
    return out.calls;
}

TEST(WaterlineThreads, SameMovesOnOneThreadAndOnAll)
{
    for (const double corner : {0.0, 3.0}) {
        SCOPED_TRACE(corner == 0.0 ? "flat" : "ball");
        std::mt19937 rng(5);
        const auto part = camlib::test::MakeWaterlinePart(
            camlib::test::MakeRandomScene(camlib::test::RandomScene::Ridges, 14.0, rng), 6.0, 0.1);
        const auto one = Moves(part, corner, 1);
        ASSERT_GT(one.size(), 20u);
        EXPECT_EQ(Moves(part, corner, 0), one) << "all hardware threads";
        EXPECT_EQ(Moves(part, corner, 3), one) << "three threads";
    }
}

}  // namespace

}  // namespace op_waterline_mt_test
