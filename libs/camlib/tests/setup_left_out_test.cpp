// What a set-up leaves out of its program. A move that leaves its block:
// the block grown in X and Y by the distance around the geometry and the
// cutter's radius, and its bottom, which only a drill may pass, by no more
// than its break-through. Hand-worked: stock (0, 0, 0) to (40, 30, 10), the
// set-up's frame its own (zero at the model's origin), distance 2, a Ø6
// cutter: X -5..45, Y -5..35, nothing below Z 0. A toolpath that does not
// look at the part and would cut into it, or into a support tab, in a set-up
// that sees the part from above: the cut-out tests' plate, 4..34 × 4..24 ×
// 0..6 with its opening 14..24 × 9..17 and its tab at x 34..38, y 12..16, 2
// high. A toolpath left out stays calculated, and the question changes
// nothing of it.
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/drop_cutter.h"
#include "camlib/feed_depth.h"
#include "camlib/move.h"
#include "camlib/moves_only_output.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/polygon_geometry.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "rv/point2d.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/mesh_fixtures.h"
#include "support/op_2d_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace setup_left_out_test {

namespace {

using camlib::test::TestOperation;

// How far (mm) beyond its tolerance the set-up lets a toolpath stand in the
// part: what floats leave.
constexpr double kFloatSlack = 0.0001;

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
        {"a drill below the bottom, of a toolpath that has no break-through",
         {std::make_shared<CDrillMove>(-1.5)},
         L"its drill to X 10.000 Y 10.000 Z -1.500 mm passes the block's bottom at Z 0.000 mm by 1.500 mm, more "
         L"than its break-through of 0.000 mm"},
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

// A drilling of one through hole at (19, 13), in the plate's opening, whose
// bottom lies `below` under
// the block's bottom, with its break-through: its point reaches the hole's
// bottom less the break-through. Kept while that passes the block's bottom
// by no more than the break-through, that is while the hole ends within the
// block; a hole deeper than the block is left out and named, with the
// place and both depths.
TEST(SetupLeftOut, ADrillPassesTheBlocksBottomByItsBreakThroughAtMost)
{
    struct Case {
        double breakThrough;  // mm
        double below;         // the hole's bottom under the block's, mm
        std::wstring said;    // empty: written
    } const cases[] = {
        {0.0, 0.0, L""},
        {2.0, 0.0, L""},
        {10.0, 0.0, L""},
        {0.0, 5.0,
         L"its drill to X 19.000 Y 13.000 Z -5.000 mm passes the block's bottom at Z 0.000 mm by 5.000 mm, more than "
         L"its break-through of 0.000 mm"},
        {2.0, 5.0,
         L"its drill to X 19.000 Y 13.000 Z -7.000 mm passes the block's bottom at Z 0.000 mm by 7.000 mm, more than "
         L"its break-through of 2.000 mm"},
        {10.0, 0.002, L"its drill to X 19.000 Y 13.000 Z -10.002 mm passes the block's bottom at Z 0.000 mm by 10.002 "
                      L"mm, more than its break-through of 10.000 mm"},
    };
    // The part: the plate of the cut-out tests, under which the drill ends.
    const camlib::test::PlateLayout layout;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.breakThrough) + " mm break-through, the hole " + std::to_string(c.below) +
                     " mm under the block");
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 10)));
        setup.SetMaxDepth(10.0);
        auto drill = std::make_shared<rvOpDrilling>();
        drill->SetTool(camlib::test::MillimetreFlatTool(5.0));
        drill->SetBreakThrough(c.breakThrough);
        drill->AddLocation(DrillLocation{Point2d(19, 13), -c.below - c.breakThrough, DrilledHole::Through});
        setup.AddOperation(drill);
        int code = -1;
        ASSERT_TRUE(setup.Calculate(camlib::test::PartOf(camlib::test::PlateTriangles(layout)), MakeProgress(), &code));
        EXPECT_EQ(setup.WhyLeftOut(*drill), c.said);
        EXPECT_FALSE(drill->IsDirty()) << "calculated, whether kept or not";
        EXPECT_EQ(drill->GetMoveCount(), c.said.empty() ? 3 : 0);
    }
}

// The plate's loops as a contour picks them: the outline and the opening's
// rim, at height z.
CPolylinef Loop(double x0, double y0, double x1, double y1, double z)
{
    CPolylinef loop;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) loop.Add(x, y, z);
    return loop;
}

std::shared_ptr<CMachineOp> ContourOn(const CPolylinef& loop, bool outside)
{
    auto contour = std::make_shared<rvOpContour>();
    contour->SetTool(camlib::test::MillimetreFlatTool(3.0));
    contour->SetStepdown(Dimension::MM(2.0));
    contour->SetTolerance(Dimension::MM(0.01));
    ContourSelection picked(loop);
    picked.flip = outside;
    contour->AddContour(picked);
    return contour;
}

std::shared_ptr<CMachineOp> FacingOf(double depth)
{
    auto facing = std::make_shared<rvOpFace>();
    FacingParameters parameters = facing->GetParameters();
    parameters.tool = camlib::test::MillimetreFlatTool(6.0);
    parameters.maxDepth = depth;
    parameters.stepdown = depth;
    parameters.stepover = 3.0;
    facing->SetParameters(parameters);
    return facing;
}

// Seen from above, the kinds that do not look at the part are measured
// against it: each row worked out by hand on the plate (top at 6, outline
// 4..34 × 4..24, opening 14..24 × 9..17, the tab 34..38 × 12..16 × 0..2 as
// hidden geometry). The Ø3 contour runs 1.5 off its loop down to the loop's
// height in 2 mm levels; the first cut into something solid is named, the
// part before a tab.
TEST(SetupLeftOut, SeenFromAboveAToolpathThatWouldCutIntoThePartOrATabIsNamed)
{
    const camlib::test::PlateLayout layout;
    camlib::test::PlateLayout tabbed = layout;
    tabbed.tab = true;
    struct Case {
        const char* why;
        std::shared_ptr<CMachineOp> op;
        double stockTop;     // the block's top (mm); its bottom at 0
        bool tab;            // the plate held by its tab
        const wchar_t* said;  // the start of the reason; empty: written
    } const cases[] = {
        {"a contour outside the outline's bottom rim", ContourOn(Loop(4, 4, 34, 24, 0), true), 6.0, false, L""},
        {"a contour inside the opening's bottom rim", ContourOn(Loop(14, 9, 24, 17, 0), false), 6.0, false, L""},
        // Its first lap, at Z 4, runs 1.5 outside the opening, over the
        // plate: where it starts it stands in the plate's top.
        {"a contour outside the opening's bottom rim, in the plate",
         ContourOn(Loop(14, 9, 24, 17, 0), true), 6.0, false, L"it would cut into the part at X "},
        // The outline's bottom lap runs through the tab at x 35.5 (its offset
    // as the polygon library rounds it).
        {"a contour outside the outline's bottom rim, through the tab", ContourOn(Loop(4, 4, 34, 24, 0), true), 6.0,
         true, L"it would cut into a support tab at X 35."},
        {"a facing 1 deep from a block whose top is the plate's", FacingOf(1.0), 6.0, false,
         L"it would cut into the part at X "},
        {"a facing 1 deep from a block 2 above the plate", FacingOf(1.0), 8.0, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(layout.stockX, layout.stockY, c.stockTop)));
        setup.SetMaxDepth(c.stockTop);
        setup.SetMachineMargin(2.0);
        setup.AddOperation(c.op);
        const std::vector<camlib::test::Triangle> plate = camlib::test::PlateTriangles(layout);
        std::vector<camlib::test::Triangle> tab;
        for (const camlib::test::Triangle& t : camlib::test::PlateTriangles(tabbed))
            if (t[0].x >= layout.x1 && t[1].x >= layout.x1 && t[2].x >= layout.x1) tab.push_back(t);
        int code = -1;
        std::wstring message;
        ASSERT_TRUE(setup.Calculate(c.tab ? camlib::test::PartWithTabs(plate, tab) : camlib::test::PartOf(plate),
                                    MakeProgress(), &code, &message))
            << std::string(message.begin(), message.end());
        const std::wstring why = setup.WhyLeftOut(*c.op);
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << std::string(why.begin(), why.end());
        EXPECT_EQ(why.empty(), std::wstring(c.said).empty());
        EXPECT_FALSE(c.op->IsDirty());
        EXPECT_EQ(FeedsBelow(*c.op, 1e300), why.empty()) << "a left-out toolpath keeps no move";
    }
}

// A set-up turned a quarter turn about X, as a rotary axis indexes the
// part, sees the plate from its side: a drilling laid out from above on a
// place of the plate (20, 15) would plunge sideways into it. It is measured
// against the part there, and left out.
TEST(SetupLeftOut, ADrillingInAFrameThatTurnsThePartIsMeasuredAgainstIt)
{
    const camlib::test::PlateLayout layout;
    cam_setup setup(L"Top Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(layout.stockX, layout.stockY, layout.thickness)));
    setup.SetMaxDepth(layout.stockY);
    setup.SetFrame(CoordinateFrame::FromAngleX(90.0, Point(0, 0, 0)));
    auto drill = std::make_shared<rvOpDrilling>();
    drill->SetTool(camlib::test::MillimetreFlatTool(5.0));
    drill->SetBreakThrough(1.0);
    drill->AddLocation(DrillLocation{Point2d(20, 15), 3, DrilledHole::Through});
    setup.AddOperation(drill);
    int code = -1;
    ASSERT_TRUE(setup.Calculate(camlib::test::PartOf(camlib::test::PlateTriangles(layout)), MakeProgress(), &code));
    const std::wstring why = setup.WhyLeftOut(*drill);
    EXPECT_EQ(why.rfind(L"it would cut into the part at X 20.000 ", 0), 0u) << std::string(why.begin(), why.end());
    EXPECT_EQ(drill->GetMoveCount(), 0);
}

// The plate of the hole tests with a bore of 12 through it: 100 x 60 x 10,
// a hole of 8 through at (10, 10), a blind hole of 6, 5 deep, at (50, 30),
// the bore at (75, 30); the walls of 48 corners on their circles.
camlib::test::HolePlate BorePlate()
{
    camlib::test::HolePlate plate;
    plate.holes = {{10, 10, 8, 10}, {50, 30, 6, 5}, {75, 30, 12, 10}};
    return plate;
}

// The hole's rim at height z as a contour picks it: its wall's corners.
CPolylinef HoleLoop(const camlib::test::HolePlate& plate, const camlib::test::PlateHole& hole, double z)
{
    CPolylinef loop;
    for (int k = 0; k <= plate.sides; ++k) {
        const double a = 2.0 * std::numbers::pi * (k % plate.sides) / plate.sides;
        loop.Add(hole.x + 0.5 * hole.diameter * std::cos(a), hole.y + 0.5 * hole.diameter * std::sin(a), z);
    }
    return loop;
}

// A flat lid over the hole's rim at height z, facing up: a cap as the
// cap-holes command closes a hole (a fan of the rim's corners).
std::vector<camlib::test::Triangle> LidOver(const camlib::test::HolePlate& plate, const camlib::test::PlateHole& hole,
                                            double z)
{
    const CPolylinef rim = HoleLoop(plate, hole, z);
    std::vector<camlib::test::Triangle> lid;
    for (int k = 0; k < plate.sides; ++k)
        lid.push_back({Point(hole.x, hole.y, z), Point(rim[k]), Point(rim[k + 1])});
    return lid;
}

std::shared_ptr<CMachineOp> PocketOn(const CPolylinef& loop)
{
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetTool(camlib::test::MillimetreFlatTool(6.0));
    pocket->SetStepdown(Dimension::MM(2.0));
    pocket->SetStepover(Dimension::MM(2.5));
    pocket->SetTolerance(Dimension::MM(0.01));
    pocket->AddContour(ContourSelection(loop));
    return pocket;
}

std::wstring Calculated(cam_setup& setup, const std::shared_ptr<polygon_geometry>& part, const CMachineOp& op)
{
    int code = -1;
    std::wstring message;
    EXPECT_TRUE(setup.Calculate(part, MakeProgress(), &code, &message)) << std::string(message.begin(), message.end());
    EXPECT_FALSE(op.IsDirty());
    return setup.WhyLeftOut(op);
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A bore closed by a lid at the plate's top, the usual way to rough a
// part without plunging into its holes before profiling them. What the lid
// is decides, never how it is shown: a cap is no material, and a Contour
// and a Pocket inside the bore's bottom rim (the Ø6 cutter 3 off its wall,
// down in levels of 2 under the lid) are kept; the same lid as a support
// tab is named as a tab, as the part's own face, as the part.
TEST(SetupLeftOut, ACapIsNoMaterialATabIsNamedAsOne)
{
    const camlib::test::HolePlate plate = BorePlate();
    const camlib::test::PlateHole& bore = plate.holes[2];
    struct Case {
        const char* why;
        std::shared_ptr<CMachineOp> op;
        MeshKind lid;
        const wchar_t* said;  // the start of the reason; empty: written
    } const cases[] = {
        {"a contour in the capped bore", ContourOn(HoleLoop(plate, bore, 0), false), MeshKind::Cap, L""},
        {"a pocket of the capped bore", PocketOn(HoleLoop(plate, bore, 0)), MeshKind::Cap, L""},
        {"a contour in the bore under a tab", ContourOn(HoleLoop(plate, bore, 0), false), MeshKind::Tab,
         L"it would cut into a support tab at X "},
        {"a pocket of the bore under a tab", PocketOn(HoleLoop(plate, bore, 0)), MeshKind::Tab,
         L"it would cut into a support tab at X "},
        {"a contour in the bore under a face of the part", ContourOn(HoleLoop(plate, bore, 0), false),
         MeshKind::Part, L"it would cut into the part at X "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)));
        setup.SetMaxDepth(plate.thickness);
        setup.AddOperation(c.op);
        const std::wstring why = Calculated(
            setup,
            camlib::test::PartWith(camlib::test::HolePlateTriangles(plate), LidOver(plate, bore, plate.thickness),
                                   c.lid),
            *c.op);
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << Narrow(why);
        EXPECT_EQ(why.empty(), std::wstring(c.said).empty()) << Narrow(why);
        EXPECT_EQ(FeedsBelow(*c.op, 1e300), why.empty()) << "a kept toolpath cuts, a left-out one keeps no move";
    }
}

// A drill wider than its hole, chosen in the drill list as users do (a Ø10
// for the Ø8 hole, a Ø8 for the Ø6 blind one), is judged as every toolpath
// is, in the top set-up (as a one-sided job has it) and in the bottom one:
// left out, named with the place, the drill and the hole there (its wall's
// polygon, a cusp inside the circle). A drill that fits is kept.
TEST(SetupLeftOut, ADrillWiderThanItsHoleIsNamedInEveryFrame)
{
    const camlib::test::HolePlate plate = BorePlate();
    const auto width = [&plate](const camlib::test::PlateHole& h) { return h.diameter - 2.0 * plate.Cusp(h); };
    const CoordinateFrame top;
    const CoordinateFrame bottom = CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0));
    struct Case {
        const char* why;
        const CoordinateFrame& frame;
        double drill;         // its diameter, mm
        DrillLocation at;     // in the part's coordinates
        std::wstring said;    // empty: written
    } const cases[] = {
        {"Ø6 in the Ø8 hole, from the top", top, 6.0, {Point2d(10, 10), -1.0, DrilledHole::Through}, L""},
        {"Ø10 in the Ø8 hole, from the top", top, 10.0, {Point2d(10, 10), -1.0, DrilledHole::Through},
         fmt::format(L"it would cut into the part at X 10.000 Y 10.000 Z -1.000 mm: its drill of 10.000 mm is wider "
                     L"than the hole there, of {:.3f} mm",
                     width(plate.holes[0]))},
        {"Ø5 in the blind Ø6 hole, from the top", top, 5.0, {Point2d(50, 30), 5.0, DrilledHole::Blind}, L""},
        {"Ø8 in the blind Ø6 hole, from the top", top, 8.0, {Point2d(50, 30), 5.0, DrilledHole::Blind},
         fmt::format(L"it would cut into the part at X 50.000 Y 30.000 Z 5.000 mm: its drill of 8.000 mm is wider "
                     L"than the hole there, of {:.3f} mm",
                     width(plate.holes[1]))},
        {"Ø10 where the plate is solid, from the top", top, 10.0, {Point2d(30, 30), 5.0, DrilledHole::Blind},
         L"it would cut into the part at X 30.000 Y 30.000 Z 5.000 mm: there is no hole there for its drill of "
         L"10.000 mm"},
        // Seen from below, the hole of unknown kind at (10, 10) is drilled
        // up through the plate: in the turned frame (10, -10), down to Z -11.
        {"Ø6 in the Ø8 hole, from below", bottom, 6.0, {Point2d(10, 10), 11.0, DrilledHole::Unknown}, L""},
        {"Ø10 in the Ø8 hole, from below", bottom, 10.0, {Point2d(10, 10), 11.0, DrilledHole::Unknown},
         fmt::format(L"from this side it would cut into the part at X 10.000 Y -10.000 Z -11.000 mm: its drill of "
                     L"10.000 mm is wider than the hole there, of {:.3f} mm",
                     width(plate.holes[0]))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cam_setup setup(L"Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)));
        setup.SetMaxDepth(plate.thickness);
        setup.SetFrame(c.frame);
        auto drill = std::make_shared<rvOpDrilling>();
        drill->SetTool(camlib::test::MillimetreFlatTool(c.drill));
        drill->SetBreakThrough(1.0);
        drill->AddLocation(c.at);
        setup.AddOperation(drill);
        EXPECT_EQ(Calculated(setup, camlib::test::PartOf(camlib::test::HolePlateTriangles(plate)), *drill), c.said);
        EXPECT_EQ(drill->GetMoveCount(), c.said.empty() ? 3 : 0);
    }
}

// Seen from below, a drilling laid out from above whose holes the top
// drills has nothing to cut, and the set-up tells why in the drilling's own
// words: its through hole of 8 is drilled through from the top.
TEST(SetupLeftOut, FromBelowADrillingWithNothingLeftSaysWhichHolesTheTopDrills)
{
    const camlib::test::HolePlate plate = BorePlate();
    cam_setup setup(L"Bottom Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)));
    setup.SetMaxDepth(plate.thickness);
    setup.SetFrame(CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0)));
    auto drill = std::make_shared<rvOpDrilling>();
    drill->SetTool(camlib::test::MillimetreFlatTool(8.0));
    drill->SetBreakThrough(1.0);
    drill->AddLocation({Point2d(10, 10), -1.0, DrilledHole::Through});
    setup.AddOperation(drill);
    EXPECT_EQ(Narrow(Calculated(setup, camlib::test::PartOf(camlib::test::HolePlateTriangles(plate)), *drill)),
              "the top set-up drills its hole through: nothing is left to drill from below");
    EXPECT_EQ(drill->GetMoveCount(), 0);
}

// An operation whose calculation gives the moves it was handed.
class PlannedMovesOp final : public camlib::test::TestOperationT<CMachineOp2D> {
public:
    explicit PlannedMovesOp(CMachineOp::MoveList planned) : planned_(std::move(planned)) {}
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    bool Calculate(const BoundingBox&, const RigidTransform&, std::shared_ptr<rv::progress>) override
    {
        SetMoves(planned_);
        MarkClean();
        return true;
    }
    void AddContour(const ContourSelection&) override {}
    std::vector<ContourSelection>* GetContours() override { return &contours_; }
    void ClearContours() override {}

private:
    CMachineOp::MoveList planned_;
    std::vector<ContourSelection> contours_;
};

// The box 10..30 x 10..30 x 0..10 in a block 0..40 x 0..40 x 0..10.
std::shared_ptr<polygon_geometry> BoxPart()
{
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(camlib::test::BoxMesh(Point(10, 10, 0), Point(30, 30, 10), false));
    return part;
}

std::wstring WhyPlannedMovesLeftOut(const std::shared_ptr<CTool>& tool, double tolerance, CMachineOp::MoveList moves)
{
    cam_setup setup(L"Top Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 40, 10)));
    setup.SetMaxDepth(10.0);
    auto op = std::make_shared<PlannedMovesOp>(std::move(moves));
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(tolerance));
    setup.AddOperation(op);
    return Calculated(setup, BoxPart(), *op);
}

// A feed at Z 5 that passes the box's upright corner (30, 30) on a slant,
// its cutter of radius 3 cutting `depth` into the corner at its nearest
// (the corner lies 3 - depth from the move), the move's start shifted along
// it by `shift`, so that the corner falls anywhere between two of the
// points the check drops its cutter at. At every tolerance the field takes
// (an operation holds no less than 0.001: the tolerance it holds is its
// tolerance), the move is named exactly when the cut passes that tolerance:
// kept as deep as its tolerance (the check holds nothing the cutter enters
// by no more than it and what floats leave), named 0.0011 past it (just
// over the check's resolution, 0.001, by which a cut past the tolerance may
// go unnamed). Alike for a flat and a ball end, whose sections at the
// corner are both circles of radius 3.
TEST(SetupLeftOut, AMovePastACornerIsNamedExactlyWhenItCutsDeeperThanItsTolerance)
{
    const double tolerances[] = {0.00025, 0.001, 0.005, 0.01, 0.02, 0.05, 0.1, 0.15};
    const double shifts[] = {0.0, 0.0137, 0.031, 0.047, 0.0613, 0.089, 0.5};
    const std::pair<const char*, std::shared_ptr<CTool>> tools[] = {
        {"flat", camlib::test::MillimetreFlatTool(6.0)},
        {"ball", MakeBallTool(1, 6.0, 20.0, 6.0, 50.0, 2)},
    };
    for (const auto& [name, tool] : tools) {
        tool->SetUnits(1);
        for (const double tolerance : tolerances) {
            auto held = std::make_shared<TestOperation>();
            held->SetTolerance(Dimension::MM(tolerance));
            const double allowance = held->GetTolerance().GetMM() + kFloatSlack;
            for (const double depth : {0.0, held->GetTolerance().GetMM(), held->GetTolerance().GetMM() + 0.0011}) {
                for (const double shift : shifts) {
                    SCOPED_TRACE(fmt::format("{} end, tolerance {}, {} deep, shifted {}", name, tolerance, depth,
                                             shift));
                    // Nearest the corner at (30, 30) + (3 - depth) (1, 1) / √2,
                    // travelling along (1, -1) / √2 from 12 before it to
                    // 12 after it.
                    const double s = std::numbers::sqrt2 / 2.0;
                    const double off = (3.0 - depth) * s;
                    const Point nearest(30 + off, 30 + off, 5);
                    const Point along(s, -s, 0);
                    const Point from = nearest - along * (12.0 - shift), to = nearest + along * (12.0 + shift);
                    const std::wstring why = WhyPlannedMovesLeftOut(
                        tool, tolerance,
                        {std::make_shared<CRetractMove>(), RapidXY(from.x, from.y),
                         std::make_shared<CPlungeMove>(5.0), Feed(to.x, to.y, to.z)});
                    if (depth > allowance)
                        EXPECT_EQ(why.rfind(L"it would cut into the part at X ", 0), 0u) << Narrow(why);
                    else
                        EXPECT_EQ(why, L"");
                }
            }
        }
    }
}


// A sloped feed that ramps down along +X over the box's top edge at X 30,
// its flat cutter of radius 3 at Y 20, falling by `slope` per mm: at X 33 -
// u, with its tip D - slope · u below the top, it stands in the box by the
// least of u (out sideways) and D - slope · u (out upwards), deepest at u =
// D / (1 + slope), by D / (1 + slope). The deepest place falls anywhere
// between two points the check drops its cutter at as the start shifts. At
// every tolerance the field takes, the move is kept as deep as its
// tolerance less a quarter of the check's resolution (0.001: a sloped
// move's sample is judged at the lowest height within the span it stands
// for, which lies that much below it at most), and named 0.0011 past its
// tolerance, as a level move is.
TEST(SetupLeftOut, ASlopedMoveIsNamedExactlyWhenItCutsDeeperThanItsTolerance)
{
    const double tolerances[] = {0.00025, 0.001, 0.005, 0.02, 0.15};
    const double shifts[] = {0.0, 0.0137, 0.031, 0.2};
    for (const double slope : {0.05, 0.5, 3.0}) {
        for (const double tolerance : tolerances) {
            auto held = std::make_shared<TestOperation>();
            held->SetTolerance(Dimension::MM(tolerance));
            const double t = held->GetTolerance().GetMM();
            for (const double depth : {0.0, t - 0.00025, t + 0.0011}) {
                for (const double shift : shifts) {
                    SCOPED_TRACE(fmt::format("slope {}, tolerance {}, {} deep, shifted {}", slope, tolerance, depth,
                                             shift));
                    const double d = depth * (1.0 + slope);  // the tip below the top at X 33
                    const auto z = [&](double x) { return 10.0 - d + slope * (33.0 - x); };
                    const double x0 = 33.0 - std::min(13.0, 6.0 / slope) + shift, x1 = 33.0 + std::min(7.0, 3.0 / slope);
                    const std::wstring why = WhyPlannedMovesLeftOut(
                        camlib::test::MillimetreFlatTool(6.0), tolerance,
                        {std::make_shared<CRetractMove>(), RapidXY(x0, 20), std::make_shared<CPlungeMove>(z(x0)),
                         Feed(x1, 20, z(x1))});
                    if (depth > t)
                        EXPECT_EQ(why.rfind(L"it would cut into the part at X ", 0), 0u) << Narrow(why);
                    else
                        EXPECT_EQ(why, L"");
                }
            }
        }
    }
}

// The moves as the machine makes them, in runs of straight pieces (arcs
// along chords within 0.00001 mm), from the block's top.
class PathOf : public MovesOnlyOutput {
public:
    explicit PathOf(double top) : at_(0, 0, top) { SetSafeZ(top); }

    std::vector<Point> path;

    void Retract() override { Go(Point(at_.x, at_.y, std::max(at_.z, safeZ_))); }
    void Plunge(double z) override { Go(Point(at_.x, at_.y, z)); }
    void Rapid(const Point& target) override { Go(target); }
    void RapidXY(const Point& target) override { Go(Point(target.x, target.y, at_.z)); }
    void RapidZ(double z) override { Go(Point(at_.x, at_.y, z)); }
    void Feed(const Point& target) override { Go(target); }
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override
    {
        ArcAsLines(centre, start, end, ccw, 1e-5);
    }

private:
    void Go(const Point& p)
    {
        if (path.empty()) path.push_back(at_);
        path.push_back(p);
        at_ = p;
    }
    Point at_;
};

// Ordinary use at every tolerance: on the bore plate in a block 5 larger
// round it and 2 above it (its walls of 48 corners at the origin; of 192
// corners moved far from it, and of 97 corners turned 30° and moved the
// other way, where floats and the polygon library's grid round otherwise),
// every kind the set-up measures against the part, made new with the
// default tool (a flat 1/8 in), cut where a user puts it, and drills of the
// holes' own diameters, as the drill command picks them, at the smallest
// tolerances the field takes (0.00025, held as 0.001), at 0.005, at 0.02
// and at the kind's default: all are kept. The contours and pockets,
// measured against the part by the gouge oracle, stand in it by no more
// than their tolerance and what floats leave (the oracle, looking out to
// four times the larger of the tolerance and 0.0008, reads up to a
// sixteenth of that deep: 0.00005 at the smallest tolerance, below what
// floats leave; at the larger ones the calculations stand well within).
TEST(SetupLeftOut, NewToolpathsOfEveryKindAreKeptAtEveryTolerance)
{
    struct Variant {
        int sides;
        Point shift;
        double turn;  // degrees, counter-clockwise about the origin before the shift
    } const variants[] = {
        {48, Point(0, 0, 0), 0.0}, {192, Point(250.123, 301.987, 0), 0.0}, {97, Point(-731.31, 412.77, 0), 30.0}};
    const double tolerances[] = {0.0, 0.00025, 0.001, 0.005, 0.02};  // 0: the kind's default
    for (const Variant& v : variants) {
        camlib::test::HolePlate plate = BorePlate();
        plate.sides = v.sides;
        const double c = std::cos(v.turn * std::numbers::pi / 180.0), sn = std::sin(v.turn * std::numbers::pi / 180.0);
        const auto place = [&](double x, double y, double z) {
            return Point(c * x - sn * y + v.shift.x, sn * x + c * y + v.shift.y, z);
        };
        const auto moved = [&](const CPolylinef& loop) {
            CPolylinef out;
            for (int i = 0; i < loop.Size(); ++i) out.Add(Pointf(place(loop[i].x, loop[i].y, loop[i].z)));
            return out;
        };
        const auto contour = [&](const CPolylinef& loop, bool outside) -> std::shared_ptr<CMachineOp> {
            auto op = std::make_shared<rvOpContour>();
            ContourSelection picked(moved(loop));
            picked.flip = outside;
            op->AddContour(picked);
            return op;
        };
        const auto pocket = [&](const CPolylinef& loop) -> std::shared_ptr<CMachineOp> {
            auto op = std::make_shared<rvOpPocket>();
            op->AddContour(ContourSelection(moved(loop)));
            return op;
        };
        const auto drilling = [&](double diameter, double x, double y, double z,
                                  DrilledHole hole) -> std::shared_ptr<CMachineOp> {
            auto op = std::make_shared<rvOpDrilling>();
            op->SetTool(camlib::test::MillimetreFlatTool(diameter));
            op->SetBreakThrough(1.0);  // a through hole's, as the drill command gives it
            const Point at = place(x, y, 0.0);
            op->AddLocation({Point2d(at.x, at.y), z, hole});
            return op;
        };
        CPolylinef outline;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 60.0}, {0.0, 60.0}, {0.0, 0.0}})
            outline.Add(x, y, 0.0);
        std::vector<camlib::test::Triangle> triangles;
        BoundingBox block;
        for (camlib::test::Triangle t : camlib::test::HolePlateTriangles(plate)) {
            for (Point& corner : t) {
                corner = Point(Pointf(place(corner.x, corner.y, corner.z)));
                block.Extend(corner);
            }
            triangles.push_back(t);
        }
        for (const double tolerance : tolerances) {
            struct Case {
                const char* why;
                std::shared_ptr<CMachineOp> op;
                bool measured;  // by the oracle
            } const cases[] = {
                {"facing", std::make_shared<rvOpFace>(), false},
                {"stock-edge preparation", std::make_shared<rvOpStockEdgePrep>(), false},
                {"contour outside the outline", contour(outline, true), true},
                {"contour inside the bore", contour(HoleLoop(plate, plate.holes[2], 0), false), true},
                {"contour inside the hole of 8", contour(HoleLoop(plate, plate.holes[0], 0), false), true},
                {"pocket of the bore", pocket(HoleLoop(plate, plate.holes[2], 0)), true},
                {"pocket of the blind hole", pocket(HoleLoop(plate, plate.holes[1], 5)), true},
                {"drill of 8 through its hole", drilling(8.0, 10, 10, -1.0, DrilledHole::Through), false},
                {"drill of 6 to the blind hole's floor", drilling(6.0, 50, 30, 5.0, DrilledHole::Blind), false},
                {"drill of 12 through the bore", drilling(12.0, 75, 30, -1.0, DrilledHole::Through), false},
            };
            for (const Case& k : cases) {
                if (tolerance > 0.0) k.op->SetTolerance(Dimension::MM(tolerance));
                SCOPED_TRACE(fmt::format("{}, walls of {} corners, turned {}°, tolerance {} (held {})", k.why, v.sides,
                                         v.turn, tolerance, k.op->GetTolerance().GetMM()));
                cam_setup setup(L"Top Setup");
                setup.SetStock(MakeRectStock(Point(block.min.x - 5, block.min.y - 5, 0),
                                             Point(block.max.x + 5, block.max.y + 5, plate.thickness + 2)));
                setup.SetMaxDepth(plate.thickness + 2);
                setup.AddOperation(k.op);
                EXPECT_EQ(Narrow(Calculated(setup, camlib::test::PartOf(triangles), *k.op)), "");
                ASSERT_TRUE(FeedsBelow(*k.op, 1e300)) << "it cuts";
                if (!k.measured) continue;
                PathOf moves(plate.thickness + 2);
                k.op->EmitMoves(moves);
                const camlib::test::ContactOracle oracle(triangles, k.op->CopyTool()->MakeDropCutter(1, 0.0), 0.0025,
                                                         -100.0);
                const double held = k.op->GetTolerance().GetMM();
                const camlib::test::SinkReport sunk =
                    camlib::test::FollowMoves(moves.path, oracle, 0.01, std::max(held, 0.0008));
                EXPECT_LE(sunk.depth, held + kFloatSlack)
                    << "at " << sunk.at.x << ", " << sunk.at.y << ", " << sunk.at.z;
            }
        }
    }
}

// A rapid below the block's top is measured as a cut is: one through the
// box is named where it first enters it (its cutter of radius 3 reaching
// the wall at X 10 from X 7.01, within a step of the points it is measured
// at); one beside the box, and one over it at the
// block's top, are kept.
TEST(SetupLeftOut, ARapidBelowTheBlocksTopIsMeasuredAsACutIs)
{
    struct Case {
        const char* why;
        Point from, to;
        const wchar_t* said;
    } const cases[] = {
        {"through the box at Z 5", Point(2, 20, 5), Point(38, 20, 5), L"it would cut into the part at X 7."},
        {"beside the box at Z 5", Point(2, 34, 5), Point(38, 34, 5), L""},
        {"over the box at the block's top", Point(2, 20, 10), Point(38, 20, 10), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::wstring why = WhyPlannedMovesLeftOut(
            camlib::test::MillimetreFlatTool(6.0), 0.01,
            {std::make_shared<CRetractMove>(), RapidXY(c.from.x, c.from.y),
             std::make_shared<CRapidMove>(Pointf(c.from)),
             std::make_shared<CRapidMove>(Pointf(c.to))});
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << Narrow(why);
        EXPECT_EQ(why.empty(), std::wstring(c.said).empty()) << Narrow(why);
    }
}

// A roughing whose maximum depth reaches 8 below its block goes below the
// block's bottom: it is left out, and stays calculated (its kind marks
// itself for recalculation when its moves go). The question, asked of it
// hidden, leaves it hidden and its moves as they were.
TEST(SetupLeftOut, ALeftOutToolpathStaysCalculatedAndTheQuestionChangesNothing)
{
    const camlib::test::PlateLayout layout;
    cam_setup setup(L"Top Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(layout.stockX, layout.stockY, layout.thickness)));
    setup.SetMaxDepth(layout.thickness + 8.0);
    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(camlib::test::MillimetreFlatTool(6.0));
    rough->SetTolerance(Dimension::MM(0.1));
    rough->SetStepdown(Dimension::MM(4.0));
    rough->SetStepover(Dimension::MM(3.0));
    setup.AddOperation(rough);
    int code = -1;
    ASSERT_TRUE(setup.Calculate(camlib::test::PartOf(camlib::test::PlateTriangles(layout)), MakeProgress(), &code));
    const std::wstring why = setup.WhyLeftOut(*rough);
    EXPECT_NE(why.find(L"goes below the block's bottom at Z 0.000 mm"), std::wstring::npos)
        << std::string(why.begin(), why.end());
    EXPECT_FALSE(rough->IsDirty()) << "settled, not to be calculated again";

    // Moves that came otherwise, asked of while hidden.
    auto op = std::make_shared<TestOperation>();
    op->SetTool(camlib::test::MillimetreFlatTool(6.0));
    op->SetMoves({std::make_shared<CRetractMove>(), RapidXY(10, 10), std::make_shared<CPlungeMove>(-1.0)});
    op->SetVisible(false);
    op->MarkClean();
    setup.AddOperation(op);
    const std::shared_ptr<const CMachineOp> asked = op;
    EXPECT_NE(setup.WhyLeftOut(*asked), L"");
    EXPECT_FALSE(op->IsVisible());
    EXPECT_FALSE(op->IsDirty());
    EXPECT_EQ(op->Moves().size(), 3u);
}

}  // namespace

}  // namespace setup_left_out_test
