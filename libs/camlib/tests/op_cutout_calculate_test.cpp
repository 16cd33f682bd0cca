// The 2-D cut-out's calculation called directly: what it refuses before any
// move, the net it builds, the lengths it sets, which contours it keeps and
// which regions limit it. The plate cut through a set-up is in
// op_cutout_plate_test.cpp.
#include "camlib/op_cutout.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/machine_region.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/scoped_translator.h"
#include "support/thrown_message.h"
#include "support/tool_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_cutout_calculate_test {

namespace {

using namespace camlib::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTolerance = 0.1;  // mm: coarse, the calculations here are about what is kept
constexpr double kSafeZ = 10.0;

MachineRegion::Polylines Rectangle(double x0, double y0, double x1, double y1)
{
    CPolylinef p;
    for (const Point& q : {Point(x0, y0, 0), Point(x1, y0, 0), Point(x1, y1, 0), Point(x0, y1, 0), Point(x0, y0, 0)})
        p.Add(Pointf(q));
    return MachineRegion::Polylines({p});
}

// A part on the floor of a stock box, calculated directly.
struct Direct {
    std::vector<Triangle> triangles;
    BoundingBox box;
    Point origin;
    std::shared_ptr<rv::cl_geometry> surface;
    std::shared_ptr<rv::cl_net> net = std::make_shared<rv::cl_net>(0.001);
    MachineRegion::Polylines boundary;

    Direct(std::vector<Triangle> part, const BoundingBox& stock)
        : triangles(std::move(part)),
          box(stock),
          surface(SurfaceOf(triangles)),
          boundary(Rectangle(stock.min.x, stock.min.y, stock.max.x, stock.max.y))
    {
    }

    bool Calculate(rvOp2D& op)
    {
        return op.Calculate(surface, net, box, boundary, RigidTransform::AtOrigin(origin), MakeProgress());
    }
};

Direct Plate()
{
    PlateLayout layout;
    return Direct(PlateTriangles(layout), BoundingBox(Point(0, 0, 0), Point(layout.stockX, layout.stockY, 6)));
}

rvOp2D Coarse()
{
    rvOp2D op;
    op.SetTolerance(Dimension::MM(kTolerance));
    op.SetStepdown(Dimension::MM(3.0));
    return op;
}

std::vector<Point> FeedPoints(rvOp2D& op)
{
    std::vector<Point> points;
    for (const ToolMove& m : FollowCalls(Replay(op), Point(0, 0, kSafeZ), kSafeZ))
        if (m.kind == ToolMove::Kind::Feed) points.push_back(m.to);
    return points;
}

TEST(CutoutCalculate, RefusesWhatItCannotCutWithBeforeAnyMove)
{
    struct Case {
        const char* name;
        std::function<void(rvOp2D&, Direct&)> spoil;
        const char* message;
    } const cases[] = {
        {"a stepdown of 0", [](rvOp2D& op, Direct&) { op.SetStepdown(Dimension::MM(0.0)); },
         "the stepdown must be a number greater than 0"},
        {"a negative stepdown", [](rvOp2D& op, Direct&) { op.SetStepdown(Dimension::Inch(-0.1)); },
         "the stepdown must be a number greater than 0"},
        {"a stepdown that is not a number", [](rvOp2D& op, Direct&) { op.SetStepdown(Dimension::MM(kNaN)); },
         "the stepdown must be a number greater than 0"},
        {"an unset stepdown", [](rvOp2D& op, Direct&) { op.SetStepdown(Dimension()); },
         "the stepdown must be a number greater than 0"},
        {"a stepdown of 0 read from JSON",
         [](rvOp2D& op, Direct&) {
             json_value object = op.ToJSON();
             object["stepdown"].SetDouble(0.0);
             op.FromJSON(object);
         },
         "the stepdown must be a number greater than 0"},
        {"a stepdown too small for the depth", [](rvOp2D& op, Direct&) { op.SetStepdown(Dimension::MM(1e-5)); },
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"a tool whose diameter was set to 0", [](rvOp2D& op, Direct&) { op.GetTool()->SetDiameter(0.0); },
         "CParallelFinish3::Calculate() - Invalid tool"},
        {"a tool whose diameter is not a number", [](rvOp2D& op, Direct&) { op.GetTool()->SetDiameter(kNaN); },
         "CParallelFinish3::Calculate() - Invalid tool"},
        {"a box that is not finite", [](rvOp2D&, Direct& d) { d.box.max.z = kNaN; },
         "the machining box is empty, inverted or not finite"},
    };
    // One surface and net for all: a net built for the same cutter and box
    // is not built again.
    const Direct shared = Plate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Direct plate = shared;
        rvOp2D op = Coarse();
        op.SetTool(MakeFlatTool(1, 0.125, 0.5, 0.125, 1.5, 2));
        ASSERT_TRUE(plate.Calculate(op));
        ASSERT_GT(Replay(op).size(), 1u);
        c.spoil(op, plate);
        EXPECT_EQ(rv::test::ThrownMessage([&] { plate.Calculate(op); }), c.message);
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(Replay(op).size(), 1u) << "only the title: the old moves are gone, no new one made";
    }
}

TEST(CutoutCalculate, InASetUpTheMessageNamesTheOperation)
{
    PlateSetup plate = MakePlateSetup(PlateLayout());
    auto op = std::make_shared<rvOp2D>();
    json_value object = op->ToJSON();
    object["stepdown"].SetDouble(-2.0);
    EXPECT_TRUE(op->FromJSON(object));
    std::wstring message;
    EXPECT_FALSE(CalculateCutout(plate, op, &message));
    EXPECT_EQ(message, L"2D Cutout: the stepdown must be a number greater than 0");
    EXPECT_TRUE(op->IsDirty());
}

TEST(CutoutCalculate, ArcToleranceAndTheNetLeftAlone)
{
    // The paths come from the part's outline, for every kind of cutter:
    // the set-up's net is not built.
    const double t = kTolerance;
    std::shared_ptr<CTool> bull = MakeFlatTool(1, 0.125, 0.5, 0.125, 1.5, 2);
    bull->SetCornerRadius(0.02);
    struct Case {
        const char* name;
        std::shared_ptr<CTool> tool;
    } const cases[] = {
        {"flat end mill", MakeFlatTool(1, 0.125, 0.5, 0.125, 1.5, 2)},
        {"ball end mill", MakeBallTool(1, 0.125, 0.5, 0.125, 1.5, 2)},
        {"bull nose", bull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Direct plate = Plate();
        rvOp2D op = Coarse();
        op.SetTool(c.tool);
        op.SetArcFitTolerance(Dimension::MM(3.0));
        ASSERT_TRUE(plate.Calculate(op));
        EXPECT_FALSE(FeedPoints(op).empty());
        EXPECT_FALSE(plate.net->IsValid()) << "the net is built";
        EXPECT_TRUE(op.GetArcFitTolerance().IsMM()) << "in the tolerance's unit";
        EXPECT_NEAR(op.GetArcFitTolerance().GetMM(), 2 * t, 1e-12) << "twice the tolerance, whatever it was";
        EXPECT_FALSE(op.IsDirty());
    }
    rvOp2D inch;
    inch.SetStepdown(Dimension::MM(3.0));
    inch.SetTolerance(Dimension::Inch(0.004));
    Direct plate = Plate();
    ASSERT_TRUE(plate.Calculate(inch));
    EXPECT_TRUE(inch.GetArcFitTolerance().IsInch());
    EXPECT_DOUBLE_EQ(inch.GetArcFitTolerance().GetValue(), 0.008);
}

TEST(CutoutCalculate, KeepsOnlyContoursThatBorderEmptySpaceInsideTheRegions)
{
    // A plate without an opening and a boss on it: the boss's foot is a
    // contour with the part on both sides, so only the plate's outline is
    // cut.
    std::vector<Triangle> part = BoxTriangles(Point(4, 4, 0), Point(34, 24, 4));
    for (const Triangle& t : BoxTriangles(Point(14, 9, 4), Point(24, 17, 6))) part.push_back(t);
    Direct boss(part, BoundingBox(Point(0, 0, 0), Point(38, 28, 6)));
    rvOp2D op = Coarse();
    ASSERT_TRUE(boss.Calculate(op));
    const std::vector<Point> feeds = FeedPoints(op);
    ASSERT_FALSE(feeds.empty());
    for (const Point& p : feeds) {
        EXPECT_FALSE(p.x > 4 && p.x < 34 && p.y > 4 && p.y < 24) << "a feed over the plate at " << p.x << ", " << p.y;
    }

    struct Limit {
        const char* name;
        Point origin;
        MachineRegion::Polylines setupRegion;
        MachineRegion::Polylines ownRegion;  // in model coordinates: the frame's origin added
        double right = 24;  // no feed reaches further in x (the opening's side)
    } const limits[] = {
        {"the operation's region round the opening", Point(), Rectangle(0, 0, 38, 28), Rectangle(11, 6, 27, 20)},
        {"the same, the frame moved", Point(100, -50, 3), Rectangle(0, 0, 38, 28), Rectangle(111, -44, 127, -30)},
        {"the set-up's region round the opening", Point(), Rectangle(11, 6, 27, 20), MachineRegion::Polylines()},
        // The path round the opening cut where it lies inside: an open
        // piece.
        {"the operation's region over the opening's left half", Point(), Rectangle(0, 0, 38, 28),
         Rectangle(11, 6, 19, 20), 19},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.name);
        Direct plate = Plate();
        plate.origin = l.origin;
        plate.boundary = l.setupRegion;
        rvOp2D limited = Coarse();
        limited.SetMachineRegion(l.ownRegion);
        ASSERT_TRUE(plate.Calculate(limited));
        const std::vector<Point> cut = FeedPoints(limited);
        ASSERT_FALSE(cut.empty());
        for (const Point& p : cut) {
            EXPECT_TRUE(p.x > 14 && p.x < l.right && p.y > 9 && p.y < 17)
                << "only the opening is cut inside the region; a feed at " << p.x << ", " << p.y;
        }
    }
}

TEST(CutoutCalculate, ABoxWithoutDepthCutsNothing)
{
    // The contours lie at the box's bottom, which is its top: they stay,
    // but have no depth to be cut in.
    PlateLayout layout;
    for (const bool ramp : {false, true}) {
        SCOPED_TRACE(ramp ? "ramped" : "plunged");
        Direct flat(PlateTriangles(layout), BoundingBox(Point(0, 0, 0), Point(layout.stockX, layout.stockY, 0.0)));
        rvOp2D op = Coarse();
        op.SetRampEntry(ramp);
        ASSERT_TRUE(flat.Calculate(op));
        EXPECT_TRUE(FeedPoints(op).empty());
        EXPECT_FALSE(op.IsDirty());
    }
}

TEST(CutoutCalculate, TwoCutoutsOfOneSetUpBothCut)
{
    // Same cutter, tolerance and box: the second finds the same paths.
    PlateSetup plate = MakePlateSetup(PlateLayout());
    auto first = std::make_shared<rvOp2D>();
    first->SetTolerance(Dimension::MM(kTolerance));
    first->SetStepdown(Dimension::MM(3.0));
    const std::shared_ptr<CMachineOp> copy = first->Clone();
    copy->NewId();
    const auto second = std::dynamic_pointer_cast<rvOp2D>(copy);
    ASSERT_NE(second, nullptr);
    plate.setup->AddOperation(first);
    std::wstring message;
    ASSERT_TRUE(CalculateCutout(plate, second, &message)) << std::string(message.begin(), message.end());
    const std::vector<OutputCall> calls = Replay(*first);
    EXPECT_GT(calls.size(), 1u);
    EXPECT_EQ(Replay(*second), calls);
}

// A catalogue that puts the number of openings last.
std::wstring NumberLast(const char* text)
{
    const std::string english(text);
    if (english == "{} opening is too small for the cutter and is not cut")
        return L"Zu klein f\u00FCr das Werkzeug, nicht geschnitten: {} \u00D6ffnung";
    if (english == "{} openings are too small for the cutter and are not cut")
        return L"Zu klein f\u00FCr das Werkzeug, nicht geschnitten: {} \u00D6ffnungen";
    return std::wstring(english.begin(), english.end());
}

TEST(CutoutCalculate, TheNoticeIsOneTranslatedSentenceWithTheNumberInIt)
{
    // The plate 100 x 60 x 10 with through holes its cutter does not fit:
    // the four of 8 mm (and the blind one) with a cutter of 8.5, one of 6 mm
    // with a cutter of 7. The English sentences are read where the openings
    // are cut.
    struct Case {
        const char* name;
        std::vector<PlateHole> holes;
        double cutter;  // mm
        const wchar_t* translated;
    } const cases[] = {
        {"four holes of 8 mm, a cutter of 8.5", HolePlate().holes, 8.5,
         L"Zu klein f\u00FCr das Werkzeug, nicht geschnitten: 4 \u00D6ffnungen"},
        {"one hole of 6 mm, a cutter of 7", {{50, 30, 6, 10}}, 7.0,
         L"Zu klein f\u00FCr das Werkzeug, nicht geschnitten: 1 \u00D6ffnung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HolePlate plate;
        plate.holes = c.holes;
        const rv::test::ScopedTranslator translator(&NumberLast);
        Direct part(HolePlateTriangles(plate), BoundingBox(Point(-10, -10, 0), Point(110, 70, plate.thickness)));
        part.boundary = Rectangle(-10, -10, 110, 70);
        rvOp2D op = Coarse();
        op.SetTool(MillimetreFlatTool(c.cutter));
        ASSERT_TRUE(part.Calculate(op));
        EXPECT_EQ(op.GetNotice(), c.translated);
    }
}

}  // namespace

}  // namespace op_cutout_calculate_test
