// Roughing random parts never cuts into the part grown by the stock
// allowance. Parts: blocks with upright walls standing on a plate (some
// stacked into steps, some rotated), thin walls, frames round holes
// narrower and wider than the cutter, and a generated relief (smooth waves
// with spikes, a cliff and upright triangles). Every cutting move of the
// toolpath, followed as the machine moves it, straight in 3-D and sampled
// finely in XY, stays above the height at which the cutter rests on the
// part by a brute-force drop over every triangle near it
// (support/path_gouge_oracle.h), within twice the tolerance; rapids keep to the
// safe height. The same check on the toolpath lowered by 1 mm must find
// gouges.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/cl_geometry_fixtures.h"
#include "support/rough_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/random_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace rough_random_gouge_test {

namespace {

using namespace camlib::test;

// The stock and the region: x and y in [-kHalf, kHalf].
constexpr double kHalf = 10.0;
constexpr double kTop = 9.0;
constexpr double kSafeZ = 20.0;
constexpr double kTolerance = 0.05;

enum class PartKind {
    Blocks,  // blocks and steps with upright walls, some rotated
    Holes,   // thin walls and frames round narrow and wide holes
    Relief,  // a generated relief
};

const char* KindName(PartKind kind)
{
    switch (kind) {
        case PartKind::Blocks: return "Blocks";
        case PartKind::Holes: return "Holes";
        case PartKind::Relief: return "Relief";
    }
    return "?";
}

// A box of the given half sizes about c, turned by `angle` about z, from z
// 0 to h.
void AddBlock(std::vector<Triangle>& out, const Point& c, double a, double b, double h, double angle)
{
    std::vector<Triangle> block = BlockTriangles(Point(-a, -b, 0), Point(a, b, h));
    const double cs = std::cos(angle), sn = std::sin(angle);
    for (Triangle& t : block) {
        for (Point& p : t) p = Point(c.x + cs * p.x - sn * p.y, c.y + sn * p.x + cs * p.y, p.z);
    }
    block = RoundedToFloats(std::move(block));
    out.insert(out.end(), block.begin(), block.end());
}

std::vector<Triangle> RandomPart(PartKind kind, std::mt19937& rng)
{
    std::vector<Triangle> part = PlateTriangles(-kHalf - 8, kHalf + 8, 0.0);
    const auto centre = [&] { return Point(Uniform(rng, -kHalf + 2, kHalf - 2), Uniform(rng, -kHalf + 2, kHalf - 2), 0); };
    switch (kind) {
        case PartKind::Blocks:
            for (int i = std::uniform_int_distribution<int>(3, 5)(rng); i > 0; --i) {
                const Point c = centre();
                const double a = Uniform(rng, 1.0, 4.0), b = Uniform(rng, 1.0, 4.0), h = Uniform(rng, 1.0, 7.5);
                const double angle = Uniform(rng, 0, std::numbers::pi);
                AddBlock(part, c, a, b, h, angle);
                // A step on top of some.
                if (Uniform(rng, 0, 1) < 0.5) AddBlock(part, c, 0.5 * a, 0.6 * b, h + Uniform(rng, 0.5, 2.0), angle);
            }
            break;
        case PartKind::Holes: {
            // A frame round a hole of width w, wall thickness 1.5.
            for (const double w : {Uniform(rng, 3.5, 5.5), Uniform(rng, 6.5, 8.0)}) {
                const Point c = centre();
                const double h = Uniform(rng, 2.0, 7.0), half = w / 2 + 1.5;
                AddBlock(part, c + Point(0, (w + 1.5) / 2, 0), half, 0.75, h, 0);
                AddBlock(part, c - Point(0, (w + 1.5) / 2, 0), half, 0.75, h, 0);
                AddBlock(part, c + Point((w + 1.5) / 2, 0, 0), 0.75, w / 2, h, 0);
                AddBlock(part, c - Point((w + 1.5) / 2, 0, 0), 0.75, w / 2, h, 0);
            }
            // Thin walls at random angles.
            for (int i = std::uniform_int_distribution<int>(1, 3)(rng); i > 0; --i) {
                AddBlock(part, centre(), Uniform(rng, 3, 7), Uniform(rng, 0.2, 0.8), Uniform(rng, 2, 8),
                         Uniform(rng, 0, std::numbers::pi));
            }
            break;
        }
        case PartKind::Relief: {
            std::vector<Triangle> relief = Terrain(14, 2 * kHalf + 4, rng(), -kHalf - 2, -kHalf - 2);
            for (Triangle& t : relief) {
                for (Point& p : t) p.z += 4.0;
            }
            relief = RoundedToFloats(std::move(relief));
            part.insert(part.end(), relief.begin(), relief.end());
            break;
        }
    }
    return part;
}

struct Case {
    PartKind kind;
    unsigned seed;
    bool ball;
    double stock;
    bool conformal;
    bool contour;
    bool ramping;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << KindName(c.kind) << " seed " << c.seed << (c.ball ? " ball" : " flat") << " stock " << c.stock
        << (c.conformal ? " conformal" : "") << (c.contour ? " contour" : " zig-zag") << (c.ramping ? " ramping" : "");
}

std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return std::string(KindName(c.kind)) + std::to_string(c.seed) + (c.ball ? "Ball" : "Flat") +
           (c.stock > 0 ? "Stock" : "") + (c.conformal ? "Conformal" : "") + (c.contour ? "Contour" : "ZigZag") +
           (c.ramping ? "Ramping" : "");
}

class RoughRandomGouge : public ::testing::TestWithParam<Case> {};

TEST_P(RoughRandomGouge, StaysOutOfThePart)
{
    const Case& c = GetParam();
    std::mt19937 rng(c.seed);
    const std::vector<Triangle> part = RandomPart(c.kind, rng);

    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(6.0);
    tool->SetCornerRadius(c.ball ? 3.0 : 0.0);
    tool->SetShaftDiameter(6.0);
    tool->SetFluteLength(30.0);
    rvOpRough op;
    op.SetTool(tool);
    op.SetTolerance(Dimension::MM(kTolerance));
    op.SetStepdown(Dimension::MM(2.5));
    op.SetStepover(Dimension::MM(2.5));
    op.SetStockToLeave(Dimension::MM(c.stock));
    op.SetConformal(c.conformal);
    op.SetContourPath(c.contour);
    op.SetEnableRamping(c.ramping);

    const drop_cutter grown = tool->MakeDropCutter(1, c.stock);
    const auto target = SurfaceOf(part, grown, kTolerance);
    CPolylinef square;
    for (const auto& [x, y] : {std::pair{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}})
        square.Add(Pointf(static_cast<float>(x), static_cast<float>(y), 0.0f));
    const MachineRegion::Polylines region({square});
    const BoundingBox box(Point(-kHalf, -kHalf, 0.0), Point(kHalf, kHalf, kTop));
    ASSERT_TRUE(op.Calculate(target, std::make_shared<rv::cl_net>(0.001), box, region, RigidTransform(),
                             MakeProgress()));
    ASSERT_FALSE(op.GetMoves().empty());
    // With ramping, helices or ramps are among the moves checked.
    long rateChanges = 0;
    for (const auto& m : op.GetMoves()) rateChanges += dynamic_cast<const CSetFeedrate*>(m.get()) != nullptr;
    EXPECT_EQ(rateChanges > 0, c.ramping);

    const ContactOracle truth(part, grown, kTolerance, -50.0);
    const std::function<double(double, double)> oracle = [&](double x, double y) { return truth(x, y); };
    // Twice the tolerance; samples a fifth of it apart.
    const double bound = 2.0 * kTolerance;
    const double spacing = kTolerance / 5.0;
    const std::vector<Motion> motions = MotionsOf(op.GetMoves(), Point(0, 0, kSafeZ), kSafeZ);
    const GougeReport report = CheckMotions(motions, oracle, spacing, bound, kSafeZ, 1.0);
    EXPECT_EQ(report.gouges, 0) << report.Describe();
    EXPECT_EQ(report.lowRapids, 0) << report.Describe();

    EXPECT_GT(report.loweredGouges, 0) << "the check must see a toolpath 1 mm too low";
}

// Each option on and off across the cases, on every kind of part.
INSTANTIATE_TEST_SUITE_P(
    Parts, RoughRandomGouge,
    ::testing::Values(Case{PartKind::Blocks, 11, false, 0.0, false, false, true},
                      Case{PartKind::Blocks, 12, true, 0.5, true, true, false},
                      Case{PartKind::Blocks, 13, false, 0.5, true, false, true},
                      Case{PartKind::Holes, 21, false, 0.0, true, true, true},
                      Case{PartKind::Holes, 22, true, 0.0, false, false, false},
                      Case{PartKind::Holes, 23, false, 0.5, false, true, false},
                      Case{PartKind::Relief, 31, true, 0.5, false, true, true},
                      Case{PartKind::Relief, 32, false, 0.0, true, false, false},
                      Case{PartKind::Relief, 33, true, 0.0, true, true, true}),
    Name);

}  // namespace

}  // namespace rough_random_gouge_test
