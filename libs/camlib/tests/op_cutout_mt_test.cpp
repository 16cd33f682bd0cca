// The cut-out of a plate with 40 holes on the thread pool: the part seen
// from above is summed in shards and the openings and the outside are
// worked at once, yet the moves are the same on one, two and six workers.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace op_cutout_mt_test {

namespace {

using namespace camlib::test;

// The moves of the plate's cut-out with a Ø3 cutter, the whole stock
// machined, on `workers` threads.
std::vector<OutputCall> CutOut(const std::vector<Triangle>& triangles, const HolePlate& plate, int workers)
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
    EXPECT_TRUE(setup.Calculate(PartOf(triangles), MakeProgress(), &code, &message))
        << std::string(message.begin(), message.end());
    EXPECT_EQ(op->GetNotice(), L"");
    return Replay(*op);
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
    const std::vector<OutputCall> one = CutOut(triangles, plate, 1);
    ASSERT_FALSE(one.empty());
    for (const int workers : {2, 6}) {
        SCOPED_TRACE(workers);
        const std::vector<OutputCall> many = CutOut(triangles, plate, workers);
        ASSERT_EQ(many.size(), one.size());
        int differ = 0;
        for (std::size_t i = 0; i < one.size(); ++i)
            differ += !(one[i].kind == many[i].kind && one[i].a == many[i].a && one[i].value == many[i].value);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace

}  // namespace op_cutout_mt_test
