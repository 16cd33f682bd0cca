// The roughing calculation fits its free areas and shapes and enters its
// passes on worker threads: two calculations of the same job give the
// same moves, whatever the share-out, and (under ThreadSanitizer) the
// workers share nothing they write.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/recording_output.h"
#include "support/rough_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rough_calculate_mt_test {

namespace {

using namespace camlib::test;

// Builds the operation, its tool and its net anew on each call, so a second run takes nothing from
// the first but the target surface. The moves are replayed into a recorder, which gives a list
// that can be compared by value.
std::vector<OutputCall> Rough(const std::shared_ptr<rv::cl_geometry>& target, bool conformal)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(4.0);
    tool->SetShaftDiameter(4.0);
    tool->SetFluteLength(20.0);
    rvOpRough op;
    op.SetTool(tool);
    op.SetTolerance(Dimension::MM(0.1));
    // With the floor one tolerance above the plate, 5.9 mm remain below the box's top at 6: three
    // layers, at about 4.03, 2.07 and 0.1.
    op.SetStepdown(Dimension::MM(2.0));
    op.SetStepover(Dimension::MM(1.5));
    op.SetStockToLeave(Dimension::MM(0.0));
    op.SetConformal(conformal);
    op.SetEnableRamping(true);
    CPolylinef square;
    for (const auto& [x, y] : {std::pair{-12.0, -12.0}, {12.0, -12.0}, {12.0, 12.0}, {-12.0, 12.0}})
        square.Add(Pointf(static_cast<float>(x), static_cast<float>(y), 0.0f));
    // EXPECT rather than ASSERT, whose bare return does not compile in a function that returns a
    // value.
    EXPECT_TRUE(op.Calculate(target, std::make_shared<rv::cl_net>(0.001), BoundingBox(Point(-12, -12, 0), Point(12, 12, 6)),
                             MachineRegion::Polylines({square}), RigidTransform(), MakeProgress()));
    RecordingOutput sink;
    for (const auto& m : op.GetMoves()) m->Emit(&sink);
    return sink.calls;
}

TEST(RoughCalculateThreads, SameMovesEveryTime)
{
    std::vector<Triangle> part = PlateTriangles(-20, 20, 0.0);
    // The tops at 5, 3.5 and 2.5 make the layers differ: the highest layer meets only the first
    // block, the two below it meet all three.
    for (const auto& block : {BlockTriangles(Point(-8, -6, 0), Point(-3, 2, 5)), BlockTriangles(Point(2, 1, 0), Point(4, 9, 3.5)),
                              BlockTriangles(Point(3, -9, 0), Point(9, -5, 2.5))})
        part.insert(part.end(), block.begin(), block.end());
    CTool tool;
    tool.SetUnits(1);
    tool.SetDiameter(4.0);
    tool.SetShaftDiameter(4.0);
    tool.SetFluteLength(20.0);
    // The cutter and the tolerance must match those set in Rough.
    const auto target = SurfaceOf(part, tool.MakeDropCutter(1, 0.0), 0.1);
    for (const bool conformal : {false, true}) {
        SCOPED_TRACE(conformal ? "conformal" : "flat passes");
        const std::vector<OutputCall> first = Rough(target, conformal);
        // Guards the comparison below, which two empty lists would also pass.
        EXPECT_GT(first.size(), 50u);
        EXPECT_EQ(Rough(target, conformal), first);
    }
}

}  // namespace

}  // namespace rough_calculate_mt_test
