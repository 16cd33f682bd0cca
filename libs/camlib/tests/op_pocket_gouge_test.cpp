// The pocket operation against the walls it clears between: the moves of a
// calculated pocket replayed into a sink and followed cut by cut. The
// oracle (support/wall_oracle.h) measures each stretch of the tool centre
// against the picked walls and islands with exact distances, independent
// of the offsetting that made the rings: every plunge and every ring must
// keep the cutter's radius, less the stated tolerances, off every wall and
// island, inside the pocket. Besides, every point of the pocket that the
// cutter can reach lies within one stepover of a ring, so the rings did
// clear the pocket rather than keep off the walls by cutting nothing.
#include "camlib/op_pocket.h"

#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace op_pocket_gouge_test {

namespace {

using namespace camlib::test;

// How far (mm) a ring may come closer to a wall than the radius, whatever
// the operation's tolerance: the picked paths are reduced by 0.004 mm, the
// offsets live on a 0.001 mm grid (truncation, up to 0.0014 mm in XY), the
// rings are reduced by 0.001 mm and stored as floats (1e-5 mm below 200 mm).
constexpr double kGridAndReductions = 0.004 + 0.0014 + 0.001 + 1e-4;
// Round joins lie within tolerance / 6 of their arcs, on the near side.
double JoinSag(double tolerance) { return tolerance / 6.0; }
// A point of the pocket the cutter can reach lies within one stepover of a
// ring of exact offsets; the rings' own tolerances and the coarse join of
// nested rings add at most this (mm).
constexpr double kCoverageSlack = 0.05;
// Top of the box above the floor of the pockets (mm); the levels below it.
constexpr double kTop = 5.0;

struct PocketCase {
    std::string name;
    std::vector<Loop> walls;    // pocket outlines, set-up frame
    std::vector<Loop> islands;  // set-up frame
    double diameter = 6.0;      // mm
    double stepover = 2.5;      // mm
    double tolerance = 0.006;   // the operation's, mm
    Point origin;               // of the set-up frame, in model coordinates
    bool clockwise = false;     // paths picked clockwise
};

struct Checked {
    int cuts = 0;
    int segments = 0;
    int covered = 0;
};

std::string Where(P2 a, P2 b)
{
    std::ostringstream text;
    text << "(" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y << ")";
    return text.str();
}

// Calculates the pocket and checks its moves. The picked paths lie at
// height 0 of the set-up frame, the box top kTop above them.
Checked CheckPocket(const PocketCase& c)
{
    SCOPED_TRACE(c.name);
    rvOpPocket op;
    op.SetTool(MillimetreFlatTool(c.diameter));
    op.SetStepoverMM(c.stepover);
    op.SetStepdownMM(2.0);
    op.SetTolerance(Dimension::MM(c.tolerance));
    std::vector<Loop> loops;
    for (const std::vector<Loop>* list : {&c.walls, &c.islands}) {
        for (const Loop& loop : *list) {
            loops.push_back(loop);
            const Loop picked = Shifted(loop, c.origin.x, c.origin.y);
            op.AddContour(ContourSelection(ToPolylinef(picked, static_cast<float>(c.origin.z), c.clockwise)));
        }
    }
    EXPECT_TRUE(op.Calculate(Box(-200, -200, -10, 200, 200, kTop), RigidTransform::AtOrigin(c.origin), MakeProgress()));
    const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "pocket");

    const WallOracle walls(loops, 2.0);
    const double r = c.diameter / 2.0;
    const double allowed = kGridAndReductions + JoinSag(c.tolerance);
    Checked checked;
    double worst = -INFINITY;
    std::string worstWhere;
    for (const RecordedCut& cut : cuts) {
        EXPECT_LT(cut.z, kTop) << "every cut lies below the top, where the walls stand";
        P2 from{cut.start.x, cut.start.y};
        // The plunge, straight down at the ring's start.
        double entry = walls.Entry(from, from, r);
        if (entry > worst) worst = entry, worstWhere = "plunge at " + Where(from, from);
        for (const Point& p : cut.feeds) {
            const P2 to{p.x, p.y};
            entry = walls.Entry(from, to, r);
            if (entry > worst) worst = entry, worstWhere = "ring stretch " + Where(from, to);
            from = to;
            ++checked.segments;
        }
        ++checked.cuts;
    }
    EXPECT_LE(worst, allowed) << "the cutter enters a wall or island by " << worst << " mm on the " << worstWhere;

    // Coverage, by the rings of the last level (every level has the same).
    std::vector<const RecordedCut*> floorCuts;
    for (const RecordedCut& cut : cuts) {
        if (cut.z == cuts.back().z) floorCuts.push_back(&cut);
    }
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Loop& loop : c.walls) {
        for (const P2& p : loop) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    const double spacing = 0.9;
    for (double y = y0 + spacing / 2; y < y1; y += spacing) {
        for (double x = x0 + spacing / 2; x < x1; x += spacing) {
            const P2 p{x, y};
            if (!walls.Inside(p) || walls.Clearance(p, p, r + 0.01) < r + 0.01) continue;
            double nearest = INFINITY;
            for (const RecordedCut* cut : floorCuts) nearest = std::min(nearest, DistanceXY(*cut, Point(x, y, 0)));
            EXPECT_LE(nearest, c.stepover + kCoverageSlack) << "the cutter never comes near (" << x << ", " << y << ")";
            ++checked.covered;
        }
    }
    return checked;
}

TEST(PocketGouge, FixedPocketsKeepTheRadiusOffWallsAndIslands)
{
    const Loop star = [] {
        // A five-pointed star about (30, 30): deep concave corners.
        Loop loop;
        for (int i = 0; i < 10; ++i) {
            const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const double radius = i % 2 == 0 ? 25.0 : 11.0;
            loop.push_back({30 + radius * std::cos(a), 30 + radius * std::sin(a)});
        }
        return loop;
    }();
    // name, walls, islands, cutter diameter, stepover, tolerance, origin,
    // picked clockwise.
    const std::vector<PocketCase> cases = {
        {"a rectangle with a round island", {RectLoop(0, 0, 40, 30)}, {CircleLoop(20, 15, 6, 48)}, 6.0, 2.5, 0.006,
         Point(), false},
        {"the same at the default tolerance (0.0254 mm)", {RectLoop(0, 0, 40, 30)}, {CircleLoop(20, 15, 6, 48)}, 6.0,
         2.5, 0.0254, Point(), false},
        {"an L with a square and a triangular island, picked clockwise away from the origin",
         {{{0, 0}, {50, 0}, {50, 20}, {20, 20}, {20, 45}, {0, 45}}},
         {RectLoop(5, 5, 12, 12), {{28, 6}, {42, 8}, {33, 15}}}, 4.0, 1.5, 0.006, Point(100, -50, 3), true},
        {"two pockets behind a 1 mm wall, an island nearer a wall than the cutter is wide",
         {RectLoop(0, 0, 25, 20), RectLoop(26, 0, 50, 20)}, {RectLoop(3, 4, 9, 16), CircleLoop(38, 10, 4, 40)}, 4.0,
         3.0, 0.006, Point(), false},
        {"two rooms joined by a neck narrower than the cutter",
         {{{0, 0}, {20, 0}, {20, 9}, {26, 9}, {26, 0}, {46, 0}, {46, 20}, {26, 20}, {26, 12}, {20, 12}, {20, 20},
           {0, 20}}},
         {}, 4.0, 2.0, 0.006, Point(), false},
        {"a star: sharp concave corners", {star}, {CircleLoop(30, 30, 3, 24)}, 3.0, 1.2, 0.006, Point(), false},
    };
    int segments = 0;
    for (const PocketCase& c : cases) {
        const Checked checked = CheckPocket(c);
        EXPECT_GT(checked.cuts, 0) << c.name;
        EXPECT_GT(checked.covered, 20) << c.name << ": too few points to show the pocket cleared";
        segments += checked.segments;
    }
    EXPECT_GT(segments, 2000) << "the check reached the rings";
}

// A star-shaped pocket about (0, 0) rippled by two waves, with up to three
// round or square islands that keep clear of the wall and of each other.
PocketCase RandomPocket(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    PocketCase c;
    c.name = "random pocket, seed " + std::to_string(seed);
    c.diameter = 2.0 + 4.0 * u(rng);
    c.stepover = c.diameter * (0.3 + 0.6 * u(rng));
    c.tolerance = 0.002 + 0.02 * u(rng);
    c.origin = Point(40.0 * (u(rng) - 0.5), 40.0 * (u(rng) - 0.5), 5.0 * (u(rng) - 0.5));
    c.clockwise = u(rng) < 0.5;
    const double r0 = 18.0 + 10.0 * u(rng);
    const int k1 = 2 + static_cast<int>(u(rng) * 4), k2 = 5 + static_cast<int>(u(rng) * 5);
    const double a1 = 0.2 * u(rng), a2 = 0.1 * u(rng), f = 6.3 * u(rng);
    Loop wall;
    const int n = 60 + static_cast<int>(u(rng) * 40);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double radius = r0 * (1.0 + a1 * std::sin(k1 * a + f) + a2 * std::sin(k2 * a));
        wall.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    c.walls.push_back(wall);
    const WallOracle oracle({wall}, 4.0);
    for (int tries = 0; tries < 40 && c.islands.size() < 3; ++tries) {
        const P2 centre{r0 * 1.2 * (u(rng) - 0.5), r0 * 1.2 * (u(rng) - 0.5)};
        const double size = 1.5 + 4.0 * u(rng);
        // Some islands hug the wall or each other, closer than the cutter.
        const double gap = 0.3 + 2.0 * c.diameter * u(rng);
        // Every corner of the island lies within 1.5 sizes of its centre.
        const double keep = size * 1.5 + gap;
        bool fits = oracle.Inside(centre) && oracle.Clearance(centre, centre, keep) >= keep;
        for (const Loop& other : c.islands) {
            const WallOracle near({other}, 4.0);
            fits = fits && near.Clearance(centre, centre, keep) >= keep && !near.Inside(centre);
        }
        if (!fits) continue;
        c.islands.push_back(u(rng) < 0.5 ? CircleLoop(centre.x, centre.y, size, 16 + static_cast<int>(u(rng) * 30))
                                         : RectLoop(centre.x - size, centre.y - size, centre.x + size, centre.y + size));
    }
    return c;
}

TEST(PocketGouge, RandomPocketsKeepTheRadiusOffWallsAndIslands)
{
    std::size_t islands = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const PocketCase c = RandomPocket(seed);
        islands += c.islands.size();
        const Checked checked = CheckPocket(c);
        EXPECT_GT(checked.cuts, 0) << c.name;
        EXPECT_GT(checked.covered, 50) << c.name;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(islands, 6u) << "the sweep must reach pockets with islands";
}

}  // namespace

}  // namespace op_pocket_gouge_test
