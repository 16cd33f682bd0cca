// A cut-out rides only material that holds the part: a support tab raises
// its path, a cap (a mesh that closes a hole for the surface toolpaths)
// does not, whatever the view shows of either. The plate is 40 × 30 × 4
// with a Ø14 hole 3 mm from its left side and a Ø8 hole, through; a tab 1
// high runs from its right side out of the block; a lid closes one hole at
// the top. Calculated through a set-up, as the program calculates it.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_cutout_support_tabs_test {

namespace {

using namespace camlib::test;

constexpr double kCutter = 3.0;     // mm, a flat end mill
constexpr double kTabHeight = 1.0;  // the tab's top
// Heights pass through floats in the moves: 5e-7 below 10 mm.
constexpr double kFloatHeight = 5e-7;

HolePlate Plate()
{
    HolePlate plate;
    plate.sizeX = 40.0;
    plate.sizeY = 30.0;
    plate.thickness = 4.0;
    plate.sides = 16;
    plate.holes = {{10.0, 15.0, 14.0, 4.0}, {30.0, 15.0, 8.0, 4.0}};
    return plate;
}

// A fan over the hole's rim at the plate's top, facing up.
std::vector<Triangle> LidOver(const HolePlate& plate, const PlateHole& hole)
{
    std::vector<Triangle> lid;
    const double r = hole.diameter / 2.0;
    for (int k = 0; k < plate.sides; ++k) {
        const double a0 = 2.0 * std::numbers::pi * k / plate.sides;
        const double a1 = 2.0 * std::numbers::pi * (k + 1) / plate.sides;
        lid.push_back({Point(hole.x, hole.y, plate.thickness),
                       Point(hole.x + r * std::cos(a0), hole.y + r * std::sin(a0), plate.thickness),
                       Point(hole.x + r * std::cos(a1), hole.y + r * std::sin(a1), plate.thickness)});
    }
    return lid;
}

// The feeds' end points of the plate's cut-out in one pass, the part with
// a support tab at its right side and a lid of the kind over the hole.
std::vector<Point> CutOut(const HolePlate& plate, const PlateHole& lidded, MeshKind lid)
{
    const std::shared_ptr<polygon_geometry> part =
        PartWith(HolePlateTriangles(plate), BoxTriangles(Point(39, 13, 0), Point(44, 17, kTabHeight)), MeshKind::Tab);
    part->PushMesh(MeshOf(LidOver(plate, lidded), lid));
    cam_setup setup(L"Plate");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)));
    setup.SetMaxDepth(plate.thickness);
    setup.SetMachineEntireStock(true);
    auto op = std::make_shared<rvOp2D>();
    op->SetTool(MillimetreFlatTool(kCutter));
    op->SetTolerance(Dimension::MM(0.05));
    op->SetStepdown(Dimension::MM(plate.thickness));
    setup.AddOperation(op);
    int code = cam_setup::kFailed;
    std::wstring message;
    EXPECT_TRUE(setup.Calculate(part, MakeProgress(), &code, &message)) << std::string(message.begin(), message.end());
    EXPECT_EQ(setup.WhyLeftOut(*op), L"");
    std::vector<Point> feeds;
    for (const OutputCall& c : Replay(*op)) {
        if (c.kind == OutputCall::Kind::Feed) feeds.push_back(c.a);
        if (c.kind == OutputCall::Kind::ArcXY) feeds.push_back(c.c);
    }
    return feeds;
}

bool InHole(const Point& p, const PlateHole& h)
{
    return std::hypot(p.x - h.x, p.y - h.y) < h.diameter / 2.0;
}

// Each hole's path lies inside it, the cutter's radius from its wall; the
// path round the plate rides the tab beyond its right side. A capped hole
// is cut to the bottom as an open one is; a hole closed by a tab is ridden
// over as the tab is.
TEST(CutoutSupportTabs, TheTabRaisesThePathAndACapDoesNot)
{
    const HolePlate plate = Plate();
    struct Case {
        const char* why;
        int lidded;     // the hole the lid closes
        MeshKind lid;
        bool holeCut;   // the lidded hole's path reaches the bottom
    } const cases[] = {
        {"a cap over the hole near the side", 0, MeshKind::Cap, true},
        {"a cap over the middle hole", 1, MeshKind::Cap, true},
        {"a tab over the hole near the side", 0, MeshKind::Tab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PlateHole& lidded = plate.holes[static_cast<std::size_t>(c.lidded)];
        const std::vector<Point> feeds = CutOut(plate, lidded, c.lid);
        ASSERT_FALSE(feeds.empty());

        for (const PlateHole& hole : plate.holes) {
            std::vector<double> heights;
            for (const Point& p : feeds)
                if (InHole(p, hole)) heights.push_back(p.z);
            const bool cut = &hole != &lidded || c.holeCut;
            if (cut) {
                ASSERT_FALSE(heights.empty()) << "hole at x " << hole.x;
                EXPECT_LE(*std::max_element(heights.begin(), heights.end()), kFloatHeight) << "hole at x " << hole.x;
            } else {
                for (const double z : heights) EXPECT_GE(z, plate.thickness - kFloatHeight) << "hole at x " << hole.x;
            }
        }

        // Beyond the plate's right side, over the tab, the path stands on
        // it; elsewhere round the plate it runs at the bottom.
        int onTab = 0;
        for (const Point& p : feeds) {
            if (p.x <= plate.sizeX || InHole(p, plate.holes[0]) || InHole(p, plate.holes[1])) continue;
            const bool overTab = p.y > 13.0 - kCutter / 2.0 && p.y < 17.0 + kCutter / 2.0;
            if (overTab && std::fabs(p.z - kTabHeight) <= kFloatHeight) ++onTab;
            if (!overTab) EXPECT_LE(p.z, kFloatHeight) << p.x << " " << p.y;
        }
        EXPECT_GT(onTab, 0) << "the path never rides the tab";
    }
}

}  // namespace

}  // namespace op_cutout_support_tabs_test
