/*
 * Checks CPolylinef, the single-precision polyline, with attention to where it differs from
 * CPolyline: it rotates the other way and takes its orientation from the turn at the lowest
 * vertex. CPolyline serves as the reference for orientation on random convex outlines, and the
 * other expected values are worked out by hand. Most inputs are exact in float, so tolerances
 * appear mainly where an angle or a division brings rounding in.
 */
#include "rv/polylinef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "rv/exception.h"
#include "rv/polyline.h"

namespace polylinef_test {

namespace {

CPolylinef Square(bool ccw, bool closed)
{
    CPolylinef p({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    // Reversing comes before closing, so the closed clockwise square starts and ends at (0, 1, 0).
    if (!ccw) p.Reverse();
    if (closed) p.Close();
    return p;
}

TEST(Polylinef, RotateZDegTurnsClockwise)
{
    // The float polyline rotates through RigidTransform: +90 degrees takes
    // the x axis to −y, the opposite of CPolyline::RotateZDeg.
    CPolylinef f({1, 0, 0}, {0, 2, 5});
    f.RotateZDeg(90);
    // Tolerance: cos(π/2) is 6e-17 and the result is rounded to float.
    EXPECT_NEAR(f[0].x, 0, 1e-7);
    // The x axis goes to −y and (0, 2) goes to (2, 0), which is a clockwise turn. The z value is
    // not touched.
    EXPECT_NEAR(f[0].y, -1, 1e-7);
    EXPECT_NEAR(f[1].x, 2, 1e-7);
    EXPECT_NEAR(f[1].y, 0, 1e-7);
    EXPECT_EQ(f[1].z, 5);

    CPolyline d;
    d.Add(1, 0, 0);
    // The same angle gives +1 here, so code that moves between the two classes has to negate it to
    // keep the sense of rotation.
    d.RotateZDeg(90, 0, 0);
    EXPECT_NEAR(d[0].y, 1, 1e-15);
}

TEST(Polylinef, OrientationByTheLowestVertex)
{
    struct Case {
        const char* name;
        CPolylinef line;
        int orientation;
    };
    // Starting at the lowest vertex with a repeated closing point: the
    // closing copy is skipped, so the turn is taken with the real neighbour.
    CPolylinef startLowest({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0});
    // On equal y the larger x wins, so (1, 0) is the lowest vertex and its turn runs from (0, 0)
    // to (1, 1). Taking the closing copy as the neighbour would give an edge of length zero and no
    // turn. The reversed line also starts at (1, 0).
    CPolylinef startLowestCw = startLowest;
    startLowestCw.Reverse();
    const Case cases[] = {
        {"counter-clockwise", Square(true, false), 1},
        {"clockwise", Square(false, false), -1},
        {"counter-clockwise, closed", Square(true, true), 1},
        {"clockwise, closed", Square(false, true), -1},
        {"closed, lowest vertex first", startLowest, 1},
        {"closed, lowest vertex first, clockwise", startLowestCw, -1},
        {"straight", CPolylinef({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0},
        {"two points", CPolylinef({0, 0, 0}, {1, 0, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.Orientation(), c.orientation);
    }
    CPolylinef straight({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_FALSE(straight.MakeCCW());
    CPolylinef cw = Square(false, true);
    // These calls share one line. The first reverses it and the second turns it back, so the final
    // orientation is -1 again.
    EXPECT_TRUE(cw.MakeCCW());
    EXPECT_TRUE(cw.MakeCW());
    EXPECT_EQ(cw.Orientation(), -1);
}

TEST(Polylinef, OrientationAgreesWithTheAreaSignOnConvexOutlines)
{
    // Oracle: the area sign of the double polyline, on random convex
    // outlines (where the lowest-vertex turn and the area always agree).
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 2 * std::numbers::pi);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> angles(7);
        for (double& a : angles) a = u(rng);
        std::sort(angles.begin(), angles.end());
        CPolyline d;
        // Increasing angles on an ellipse with half axes 3 and 2 around (1, -4) give a convex,
        // counter-clockwise outline.
        for (double a : angles) d.Add(3 * std::cos(a) + 1, 2 * std::sin(a) - 4, 0);
        // Rounds 0 to 3 already cover the four combinations: closed only, reversed only, neither,
        // and both.
        if (round % 2) d.Reverse();
        if (round % 3 == 0) d.Close();
        EXPECT_EQ(CPolylinef(d).Orientation(), d.Orientation()) << round;
    }
}

TEST(Polylinef, LowestVertexTies)
{
    struct Case {
        const char* name;
        CPolylinef line;
        // The full tie matters for closed lines, where the start and its closing copy are the same
        // point and the earlier index must be returned.
        int lowest;
    };
    const Case cases[] = {
        {"smallest y", CPolylinef({0, 1, 0}, {5, -1, 0}, {2, 0, 0}), 1},
        {"equal y: larger x", CPolylinef({0, 0, 0}, {3, 0, 0}, {1, 0, 0}), 1},
        {"full tie: the first", CPolylinef({2, 0, 0}, {9, 9, 0}, {2, 0, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.LowestVertex(), c.lowest);
    }
}

TEST(Polylinef, WindingAndDistances)
{
    const CPolylinef ccw = Square(true, false);
    EXPECT_EQ(ccw.WindingNumber(Pointf(0.5f, 0.5f, 0)), 1);
    EXPECT_EQ(Square(false, false).WindingNumber(Pointf(0.5f, 0.5f, 0)), -1);
    EXPECT_EQ(ccw.WindingNumber(Pointf(2, 0.5f, 0)), 0);

    const CPolylinef line({0, 0, 0}, {10, 0, 0});
    // The nearest point is (5, 0, 0), leaving offsets 3 and 4: 5 in space, 3 in XY.
    EXPECT_DOUBLE_EQ(line.Distance(Pointf(5, 3, 4)), 5);
    EXPECT_DOUBLE_EQ(line.DistanceXY(Pointf(5, 3, 4)), 3);
    EXPECT_DOUBLE_EQ(line.DistanceXY(Pointf(-3, 4, 9)), 5);
    EXPECT_EQ(CPolylinef().Distance(Pointf()), -1);
    EXPECT_EQ(CPolylinef().DistanceXY(Pointf()), -1);

    const CPolylinef part({2, 0, 1}, {3, 0, 1});
    EXPECT_EQ(part.MaxDistanceXY(line), 0);
    EXPECT_DOUBLE_EQ(part.MaxDistanceLimited(line, 0), 1);
    // The height difference is 1, so the limit 0.5 replaces it, while the limit 0 above leaves it
    // uncut.
    EXPECT_EQ(part.MaxDistanceLimited(line, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(line.MaxDistanceXY(part), 7);
    EXPECT_EQ(line.MaxDistanceXYLimited(part, 2), 2);
    EXPECT_EQ(line.MaxDistanceXY(CPolylinef()), -1);
}

TEST(Polylinef, Editing)
{
    CPolylinef p({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    p.RemoveFirst();
    p.RemoveLast();
    ASSERT_EQ(p.Size(), 1);
    EXPECT_EQ(p[0].x, 1);
    CPolylinef empty;
    // Removing from an empty line does nothing, so callers need no size check first.
    empty.RemoveFirst();
    empty.RemoveLast();
    EXPECT_EQ(empty.Size(), 0);

    p.AppendPoints(CPolylinef({5, 0, 0}, {6, 0, 0})).AppendPolyline(CPolylinef());
    EXPECT_EQ(p.Size(), 3);
    // A point takes 12 bytes here, three floats, which is half of what CPolyline counts; the fixed
    // part of 24 is the same.
    EXPECT_EQ(p.MemoryUsage(), 12 * 3 + 24);
    try {
        // The line has three points, so 3 is the first index refused. The failure line below it is
        // reached only if nothing is thrown.
        p.Trim(3);
        ADD_FAILURE() << "no exception";
    } catch (const rv::Exception& e) {
        EXPECT_EQ(e.Message(), "CPolylinef::Trim(), index >= size");
    }
    p.Trim(1);
    EXPECT_EQ(p.Size(), 1);

    CPolylinef s({1, 2, 3}, {-1, -2, -3});
    s.ScaleXYZ(2, 3, 4);
    EXPECT_EQ(s[0].y, 6);
    EXPECT_EQ(s[1].z, -12);
    s.Translate(1, 1);
    s.Translate(0, 0, 0.5);
    s.Translate(Pointf(1, 0, 0));
    EXPECT_EQ(s[0].x, 4);
    EXPECT_EQ(s[0].z, 12.5);
    // The first point goes from z 12.5 to 6.25 and stays there, while the second goes from -11.5
    // to -5.75 and is raised to 0.
    s.Scale(0.5).RaiseZ(0);
    EXPECT_EQ(s[1].z, 0);
    s.SetZ(7);
    EXPECT_EQ(s[0].z, 7);
    const BoundingBox box = s.GetBoundingBox();
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.Max().x, 2);
    EXPECT_FALSE(CPolylinef().GetBoundingBox().IsValid());
}

TEST(Polylinef, Densify)
{
    CPolylinef p({0, 0, 0}, {2.5f, 0, 0});
    p.Densify(1, false);
    ASSERT_EQ(p.Size(), 4);
    EXPECT_NEAR(p[1].x, 2.5 / 3, 1e-6);  // single-precision interpolation
    CPolylinef tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    tri.Densify(1.5, true);
    // Each of the three edges is longer than 1.5 and is halved, the closing one included. Its
    // midpoint (0, 1) comes last, and the start is not repeated.
    ASSERT_EQ(tri.Size(), 6);
    EXPECT_NEAR(tri[5].y, 1, 1e-6);
    CPolylinef keep({0, 0, 0}, {9, 0, 0});
    keep.Densify(0, false);
    EXPECT_EQ(keep.Size(), 2);
    // Nine units in steps of 1e-9 would need 9e9 parts, more than an int can index. The line must
    // keep its two points.
    EXPECT_THROW(keep.Densify(1e-9, false), rv::Exception);
    EXPECT_EQ(keep.Size(), 2);
}

}  // namespace

}  // namespace polylinef_test
