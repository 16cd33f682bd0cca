#include "rv/clipper_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace clipper_tree_test {

namespace {

using ClipperZ::IntPoint;
using ClipperZ::Path;
using ClipperZ::Paths;
using ClipperZ::PolyTree;

// Square of side s (units) at (x, y), counter-clockwise unless cw.
Path Square(ClipperZ::cInt x, ClipperZ::cInt y, ClipperZ::cInt s, bool cw = false, ClipperZ::cInt z = 0)
{
    Path p{{x, y, z}, {x + s, y, z}, {x + s, y + s, z}, {x, y + s, z}};
    if (cw) std::reverse(p.begin(), p.end());
    return p;
}

// Distance (units) from (px, py) to the filled square [0, s]².
double DistanceToSquare(double px, double py, double s)
{
    const double dx = std::max({0.0 - px, 0.0, px - s});
    const double dy = std::max({0.0 - py, 0.0, py - s});
    return std::hypot(dx, dy);
}

TEST(ClipperTree, XorTreeNestsByEvenOddWhateverTheOrientation)
{
    // An island (400 units²) inside a hole (3600) inside an outline
    // (10000), given innermost first with mixed orientations.
    const Paths paths{Square(40, 40, 20, true, 7), Square(20, 20, 60, false), Square(0, 0, 100, true)};
    const PolyTree tree = ClipperZ::XorTree(paths);
    ASSERT_EQ(tree.size(), 1u);
    const ClipperZ::PolyNode& outer = tree[0];
    EXPECT_FALSE(outer.hole);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(outer.contour), 10000.0);
    ASSERT_EQ(outer.children.size(), 1u);
    const ClipperZ::PolyNode& hole = outer.children[0];
    EXPECT_TRUE(hole.hole);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(hole.contour), -3600.0);
    ASSERT_EQ(hole.children.size(), 1u);
    const ClipperZ::PolyNode& island = hole.children[0];
    EXPECT_FALSE(island.hole);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(island.contour), 400.0);
    EXPECT_TRUE(island.children.empty());
    // Vertices that survive keep their Z.
    for (const IntPoint& p : island.contour) EXPECT_EQ(p.Z, 7);
    EXPECT_EQ(ClipperZ::TreePaths(tree).size(), 3u);
}

TEST(ClipperTree, XorTreeOfCopiesOrNothingIsEmpty)
{
    EXPECT_TRUE(ClipperZ::XorTree({}).empty());
    EXPECT_TRUE(ClipperZ::XorTree({Square(0, 0, 10), Square(0, 0, 10, true)}).empty());
}

TEST(ClipperTree, UnionTreeJoinsOverlappingSetsAndKeepsTheHolesNoneCovers)
{
    // A frame (a 100 square with a 60 hole) and, overlapping it, a square
    // that covers the hole's lower left 20 × 20 and a square of its own
    // beyond the frame: one outline of 100² + 30² − 10² with one hole of
    // 60² − 20².
    const Paths paths{Square(0, 0, 100), Square(20, 20, 60, true), Square(10, 10, 30), Square(90, 90, 30)};
    const PolyTree tree = ClipperZ::UnionTree(paths);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_FALSE(tree[0].hole);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(tree[0].contour), 100.0 * 100.0 + 30.0 * 30.0 - 10.0 * 10.0);
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_TRUE(tree[0].children[0].hole);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(tree[0].children[0].contour), -(60.0 * 60.0 - 20.0 * 20.0));
    // Triangles that share edges, given counter-clockwise, close up without
    // a seam; one given clockwise alone covers nothing.
    const Paths fan{{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 10}, {0, 10}}};
    const PolyTree square = ClipperZ::UnionTree(fan);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(square[0].contour), 100.0);
    EXPECT_EQ(square[0].contour.size(), 4u);
    EXPECT_TRUE(ClipperZ::UnionTree({Square(0, 0, 10, true)}).empty());
    EXPECT_TRUE(ClipperZ::UnionTree({}).empty());
}

TEST(ClipperTree, OffsetTreeShrinksOutlinesAndGrowsHoles)
{
    const PolyTree tree = ClipperZ::OffsetTree({Square(0, 0, 100), Square(40, 40, 20, true)}, -10.0, 0.25);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperZ::Area(tree[0].contour), 80.0 * 80.0);
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_TRUE(tree[0].children[0].hole);
    // The hole grows by 10 on every side with rounded corners.
    const double grown = 40.0 * 40.0 - (4.0 - std::numbers::pi) * 100.0;
    EXPECT_NEAR(-ClipperZ::Area(tree[0].children[0].contour), grown, 0.02 * grown);
    EXPECT_TRUE(ClipperZ::OffsetTree({Square(0, 0, 100)}, -60.0, 0.25).empty());
}

// Growing a square rounds its corners with chords close to the true arc;
// the number of chords follows from the arc tolerance a: a full turn of
// radius d takes about π / acos(1 − a / d) chords. The library rounds the
// chords of each corner to a whole number (a chord may sink up to about
// 1.5 a) and drops vertices that fall exactly in line on the unit grid
// (fine tolerances keep fewer vertices than the formula).
TEST(ClipperTree, OffsetTreeRoundsCornersWithinTheArcTolerance)
{
    const double side = 10000.0, delta = 3000.0;
    struct Case {
        std::string name;
        double arcTolerance;  // units
    };
    const Case cases[] = {
        {"a third of a unit", 1.0 / 3.0},
        {"four units", 4.0},
        {"a thousand times finer", 1.0 / 3000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyTree tree =
            ClipperZ::OffsetTree({Square(0, 0, static_cast<ClipperZ::cInt>(side))}, delta, c.arcTolerance);
        ASSERT_EQ(tree.size(), 1u);
        const Path& path = tree[0].contour;
        const double turn = std::numbers::pi / std::acos(1.0 - c.arcTolerance / delta);
        // Four quarter turns, plus the ends of the four straight sides.
        EXPECT_GE(static_cast<double>(path.size()), 0.6 * turn);
        EXPECT_LE(static_cast<double>(path.size()), 1.1 * turn + 8.0);
        for (std::size_t i = 0; i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            // Vertices lie on the offset (within the rounding to units),
            // chord midpoints near it.
            EXPECT_NEAR(DistanceToSquare(a.X, a.Y, side), delta, 1.0);
            const double mid = DistanceToSquare((a.X + b.X) / 2.0, (a.Y + b.Y) / 2.0, side);
            EXPECT_GE(mid, delta - 1.5 * c.arcTolerance - 1.0);
        }
    }
}

}  // namespace

}  // namespace clipper_tree_test
