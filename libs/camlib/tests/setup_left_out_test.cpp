// What a set-up leaves out of its program because a move leaves its block:
// the block grown in X and Y by the distance around the geometry and the
// cutter's radius, and its bottom, which only a drill's break-through may
// pass. Hand-worked: stock (0, 0, 0) to (40, 30, 10), the set-up's frame
// its own (zero at the model's origin), distance 2, a Ø6 cutter: X -5..45,
// Y -5..35, nothing below Z 0.
#include "camlib/cam_setup.h"
#include "camlib/move.h"
#include "camlib/stock.h"
#include "rv/polyline.h"
#include "support/op_2d_fixtures.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setup_left_out_test {

namespace {

using camlib::test::TestOperation;

std::shared_ptr<CMove> Feed(double x, double y, double z)
{
    return std::make_shared<CMultiLinearMove>(Pointf(Point(x, y, z)));
}

std::shared_ptr<CMove> RapidXY(double x, double y)
{
    return std::make_shared<CXYRapidMove>(Pointf(Point(x, y, 0)));
}

TEST(SetupLeftOut, AToolpathWhoseMoveLeavesTheBlockIsNamedWithThePlace)
{
    struct Case {
        const char* why;
        CMachineOp::MoveList moves;  // after an XY rapid to (10, 10) and a plunge to 5
        std::wstring said;           // empty: written
    } const cases[] = {
        {"within the block", {Feed(40, 25, 1), Feed(0, 0, 0)}, L""},
        {"on the grown edge: the cutter's side on the distance's edge", {Feed(45, 35, 3), Feed(-5, -5, 3)}, L""},
        {"beyond the grown side in X",
         {Feed(46, 10, 5)},
         L"its move to X 46.000 Y 10.000 Z 5.000 mm leaves the block grown by the distance around the geometry and "
         L"the cutter's radius: X -5.000 to 45.000, Y -5.000 to 35.000 mm"},
        {"a rapid beyond the grown side in Y, at the height it stands at",
         {RapidXY(20, -6)},
         L"its move to X 20.000 Y -6.000 Z 5.000 mm leaves the block grown by the distance around the geometry and "
         L"the cutter's radius: X -5.000 to 45.000, Y -5.000 to 35.000 mm"},
        {"a plunge below the bottom",
         {std::make_shared<CPlungeMove>(-0.5)},
         L"its move to X 10.000 Y 10.000 Z -0.500 mm goes below the block's bottom at Z 0.000 mm"},
        {"a feed below the bottom", {Feed(20, 20, -0.01)},
         L"its move to X 20.000 Y 20.000 Z -0.010 mm goes below the block's bottom at Z 0.000 mm"},
        {"a drill through the bottom by its break-through", {std::make_shared<CDrillMove>(-1.5)}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 10)));
        setup.SetMachineMargin(2.0);
        auto op = std::make_shared<TestOperation>();
        op->SetTool(camlib::test::MillimetreFlatTool(6.0));
        CMachineOp::MoveList moves{std::make_shared<CRetractMove>(), RapidXY(10, 10),
                                   std::make_shared<CPlungeMove>(5.0)};
        moves.insert(moves.end(), c.moves.begin(), c.moves.end());
        op->SetMoves(moves);
        setup.AddOperation(op);
        EXPECT_EQ(setup.WhyLeftOut(*op), c.said);
    }
}

// An arc whose ends lie in the block but which bulges beyond it is followed
// along its chords: the arc about (40, 15) of radius 6 from (40, 9) round
// by +X to (40, 21) reaches X 46.
TEST(SetupLeftOut, AnArcIsFollowedBetweenItsEnds)
{
    cam_setup setup(L"Top Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 10)));
    setup.SetMachineMargin(2.0);
    for (const double radius : {4.9, 6.0}) {
        SCOPED_TRACE(radius);
        auto op = std::make_shared<TestOperation>();
        op->SetTool(camlib::test::MillimetreFlatTool(6.0));
        op->SetMoves({std::make_shared<CRetractMove>(), RapidXY(40, 15 - radius), std::make_shared<CPlungeMove>(5.0),
                      std::make_shared<CArcMoveXY>(Pointf(Point(40, 15 - radius, 5)), Pointf(Point(40, 15 + radius, 5)),
                                                   Pointf(Point(40, 15, 5)), true)});
        setup.ClearOperations();
        setup.AddOperation(op);
        const std::wstring why = setup.WhyLeftOut(*op);
        if (radius < 5.0) {
            EXPECT_EQ(why, L"");
        } else {
            EXPECT_NE(why.find(L"leaves the block grown by the distance around the geometry"), std::wstring::npos)
                << std::string(why.begin(), why.end());
        }
    }
}

}  // namespace

}  // namespace setup_left_out_test
