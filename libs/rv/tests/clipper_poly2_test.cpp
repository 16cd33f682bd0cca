/*
 * Exercises the polygon set clipper_poly2 and the free path functions around it against
 * hand-computed results. Millimetre polylines are multiplied by 1000 and cut to integers on the
 * way in, pass through boolean, offset and clipping operations, and are divided by 1000 on the way
 * out. Expected paths are therefore in thousandths of a millimetre and set areas in millionths of
 * a square millimetre, unless a test divides by 1e6. Most tests run a table of named cases under
 * SCOPED_TRACE, so a failure names its row. Z serves as a marker that shows which input a result
 * vertex came from.
 */
#include "rv/clipper_poly2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <tuple>

#include "rv/exception.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "support/captured_log.h"
#include "support/polyline_make.h"

namespace clipper_poly2_test {

namespace {

using rv::test::Make;
using rv::test::Make2d;

using ClipperZ::IntPoint;
using ClipperZ::Path;

// Counter-clockwise square with corner (x, y) and side s, not closed.
CPolyline2d Square(double x, double y, double s)
{
    return Make2d({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
}

CPolyline Square3d(double x, double y, double s, double z)
{
    return Make({{x, y, z}, {x + s, y, z}, {x + s, y + s, z}, {x, y + s, z}});
}

using XYZ = std::tuple<ClipperZ::cInt, ClipperZ::cInt, ClipperZ::cInt>;

// Collects the vertices without their order, their path or repeats, so results can be compared
// whatever start point or path order the library picks.
std::set<XYZ> PointsOf(const clipper_poly2& set)
{
    std::set<XYZ> out;
    for (const Path& path : set.Paths())
        for (const IntPoint& p : path) out.emplace(p.X, p.Y, p.Z);
    return out;
}

// Compares point by point, so the start vertex and the direction count as well as the shape. A
// size mismatch ends only this helper, before it can index past the shorter path; the calling test
// goes on.
void ExpectPath(const Path& actual, const Path& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].X, expected[i].X) << "point " << i;
        EXPECT_EQ(actual[i].Y, expected[i].Y) << "point " << i;
        EXPECT_EQ(actual[i].Z, expected[i].Z) << "point " << i;
    }
}

TEST(ClipperPath, MillimetresBecomeThousandthsTruncatedTowardZero)
{
    struct Case {
        double mm;
        ClipperZ::cInt units;
    };
    // Truncation differs from rounding and from floor: 2.9996 gives 2999.6 and is cut to 2999, not
    // 3000, while -0.0017 gives -1.7 and becomes -1, not -2.
    const Case cases[] = {{1.0004, 1000}, {2.9996, 2999}, {-0.0017, -1}, {-2.9996, -2999}, {0.0009, 0}, {1e12, 1000000000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        // Two points have area 0 and are never reversed.
        const Path path = PolylineToPath(Make({{c.mm, -c.mm, c.mm}, {0, 0, 0}}));
        EXPECT_EQ(path[0].X, c.units);
        EXPECT_EQ(path[0].Y, -c.units);
        EXPECT_EQ(path[0].Z, c.units);
        const Path flat = Polyline2dToPath(Make2d({{c.mm, c.mm}, {0, 0}}));
        EXPECT_EQ(flat[0].X, c.units);
        // A 2D polyline has no height, so its path gets Z 0 even though X and Y are filled from
        // the same value.
        EXPECT_EQ(flat[0].Z, 0);
    }
    // Back out: the integer divided by 1000, nothing rounded.
    const CPolyline back = PathToPolyline({IntPoint(2999, -1, 7)}, false);
    // Exact comparison works here: 2999 and 1000 are exact doubles and the division is correctly
    // rounded, so it yields the same double as the literal 2.999.
    EXPECT_EQ(back[0].x, 2.999);
    EXPECT_EQ(back[0].y, -0.001);
    EXPECT_EQ(back[0].z, 0.007);
}

TEST(ClipperPath, CoordinatesOutsideTheLibraryRangeThrow)
{
    // 5e15 mm becomes 5e18 units, which a 64-bit integer could hold but the library's coordinate
    // range, about 4.6e18, cannot. 4e15 mm becomes 4e18 and still fits. NaN compares false with
    // everything, so a limit check has to be written in a way that also rejects it.
    const double bad[] = {5e15, -5e15, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        SCOPED_TRACE(v);
        // The bad value sits in y here, then in z, then in x, so each coordinate has to be
        // checked. Paths of a single point are checked as well.
        EXPECT_THROW(Polyline2dToPath(Make2d({{0, v}, {1, 1}})), rv::Exception);
        EXPECT_THROW(PolylineToPath(Make({{0, 0, v}})), rv::Exception);
        clipper_poly2 set;
        EXPECT_THROW(set.AddPolyline2d(Make2d({{v, 0}}), false), rv::Exception);
    }
    EXPECT_NO_THROW(Polyline2dToPath(Make2d({{4e15, -4e15}})));
}

TEST(ClipperPoly2, PathsAreStoredOuterCounterClockwiseAndHolesClockwise)
{
    // 0.0009 is cut to 0 and 1.0009 to 1000, so this triangle is stored with the whole-number
    // corners listed in up.
    const CPolyline2d ccw = Make2d({{0.0009, 0}, {1.0009, 0}, {1.0009, 1.0009}});
    CPolyline2d cw = ccw;
    cw.Reverse();
    const Path up = {{0, 0}, {1000, 0}, {1000, 1000}};
    // Turning a path round reverses the entire point order, so the stored path starts at the
    // former last point instead of keeping its start.
    const Path down = {{1000, 1000}, {1000, 0}, {0, 0}};
    struct Case {
        const char* name;
        CPolyline2d in;
        bool hole;
        Path expected;
    };
    const Case cases[] = {
        {"counter-clockwise outer kept", ccw, false, up},
        {"clockwise outer reversed", cw, false, up},
        {"counter-clockwise hole reversed", ccw, true, down},
        {"clockwise hole kept", cw, true, down},
        // Area 0 counts as outer: reversed only when a hole is wanted.
        {"two points outer", Make2d({{0, 0}, {1, 0}}), false, {{0, 0}, {1000, 0}}},
        {"two points hole", Make2d({{0, 0}, {1, 0}}), true, {{1000, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipper_poly2 set;
        EXPECT_TRUE(set.AddPolyline2d(c.in, c.hole));
        ASSERT_EQ(set.Size(), 1);
        ExpectPath(set.Paths()[0], c.expected);
        // Starts as the opposite of the expected flag, so a GetPolyline2d that never wrote it
        // would fail the check below.
        bool hole = !c.hole;
        CPolyline2d back;
        ASSERT_TRUE(set.GetPolyline2d(0, back, hole));
        // The sign of the area tells a hole from an outer path. Two points have area 0, so the
        // flag they were added with cannot be recovered.
        if (c.in.Size() > 2) {
            EXPECT_EQ(hole, c.hole);
        }
    }
}

TEST(ClipperPoly2, ReadingBackClosesPathsOfMoreThanTwoPoints)
{
    CPolyline2d closed = Square(0, 0, 10);
    // Close repeats the first corner, so five points are stored. The set keeps that repeat, and
    // reading adds another one: 4 + 1 + 1 = 6.
    closed.Close();
    clipper_poly2 set(closed);
    CPolyline2d out;
    ASSERT_TRUE(set.GetPolyline2d(0, out));
    // First point, the stored repeat and the appended repeat.
    ASSERT_EQ(out.Size(), 6);
    EXPECT_EQ(std::count_if(out.points_.begin(), out.points_.end(),
                            [](const Point2d& p) { return p.IsEqualExact(Point2d(0, 0)); }),
              3);
    // Simplify drops the stored repeat. Four corners remain, and reading them back appends one
    // closing point, which makes five.
    set.Simplify();
    ASSERT_TRUE(set.GetPolyline2d(0, out));
    EXPECT_EQ(out.Size(), 5);
    EXPECT_TRUE(out[0].IsEqualExact(out[4]));

    const clipper_poly2 two(Make2d({{0, 0}, {1, 1}}));
    ASSERT_TRUE(two.GetPolyline2d(0, out));
    EXPECT_EQ(out.Size(), 2);
    // The flag asks for closing, but a path of two points stays open even so. With the flag false,
    // as in the next check, three points stay open as well.
    EXPECT_EQ(PathToPolyline(two.Paths()[0], true).Size(), 2);
    EXPECT_EQ(PathToPolyline2d(Path{{0, 0}, {1, 0}, {1, 1}}, false).Size(), 3);

    // Every reading member closes, the iterator too; z comes back unscaled.
    const clipper_poly2 cube(Square3d(0, 0, 2, 1.5));
    CPolyline p3;
    // Set to true beforehand so that the false below proves the call wrote it.
    bool hole = true;
    ASSERT_TRUE(cube.GetPolyline(0, p3, hole));
    EXPECT_FALSE(hole);
    ASSERT_EQ(p3.Size(), 5);
    EXPECT_EQ(p3[4].z, 1.5);
    // The XY form reads the same path but drops the height, so z is 0 where GetPolyline gave 1.5.
    ASSERT_TRUE(cube.GetPolylineXY(0, p3));
    EXPECT_EQ(p3[2].z, 0.0);
    int walked = 0;
    for (const CPolyline2d path : cube) {
        EXPECT_EQ(path.Size(), 5);
        ++walked;
    }
    EXPECT_EQ(walked, 1);
}

TEST(ClipperPoly2, IndexesOutsideTheSetLeaveTheOutputUntouched)
{
    const clipper_poly2 set(Square(0, 0, 1));
    const CPolyline marker = Make({{7, 7, 7}});
    // The set holds one path, so -1 and 1 are the nearest indexes on either side of the only valid
    // one, 0.
    for (int i : {-1, 1}) {
        SCOPED_TRACE(i);
        CPolyline out = marker;
        bool hole = true;
        EXPECT_FALSE(set.GetPolyline(i, out, hole));
        EXPECT_FALSE(set.GetPolylineXY(i, out));
        EXPECT_TRUE(hole);
        ASSERT_EQ(out.Size(), 1);
        EXPECT_TRUE(out[0].IsEqualExact(marker[0]));
        CPolyline2d out2 = Make2d({{3, 3}});
        EXPECT_FALSE(set.GetPolyline2d(i, out2));
        EXPECT_EQ(out2.Size(), 1);
        // A bad index gives 0, the same value as a path without area, so the result alone cannot
        // tell the two apart.
        EXPECT_EQ(set.AreaOf(i), 0.0);
    }
}

TEST(ClipperPoly2, AreasCountHolesNegative)
{
    clipper_poly2 set;
    set.AddPolyline2d(Square(0, 0, 10), false);
    set.AddPolyline2d(Square(4, 4, 2), true);
    // 10 mm is 10000 units, so the outer square counts 1e8; the 2 mm hole counts -4e6, leaving
    // 96e6. All of these are whole numbers a double holds exactly, so EXPECT_EQ is enough.
    EXPECT_EQ(set.Area(), 96'000'000.0);
    EXPECT_EQ(set.AreaOf(0), 100'000'000.0);
    EXPECT_EQ(set.AreaOf(1), -4'000'000.0);
    EXPECT_EQ(set.Area() / 1e6, 96.0);
    EXPECT_EQ(clipper_poly2().Area(), 0.0);

    // Only the path with positive area is taken over, so the hole's 4e6 is no longer subtracted.
    const clipper_poly2 outer = set.GetOuterPolylines();
    ASSERT_EQ(outer.Size(), 1);
    EXPECT_EQ(outer.Area(), 100'000'000.0);
}

TEST(ClipperPoly2, ContainmentIntersectionAndSameShape)
{
    const clipper_poly2 big(Square(0, 0, 10));
    const clipper_poly2 small(Square(4, 4, 2));
    const clipper_poly2 apart(Square(20, 0, 2));
    const clipper_poly2 touching(Square(10, 0, 2));
    const clipper_poly2 empty;
    CPolyline2d rotatedStart = Square(0, 0, 10);
    // The ring stays the same and only its first point moves, so a comparison of point lists would
    // call the squares different while their shapes are equal.
    rotatedStart.RotateStart(2);
    const clipper_poly2 bigAgain(rotatedStart);
    struct Case {
        const char* name;
        const clipper_poly2& a;
        const clipper_poly2& b;
        bool contains, intersects, same;
    };
    // The rows fit three area rules: a contains b when b less a leaves no area, they intersect
    // when they share some area, and they are the same when neither has area outside the other. A
    // shared edge has no area, so it does not intersect, and an empty set is contained without
    // intersecting.
    const Case cases[] = {
        {"big, small inside", big, small, true, true, false},
        {"small, big around", small, big, false, true, false},
        {"itself", big, big, true, true, true},
        {"start point rotated", big, bigAgain, true, true, true},
        {"apart", big, apart, false, false, false},
        {"touching along an edge", big, touching, false, false, false},
        {"everything contains the empty set", big, empty, true, false, false},
        {"empty and empty", empty, empty, true, false, true},
        {"empty contains nothing", empty, small, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Contains(c.b), c.contains);
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.a.IsSameShape(c.b), c.same);
    }
}

TEST(ClipperPoly2, IsCleanFindsDegenerateVertices)
{
    clipper_poly2 twoEqual;
    twoEqual.AddPolyline2d(Make2d({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}), false);
    struct Case {
        const char* name;
        clipper_poly2 set;
        bool clean;
    };
    // Paths are closed implicitly, so a last point equal to the first is a pair of equal
    // neighbours. The spike runs from x 10 to 15 and back along the same line, enclosing nothing.
    // Two points pass even when they coincide.
    const Case cases[] = {
        {"plain square", clipper_poly2(Square(0, 0, 10)), true},
        {"empty set", clipper_poly2(), true},
        {"vertex at the middle of an edge", clipper_poly2(Make2d({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})), false},
        {"two equal consecutive points", twoEqual, false},
        {"zero-width spike", clipper_poly2(Make2d({{0, 0}, {10, 0}, {15, 0}, {10, 0}, {10, 10}, {0, 10}})), false},
        {"closing repeat of the first point", clipper_poly2(Make2d({{0, 0}, {10, 0}, {10, 10}, {0, 0}})), false},
        {"two points are never tested", clipper_poly2(Make2d({{0, 0}, {0, 0}})), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set.IsClean(), c.clean);
    }
    // Clean removes what IsClean finds.
    const clipper_poly2 cleaned = clipper_poly2(Make2d({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})).Clean();
    EXPECT_TRUE(cleaned.IsClean());
    ASSERT_EQ(cleaned.Size(), 1);
    // (5, 0) lies on the edge from (0, 0) to (10, 0), so removing it leaves the four corners.
    EXPECT_EQ(cleaned.Paths()[0].size(), 4u);
}

TEST(ClipperPoly2, SurvivingVerticesKeepTheirZAndCrossingsGetZero)
{
    // Squares at z 1 and z 2 overlapping in the quarter (5..10, 5..10).
    const CPolyline a = Square3d(0, 0, 10, 0.001);
    const CPolyline b = Square3d(5, 5, 10, 0.002);
    struct Case {
        const char* name;
        clipper_poly2 result;
        std::set<XYZ> expected;
    };
    // An edge crossing such as (10000, 5000) is a vertex of neither input and gets Z 0. (5000,
    // 5000) is a corner of b and carries 2, even in the difference, where b is the part taken
    // away.
    const Case cases[] = {
        {"union",
         clipper_poly2::Union(a, b),
         {{0, 0, 1}, {10000, 0, 1}, {10000, 5000, 0}, {15000, 5000, 2}, {15000, 15000, 2}, {5000, 15000, 2},
          {5000, 10000, 0}, {0, 10000, 1}}},
        {"intersection",
         clipper_poly2::Intersection(a, b),
         {{5000, 5000, 2}, {10000, 5000, 0}, {10000, 10000, 1}, {5000, 10000, 0}}},
        {"difference",
         clipper_poly2(a).Difference(clipper_poly2(b)),
         {{0, 0, 1}, {10000, 0, 1}, {10000, 5000, 0}, {5000, 5000, 2}, {5000, 10000, 0}, {0, 10000, 1}}},
        {"without any z",
         clipper_poly2::Intersection(CPolyline2d(a), CPolyline2d(b)),
         {{5000, 5000, 0}, {10000, 5000, 0}, {10000, 10000, 0}, {5000, 10000, 0}}},
        // A vertex shared by both keeps the subject's z.
        {"shared vertex",
         clipper_poly2::Union(Square3d(0, 0, 10, 0.003), Square3d(10, 0, 10, 0.004)),
         {{0, 0, 3}, {10000, 0, 3}, {20000, 0, 4}, {20000, 10000, 4}, {10000, 10000, 3}, {0, 10000, 3}}},
        {"simplify", clipper_poly2::Simplified(a), {{0, 0, 1}, {10000, 0, 1}, {10000, 10000, 1}, {0, 10000, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<XYZ> got = PointsOf(c.result);
        // A shared vertex between two edges of one outline may be dropped as
        // collinear; every point present must match.
        for (const XYZ& p : got) EXPECT_TRUE(c.expected.count(p)) << std::get<0>(p) << " " << std::get<1>(p) << " z " << std::get<2>(p);
        // Converting to std::string compares the text; comparing the bare const char* values would
        // only compare addresses.
        if (std::string(c.name) != "shared vertex") {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(ClipperPoly2, ResultsRunCounterClockwiseForOutersAndClockwiseForHoles)
{
    // A frame: a 10 mm square less a 4 mm square in the middle, given with
    // both paths clockwise.
    CPolyline2d outer = Square(0, 0, 10);
    outer.Reverse();
    CPolyline2d inner = Square(3, 3, 4);
    inner.Reverse();
    clipper_poly2 a;
    // Both paths are clockwise and flagged as holes, so they are stored as they are and direction
    // cannot tell the frame from its opening. The union has to work that out from the nesting and
    // return one positive and one negative path.
    a.AddPolyline2d(outer, true);
    a.AddPolyline2d(inner, true);
    const clipper_poly2 frame = a.Union(clipper_poly2());
    ASSERT_EQ(frame.Size(), 2);
    int outers = 0, holes = 0;
    for (int i = 0; i < frame.Size(); ++i) {
        if (frame.AreaOf(i) > 0) {
            ++outers;
            EXPECT_EQ(frame.AreaOf(i), 100e6);
        } else {
            ++holes;
            EXPECT_EQ(frame.AreaOf(i), -16e6);
        }
    }
    EXPECT_EQ(outers, 1);
    EXPECT_EQ(holes, 1);
}

// Bounds of every point of the set, in units.
void Bounds(const clipper_poly2& set, Point2d& lo, Point2d& hi)
{
    // Inverted limits let the first path set both corners. A set without paths leaves lo above hi.
    lo = Point2d(1e300, 1e300);
    hi = Point2d(-1e300, -1e300);
    for (const Path& path : set.Paths()) {
        Point2d a, b;
        // ASSERT_TRUE needs a function returning void, so the bounds have to leave through
        // references. A failure returns from Bounds only, not from the calling test.
        ASSERT_TRUE(GetPathBounds(path, a, b));
        lo = Point2d(std::min(lo.x, a.x), std::min(lo.y, a.y));
        hi = Point2d(std::max(hi.x, b.x), std::max(hi.y, b.y));
    }
}

TEST(ClipperPoly2, OffsetDistancesRoundHalfUpToWholeUnits)
{
    const clipper_poly2 square(Square(0, 0, 10));
    struct Case {
        double mm;
        double grownBy;  // units: floor(mm × 1000 + 0.5)
    };
    // Halves go up on both sides of zero: 0.0005 gives floor(0.5 + 0.5) = 1, but -0.0005 gives
    // floor(-0.5 + 0.5) = 0. -0.0006 gives floor(-0.1) = -1.
    const Case cases[] = {{0.0004, 0}, {0.0005, 1}, {-0.0005, 0}, {-0.0006, -1}, {1, 1000}, {-1, -1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        const clipper_poly2 r = square.Offset(c.mm);
        Point2d lo, hi;
        Bounds(r, lo, hi);
        // The outermost coordinates lie on the moved straight sides, so the rounded corners do not
        // affect them. A grownBy of 0 is negated to -0.0, which still compares equal to 0.
        EXPECT_EQ(lo.x, -c.grownBy);
        EXPECT_EQ(hi.y, 10000 + c.grownBy);
    }
}

TEST(ClipperPoly2, OffsetGrowsOutersShrinksHolesAndMayVanish)
{
    clipper_poly2 frame;
    frame.AddPolyline2d(Square(0, 0, 10), false);
    frame.AddPolyline2d(Square(3, 3, 4), true);
    // Round corners: the area grows by the perimeter × d plus π d², within
    // the arc tolerance of a quarter unit.
    const double grown = clipper_poly2(Square(0, 0, 10)).Offset(1).Area();
    // The sum is about 143.14e6. The tolerance of 0.01e6 leaves room for chords in place of true
    // arcs and for vertices on whole units.
    EXPECT_NEAR(grown, 100e6 + 40e6 + std::numbers::pi * 1e6, 0.01e6);
    // Seen from the material, the corners of the hole are concave, so growing keeps them sharp and
    // no arc term is needed for the hole.
    const clipper_poly2 r = frame.Offset(1);
    // The hole shrinks to a 2 mm square.
    EXPECT_NEAR(r.Area(), grown - 4e6, 0.01e6);
    // Shrinking keeps the convex corners sharp, so the result is a plain 8 mm square and the
    // tolerance can be tight. Moving each side in by 6 mm exceeds half of the 10 mm width, so
    // nothing is left.
    EXPECT_NEAR(clipper_poly2(Square(0, 0, 10)).Offset(-1).Area(), 64e6, 1);
    EXPECT_TRUE(clipper_poly2(Square(0, 0, 10)).Offset(-6).IsEmpty());
    EXPECT_TRUE(clipper_poly2().Offset(1).IsEmpty());

    // Only an offset by zero hands vertices through with their z.
    const clipper_poly2 high(Square3d(0, 0, 10, 0.005));
    const clipper_poly2 same = high.Offset(0), grownHigh = high.Offset(1);
    // The loops below would pass without checking anything on an empty set, so both results must
    // first be shown to have paths.
    ASSERT_FALSE(same.IsEmpty());
    ASSERT_FALSE(grownHigh.IsEmpty());
    for (const Path& path : same.Paths())
        for (const IntPoint& p : path) EXPECT_EQ(p.Z, 5);
    for (const Path& path : grownHigh.Paths())
        for (const IntPoint& p : path) EXPECT_EQ(p.Z, 0);
}

// A figure-eight that touches itself at (2, 2): lobes of 4 mm² and
// 0.5 mm², both counter-clockwise.
CPolyline FigureEight(double smallWidth = 1.0)
{
    // The path visits (2, 2) twice and ends by repeating its first point. The small lobe is
    // smallWidth × 0.5 mm².
    return Make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2 + smallWidth, 2, 0}, {2 + smallWidth, 2.5, 0}, {2, 2.5, 0},
                   {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
}

TEST(ClipperPoly2, RemoveSmallPiecesAndKeepLargestPiece)
{
    struct Case {
        const char* name;
        CPolyline outline;
        double minArea;
        double area;  // mm² of the result
    };
    // A piece is dropped only when it is smaller than the minimum, so 0.5 against 0.5 stays. The
    // 0.1 mm square has 0.01 mm², far below the minimum of 1, yet it stays because the outline is
    // a single piece. When an outline does split, all of its pieces may go.
    const Case cases[] = {
        {"small lobe dropped", FigureEight(), 1.0, 4.0},
        {"lobe of exactly the minimum kept", FigureEight(), 0.5, 4.5},
        {"both dropped", FigureEight(), 5.0, 0.0},
        {"single small outline kept", Square3d(0, 0, 0.1, 0), 1.0, 0.01},
        {"empty outline", CPolyline(), 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(clipper_poly2::RemoveSmallPieces(c.outline, c.minArea).Area() / 1e6, c.area, 1e-9);
    }

    const clipper_poly2 largest = clipper_poly2::KeepLargestPiece(FigureEight());
    ASSERT_EQ(largest.Size(), 1);
    EXPECT_EQ(largest.Area(), 4e6);
    EXPECT_EQ(clipper_poly2::KeepLargestPiece(CPolyline2d(FigureEight())).Area(), 4e6);
    // Equal lobes: the first one that simplification produces.
    const CPolyline equal = Make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {2, 2, 0}, {0, 2, 0}});
    // Clean followed by Simplify produces the pieces in the order that decides the tie. Both lobes
    // have 4 mm², so the path at index 0 must win.
    clipper_poly2 simplified = clipper_poly2(equal).Clean();
    simplified.Simplify();
    ASSERT_EQ(simplified.Size(), 2);
    const clipper_poly2 first = clipper_poly2::KeepLargestPiece(equal);
    ASSERT_EQ(first.Size(), 1);
    // Compares start vertex and direction as well, so a result with the right lobe but another
    // point order fails.
    ExpectPath(first.Paths()[0], simplified.Paths()[0]);
}

TEST(ClipperPoly2, OrientationCodesOfTwoPolygons)
{
    struct Case {
        const char* name;
        CPolyline2d a, b;
        // 0 stands for what is neither apart, nested nor equal. That includes a shared edge
        // without common area, a pair for which Intersects returns false.
        int code;
    };
    const Case cases[] = {
        {"same square", Square(0, 0, 10), Square(0, 0, 10), 4},
        {"a contains b", Square(0, 0, 10), Square(4, 4, 2), 3},
        {"b contains a", Square(4, 4, 2), Square(0, 0, 10), 2},
        {"apart", Square(0, 0, 10), Square(15, 0, 10), 1},
        {"overlap by half", Square(0, 0, 10), Square(5, 0, 10), 0},
        {"a empty", CPolyline2d(), Square(0, 0, 1), 1},
        {"b empty", Square(0, 0, 1), CPolyline2d(), 1},
        // A shared corner belongs to both polygons.
        {"a contains b in its corner", Square(0, 0, 10), Square(0, 0, 2), 3},
        {"b contains a in its corner", Square(0, 0, 2), Square(0, 0, 10), 2},
        {"touching along an edge", Square(0, 0, 10), Square(10, 0, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipper_poly2::GetOrientation(c.a, c.b, false), c.code);
        // The same pair again through the 3D overload, now with the box test switched on. The
        // shortcut must not change these answers: touching boxes still count as overlapping, so
        // the shared edge stays 0, and an empty polygon has no box and stays 1.
        EXPECT_EQ(clipper_poly2::GetOrientation(CPolyline(c.a), CPolyline(c.b), true), c.code);
    }

    // The path form tags the caller's points.
    Path a = Polyline2dToPath(Square(0, 0, 10));
    Path b = Polyline2dToPath(Square(4, 4, 2));
    // The call writes 1 into the Z of each point of a and 2 into those of b. It therefore needs
    // paths it can modify, and any Z they held before is lost.
    EXPECT_EQ(clipper_poly2::GetOrientation(a, b), 3);
    EXPECT_EQ(CommonZTag(a), 1);
    EXPECT_EQ(CommonZTag(b), 2);

    // Box test first: two copies of one axis-parallel segment have boxes of
    // zero height, so they are apart without the library, which would find
    // no area at all and call them the same.
    const CPolyline2d segment = Make2d({{0, 0}, {10, 0}});
    EXPECT_EQ(clipper_poly2::GetOrientation(segment, segment, true), 1);
    EXPECT_EQ(clipper_poly2::GetOrientation(segment, segment, false), 4);
}

TEST(ClipperPoly2, OrientationLogsThePiecesOfASelfIntersectingInput)
{
    // Has to exist before the call so that it receives what the call logs.
    rv::test::CapturedLog log;
    // A bow tie beside a square: the union has three pieces.
    const CPolyline2d bowTie = Make2d({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    // The edges of the bow tie cross at (1, 1) and split it into two triangles of base 2 and
    // height 1, each 1 mm² or 1000000 units². That gives the two log lines below; the square adds
    // none.
    const int code = clipper_poly2::GetOrientation(bowTie, Square(10, 0, 1), false);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(log.Text(),
              "clipper_poly2::GetOrientation() bad poly area: 1000000\n"
              "clipper_poly2::GetOrientation() bad poly area: 1000000\n");
}

TEST(ClipperPoly2, ClipOpenReturnsThePiecesInside)
{
    const CPolyline2d line = Make2d({{-5, 5}, {15, 5}});
    const std::vector<CPolyline2d> one = clipper_poly2(Square(0, 0, 10)).ClipOpen(line);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].Size(), 2);
    // The direction of a returned piece is left open, so the ends are sorted by x before they are
    // compared. The line reaches 5 mm past the square on both sides and is cut to 0 and 10.
    const double x0 = std::min(one[0][0].x, one[0][1].x), x1 = std::max(one[0][0].x, one[0][1].x);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 10.0);
    EXPECT_EQ(one[0][0].y, 5.0);
    EXPECT_EQ(one[0][1].y, 5.0);

    clipper_poly2 two;
    two.AddPolyline2d(Square(0, 0, 4), false);
    two.AddPolyline2d(Square(6, 0, 4), false);
    const std::vector<CPolyline2d> pieces = two.ClipOpen(Make2d({{-5, 2}, {15, 2}}));
    // The gap between x 4 and x 6 splits the line. The order of the pieces is not relied on, only
    // that each is 4 mm long.
    ASSERT_EQ(pieces.size(), 2u);
    for (const CPolyline2d& p : pieces) {
        ASSERT_EQ(p.Size(), 2);
        EXPECT_EQ(std::fabs(p[1].x - p[0].x), 4.0);
    }
    EXPECT_TRUE(clipper_poly2().ClipOpen(line).empty());
    EXPECT_TRUE(two.ClipOpen(Make2d({{-5, 20}, {15, 20}})).empty());
    EXPECT_TRUE(two.ClipOpen(CPolyline2d()).empty());
}

TEST(ClipperPath, PointNearSegment)
{
    struct Case {
        const char* name;
        Point2d a, b, p;
        double tolerance;
        bool near;
    };
    // The tolerance is exclusive, since a distance of 0.5 against 0.5 is not near. A point on an
    // end is near even with tolerance 0, so ends cannot be left to that comparison. Coinciding
    // ends answer true without regard to distance, even for p at (100, 100).
    const Case cases[] = {
        {"on the segment within the tolerance", {0, 0}, {10, 0}, {5, 1e-8}, 1e-7, true},
        {"beyond the end", {0, 0}, {10, 0}, {11, 0}, 1e-7, false},
        {"before the start", {0, 0}, {10, 0}, {-1, 0}, 1e-7, false},
        {"a equals b at once", {3, 3}, {3, 3}, {100, 100}, 1e-7, true},
        {"p on an end", {0, 0}, {10, 0}, {10, 0}, 0, true},
        {"distance equal to the tolerance is not near", {0, 0}, {10, 0}, {5, 0.5}, 0.5, false},
        {"just inside", {0, 0}, {10, 0}, {5, 0.4999}, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointNearSegment(c.a, c.b, c.p, c.tolerance), c.near);
    }
}

TEST(ClipperPath, BoxesAndTags)
{
    struct Case {
        const char* name;
        Point2d min1, max1, min2, max2;
        bool overlap;
    };
    // Touching boxes overlap, but a box without width or height does not, even when it lies within
    // the other. This is what makes GetOrientation report a flat segment as apart from its own
    // copy.
    const Case cases[] = {
        {"overlapping", {0, 0}, {2, 2}, {1, 1}, {3, 3}, true},
        {"touching along an edge", {0, 0}, {2, 2}, {2, 0}, {4, 2}, true},
        {"apart in x", {0, 0}, {2, 2}, {3, 0}, {4, 2}, false},
        {"apart in y", {0, 0}, {2, 2}, {0, 3}, {2, 4}, false},
        {"zero width", {1, 0}, {1, 2}, {0, 0}, {2, 2}, false},
        {"zero height of the second", {0, 0}, {2, 2}, {0, 1}, {2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxesOverlap(c.min1, c.max1, c.min2, c.max2), c.overlap);
    }
    EXPECT_TRUE(RangesOverlap(0, 1, 1, 2));
    EXPECT_FALSE(RangesOverlap(0, 1, 1.5, 2));

    // The sevens are markers: an empty path returns false and must leave both corners as they
    // were.
    Point2d lo(7, 7), hi(7, 7);
    EXPECT_FALSE(GetPathBounds(Path(), lo, hi));
    EXPECT_TRUE(lo.IsEqualExact(Point2d(7, 7)));
    // Each limit is taken on its own, so a corner need not be a point of the path: the lowest x,
    // -1, and the lowest y, -4, come from different points.
    ASSERT_TRUE(GetPathBounds(Path{{3, -4}, {-1, 8}, {2, 2}}, lo, hi));
    EXPECT_TRUE(lo.IsEqualExact(Point2d(-1, -4)));
    EXPECT_TRUE(hi.IsEqualExact(Point2d(3, 8)));
    EXPECT_FALSE(PathBoxesOverlap(Path(), Path{{0, 0}, {1, 1}}));
    EXPECT_TRUE(PathBoxesOverlap(Path{{0, 0}, {2, 2}}, Path{{1, 1}, {3, 3}}));

    // 0 means that there is no common tag, either because the path is empty or because its points
    // differ, so 0 cannot serve as a tag itself.
    EXPECT_EQ(CommonZTag(Path()), 0);
    EXPECT_EQ(CommonZTag(Path{{0, 0, 2}, {1, 0, 2}}), 2);
    EXPECT_EQ(CommonZTag(Path{{0, 0, 2}, {1, 0, 1}}), 0);
    // The tag is read as a 32-bit int and compared in 64 bits.
    EXPECT_EQ(CommonZTag(Path{{0, 0, 0x100000001}, {1, 0, 0x100000001}}), 0);
}

TEST(ClipperPath, ScaledConversionsCloseAndKeepOrientation)
{
    // Clockwise on purpose: the scaled conversion keeps this direction, whereas AddPolyline2d with
    // hole false would turn it round.
    const CPolyline2d cw = Make2d({{0, 0}, {0, 1}, {1, 1}});
    const Path p = Polyline2dToScaledPath(cw, 100);
    // The fourth point is the appended copy of the first, so the integer path is closed
    // explicitly.
    ExpectPath(p, {{0, 0}, {0, 100}, {100, 100}, {0, 0}});
    const CPolyline2d back = ScaledPathToPolyline2d(Path{{0, 0}, {0, 100}, {100, 100}}, 100);
    ASSERT_EQ(back.Size(), 4);
    EXPECT_TRUE(back[3].IsEqualExact(Point2d(0, 0)));
    EXPECT_TRUE(back[2].IsEqualExact(Point2d(1, 1)));
    // Two points are not closed.
    EXPECT_EQ(Polyline2dToScaledPath(Make2d({{0, 0}, {1, 0}}), 1000).size(), 2u);
    EXPECT_EQ(ScaledPathToPolyline2d(Path{{0, 0}, {1, 0}}, 1000).Size(), 2);

    CPolylinef f;
    f.Add(0.5f, 0.25f, 1.5f);
    // -0.0015 × 1000 is about -1.5 and is cut to -1, so floats are truncated toward zero as well.
    // Reading -1 back gives -0.001, not the original value.
    f.Add(1.0f, 0.0f, -0.0015f);
    const Path pf = PolylinefToScaledPath(f, 1000);
    ExpectPath(pf, {{500, 250, 1500}, {1000, 0, -1}});
    const CPolylinef bf = ScaledPathToPolylinef(Path{{500, 250, 1500}, {1000, 0, -1}, {0, 0, 0}}, 1000);
    // Three points went in and the closing repeat makes four. The two-point path pf above got no
    // such repeat.
    ASSERT_EQ(bf.Size(), 4);
    EXPECT_EQ(bf[0].z, 1.5f);
    EXPECT_EQ(bf[1].z, -0.001f);
    EXPECT_EQ(bf[3].x, 0.5f);
}

}  // namespace

}  // namespace clipper_poly2_test
