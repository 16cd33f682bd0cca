// Drops checked against analytic surfaces: a tessellated plane, a single
// vertex, a sloping edge (against point drops along it) and a tessellated
// sphere (within the chord error, never below it).
#include "support/drop_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace drop_analytic_test {

namespace {

using camlib::test::AllCutterShapes;
using camlib::test::ObjectMesh;
using camlib::test::ProfileHeight;
using camlib::test::Triangle;
using camlib::test::ChordError;
using camlib::test::SphereCap;
using camlib::test::SphereTip;

// The largest value of g·r − h(r) over the cutter's profile h: how far above
// a plane of gradient g at the axis the tip rests (less the offset). The
// candidates are the stationary point of the corner arc and the ends of each
// piece of the profile.
double PlaneRise(const drop_cutter& c, double g)
{
    const double f = c.FlatRadius(), C = c.CornerRadius(), rt = c.TangentRadius();
    double best = g * f;  // rim of the flat bottom (0 for a pointed tip)
    if (C > 0.0) {
        const double e = C * g / std::sqrt(1.0 + g * g);  // where the arc's slope is g
        if (f + e <= rt) best = std::max(best, g * f + C * (std::sqrt(1.0 + g * g) - 1.0));
        best = std::max(best, g * rt - c.TangentHeight());
    }
    if (c.IsTapered()) best = std::max(best, g * c.GetRadius() - c.FluteLength());
    if (c.ShankRadius() > c.GetRadius()) best = std::max(best, g * c.ShankRadius() - c.FluteLength());
    return best;
}

TEST(DropAnalytic, TessellatedPlanes)
{
    struct Plane {
        double a, b, c;
    };
    // From level to steeper than every cone here (slopes up to 6).
    const Plane planes[] = {{0, 0, 1.5}, {0.1, -0.2, 0.3}, {0.5, 0.5, -1}, {1.5, 0.7, 2}, {-3, 1, 0}, {6, 0, 0.25}};
    for (const auto& [name, cutter] : AllCutterShapes()) {
        for (const auto& pl : planes) {
            SCOPED_TRACE(testing::Message() << name << ", plane " << pl.a << "x + " << pl.b << "y + " << pl.c);
            const auto z = [&](double x, double y) { return pl.a * x + pl.b * y + pl.c; };
            const double s = 20.0;
            const std::vector<Triangle> square = {
                {Point(-s, -s, z(-s, -s)), Point(s, -s, z(s, -s)), Point(s, s, z(s, s))},
                {Point(-s, -s, z(-s, -s)), Point(s, s, z(s, s)), Point(-s, s, z(-s, s))},
            };
            const ObjectMesh mesh(square, 1e-9);
            const double g = std::hypot(pl.a, pl.b);
            const double rise = PlaneRise(cutter, g) + cutter.GetOffset();
            // Corners stored as floats: heights up to 120 carry 1e-5 of rounding.
            const double tolerance = 2e-5 * (1.0 + g * s);
            for (double x = -12; x <= 12; x += 3) {
                for (double y = -12; y <= 12; y += 3) {
                    SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
                    ContactKind kind;
                    const double tip = mesh.Drop(cutter, x, y, &kind);
                    ASSERT_NEAR(tip, z(x, y) + rise, tolerance);
                    // On a slope the cutter rests on a facet, on its diagonal,
                    // never on the square's far corners.
                    EXPECT_NE(kind, ContactKind::Vertex);
                }
            }
            // Exactly over the diagonal edge as well (the tip of a V-bit
            // stands on the edge itself).
            ASSERT_NEAR(mesh.Drop(cutter, 1.25, 1.25), z(1.25, 1.25) + rise, tolerance);
        }
    }
}

TEST(DropAnalytic, SingleVertexFollowsTheProfile)
{
    const Point vertex(0.3, -0.2, 1.7);
    const ObjectMesh none({}, 1e-9);
    for (const auto& [name, cutter] : AllCutterShapes()) {
        SCOPED_TRACE(name);
        const rv::cl_obj_point object(vertex, Point(0, 0, 1));
        // Off the profile's break radii by a margin: the vertex is stored in
        // floats, so a sample at exactly a radius may fall on either side.
        for (double d = 0.0; d <= cutter.MaxRadius() + 0.5; d = d == 0.0 ? 0.0071 : d + 0.05) {
            for (double angle : {0.0, 2.0, 4.1}) {
                Point p(vertex.x + d * std::cos(angle), vertex.y + d * std::sin(angle), -1e9);
                const bool raised = cutter.DropOnObject(p, object, nullptr) == ContactKind::Vertex;
                const double h = ProfileHeight(cutter, d);
                if (h < 0.0) {
                    EXPECT_FALSE(raised) << "d " << d;
                } else {
                    ASSERT_TRUE(raised) << "d " << d;
                    // Float vertex, double axis: rounding of coordinates near 2.
                    EXPECT_NEAR(p.z, vertex.z + cutter.GetOffset() - h, 1e-6) << "d " << d;
                }
            }
        }
    }
}

// The exact drop on an edge (with its two end vertices) equals the highest of
// point drops at 10,001 evenly spaced points of it: never below it (that would
// gouge), and above it by no more than the edge climbs between two samples.
TEST(DropAnalytic, EdgeEqualsPointDropsAlongIt)
{
    struct Edge {
        const char* what;
        Point a, b;
        double tolerance;  // direction tolerance of the edge object
    };
    const Edge edges[] = {
        {"moderate slope", {-6, -1, -3}, {7, 2, 5}, 1e-9},
        {"steeper than every cone", {-1, -1, -10}, {1, 1, 10}, 1e-9},
        {"shallow", {-8, 2, 0.2}, {8, -1, 1.8}, 1e-9},
        {"level within the tolerance, still rising", {-8, 0.5, 1}, {8, 0.5, 1.008}, 1e-3},
        {"exactly level", {-8, -3, 2}, {8, 3, 2}, 1e-9},
        {"given downhill", {7, 2, 5}, {-6, -1, -3}, 1e-9},
    };
    for (const auto& e : edges) {
        const rv::cl_line edge(e.a, e.b, Point(0, 0, 1), e.tolerance);
        const Point p1(edge.P1()), p2(edge.P2());
        const double lengthXY = p1.DistanceXY(p2);
        const double step = lengthXY / 10000.0;
        for (const auto& [name, cutter] : AllCutterShapes()) {
            SCOPED_TRACE(testing::Message() << e.what << ", " << name);
            // The rim contacts (flat, tangent circle, cone top, shank) lie
            // between two samples: the edge rises at most slope · step there;
            // the tip of a pointed cone on the edge sinks by the cone's slope.
            const bool pointed = cutter.IsTapered() && !cutter.HasCorner() && cutter.FlatRadius() == 0.0;
            const double tipSlope = pointed ? cutter.ConeHeight() / (cutter.GetRadius() - cutter.TangentRadius()) : 0.0;
            const double tolerance = 1.01 * (edge.Slope() + tipSlope) * step + 1e-5;
            // The grid is shifted off round numbers so that no axis lies at
            // exactly a cutter radius from the edge (a grazing touch that
            // falls between two samples).
            const double reach = cutter.MaxRadius() + 0.5137;
            std::vector<Point> axes;
            for (int i = 0; i <= 12; ++i) {
                for (int j = 0; j <= 12; ++j) {
                    axes.emplace_back(std::min(p1.x, p2.x) - reach + (std::fabs(p2.x - p1.x) + 2 * reach) * i / 12.0,
                                      std::min(p1.y, p2.y) - reach + (std::fabs(p2.y - p1.y) + 2 * reach) * j / 12.0, 0);
                }
            }
            // Right over the edge (the tip of a V-bit meets it there).
            for (double t : {0.1, 0.37, 0.5, 0.81}) axes.emplace_back(p1 + (p2 - p1) * t);
            for (const Point& axis : axes) {
                Point exact(axis.x, axis.y, -1e9);
                cutter.DropOnLine(exact, edge, nullptr);
                cutter.DropOnPoint(exact, p1);
                cutter.DropOnPoint(exact, p2);
                Point sampled(axis.x, axis.y, -1e9);
                for (int i = 0; i <= 10000; ++i) cutter.DropOnPoint(sampled, p1 + (p2 - p1) * (i / 10000.0));
                if (sampled.z == -1e9) {
                    EXPECT_EQ(exact.z, -1e9) << axis;
                    continue;
                }
                ASSERT_GE(exact.z, sampled.z - 1e-6) << "below a point of the edge at " << axis;
                ASSERT_LE(exact.z, sampled.z + tolerance) << "above every point of the edge at " << axis;
            }
        }
    }
}

TEST(DropAnalytic, SphereReferenceAgreesWithClosedForms)
{
    const double S = 20.0;
    for (double D : {0.0, 1.0, 3.5, 7.0}) {
        SCOPED_TRACE(D);
        // Ball: its centre stays S + C from the sphere's centre.
        EXPECT_NEAR(SphereTip(drop_cutter(2, 2, 2, 10, 2, 0), S, D), std::sqrt(22.0 * 22.0 - D * D) - 2.0, 1e-9);
        // Flat: the rim of the bottom touches (or the bottom the pole).
        const double flat = D <= 2.0 ? S : std::sqrt(S * S - (D - 2.0) * (D - 2.0));
        EXPECT_NEAR(SphereTip(drop_cutter(2, 2, 0, 10, 2, 0), S, D), flat, 1e-9);
        // Bull: the tube centre stays S + C from the centre.
        const double bull = D <= 2.0 ? S : std::sqrt(21.0 * 21.0 - (D - 2.0) * (D - 2.0)) - 1.0;
        EXPECT_NEAR(SphereTip(drop_cutter(3, 3, 1, 10, 3, 0), S, D), bull, 1e-9);
        // 90 degree V-bit: tip, flank tangent (S·sqrt(2) − D) or rim.
        const double vbit = std::max({std::sqrt(S * S - D * D), D >= S / std::sqrt(2.0) ? S * std::sqrt(2.0) - D : -1e9,
                                      std::sqrt(S * S - (D - 5.0) * (D - 5.0)) - 5.0});
        EXPECT_NEAR(SphereTip(drop_cutter(5, 0, 0, 5, 5, 0), S, D), vbit, 1e-9);
    }
}

TEST(DropAnalytic, TessellatedSphereWithinTheChordError)
{
    const double S = 20.0;
    const std::vector<Triangle> cap = SphereCap(S, 2.5, 5.0, 60.0);
    const double chord = ChordError(cap, S);
    ASSERT_GT(chord, 0.0);
    ASSERT_LT(chord, 0.05);
    const ObjectMesh mesh(cap, 1e-9);
    for (const auto& [name, cutter] : AllCutterShapes()) {
        for (double azimuth : {0.0, 17.0, 45.0, 133.0}) {
            for (double D = 0.0; D <= 8.0; D += 1.0) {
                SCOPED_TRACE(testing::Message() << name << " at " << D << " from the centre, azimuth " << azimuth);
                const double a = azimuth * std::numbers::pi / 180.0;
                const double tip = mesh.Drop(cutter, D * std::cos(a), D * std::sin(a));
                const double exact = SphereTip(cutter, S, D);
                // Float corners near 20 carry 2e-6 of rounding.
                constexpr double kRounding = 1e-5;
                // Never below the sphere by more than the triangles sink
                // below it (that would gouge the part), never above it.
                ASSERT_GE(tip, exact - chord - kRounding);
                ASSERT_LE(tip, exact + kRounding);
            }
        }
    }
}

}  // namespace

}  // namespace drop_analytic_test
