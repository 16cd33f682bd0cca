// The cut-out of a plate with 40 holes on the thread pool: the part seen
// from above is summed in shards, the openings and the outside are worked
// at once and the paths ride a holding tab over a corner, yet the moves are
// the same on one, two and six workers. Likewise a plate meshed in slivers,
// whose thin shadows are gathered piece by piece on the pool and the
// outline from above drawn by many threads into one mask.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/plate_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace op_cutout_mt_test {

namespace {

using namespace camlib::test;

// The moves of the plate's cut-out with a Ø3 cutter, the whole stock
// machined, on `workers` threads.
std::vector<OutputCall> CutOut(const std::vector<Triangle>& triangles, const std::vector<Triangle>& tabs,
                               const HolePlate& plate, int workers)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope use(pool);
    cam_setup setup(L"Plate");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)));
    setup.SetMaxDepth(plate.thickness);
    setup.SetMachineEntireStock(true);
    auto op = std::make_shared<rvOp2D>();
    op->SetTool(MillimetreFlatTool(3.0));
    op->SetTolerance(Dimension::MM(0.05));
    op->SetStepdown(Dimension::MM(plate.thickness));
    setup.AddOperation(op);
    int code = cam_setup::kFailed;
    std::wstring message;
    EXPECT_TRUE(setup.Calculate(PartWithTabs(triangles, tabs), MakeProgress(), &code, &message))
        << std::string(message.begin(), message.end());
    EXPECT_EQ(op->GetNotice(), L"");
    return Replay(*op);
}

// Same kinds, same points, same values.
void ExpectSameMoves(const std::vector<OutputCall>& one, const std::vector<OutputCall>& many)
{
    ASSERT_EQ(many.size(), one.size());
    int differ = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        differ += !(one[i].kind == many[i].kind && one[i].a == many[i].a && one[i].value == many[i].value);
    EXPECT_EQ(differ, 0);
}

TEST(CutoutOnThePool, APlateWithFortyHolesGivesTheSameMovesOnOneTwoAndSixWorkers)
{
    HolePlate plate;
    plate.sizeX = 178.0;
    plate.sizeY = 112.0;
    plate.thickness = 2.0;
    plate.sides = 16;
    plate.holes.clear();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 5; ++j) plate.holes.push_back({12.0 + 22.0 * i, 12.0 + 22.0 * j, 6.0, 2.0});
    const std::vector<Triangle> triangles = HolePlateTriangles(plate);
    // A tab 1 high over the plate's corner (0, 0).
    const std::vector<Triangle> tab = BoxTriangles(Point(-4, -1, 0), Point(2, 1, 1));
    const std::vector<OutputCall> one = CutOut(triangles, tab, plate, 1);
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(std::any_of(one.begin(), one.end(), [](const OutputCall& c) {
        return c.kind == OutputCall::Kind::Feed && std::fabs(c.a.z - 1.0) < 1e-6;
    })) << "the path never rides the tab";
    for (const int workers : {2, 6}) {
        SCOPED_TRACE(workers);
        ExpectSameMoves(one, CutOut(triangles, tab, plate, workers));
    }
}

TEST(CutoutOnThePool, APlateOfSliversGivesTheSameMovesOnOneAndFourWorkers)
{
    // 30 × 30 × 10 with a Ø3.6 hole of 4,096 sides, its faces fanned from
    // the corners and split into 20,000 slivers as long as the fan's.
    HolePlate plate;
    plate.sizeX = plate.sizeY = 30.0;
    plate.thickness = 10.0;
    plate.sides = 4096;
    plate.holes = {{15.0, 15.0, 3.6, 10.0}};
    const std::vector<Triangle> triangles = SplitCornerFanPlateTriangles(plate, 20000);
    const std::vector<OutputCall> one = CutOut(triangles, {}, plate, 1);
    ASSERT_FALSE(one.empty());
    ExpectSameMoves(one, CutOut(triangles, {}, plate, 4));
}

}  // namespace

}  // namespace op_cutout_mt_test
