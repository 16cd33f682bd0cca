// A set-up whose frame turns the part over, as a two-sided job's bottom side
// does, calculates on the part what a plain set-up calculates on the part
// turned over beforehand: the slopes that decide what a finish leaves out
// are those of the turned part.
#include "camlib/cam_geometry.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_waterline.h"
#include "rv/coordinate_frame.h"
#include "support/parallel_finish_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace turned_setup_test {

namespace {

using namespace camlib::test;

// The frame of a bottom side: turned 180 degrees about X.
CoordinateFrame TurnedOver()
{
    return CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0));
}

// The part as the document holds it for the bottom side: every triangle and
// the stock turned by the frame, the normals from the turned triangles.
FinishPart TurnedPart(const FinishPart& part, const CoordinateFrame& frame)
{
    const RigidTransform t = frame.GetTransform();
    PartBuilder turned;
    for (const Triangle& c : part.triangles) turned.Add(t.Apply(c[0]), t.Apply(c[1]), t.Apply(c[2]));
    const Point a = t.Apply(part.stock.min), b = t.Apply(part.stock.max);
    return turned.Finish(part.name + " turned over",
                         BoundingBox(Point(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                                     Point(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))));
}

std::size_t Feeds(const std::vector<OutputCall>& calls)
{
    const auto feed = [](const OutputCall& c) { return c.kind == OutputCall::Kind::Feed; };
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), feed));
}

// A slope-limited parallel finish and a waterline of the steep walls only,
// on ridges (slopes on both sides of every limit) and turned blocks with
// upright walls: their moves in the turned-over set-up are exactly those of
// the plain one, whose part was turned before it was meshed. Where the
// cutting surface kept the unturned part's normals, a contact on an edge or
// a corner took the slope of the part's other side, and the finish left out
// or cut other places.
TEST(TurnedSetup, CalculatesWhatAPlainSetupCalculatesOnThePartTurnedOver)
{
    const std::function<std::shared_ptr<CMachineOp>()> ops[] = {
        [] {
            auto op = std::make_shared<rvOpParallelFinish>();
            op->SetTool(Ball6());
            op->SetStepover(Dimension::MM(0.9));
            op->SetTolerance(Dimension::MM(0.05));
            op->SetLimitSurfaceAngle(true);
            op->SetMaxAngle(45.0);
            return op;
        },
        [] {
            auto op = std::make_shared<rvOpWaterline>();
            op->SetTool(Ball6());
            op->SetStepdown(Dimension::MM(0.25));
            op->SetTolerance(Dimension::MM(0.05));
            op->SetMinAngle(50.0);
            return op;
        },
    };
    for (const FinishPart& part : {RandomRidges(3), RandomSteps(4)}) {
        const FinishPart turned = TurnedPart(part, TurnedOver());
        for (const auto& make : ops) {
            const std::shared_ptr<CMachineOp> plainOp = make(), turnedOp = make();
            SCOPED_TRACE(part.name + ", " + plainOp->GetTypeName());
            const FinishRun plain = CalculateOpInSetup(part, plainOp);
            const FinishRun bottom = CalculateOpInSetup(turned, turnedOp, TurnedOver());
            EXPECT_TRUE(plain.ok) << plain.message;
            EXPECT_TRUE(bottom.ok) << bottom.message;
            EXPECT_GT(Feeds(plain.calls), 50u);
            const auto [b, p] =
                std::mismatch(bottom.calls.begin(), bottom.calls.end(), plain.calls.begin(), plain.calls.end());
            EXPECT_TRUE(b == bottom.calls.end() && p == plain.calls.end())
                << "the moves part at call " << (b - bottom.calls.begin()) << " of " << bottom.calls.size() << " and "
                << plain.calls.size();
        }
    }
}

}  // namespace

}  // namespace turned_setup_test
