// What the set-up calculation shares with its operations: the tools and
// tolerance of the cutting surface, the machining region (stock outline,
// boundaries, exclusions, the part's outline) and the operation box, in the
// set-up frame.
#include "camlib/cam_setup.h"

#include "camlib/drop_cutter.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/tool.h"
#include "rv/clipper_poly2.h"
#include "rv/coordinate_frame.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "support/setup_calculation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace cam_setup_region_test {

namespace {

using namespace camlib::test;

// Twice the signed area of a closed outline (shoelace formula, in doubles).
double Area(const CPolylinef& outline)
{
    const auto& p = outline.points_;
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice / 2.0;
}

// Distance in XY from (x, y) to the square [lo, hi]², 0 inside.
double DistanceToSquare(double x, double y, double lo, double hi)
{
    const double dx = std::max({0.0, lo - x, x - hi});
    const double dy = std::max({0.0, lo - y, y - hi});
    return std::hypot(dx, dy);
}

TEST_F(SetupCalculation, OperationBoxIsStockGrownByMarginDownToMaxDepth)
{
    setup.SetMachineMargin(3.0);
    auto op = AddFlatOp();
    ASSERT_TRUE(Run());
    ASSERT_EQ(op->rec.calls.size(), 1u);
    const BoundingBox& box = op->rec.calls[0].box;
    EXPECT_DOUBLE_EQ(box.min.x, -3.0);
    EXPECT_DOUBLE_EQ(box.min.y, -3.0);
    EXPECT_DOUBLE_EQ(box.max.x, 23.0);
    EXPECT_DOUBLE_EQ(box.max.y, 23.0);
    EXPECT_DOUBLE_EQ(box.min.z, 4.0);
    EXPECT_DOUBLE_EQ(box.max.z, 10.0);
}

// The stock-edge preparation squares the stock itself: its cutter's inner
// edge runs the margins inside the stock's own sides (0..20 in x and y)
// whatever the distance around the geometry, while the other operations of
// the set-up still get the stock grown by that distance.
TEST_F(SetupCalculation, StockEdgePreparationCutsTheMarginsInsideTheStockWhateverTheDistanceAround)
{
    struct Case {
        double around;  // the set-up's distance around the geometry, mm
        bool whole;     // the whole stock machined
    } const cases[] = {{0.0, false}, {5.0, false}, {8.0, false}, {0.0, true}};
    // The corners are sums and differences of a few millimetre values.
    constexpr double kCorner = 1e-12;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "around " << c.around << (c.whole ? ", whole stock" : ""));
        setup.ClearOperations();
        setup.SetMachineMargin(c.around);
        setup.SetMachineEntireStock(c.whole);
        auto other = AddFlatOp();
        auto edges = std::make_shared<rvOpStockEdgePrep>();
        edges->SetMargins(2.0, 1.5);
        edges->SetMaxDepth(4.0);
        setup.AddOperation(edges);
        ASSERT_TRUE(Run()) << Why();

        ASSERT_EQ(other->rec.calls.size(), 1u);
        EXPECT_DOUBLE_EQ(other->rec.calls[0].box.min.x, -c.around);
        EXPECT_DOUBLE_EQ(other->rec.calls[0].box.max.y, 20.0 + c.around);
        const double r = edges->CopyTool()->GetDiameterMM() / 2.0;
        const CPolyline& outline = edges->GetOutline();
        ASSERT_EQ(outline.Size(), 5);
        const Point& low = outline[0];
        const Point& high = outline[2];
        EXPECT_NEAR(low.x + r, 2.0, kCorner) << "inner edge on the left";
        EXPECT_NEAR(high.x - r, 18.0, kCorner) << "inner edge on the right";
        EXPECT_NEAR(low.y + r, 1.5, kCorner) << "inner edge at the front";
        EXPECT_NEAR(high.y - r, 18.5, kCorner) << "inner edge at the back";
    }
}

TEST_F(SetupCalculation, ToleranceIsClampedToTheSurfaceRange)
{
    struct Case {
        double a, b;     // the two operations' tolerances, mm
        double surface;  // the tolerance the cutting surface is built with
    } const cases[] = {
        {0.5, 1.0, 0.25},      // the coarsest surface allowed
        {0.001, 0.5, 0.0025},  // the finest surface allowed
        {0.1, 0.05, 0.05},     // the smaller of the two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        setup.ClearOperations();
        part->feeds.clear();
        AddFlatOp()->SetTolerance(Dimension::MM(c.a));
        AddFlatOp()->SetTolerance(Dimension::MM(c.b));
        ASSERT_TRUE(Run());
        ASSERT_EQ(part->feeds.size(), 1u);
        // Dimension keeps the value in its unit; mm in, mm out.
        EXPECT_NEAR(part->feeds[0].tolerance, c.surface, 1e-12);
    }
}

TEST_F(SetupCalculation, BoundaryOutsideTheStockLeavesAnEmptyRegion)
{
    setup.SetBoundaries({CPolyline(Rect2d(50, 50, 60, 60))}, {});
    auto op = AddSurfaceOp();
    ASSERT_TRUE(Run());
    ASSERT_EQ(op->rec.calls.size(), 1u);
    EXPECT_FALSE(op->rec.calls[0].region.HasContours());
    EXPECT_FALSE(op->rec.calls[0].region.Contains(Point(10, 10, 0)));
}

TEST_F(SetupCalculation, ExclusionBecomesAnIslandOfThePartRegion)
{
    setup.SetMachineEntireStock(false);
    setup.SetMachineMargin(1.0);
    setup.SetBoundaries({}, {CPolyline(Rect2d(8, 8, 12, 12))});
    auto op = AddSurfaceOp();
    ASSERT_TRUE(Run()) << Why();
    ASSERT_EQ(op->rec.calls.size(), 1u);
    const MachineRegion::Polylines& region = op->rec.calls[0].region;
    ASSERT_TRUE(region.HasContours());
    EXPECT_FALSE(region.islands.empty());
    EXPECT_FALSE(region.Contains(Point(10, 10, 0))) << "inside the exclusion";
    EXPECT_TRUE(region.Contains(Point(4, 4, 0))) << "on the part";
    EXPECT_TRUE(region.Contains(Point(1.5, 10, 0))) << "within the margin";
    EXPECT_FALSE(region.Contains(Point(0.5, 10, 0))) << "beyond the margin";
    ASSERT_EQ(part->outlineLevels.size(), 1u);
    EXPECT_DOUBLE_EQ(part->outlineLevels[0], 4.0) << "stock top minus the maximum depth";
    const auto boundary = progress->GetChild(1);
    EXPECT_EQ(boundary->GetMessage(), L"Calculating Geometry Bounds");
    EXPECT_TRUE(boundary->IsDone());
}

TEST_F(SetupCalculation, ToolsOfMixedUnitsAreComparedAsLengths)
{
    // 6 mm against 0.25 in (6.35 mm): by their bare numbers the inch tool
    // would be the smaller one. The largest tool's span is the larger of its
    // diameter and its shaft.
    struct Case {
        bool metricFirst;  // order in the list
        double shaftInch;  // shaft of the 0.25 in tool
        double spanMM;     // expected cutter span
    } const cases[] = {
        {true, 0.375, 0.375 * 25.4},
        {false, 0.375, 0.375 * 25.4},
        {true, 0.2, 0.25 * 25.4},
        {false, 0.2, 0.25 * 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.metricFirst ? "metric first" : "inch first") << ", shaft " << c.shaftInch);
        setup.ClearOperations();
        part->feeds.clear();
        auto metric = MakeFlatTool(1, 6.0, 20.0, 6.0, 50.0, 2);
        metric->SetUnits(1);
        auto inch = MakeFlatTool(2, 0.25, 0.75, c.shaftInch, 2.0, 2);
        auto first = AddSurfaceOp();
        auto second = AddFlatOp();
        first->SetTool(c.metricFirst ? metric : inch);
        second->SetTool(c.metricFirst ? inch : metric);

        ASSERT_TRUE(Run()) << Why();
        ASSERT_EQ(part->feeds.size(), 1u);
        const SurfaceBuildCall& feed = part->feeds[0];
        // 1e-12: one product by 25.4 in doubles.
        EXPECT_NEAR(feed.cutterSpan, c.spanMM, 1e-12);
        // The smallest feature is a third of the smallest tool's width at
        // the tolerance's depth; the two tools' widths differ by some
        // hundredths of a millimetre there, far above the 1e-12 compared.
        const double metricWidth = metric->MakeDropCutter(1, 0).WidthAtDepth(feed.tolerance);
        const double inchWidth = inch->MakeDropCutter(1, 0).WidthAtDepth(feed.tolerance);
        ASSERT_GT(inchWidth - metricWidth, 1e-3);
        EXPECT_NEAR(feed.minFeatureSize, metricWidth / 3.0, 1e-12);
    }
}

TEST_F(SetupCalculation, StockOutlineIsRoundedByTheMargin)
{
    // The whole stock is machined: the region is the stock rectangle at the
    // stock's bottom grown by the margin, each corner an arc of 25 chords
    // about the stock corner (104 vertices; margin 0: the four corners).
    setup.SetStock(MakeRectStock(Point(0, 0, -3), Point(20, 20, 10)));
    for (double margin : {0.0, 5.0}) {
        SCOPED_TRACE(margin);
        setup.ClearOperations();
        setup.SetMachineMargin(margin);
        auto op = AddSurfaceOp();
        ASSERT_TRUE(Run()) << Why();
        ASSERT_EQ(op->rec.calls.size(), 1u);
        const MachineRegion::Polylines& region = op->rec.calls[0].region;
        ASSERT_EQ(region.outers.size(), 1u);
        EXPECT_TRUE(region.islands.empty());
        const CPolylinef& outline = region.outers[0];
        // The outline reads back closed, its start repeated at the end; count
        // the corners without the repeats.
        int corners = 0;
        for (int i = 0; i < outline.Size(); ++i) {
            if (!outline[i].IsEqualExact(outline[(i + 1) % outline.Size()])) ++corners;
        }
        EXPECT_EQ(corners, margin > 0 ? 104 : 4);
        // Every vertex lies at the margin from the stock rectangle (1.5e-3:
        // the clipping's grid of 0.001 mm moves a vertex up to √2 units).
        for (const Pointf& p : outline.points_) {
            EXPECT_NEAR(DistanceToSquare(p.x, p.y, 0.0, 20.0), margin, 1.5e-3) << p;
            EXPECT_EQ(p.z, -3.0f) << "at the stock's bottom";
        }
        // Area: the rectangle, four sides pushed out by the margin and the
        // four quarter arcs, which together inscribe a 100-gon of radius
        // margin in its circle (0.1: the 0.001 mm grid over a 120 mm
        // perimeter).
        const double m = margin;
        const double expected = 400.0 + 4 * 20.0 * m + 50.0 * m * m * std::sin(std::numbers::pi / 50.0);
        EXPECT_NEAR(std::fabs(Area(outline)), expected, 0.1);
    }
}

TEST_F(SetupCalculation, AnOperationThatMustReachRoundThePartGetsItsReach)
{
    // A cutter that cuts round the part stands its radius off it: the
    // operation that says so gets the region and the box grown by that
    // reach where the distance around geometry is smaller; the others keep
    // the distance. The part's outline is the square 2..18 in the stock
    // 0..20.
    struct Case {
        const char* name;
        bool wholeStock;
        double distance;  // the set-up's margin, mm
        double reach;     // what the operation asks for, mm
        double grown;     // how far the reaching operation's box lies beyond the stock
        Point inside;     // in the reaching operation's region
        Point outside;    // beyond it
        int outlines;     // times the part's outline is asked for
    } const cases[] = {
        {"part outline, distance below the reach: grown by the reach", false, 0.5, 4.0, 4.0, Point(-1.5, 10, 0),
         Point(-2.5, 10, 0), 2},
        {"part outline, distance beyond the reach: the distance serves", false, 6.0, 4.0, 6.0, Point(-3.5, 10, 0),
         Point(-4.5, 10, 0), 1},
        {"whole stock, no distance: the stock grown by the reach", true, 0.0, 4.0, 4.0, Point(-3.5, 10, 0),
         Point(-4.5, 10, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.ClearOperations();
        part->outlineLevels.clear();
        setup.SetMachineEntireStock(c.wholeStock);
        setup.SetMachineMargin(c.distance);
        auto reaching = AddSurfaceOp();
        reaching->rec.reach = c.reach;
        auto other = AddSurfaceOp();
        ASSERT_TRUE(Run()) << Why();
        ASSERT_EQ(reaching->rec.calls.size(), 1u);
        ASSERT_EQ(other->rec.calls.size(), 1u);
        EXPECT_EQ(static_cast<int>(part->outlineLevels.size()), c.outlines);

        const BoundingBox& box = reaching->rec.calls[0].box;
        EXPECT_DOUBLE_EQ(box.min.x, -c.grown);
        EXPECT_DOUBLE_EQ(box.max.y, 20.0 + c.grown);
        EXPECT_DOUBLE_EQ(box.min.z, 4.0) << "the depth does not change";
        EXPECT_TRUE(reaching->rec.calls[0].region.Contains(c.inside));
        EXPECT_FALSE(reaching->rec.calls[0].region.Contains(c.outside));

        // The other operation: the set-up's own distance.
        EXPECT_DOUBLE_EQ(other->rec.calls[0].box.min.x, -c.distance);
        const double edge = c.wholeStock ? 0.0 : 2.0 - c.distance;  // the region's left side
        EXPECT_TRUE(other->rec.calls[0].region.Contains(Point(edge + 0.1, 10, 0)));
        EXPECT_FALSE(other->rec.calls[0].region.Contains(Point(edge - 0.1, 10, 0)));
    }
}

TEST_F(SetupCalculation, WithoutSurfaceOperationsTheRegionIsTheStockRegion)
{
    // Whole-stock flag off and an exclusion, but no operation to calculate
    // wants the surface model: the part's outline and the exclusions play
    // no part, yet the cutting surface is built.
    setup.SetMachineEntireStock(false);
    setup.SetBoundaries({}, {CPolyline(Rect2d(8, 8, 12, 12))});
    auto upToDate = AddSurfaceOp();  // wants the model, but needs no calculating
    upToDate->MarkClean();
    auto flat = AddFlatOp();
    auto facing = AddSurfaceOp();  // a surface operation that does without the model
    facing->rec.needsSurface = false;

    ASSERT_TRUE(Run()) << Why();
    EXPECT_EQ(part->feeds.size(), 1u) << "the cutting surface is still built";
    EXPECT_TRUE(part->outlineLevels.empty()) << "the part's outline is not asked for";
    EXPECT_TRUE(upToDate->rec.calls.empty());
    EXPECT_EQ(flat->rec.calls.size(), 1u);
    ASSERT_EQ(facing->rec.calls.size(), 1u);
    EXPECT_TRUE(facing->rec.calls[0].hadSurface);
    const MachineRegion::Polylines& region = facing->rec.calls[0].region;
    EXPECT_EQ(region.outers.size(), 1u);
    EXPECT_TRUE(region.islands.empty());
    EXPECT_TRUE(region.Contains(Point(10, 10, 0))) << "the exclusion is not cut away";
    EXPECT_TRUE(region.Contains(Point(1, 1, 0))) << "off the part, on the stock";
    EXPECT_EQ(progress->GetChild(1)->GetMessage(), L"Calculating Boundary");
    EXPECT_TRUE(progress->GetChild(1)->IsDone());
}

TEST_F(SetupCalculation, WorkIsDoneInTheSetupFrame)
{
    // Program zero at (5, 5, 10), the stock's top corner: the geometry,
    // the stock box, the boundaries and the box move by minus the origin.
    CoordinateFrame frame;
    frame.SetOrigin(Point(5, 5, 10));
    setup.SetFrame(frame);
    setup.SetBoundaries({CPolyline(Rect2d(0, 0, 10, 10))}, {});  // job coordinates
    auto flat = AddFlatOp();
    auto surface = AddSurfaceOp();

    ASSERT_TRUE(Run()) << Why();
    const BoundingBox parts = part->GetBounds(false);
    EXPECT_DOUBLE_EQ(parts.min.x, -3.0) << "the geometry is left in the set-up frame";
    EXPECT_DOUBLE_EQ(parts.min.z, -10.0);
    ASSERT_EQ(flat->rec.calls.size(), 1u);
    const CalculateCall& call = flat->rec.calls[0];
    EXPECT_EQ(call.frame.GetOrigin(), Point(5, 5, 10));
    EXPECT_DOUBLE_EQ(call.box.min.x, -5.0);
    EXPECT_DOUBLE_EQ(call.box.max.y, 15.0);
    EXPECT_DOUBLE_EQ(call.box.max.z, 0.0);
    EXPECT_DOUBLE_EQ(call.box.min.z, -6.0);
    ASSERT_EQ(surface->rec.calls.size(), 1u);
    const MachineRegion::Polylines& region = surface->rec.calls[0].region;
    EXPECT_EQ(surface->rec.calls[0].frame.GetOrigin(), Point(5, 5, 10));
    EXPECT_TRUE(region.Contains(Point(-4, -4, 0))) << "job (1, 1)";
    EXPECT_TRUE(region.Contains(Point(4, 4, 0))) << "job (9, 9)";
    EXPECT_FALSE(region.Contains(Point(6, 6, 0))) << "job (11, 11): outside the boundary";
}

TEST(SetupRegion, AppendArcStepsFromStartToEnd)
{
    struct Case {
        double radius;
        double startDeg, endDeg;
        int steps;
        int points;  // expected count
    } const cases[] = {
        {0.0, 0, 90, 25, 1},    // the centre only
        {-1.0, 0, 90, 25, 1},   // the centre only
        {2.0, 0, 90, 4, 5},     // steps + 1
        {5.0, 270, 360, 25, 26},
        {3.0, 90, 0, 3, 4},     // backwards
    };
    const Point centre(1, -2, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.radius << " from " << c.startDeg << " to " << c.endDeg);
        CPolyline out;
        out.Add(Point(9, 9, 9));  // appended to, not replaced
        AppendArc(centre, c.radius, c.startDeg, c.endDeg, c.steps, out);
        ASSERT_EQ(out.Size(), c.points + 1);
        if (c.radius <= 0) {
            EXPECT_EQ(out[1], centre);
            continue;
        }
        for (int i = 0; i < c.points; ++i) {
            const double deg = c.startDeg + i * (c.endDeg - c.startDeg) / c.steps;
            const double rad = deg * std::numbers::pi / 180.0;
            // 1e-12: a few roundings of values below 10.
            EXPECT_NEAR(out[i + 1].x, centre.x + c.radius * std::cos(rad), 1e-12) << i;
            EXPECT_NEAR(out[i + 1].y, centre.y + c.radius * std::sin(rad), 1e-12) << i;
            EXPECT_EQ(out[i + 1].z, centre.z);
        }
    }
}

TEST(SetupRegion, ClipPolylinesKeepsOuterPiecesInsideLessTheCut)
{
    const clipper_poly2 keep(Rect(0, 0, 20, 20));
    const clipper_poly2 cut(Rect(4, 4, 6, 6));
    std::vector<CPolylinef> lines;
    lines.emplace_back(Rect(0, 0, 10, 10));   // the cut's hole is dropped: only outer paths stay
    lines.emplace_back(Rect(15, 15, 25, 25));  // cut back to 15..20
    CPolyline pair;
    pair.Add(Point(1, 1, 0));
    pair.Add(Point(2, 2, 0));
    lines.emplace_back(pair);                   // two points: dropped
    lines.emplace_back(Rect(30, 30, 40, 40));  // outside the keep set: nothing
    ClipPolylines(lines, keep, cut);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(std::fabs(Area(lines[0])), 100.0, 1e-9);
    EXPECT_NEAR(std::fabs(Area(lines[1])), 25.0, 1e-9);
    for (const Pointf& p : lines[1].points_) {
        EXPECT_GE(p.x, 15.0f);
        EXPECT_LE(p.x, 20.0f);
    }
}

TEST_F(SetupCalculation, GeometryBoundsGrowThePartOutlineByTheMargin)
{
    // A 10 mm square with a 6 mm square hole, grown by the margin 1: one
    // outer contour with round corners and one smaller island.
    part->outline = {CPolyline2d(Rect2d(0, 0, 10, 10)), CPolyline2d(Rect2d(2, 2, 8, 8, true))};
    std::vector<CPolylinef> outers(1), islands;  // appended to
    auto node = MakeProgress();
    setup.CalculateGeometryBounds(part, 0.001, 3.0, 1.0, node, outers, islands);
    ASSERT_EQ(part->outlineLevels.size(), 1u);
    EXPECT_EQ(part->outlineLevels[0], 3.0);
    EXPECT_EQ(node->GetMessage(), L"Calculating Geometry Bounds");
    EXPECT_TRUE(node->IsDone());
    ASSERT_EQ(outers.size(), 2u);
    ASSERT_EQ(islands.size(), 1u);
    // Areas against the exact offsets: 12² less the four corners' squares
    // plus a circle of radius 1 outside (2e-2: the corner chords, within
    // 0.001 of the arc, lose at most 2π × 0.001); the hole keeps its sharp
    // corners and shrinks to 4² (2e-3: float vertices).
    EXPECT_NEAR(std::fabs(Area(outers[1])), 100.0 + 40.0 + std::numbers::pi, 2e-2);
    EXPECT_NEAR(std::fabs(Area(islands[0])), 16.0, 2e-3);
}

}  // namespace

}  // namespace cam_setup_region_test
