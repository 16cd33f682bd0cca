// A job's set-up written through the G-code writer with the shipped generic
// configuration and read back by LinuxCNC's rs274: the program runs to its
// end, travels across the part only at the retract height, cuts at the
// operations' rates and never below the depth they face to.
#include "output/post_output.h"

#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/setup_3axis.h"
#include "rv/progress.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setup_output_rs274_test {

namespace {

using namespace rivelto::test;

// The generic configuration prints millimetres with three decimals and
// rates in whole millimetres per minute.
constexpr double kLength = 0.0006;
constexpr double kRate = 0.5;

// The closed box from lo to hi as twelve outward triangles.
std::vector<CFace> BoxFaces(const Point& lo, const Point& hi)
{
    const Point c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<CFace> faces;
    for (const auto& q : quads) {
        const Point n = (c[q[1]] - c[q[0]]).Cross(c[q[2]] - c[q[0]]);
        const Point unit = n / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        faces.emplace_back(c[q[0]], c[q[1]], c[q[2]], unit);
        faces.emplace_back(c[q[0]], c[q[2]], c[q[3]], unit);
    }
    return faces;
}

std::shared_ptr<CTool> Millimetre6Flat()
{
    std::shared_ptr<CTool> tool = MakeFlatTool(1, 6.0, 20.0, 6.0, 50.0, 2);
    tool->SetUnits(1);
    return tool;
}

TEST(SetupOutputThroughRs274, AFacedAndSquaredStockRunsCleanlyAtItsHeightsAndRates)
{
    auto part = std::make_shared<CPolygonModel2>();
    part->AddObject(MakePolygonObject(0, BoxFaces(Point(5, 5, 0), Point(35, 25, 10))));

    auto job = MakeJob();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    job->SetMaxDepth(12);
    job->SetRetractHeight(5.0);
    auto face = std::make_shared<rvOpFace>();
    FacingParameters facing = face->GetParameters();
    facing.tool = Millimetre6Flat();
    facing.maxDepth = 2.0;
    facing.stepdown = 1.0;
    face->SetParameters(facing);
    auto edges = std::make_shared<rvOpStockEdgePrep>();
    edges->SetTool(Millimetre6Flat());
    job->AddOperation(face);
    job->AddOperation(edges);

    std::wstring error;
    ASSERT_TRUE(job->Calculate(part, MakeProgress(), error)) << ToNarrow(error);

    CPostOutput writer(Dimension::MM(0.01));
    ASSERT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")))
        << ToNarrow(writer.GetError());
    ASSERT_TRUE(writer.OpenMemory());
    auto setup = std::dynamic_pointer_cast<C3AxisSetup>(job->GetSetup(0));
    ASSERT_NE(setup, nullptr);
    // Program zero is the stock's top corner: the program runs from z 5
    // (the retract height) down to -2 (the facing floor) and -2 (the laps).
    const double safeZ = job->GetRetractHeight();
    ASSERT_DOUBLE_EQ(safeZ, 5.0);
    ASSERT_TRUE(setup->Output(writer, safeZ, true, false, MakeProgress()));
    ASSERT_TRUE(writer.Close()) << ToNarrow(writer.GetOutputError());

    const Rs274Run run = RunRs274(writer.GetText());
    EXPECT_TRUE(RunsCleanly(run)) << writer.GetText();
    EXPECT_TRUE(TraversesInXYAtSafeHeight(run, safeZ, kLength));
    EXPECT_TRUE(FeedsCarryRates(run, {facing.feedrate, facing.plungerate, edges->GetFeedrate().GetMM(),
                                      edges->GetPlungerate().GetMM()},
                                kRate));
    EXPECT_TRUE(NothingBelow(run, -2.0, kLength));
    EXPECT_EQ(run.Calls(Rs274Call::Kind::ChangeTool).size(), 2u);  // one per operation
    EXPECT_FALSE(run.Calls(Rs274Call::Kind::Feed).empty());
}

}  // namespace

}  // namespace setup_output_rs274_test
