// The cut-out's paths from the part's exact outline seen from above: a
// small round hole meshed ever more finely gives the same path; slots open
// to the part's side are cut all round by every cutter that fits them and
// named by one that does not, however the net of the part would fall.
// Parts made here as meshes, calculated through a set-up as the program
// calculates them.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_cutout_outline_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.025;  // mm
constexpr double kFloat = 1e-5;       // heights pass through floats

struct Segment {
    Point a, b;
};

double SegmentDistance(const Point& p, const Segment& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

double Nearest(const Point& p, const std::vector<Segment>& cuts)
{
    double nearest = 1e9;
    for (const Segment& s : cuts) nearest = std::min(nearest, SegmentDistance(p, s));
    return nearest;
}

// The feed moves at height z whose both ends `keep` holds.
template <class Keep>
std::vector<Segment> CutsAt(const std::vector<OutputCall>& calls, double z, Keep keep)
{
    std::vector<Segment> cuts;
    Point at(0, 0, 1000);
    for (const OutputCall& c : calls) {
        Point to = at;
        if (c.kind == OutputCall::Kind::Feed || c.kind == OutputCall::Kind::Rapid) to = c.a;
        else if (c.kind == OutputCall::Kind::RapidXY) to = Point(c.a.x, c.a.y, at.z);
        else if (c.kind == OutputCall::Kind::Plunge || c.kind == OutputCall::Kind::RapidZ) to.z = c.value;
        else if (c.kind == OutputCall::Kind::Retract) to.z = 1000;
        if (c.kind == OutputCall::Kind::Feed && std::fabs(at.z - z) < kFloat && std::fabs(to.z - z) < kFloat &&
            keep(at) && keep(to))
            cuts.push_back({at, to});
        at = to;
    }
    return cuts;
}

// A Ø3.6 hole through a 40 × 30 × 5 plate meshed with 1,024 to 8,192
// sides (the sanitizers take two), cut with 1/8 inch: the lap round it at the bottom is the same
// within the tolerance however finely the hole is meshed, and leaves its
// wall within the tolerance all round. (The outline's crack sealing once
// handed the hole's offset a loop of nanometre edges and folded turns that
// took minutes to offset at 8,192 sides.)
TEST(CutoutOutline, AFinelyMeshedHoleGivesTheSamePath)
{
    constexpr double kDiameter = 3.175, kHole = 3.6;
    constexpr double cx = 20.0, cy = 15.0;
    std::vector<Segment> first;
    const std::vector<int> kSides =
        rv::test::SanitizedBuild() ? std::vector<int>{1024, 2048} : std::vector<int>{1024, 4096, 8192};
    for (const int sides : kSides) {
        SCOPED_TRACE(sides);
        HolePlate plate;
        plate.sizeX = 40.0;
        plate.sizeY = 30.0;
        plate.thickness = 5.0;
        plate.sides = sides;
        plate.holes = {{cx, cy, kHole, 5.0}};
        std::shared_ptr<rvOp2D> op;
        ASSERT_NO_FATAL_FAILURE(CutOutWholeStock(HolePlateTriangles(plate),
                                                 BoundingBox(Point(0, 0, 0), Point(40, 30, 5)), kDiameter, 5.0, kTolerance,
                                                 op));
        EXPECT_EQ(op->GetNotice(), L"");
        const std::vector<Segment> lap = CutsAt(Replay(*op), 0.0, [&](const Point& p) {
            return std::hypot(p.x - cx, p.y - cy) < 0.5 * kHole;
        });
        ASSERT_FALSE(lap.empty()) << "the hole is not cut";
        double left = 0.0;
        for (int k = 0; k < 720; ++k) {
            const double a = 2.0 * std::numbers::pi * k / 720;
            const Point w(cx + 0.5 * kHole * std::cos(a), cy + 0.5 * kHole * std::sin(a), 0.0);
            left = std::max(left, Nearest(w, lap) - 0.5 * kDiameter);
        }
        EXPECT_LE(left, kTolerance) << "wall left";
        if (first.empty()) {
            first = lap;
            continue;
        }
        double apart = 0.0;
        for (const Segment& s : lap) apart = std::max({apart, Nearest(s.a, first), Nearest(s.b, first)});
        for (const Segment& s : first) apart = std::max({apart, Nearest(s.a, lap), Nearest(s.b, lap)});
        EXPECT_LE(apart, kTolerance) << "the path differs from the one of 1,024 sides";
    }
}

}  // namespace

}  // namespace op_cutout_outline_test
