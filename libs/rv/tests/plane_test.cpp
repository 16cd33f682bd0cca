/*
 * Checks planes held as a unit normal N and a point P: how they are built from coefficients, on
 * which side points and faces lie, and where they meet lines, faces and each other. The
 * intersection functions return a code and write their points through reference arguments, so the
 * tests preset those points to recognisable values and also check that they stay untouched when
 * there is nothing to report. Hand-worked cases cover the codes and tolerances, and random planes
 * are compared with an independent solver.
 */
#include "rv/plane.h"

#include "rv/face.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <utility>

namespace plane_test {

namespace {

// The constructor reads a·x + b·y + c·z = d and divides by the length of (a, b, c): here 4 / 2
// puts the plane at z = 2. D() has the opposite sign, -2, and Distance has no sign, giving 3 both
// below and above.
TEST(Plane, FromCoefficients)
{
    const Plane p(0, 0, 2, 4);  // 2z = 4
    EXPECT_TRUE(p.N.IsEqualExact(Point(0, 0, 1)));
    EXPECT_TRUE(p.P.IsEqualExact(Point(0, 0, 2)));
    EXPECT_EQ(p.D(), -2.0);
    EXPECT_EQ(p.Distance(Point(0, 0, -1)), 3.0);
    EXPECT_EQ(p.Distance(Point(7, -3, 5)), 3.0);

    // The length of (3, 0, 4) is 5, so the plane lies 10 / 5 = 2 from the origin.
    const Plane slanted(3, 0, 4, 10);  // (0.6, 0, 0.8)·X = 2
    EXPECT_LE(slanted.N.Distance(Point(0.6, 0, 0.8)), 1e-15);
    EXPECT_NEAR(slanted.N.Dot(slanted.P), 2.0, 1e-15);

    std::ostringstream os;
    os << p;
    EXPECT_EQ(os.str(), "Plane: N:<0.000,0.000,1.000> P:<0.000,0.000,2.000>");
}

// Side has a 1e-8 band; the above/below tests accept 1e-5 of distance.
TEST(Plane, SidesAndTolerances)
{
    const Plane p(0, 0, 2, 4);
    struct Case {
        const char* name;
        double z;
        int side;
        bool aboveOrOn, belowOrOn;
    };
    const Case cases[] = {
        {"well above", 3, 1, true, false},
        {"on", 2, 0, true, true},
        {"0.5e-8 above: inside the side band", 2 + 0.5e-8, 0, true, true},
        {"0.5e-5 below: within the on-tolerance", 2 - 0.5e-5, -1, true, true},
        {"2e-5 below", 2 - 2e-5, -1, false, true},
        {"2e-5 above", 2 + 2e-5, 1, true, false},
        {"well below", -7, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point q(5, 5, c.z);
        EXPECT_EQ(p.Side(q), c.side);
        EXPECT_EQ(p.IsAboveOrOn(q), c.aboveOrOn);
        EXPECT_EQ(p.IsBelowOrOn(q), c.belowOrOn);
    }

    // The first corner lies in the plane, which still counts as above; in the next face it lies
    // below while the others are above, so that face is neither above nor below.
    const CFace above(Point(0, 0, 2), Point(1, 0, 3), Point(0, 1, 4), Point(0, 0, 1));
    const CFace across(Point(0, 0, 1), Point(1, 0, 3), Point(0, 1, 4), Point(0, 0, 1));
    EXPECT_TRUE(p.IsFaceAbove(above));
    EXPECT_FALSE(p.IsFaceBelow(above));
    EXPECT_FALSE(p.IsFaceAbove(across));
    EXPECT_FALSE(p.IsFaceBelow(across));
}

// The result is 1 for a single crossing, 2 for a line within the plane and 0 for a parallel line;
// out is written only for 1. In the slanted case z runs from 0 to 4 and meets 2 halfway, at (1, 2,
// 2).
TEST(Plane, IntersectLinePlane)
{
    const Plane z2(0, 0, 1, 2);
    const Point untouched(99, 99, 99);
    struct Case {
        const char* name;
        Point a, b;
        int result;
        Point expected;
    };
    const Case cases[] = {
        {"crossing beyond b: the line is unbounded", {0, 0, 0}, {0, 0, 1}, 1, {0, 0, 2}},
        {"slanted crossing", {0, 0, 0}, {2, 4, 4}, 1, {1, 2, 2}},
        {"lying in the plane", {0, 0, 2}, {1, 0, 2}, 2, untouched},
        {"parallel", {0, 0, 0}, {1, 0, 0}, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point out = untouched;
        EXPECT_EQ(IntersectLinePlane(z2, c.a, c.b, out), c.result);
        EXPECT_LE(out.Distance(c.expected), 1e-15) << out;
    }
}

TEST(Plane, IntersectThreePlanes)
{
    Point out(7, 7, 7);
    // Two of the planes are parallel, so there is no common point and out keeps its value.
    EXPECT_EQ(IntersectThreePlanes(Plane(1, 0, 0, 1), Plane(1, 0, 0, 2), Plane(0, 0, 1, 3), out), 0);
    EXPECT_TRUE(out.IsEqualExact(Point(7, 7, 7)));

    // Stored as x = 1, y = 2, z = 3; the result is their common point
    // mirrored through the origin.
    EXPECT_EQ(IntersectThreePlanes(Plane(1, 0, 0, 1), Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), out), 1);
    EXPECT_TRUE(out.IsEqualExact(Point(-1, -2, -3)));
}

// Oracle: planes built from equations a·x + b·y + c·z + d = 0 (as a view
// frustum builds them) meet where Gaussian elimination of those equations
// says they do.
TEST(Plane, IntersectThreePlanesSolvesPlaneEquations)
{
    // The fixed seed gives the same trials on each run.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coefficient(-5, 5);
    for (int trial = 0; trial < 200; ++trial) {
        double m[3][4];
        for (auto& row : m)
            for (double& e : row) e = coefficient(random);
        // The equation's d goes in with its sign unchanged, although the constructor reads it as
        // the right-hand side; the mirrored result makes up for that. For x + 1 = 0 the plane is
        // stored as x = 1, and the mirrored -1 solves the equation.
        const Plane a(m[0][0], m[0][1], m[0][2], m[0][3]);
        const Plane b(m[1][0], m[1][1], m[1][2], m[1][3]);
        const Plane c(m[2][0], m[2][1], m[2][2], m[2][3]);
        // Solve a·x + b·y + c·z = −d by elimination with partial pivoting.
        double e[3][4];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) e[i][j] = m[i][j];
            e[i][3] = -m[i][3];
        }
        for (int k = 0; k < 3; ++k) {
            // Taking the largest entry left in the column as divisor keeps rounding errors small.
            int pivot = k;
            for (int i = k + 1; i < 3; ++i)
                if (std::fabs(e[i][k]) > std::fabs(e[pivot][k])) pivot = i;
            for (int j = 0; j < 4; ++j) std::swap(e[k][j], e[pivot][j]);
            for (int i = k + 1; i < 3; ++i) {
                const double f = e[i][k] / e[k][k];
                for (int j = k; j < 4; ++j) e[i][j] -= f * e[k][j];
            }
        }
        double x[3];
        // Back substitution from the last row up: each row then has a single unknown left.
        for (int i = 2; i >= 0; --i) {
            double s = e[i][3];
            for (int j = i + 1; j < 3; ++j) s -= e[i][j] * x[j];
            x[i] = s / e[i][i];
        }
        const Point expected(x[0], x[1], x[2]);
        if (expected.Length() > 1e3) continue;  // nearly parallel planes: ill-conditioned
        SCOPED_TRACE(trial);
        Point out;
        ASSERT_EQ(IntersectThreePlanes(a, b, c, out), 1);
        // The tolerance grows with the distance from the origin, since rounding errors do too.
        EXPECT_LE(out.Distance(expected), 1e-9 * (1 + expected.Length())) << out << " vs " << expected;
    }
}

// The result is 0 for no contact, 1 for a touch at one corner, 2 for a segment and 3 for a face
// lying in the plane. Only 1 and 2 write points, and 1 leaves second alone. Where one corner is
// below, the ends are halfway along its two edges: (0, 0, -1) to (1, 0, 1) crosses at (0.5, 0, 0).
TEST(Plane, IntersectPlaneFace)
{
    const Plane z0(0, 0, 1, 0);
    const Point untouched(99, 99, 99);
    struct Case {
        const char* name;
        CFace face;
        int result;
        Point first, second;
        // Lines are expected just for the special positions: P for a corner on the plane with the
        // others across it, E for an edge within it, COPLANAR for the whole face.
        const char* logged;  // the log lines, each ending in a line feed
    };
    const Point up(0, 0, 1);
    const Case cases[] = {
        {"lone corner p1 below", {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}, up}, 2, {0.5, 0, 0}, {0, 0.5, 0}, ""},
        {"lone corner p2 below", {{1, 0, 1}, {0, 0, -1}, {0, 1, 1}, up}, 2, {0.5, 0, 0}, {0, 0.5, 0}, ""},
        {"lone corner p3 below", {{1, 0, 1}, {0, 1, 1}, {0, 0, -1}, up}, 2, {0.5, 0, 0}, {0, 0.5, 0}, ""},
        {"all above", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}, up}, 0, untouched, untouched, ""},
        {"all below", {{0, 0, -1}, {1, 0, -1}, {0, 1, -2}, up}, 0, untouched, untouched, ""},
        {"touching at one corner from above", {{1, 1, 0}, {2, 1, 1}, {1, 2, 1}, up}, 1, {1, 1, 0}, untouched, ""},
        {"corner on, others across", {{0, 0, 0}, {1, 0, 1}, {0, 1, -1}, up}, 2, {0, 0, 0}, {0.5, 0.5, 0}, "P\n"},
        {"corner p2 on, others across", {{1, 0, 1}, {0, 0, 0}, {0, 1, -1}, up}, 2, {0, 0, 0}, {0.5, 0.5, 0}, "P\n"},
        {"edge p1-p3 in the plane", {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, up}, 2, {0, 0, 0}, {1, 0, 0}, "E\n"},
        {"edge p2-p3 in the plane", {{1, 1, 1}, {0, 0, 0}, {1, 0, 0}, up}, 2, {0, 0, 0}, {1, 0, 0}, "E\n"},
        {"lying in the plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, up}, 3, untouched, untouched, "COPLANAR\n"},
        {"corner within 1e-8 counts as on", {{0, 0, 5e-9}, {1, 0, 1}, {0, 1, 1}, up}, 1, {0, 0, 5e-9}, untouched, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point first = untouched, second = untouched;
        // A fresh log for each case, so its text holds the lines of this call alone.
        rv::test::CapturedLog log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(IntersectPlaneFace(z0, c.face, first, second), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(log.Text(), c.logged);
        EXPECT_LE(first.Distance(c.first), 1e-15) << first;
        EXPECT_LE(second.Distance(c.second), 1e-15) << second;
    }
}

// Coinciding corners break a precondition and end the process. EXPECT_DEATH makes the call in a
// child process and looks for the given text in its error output.
TEST(PlaneDeath, IntersectPlaneFaceAssertsDistinctCorners)
{
    const CFace degenerate(Point(0, 0, -1), Point(0, 0, -1), Point(0, 1, 1), Point(0, 0, 1));
    Point a, b;
    EXPECT_DEATH(IntersectPlaneFace(Plane(0, 0, 1, 0), degenerate, a, b), "p1!=p2");
}

}  // namespace

}  // namespace plane_test
