// Tessellation of the DXF reader's curves: arcs, circles, ellipses, bulges
// and splines, against their analytic forms.
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "support/dxf_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace dxf_curves_test {

namespace {

using rv::test::EntitiesSection;
using rv::test::FindLayer;
using rv::test::ReadDxfText;
using rv::test::WithHeader;

const char* const kNextLine = "0\nLINE\n8\nNEXT\n10\n0\n20\n0\n11\n5\n21\n0\n";

const CPolyline& OnlyPolyline(const DxfReader& reader, const char* layer)
{
    static const CPolyline empty;
    const DxfBlock* block = FindLayer(reader, layer);
    EXPECT_NE(block, nullptr);
    if (!block) return empty;
    EXPECT_EQ(block->polylines.size(), 1u);
    return block->polylines.empty() ? empty : block->polylines[0];
}

std::string Lw(const std::string& vertices, int flags = 0)
{
    return "0\nLWPOLYLINE\n8\nP\n100\nAcDbPolyline\n70\n" + std::to_string(flags) + "\n" + vertices;
}

std::string Vertex(double x, double y)
{
    std::ostringstream s;
    s.precision(17);
    s << "10\n" << x << "\n20\n" << y << "\n";
    return s.str();
}

std::string Vertex(double x, double y, double bulge)
{
    std::ostringstream s;
    s.precision(17);
    s << Vertex(x, y) << "42\n" << bulge << "\n";
    return s.str();
}

TEST(DxfCurves, ArcPointCountAndDirection)
{
    struct Case {
        const char* why;
        double radius, start, end;
        int points;  // 0: nothing
        double sweepDegrees;
    };
    const Case cases[] = {
        {"full circle of radius 10", 10, 0, 360,
         static_cast<int>(std::ceil(6.28318530718 / std::acos(1 - 0.001 / 10))), 360},
        {"350 to 10 sweeps 20 counter-clockwise", 10, 350, 10, 200, 20},
        {"small arcs get 200 points", 1, 0, 45, 200, 45},
        {"a radius within the tolerance (a fillet of a drawing in metres): 200 points too", 0.0005, 0, 90, 200, 90},
        {"a radius of 100 km asks for no more than 100000 points", 1e8, 0, 360, 100000, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::ostringstream text;
        text << "0\nARC\n8\nA\n10\n1\n20\n2\n30\n5\n40\n" << c.radius << "\n50\n" << c.start << "\n51\n" << c.end << "\n";
        const auto reader = ReadDxfText(EntitiesSection(text.str()));
        const DxfBlock* layer = FindLayer(*reader, "A");
        ASSERT_NE(layer, nullptr);
        if (c.points == 0) {
            EXPECT_TRUE(layer->polylines.empty());
            continue;
        }
        const CPolyline& arc = layer->polylines.at(0);
        ASSERT_EQ(arc.Size(), c.points);
        // Counter-clockwise by equal steps; the elevation is dropped.
        const double step = c.sweepDegrees * std::numbers::pi / 180 / (c.points - 1);
        for (int k = 0; k < arc.Size(); ++k) {
            const double a = (c.start * std::numbers::pi / 180) + step * k;
            EXPECT_NEAR(arc[k].x, 1 + c.radius * std::cos(a), 1e-9 * c.radius);
            EXPECT_NEAR(arc[k].y, 2 + c.radius * std::sin(a), 1e-9 * c.radius);
            EXPECT_EQ(arc[k].z, 0.0);
        }
    }
}

TEST(DxfCurves, ExtrudedArcIsMirroredInX)
{
    const auto reader = ReadDxfText(
        EntitiesSection("0\nARC\n8\nA\n10\n3\n20\n1\n30\n0\n40\n2\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n"));
    const CPolyline& arc = OnlyPolyline(*reader, "A");
    ASSERT_EQ(arc.Size(), 200);
    for (int k = 0; k < arc.Size(); ++k) {
        const double a = 0.5 * std::numbers::pi * k / 199;
        EXPECT_NEAR(arc[k].x, -(3 + 2 * std::cos(a)), 1e-9);
        EXPECT_NEAR(arc[k].y, 1 + 2 * std::sin(a), 1e-9);
        EXPECT_EQ(arc[k].z, 0.0);
    }
}

TEST(DxfCurves, CircleAndEllipseHaveTwoHundredPoints)
{
    const auto reader = ReadDxfText(EntitiesSection(
        "0\nCIRCLE\n8\nC\n10\n1\n20\n2\n30\n3\n40\n4\n"
        "0\nELLIPSE\n8\nE\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n40\n0.5\n41\n0.25\n42\n2.5\n"
        // End before start: the ellipse runs on through 2π.
        "0\nELLIPSE\n8\nW\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n40\n0.5\n41\n5.5\n42\n1.0\n"));
    const CPolyline& circle = OnlyPolyline(*reader, "C");
    ASSERT_EQ(circle.Size(), 200);
    EXPECT_LT(circle.First().Distance(circle.Last()), 1e-9);
    EXPECT_TRUE(circle.First().IsEqualExact({5, 2, 3}));
    for (const Point& p : circle.points_) EXPECT_NEAR(p.DistanceXY({1, 2, 0}), 4, 1e-12);

    // Major (3, 4) of length 5, minor 2.5 along (−4, 3)/5.
    const CPolyline& ellipse = OnlyPolyline(*reader, "E");
    ASSERT_EQ(ellipse.Size(), 200);
    for (int i = 0; i < 200; i += 33) {
        const double t = 0.25 + 2.25 * i / 199;
        EXPECT_NEAR(ellipse[i].x, 1 + 3 * std::cos(t) - 0.5 * 4 * std::sin(t), 1e-12);
        EXPECT_NEAR(ellipse[i].y, 2 + 4 * std::cos(t) + 0.5 * 3 * std::sin(t), 1e-12);
    }
    const CPolyline& wrapped = OnlyPolyline(*reader, "W");
    ASSERT_EQ(wrapped.Size(), 200);
    const double sweep = 1.0 + 2 * std::numbers::pi - 5.5;
    for (int i = 0; i < 200; i += 33) {
        const double t = 5.5 + sweep * i / 199;
        EXPECT_NEAR(wrapped[i].x, 2 * std::cos(t), 1e-12);
        EXPECT_NEAR(wrapped[i].y, std::sin(t), 1e-12);
    }
}

// A bulge arc from p to q: n equal steps of θ/n, no point repeated, p and q
// included once.
TEST(DxfCurves, BulgeArcsTakeEqualSteps)
{
    struct Case {
        const char* why;
        double bulge;
        double tolerance;
    };
    const Case cases[] = {
        {"half circle, counter-clockwise", 1.0, 0.001},
        {"half circle, clockwise", -1.0, 0.001},
        {"small arc", 0.1, 0.001},
        {"major arc, clockwise", -2.5, 0.001},
        {"coarse tolerance", 0.5, 0.5},
        {"middle within a coarse tolerance of the chord: a circle's steps", 1.0, 5},
        {"radius below a coarse tolerance, middle beyond it: a circle's steps", -3.0, 8},
        {"a flat arc within the tolerance: straight", 0.001, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Point p(1, 1, 0), q(11, 1, 0);
        const auto reader =
            ReadDxfText(EntitiesSection(Lw(Vertex(p.x, p.y, c.bulge) + Vertex(q.x, q.y))), true, nullptr, c.tolerance);
        const CPolyline& arc = OnlyPolyline(*reader, "P");
        // Independent centre: on the chord's bisector at (L/2)(1 − b²)/(2b)
        // to the left of p→q.
        const double theta = 4 * std::atan(c.bulge), chord = 10;
        const double radius = std::fabs(chord / 2 / std::sin(theta / 2));
        const Point centre(6, 1 + chord / 2 * (1 - c.bulge * c.bulge) / (2 * c.bulge), 0);
        // At least the steps of a CIRCLE's 200 points over that turn, and
        // those the tolerance needs.
        int n = static_cast<int>(std::ceil(199 * std::fabs(theta) / (2 * std::numbers::pi)));
        if (std::fabs(c.bulge) * chord / 2 > c.tolerance)
            n = std::max(n, radius > c.tolerance ? static_cast<int>(std::floor(
                                                       std::fabs(theta) / std::acos(1 - c.tolerance / radius) + 0.5))
                                                 : 20);
        ASSERT_EQ(arc.Size(), n + 1);
        EXPECT_TRUE(arc.First().IsEqualExact(p));
        EXPECT_TRUE(arc.Last().IsEqualExact(q));
        const double step = 2 * radius * std::sin(std::fabs(theta) / n / 2);
        for (int k = 0; k < arc.Size(); ++k) {
            EXPECT_NEAR(arc[k].DistanceXY(centre), radius, 1e-9);
            if (k > 0) {
                EXPECT_NEAR(arc[k].DistanceXY(arc[k - 1]), step, 1e-9) << k;
            }
        }
        // The sweep runs the bulge's way: counter-clockwise for a positive one.
        if (n > 1) {
            const double turn = (arc[0] - centre).CrossZ(arc[1] - centre);
            EXPECT_EQ(turn > 0, c.bulge > 0);
        }
    }
}

TEST(DxfCurves, ClosedSquareOfHalfCircles)
{
    const auto reader = ReadDxfText(EntitiesSection(
        Lw(Vertex(0, 0, 1) + Vertex(10, 0, 1) + Vertex(10, 10, 1) + Vertex(0, 10, 1), 1)));
    const CPolyline& outline = OnlyPolyline(*reader, "P");
    const int n = static_cast<int>(std::floor(std::numbers::pi / std::acos(1 - 0.001 / 5) + 0.5));
    ASSERT_EQ(outline.Size(), 4 * n + 1);  // four arcs of n steps, ending at the first vertex
    EXPECT_TRUE(outline.Last().IsEqualExact({0, 0, 0}));
    // Each side's half circle bulges outwards about the side's middle.
    const Point middles[4] = {{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}};
    for (int k = 0; k < outline.Size(); ++k) {
        const Point& m = middles[std::min(k / n, 3)];
        EXPECT_NEAR(outline[k].DistanceXY(m), 5, 1e-9) << k;
        EXPECT_FALSE(outline[k].x > 0 && outline[k].x < 10 && outline[k].y > 0 && outline[k].y < 10) << k;
    }
}

TEST(DxfCurves, BulgesAndVerticesEdgeCases)
{
    struct Case {
        const char* why;
        std::string entity;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"a bulge whose middle lies within the tolerance of the chord is a straight segment",
         Lw(Vertex(0, 0, 0.00015) + Vertex(10, 0)), {{0, 0, 0}, {10, 0, 0}}},
        {"a coordinate of 123456 is a coordinate", Lw(Vertex(123456, 0) + Vertex(0, 123456)),
         {{123456, 0, 0}, {0, 123456, 0}}},
        {"closed without a bulge: the first point once more", Lw(Vertex(0, 0) + Vertex(1, 0) + Vertex(1, 1), 1),
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
        {"classic polyline, spline frame vertices left out",
         "0\nPOLYLINE\n8\nP\n66\n1\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n0\n"
         "0\nVERTEX\n10\n5\n20\n5\n30\n0\n70\n16\n0\nVERTEX\n10\n2\n20\n0\n30\n0\n70\n8\n0\nSEQEND\n",
         {{0, 0, 0}, {2, 0, 0}}},
        {"a spline flag far beyond an int is no flag: the spline stays open",
         "0\nSPLINE\n8\nP\n100\nAcDbSpline\n70\n-1e20\n74\n2\n11\n0\n21\n0\n31\n0\n11\n1\n21\n2\n31\n0\n",
         {{0, 0, 0}, {1, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto reader = ReadDxfText(EntitiesSection(c.entity));
        const CPolyline& p = OnlyPolyline(*reader, "P");
        ASSERT_EQ(p.points_.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(p.points_[i].IsEqualExact(c.expected[i])) << i;
    }
}

TEST(DxfCurves, LightweightBulgeBelongsToTheVertexItFollows)
{
    // A closed polyline of two vertices, (0, 0) with the bulge 1 and (10, 0)
    // without: a half circle about (5, 0) below the X axis from the first
    // vertex to the second, then the straight way back. Whatever groups of
    // its own a vertex has besides 10, 20 and 42, in whatever order.
    struct Case {
        const char* why;
        std::string first;  // the groups of the first vertex
        std::string second;
    };
    const Case cases[] = {
        {"bulge right after the coordinates", "10\n0\n20\n0\n42\n1\n", "10\n10\n20\n0\n"},
        {"start and end widths before the bulge", "10\n0\n20\n0\n40\n0.5\n41\n0.5\n42\n1\n",
         "10\n10\n20\n0\n40\n0.5\n41\n0.5\n"},
        {"widths after the bulge", "10\n0\n20\n0\n42\n1\n40\n0.5\n41\n0.5\n", "10\n10\n20\n0\n40\n0\n41\n0\n"},
        {"vertex identifiers before the coordinates", "91\n1\n10\n0\n20\n0\n40\n0\n41\n0\n42\n1\n",
         "91\n2\n10\n10\n20\n0\n40\n0\n41\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto reader = ReadDxfText(EntitiesSection(Lw("90\n2\n43\n0\n" + c.first + c.second, 1)));
        const CPolyline& p = OnlyPolyline(*reader, "P");
        ASSERT_GT(p.Size(), 4);
        EXPECT_TRUE(p.First().IsEqualExact({0, 0, 0}));
        EXPECT_TRUE(p[p.Size() - 2].IsEqualExact({10, 0, 0}));
        EXPECT_TRUE(p.Last().IsEqualExact({0, 0, 0}));
        for (int k = 1; k < p.Size() - 2; ++k) {
            EXPECT_NEAR(p[k].DistanceXY({5, 0, 0}), 5, 1e-9) << k;
            EXPECT_LT(p[k].y, 0) << k;
        }
    }
}

TEST(DxfCurves, BulgesWithinTheToleranceInMillimetresWhateverTheUnit)
{
    // A half circle of 20 mm diameter as one bulge, drawn in several units:
    // every point lies on the circle, and no chord of the result strays
    // farther from it than the tolerance (0.001 mm), in millimetres. The
    // chord between two points at angle φ apart leaves the circle by
    // r (1 − cos(φ/2)).
    struct Case {
        const char* why;
        std::string header;
        double unitsPerMm;    // drawing units per millimetre
        double deliveredMm;   // millimetres per delivered unit
    };
    const Case cases[] = {
        {"millimetres", "9\n$INSUNITS\n70\n4\n", 1.0, 1.0},
        {"microns", "9\n$INSUNITS\n70\n13\n", 1000.0, 1.0},
        {"metres", "9\n$INSUNITS\n70\n6\n", 0.001, 1.0},
        {"inches", "9\n$INSUNITS\n70\n1\n", 1 / 25.4, 25.4},
        {"mils", "9\n$INSUNITS\n70\n9\n", 1000 / 25.4, 25.4},
        {"$MEASUREMENT imperial", "9\n$MEASUREMENT\n70\n0\n", 1 / 25.4, 25.4},
    };
    const double tolerance = 0.001, radius = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const double d = 20.0 * c.unitsPerMm;
        const auto reader = ReadDxfText(WithHeader(c.header, Lw(Vertex(0, 0, 1) + Vertex(d, 0))));
        const DxfBlock* layer = FindLayer(*reader, "P");
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->polylines.size(), 1u);
        const CPolyline& arc = layer->polylines[0];
        ASSERT_GT(arc.Size(), 100);
        const Point centre(radius / c.deliveredMm, 0, 0);
        double widest = 0;
        for (int k = 0; k < arc.Size(); ++k) {
            EXPECT_NEAR(arc[k].DistanceXY(centre) * c.deliveredMm, radius, 1e-9) << k;
            if (k > 0) widest = std::max(widest, arc[k].DistanceXY(arc[k - 1]) * c.deliveredMm);
        }
        const double phi = 2 * std::asin(widest / (2 * radius));
        EXPECT_LE(radius * (1 - std::cos(phi / 2)), tolerance);
    }
}

std::string Spline(int degree, const std::vector<double>& knots, const std::vector<Point>& controls,
                   const std::vector<double>& weights = {}, int flags = 0)
{
    std::ostringstream s;
    s.precision(17);
    s << "0\nSPLINE\n8\nS\n100\nAcDbSpline\n70\n" << flags << "\n71\n" << degree << "\n72\n" << knots.size()
      << "\n73\n" << controls.size() << "\n74\n0\n";
    for (double k : knots) s << "40\n" << k << "\n";
    for (double w : weights) s << "41\n" << w << "\n";
    for (const Point& c : controls) s << "10\n" << c.x << "\n20\n" << c.y << "\n30\n0\n";
    return s.str();
}

TEST(DxfCurves, CubicBezierSpline)
{
    const std::vector<Point> c = {{0, 0, 0}, {2, 5, 0}, {6, 5, 0}, {8, 0, 0}};
    const auto reader = ReadDxfText(EntitiesSection(Spline(3, {0, 0, 0, 0, 1, 1, 1, 1}, c)));
    const CPolyline& curve = OnlyPolyline(*reader, "S");
    ASSERT_EQ(curve.Size(), 351);
    EXPECT_TRUE(curve.First().IsEqualExact(c[0]));
    EXPECT_TRUE(curve.Last().IsEqualExact(c[3]));
    for (int k = 0; k < 350; ++k) {
        const double t = k / 350.0, u = 1 - t;
        const double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        EXPECT_NEAR(curve[k].x, b[0] * c[0].x + b[1] * c[1].x + b[2] * c[2].x + b[3] * c[3].x, 1e-12) << k;
        EXPECT_NEAR(curve[k].y, b[0] * c[0].y + b[1] * c[1].y + b[2] * c[2].y + b[3] * c[3].y, 1e-12) << k;
    }
}

TEST(DxfCurves, RationalSplineQuarterCircle)
{
    const auto reader = ReadDxfText(EntitiesSection(
        Spline(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1})));
    const CPolyline& arc = OnlyPolyline(*reader, "S");
    ASSERT_EQ(arc.Size(), 351);
    for (const Point& p : arc.points_) EXPECT_NEAR(p.DistanceXY({0, 0, 0}), 1.0, 1e-12);
    EXPECT_TRUE(arc.Last().IsEqualExact({0, 1, 0}));
}

TEST(DxfCurves, UnclampedSplineEndsAreControlPointsNeverNaN)
{
    const std::vector<Point> c = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, -1, 0}};
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        const auto reader = ReadDxfText(EntitiesSection(Spline(3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, c, {}, flags)));
        const CPolyline& curve = OnlyPolyline(*reader, "S");
        ASSERT_EQ(curve.Size(), 351 + flags);  // a closed spline gets its first point again
        for (const Point& p : curve.points_) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(curve.First().IsEqualExact(c.front()));
        EXPECT_TRUE(curve[350].IsEqualExact(c.back()));
        EXPECT_TRUE(curve.Last().IsEqualExact(flags ? c.front() : c.back()));
        // Inside the knot range the curve is the B-spline: at t = 4 (k = 175)
        // the uniform cubic gives (P1 + 4 P2 + P3) / 6.
        EXPECT_NEAR(curve[175].x, (1 + 4 * 3 + 4) / 6.0, 1e-12);
        EXPECT_NEAR(curve[175].y, (2 + 4 * 2 + 0) / 6.0, 1e-12);
    }
}

TEST(DxfCurves, SplineOfFitPointsOnly)
{
    const auto reader = ReadDxfText(
        EntitiesSection("0\nSPLINE\n8\nS\n100\nAcDbSpline\n71\n3\n74\n3\n11\n0\n21\n0\n31\n0\n11\n1\n21\n2\n31\n0\n"
                        "11\n3\n21\n1\n31\n0\n"));
    const CPolyline& curve = OnlyPolyline(*reader, "S");
    ASSERT_EQ(curve.Size(), 3);
    EXPECT_TRUE(curve[1].IsEqualExact({1, 2, 0}));
    EXPECT_TRUE(reader->Errors().empty());
}

TEST(DxfCurves, SplineDegreeLimit)
{
    // A Bézier curve of degree d over the controls (i, 0), i = 0..d, is the
    // line x = d·t (linear precision), whatever d: degrees up to the limit
    // draw exactly so. Above it, or negative, the spline is refused; degree
    // 400 is the kind of input that made the reader spin for minutes.
    struct Case {
        int degree;
        bool drawn;
    };
    const Case cases[] = {{1, true}, {DxfReader::kMaxSplineDegree, true}, {DxfReader::kMaxSplineDegree + 1, false},
                          {400, false},  {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        const int d = std::max(c.degree, 1);
        std::vector<double> knots(static_cast<std::size_t>(d) + 1, 0.0);
        knots.resize(2 * static_cast<std::size_t>(d) + 2, 1.0);
        std::vector<Point> controls;
        for (int i = 0; i <= d; ++i) controls.push_back({static_cast<double>(i), 0, 0});
        const auto reader = ReadDxfText(EntitiesSection(Spline(c.degree, knots, controls) + kNextLine));
        const DxfBlock* next = FindLayer(*reader, "NEXT");
        ASSERT_NE(next, nullptr);  // the entity after the spline is read either way
        if (!c.drawn) {
            const DxfBlock* refused = FindLayer(*reader, "S");
            ASSERT_NE(refused, nullptr);  // the layer is named before the spline is refused
            EXPECT_TRUE(refused->polylines.empty());
            ASSERT_EQ(reader->Errors().size(), 1u);
            EXPECT_NE(ToNarrow(reader->Errors()[0]).find(": Spline degree out of range"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(reader->Errors().empty());
        const CPolyline& curve = OnlyPolyline(*reader, "S");
        const int samples = std::max(350, 20 * (d + 1));
        ASSERT_EQ(curve.Size(), samples + 1);
        for (int k = 0; k <= samples; ++k) {
            EXPECT_NEAR(curve[k].x, d * static_cast<double>(k) / samples, 1e-9) << k;  // rounding over d terms
            EXPECT_EQ(curve[k].y, 0.0) << k;
        }
    }
}

TEST(DxfCurves, SplineWorkCountsAgainstThePointLimit)
{
    // A degree-32 spline of 20,000 control points would take 400,000
    // samples of about a thousand basis steps each: counted as points, far
    // below the limit of 20 million, counted as the work they ask for (69
    // each), above it. It is refused at the limit before any sample is
    // made. A degree-32 spline of a few points is still read.
    EXPECT_EQ(DxfReader::SplineSampleCost(3), 1u);
    EXPECT_EQ(DxfReader::SplineSampleCost(1), 1u);
    EXPECT_EQ(DxfReader::SplineSampleCost(32), 69u);  // 33² = 1089 = 68 · 16 + 1

    const int controls = 20000, degree = 32;
    std::string text = "0\nSPLINE\n8\nS\n100\nAcDbSpline\n70\n0\n71\n32\n72\n" +
                       std::to_string(controls + degree + 1) + "\n73\n" + std::to_string(controls) + "\n74\n0\n";
    text.reserve(800'000);
    for (int k = 0; k < controls + degree + 1; ++k) text += "40\n" + std::to_string(k) + "\n";
    for (int k = 0; k < controls; ++k) text += "10\n" + std::to_string(k) + "\n20\n" + std::to_string(k % 7) + "\n";
    const auto reader = ReadDxfText(EntitiesSection(text));
    EXPECT_TRUE(reader->PointLimitReached());

    std::vector<double> knots;
    for (int k = 0; k < 2 * 33; ++k) knots.push_back(k < 33 ? 0 : 1);
    std::vector<Point> points;
    for (int k = 0; k < 33; ++k) points.emplace_back(k, k % 2, 0);
    const auto small = ReadDxfText(EntitiesSection(Spline(32, knots, points)));
    EXPECT_FALSE(small->PointLimitReached());
    const CPolyline& curve = OnlyPolyline(*small, "S");
    EXPECT_EQ(curve.Size(), 661);
    EXPECT_TRUE(curve.Last().IsEqualExact(points.back()));
}

}  // namespace

}  // namespace dxf_curves_test
