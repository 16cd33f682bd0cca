// Programs of the 2-D operations (facing, pocket, contour, stock-edge
// preparation, drilling, cut-out), calculated by a set-up over a plate and written
// through the generic configurations, read back by LinuxCNC's interpreter:
// the controller takes them, rapids cross the stock only at the safe height,
// every cut carries its operation's rate, and only the drill goes below the
// stock bottom, by its break-through.
#include "support/cutout_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/posted_program.h"
#include "support/rough_fixtures.h"
#include "support/rs274_runner.h"
#include "support/wall_oracle.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/op_cutout.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace two_d_posted_test {

namespace {

using camlib::test::MillimetreFlatTool;
using camlib::test::RectLoop;
using camlib::test::ToPolylinef;

constexpr double kSafeZ = 15.0;       // mm, above the 12 mm stock top
constexpr double kFeed = 800.0;       // mm/min
constexpr double kPlunge = 200.0;     // mm/min
constexpr double kBreakThrough = 1.0; // mm the drill goes below the stock bottom

template <class Op>
std::shared_ptr<Op> WithRates(std::shared_ptr<Op> op, double toolDiameter)
{
    op->SetTool(MillimetreFlatTool(toolDiameter));
    op->SetFeedrateMM(kFeed);
    op->SetPlungerateMM(kPlunge);
    return op;
}

// The set-up over a 100 x 60 x 12 mm plate, the whole stock machined.
struct Plate {
    cam_setup setup{L"Plate"};
    BoundingBox stock{Point(0, 0, 0), Point(100, 60, 12)};

    Plate()
    {
        setup.SetStock(MakeRectStock(stock.min, stock.max));
        setup.SetMaxDepth(12.0);
        setup.SetMachineEntireStock(true);
    }
    void Calculate()
    {
        int code = -1;
        std::wstring message;
        // The part: a plate 5 thick on the stock's bottom, under what the
        // operations cut (one that cut into it would be left out), clear of
        // the strip along the stock's front edge where the holes are drilled.
        const auto part = camlib::test::MeshPart(camlib::test::BlockTriangles(
            Point(stock.min.x, stock.min.y + 10.0, stock.min.z), Point(stock.max.x, stock.max.y, stock.min.z + 5.0)));
        ASSERT_TRUE(setup.Calculate(part, MakeProgress(), &code, &message)) << WideToUtf8Copy(message);
    }
};

std::vector<std::shared_ptr<CMachineOp>> MillingOperations(Plate& plate)
{
    auto face = WithRates(std::make_shared<rvOpFace>(), 12.0);
    face->SetMaxDepth(1.0);
    face->SetStepdownMM(0.5);
    face->SetStepoverMM(6.0);

    auto pocket = WithRates(std::make_shared<rvOpPocket>(), 6.0);
    pocket->AddContour(ContourSelection(ToPolylinef(RectLoop(20, 15, 50, 45), 6.0f)));
    pocket->SetStepdownMM(2.0);
    pocket->SetStepoverMM(2.5);

    auto contour = WithRates(std::make_shared<rvOpContour>(), 6.0);
    contour->AddContour(ContourSelection(ToPolylinef(RectLoop(60, 10, 90, 50), 8.0f)));
    contour->SetStepdownMM(2.0);

    auto edge = WithRates(std::make_shared<rvOpStockEdgePrep>(), 6.0);
    edge->SetMargins(2.0, 2.0);
    edge->SetMaxDepth(5.0);
    edge->SetStepdownMM(2.5);

    const std::vector<std::shared_ptr<CMachineOp>> ops{face, pocket, contour, edge};
    for (const auto& op : ops) plate.setup.AddOperation(op);
    return ops;
}

TEST(TwoDimensionalPrograms, RunInRs274AtTheSafeHeightAndAboveTheStockBottom)
{
    struct Case {
        const char* configuration;
        double positionTolerance;  // mm: the printed precision (3 decimals in mm, 4 in inches)
        double rateTolerance;      // mm/min: within what rs274 reads back of the printed F
    };
    const Case cases[] = {
        {"rs274_generic_mm.con", 0.002, 0.6},
        {"rs274_generic_inch.con", 0.003, 1.3},
    };
    Plate plate;
    const auto milling = MillingOperations(plate);
    auto drill = WithRates(std::make_shared<rvOpDrilling>(), 3.0);
    for (double x : {10.0, 55.0, 95.0}) drill->AddLocation(x, 5.0, plate.stock.min.z - kBreakThrough);
    drill->SetBreakThrough(kBreakThrough);
    plate.setup.AddOperation(drill);
    plate.Calculate();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        {
            SCOPED_TRACE("milling");
            const auto posted = rivelto::test::PostOperations(c.configuration, milling, plate.stock, kSafeZ);
            ASSERT_TRUE(posted.ok) << posted.error;
            const auto run = rivelto::test::RunRs274(posted.text);
            ASSERT_TRUE(rivelto::test::RunsCleanly(run));
            EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, kSafeZ, c.positionTolerance));
            EXPECT_TRUE(rivelto::test::NothingBelow(run, plate.stock.min.z, c.positionTolerance));
            EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {kFeed, kPlunge}, c.rateTolerance));
            EXPECT_GT(run.Calls(rivelto::test::Rs274Call::Kind::Feed).size(), 20u);
        }
        {
            SCOPED_TRACE("drilling");
            const auto posted = rivelto::test::PostOperations(c.configuration, {drill}, plate.stock, kSafeZ);
            ASSERT_TRUE(posted.ok) << posted.error;
            const auto run = rivelto::test::RunRs274(posted.text);
            ASSERT_TRUE(rivelto::test::RunsCleanly(run));
            EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, kSafeZ, c.positionTolerance));
            EXPECT_TRUE(rivelto::test::NothingBelow(run, plate.stock.min.z - kBreakThrough, c.positionTolerance));
            EXPECT_FALSE(rivelto::test::NothingBelow(run, plate.stock.min.z - kBreakThrough / 2, 0.0))
                << "every hole is drilled through";
            EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {kFeed, kPlunge}, c.rateTolerance));
        }
    }
}

// The cut-out of a plate with an opening, plunged and ramped: it cuts down to
// the stock bottom and no further.
TEST(TwoDimensionalPrograms, TheCutOutRunsInRs274DownToTheStockBottom)
{
    for (const bool ramping : {false, true}) {
        SCOPED_TRACE(ramping ? "ramped" : "plunged");
        camlib::test::PlateSetup plate = camlib::test::MakePlateSetup(camlib::test::PlateLayout());
        auto op = WithRates(std::make_shared<rvOp2D>(), 3.0);
        op->SetStepdown(Dimension::MM(2.5));
        op->SetRampEntry(ramping);
        op->SetRampRate(Dimension::MM(kPlunge));
        std::wstring message;
        ASSERT_TRUE(camlib::test::CalculateCutout(plate, op, &message)) << WideToUtf8Copy(message);
        const double safeZ = plate.stock.max.z + 3;
        for (const char* configuration : {"rs274_generic_mm.con", "rs274_generic_inch.con"}) {
            SCOPED_TRACE(configuration);
            const double tolerance = 0.003;  // mm: the printed precision
            const auto posted = rivelto::test::PostOperations(configuration, {op}, plate.stock, safeZ);
            ASSERT_TRUE(posted.ok) << posted.error;
            const auto run = rivelto::test::RunRs274(posted.text);
            ASSERT_TRUE(rivelto::test::RunsCleanly(run));
            EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, safeZ, tolerance));
            EXPECT_TRUE(rivelto::test::NothingBelow(run, plate.stock.min.z, tolerance));
            EXPECT_FALSE(rivelto::test::NothingBelow(run, plate.stock.min.z + 0.5, 0.0)) << "cut through";
            EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {kFeed, kPlunge}, 1.3));
        }
    }
}

}  // namespace

}  // namespace two_d_posted_test
