// The boundary loops an area model traces, against the exact boundary of
// the shape its lines were filled from.
#include "rv/area_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

namespace area_contours_test {

namespace {

struct Xy {
    double x, y;
};

// A convex shape: a disc, or a polygon with its corners counter-clockwise.
struct Shape {
    bool disc = false;
    Xy centre{0, 0};
    double radius = 0;
    std::vector<Xy> corners;

    // Where the line v = c (a row when alongX: y = c, spans in x; a column
    // otherwise: x = c, spans in y) runs inside; false when it misses.
    bool Chord(double c, bool alongX, double& lo, double& hi) const
    {
        if (disc) {
            const double d = c - (alongX ? centre.y : centre.x);
            if (std::fabs(d) > radius) return false;
            const double w = std::sqrt(radius * radius - d * d);
            const double m = alongX ? centre.x : centre.y;
            lo = m - w;
            hi = m + w;
            return true;
        }
        lo = 1e300;
        hi = -1e300;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Xy& a = corners[i];
            const Xy& b = corners[(i + 1) % corners.size()];
            const double ac = alongX ? a.y : a.x, bc = alongX ? b.y : b.x;
            const double au = alongX ? a.x : a.y, bu = alongX ? b.x : b.y;
            if ((c < std::min(ac, bc)) || (c > std::max(ac, bc)) || ac == bc) continue;
            const double u = au + (bu - au) * (c - ac) / (bc - ac);
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        return lo <= hi;
    }

    // Distance of p from the shape's boundary.
    double DistanceToBoundary(const Point& p) const
    {
        if (disc) return std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - radius);
        double best = 1e300;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Xy& a = corners[i];
            const Xy& b = corners[(i + 1) % corners.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
        return best;
    }
};

Shape Disc(double cx, double cy, double r)
{
    Shape s;
    s.disc = true;
    s.centre = {cx, cy};
    s.radius = r;
    return s;
}

// A rectangle of half-sides a, b about (cx, cy), turned by `degrees`.
Shape TurnedRectangle(double cx, double cy, double a, double b, double degrees)
{
    const double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    Shape shape;
    for (const Xy& q : {Xy{-a, -b}, Xy{a, -b}, Xy{a, b}, Xy{-a, b}})
        shape.corners.push_back({cx + c * q.x - s * q.y, cy + s * q.x + c * q.y});
    return shape;
}

// Fills every row and column of the model with the shape's chord.
void Fill(area_model& m, const Shape& shape)
{
    for (int i = 0; i < m.RowCount(); ++i) {
        double lo = 0, hi = 0;
        if (shape.Chord(m.Y0() + i * m.Step(), true, lo, hi)) m.AddRowSpan(i, lo, hi);
    }
    for (int j = 0; j < m.ColumnCount(); ++j) {
        double lo = 0, hi = 0;
        if (shape.Chord(m.X0() + j * m.Step(), false, lo, hi)) m.AddColumnSpan(j, lo, hi);
    }
}

// The loop that runs round the shape: the first with no vertex on the
// extent's border.
const CPolyline* ShapeLoop(const std::vector<CPolyline>& loops, const area_model& m)
{
    for (const CPolyline& loop : loops) {
        bool onExtent = false;
        for (const Point& p : loop.points_)
            onExtent = onExtent || p.x == m.Xmin() || p.x == m.Xmax() || p.y == m.Ymin() || p.y == m.Ymax();
        if (!onExtent) return &loop;
    }
    return nullptr;
}

// Where the shape's boundary crosses the model's rows and columns, as
// Fill put it there. Where a column meets the shape only between two rows,
// no row sees that piece of the region, and the loops, which follow the
// rows, pass it by (the tip of the steep wall below its lowest row): those
// crossings are left out.
std::vector<Point> Crossings(const area_model& m, const Shape& shape)
{
    std::vector<Point> out;
    double lo = 0, hi = 0;
    for (int i = 0; i < m.RowCount(); ++i) {
        const double y = m.Y0() + i * m.Step();
        if (!shape.Chord(y, true, lo, hi)) continue;
        out.emplace_back(lo, y, 0);
        out.emplace_back(hi, y, 0);
    }
    for (int j = 0; j < m.ColumnCount(); ++j) {
        const double x = m.X0() + j * m.Step();
        if (!shape.Chord(x, false, lo, hi)) continue;
        const double rowBelowHi = m.Y0() + std::floor((hi - m.Y0()) / m.Step()) * m.Step();
        if (rowBelowHi < lo) continue;  // meets no row
        out.emplace_back(x, lo, 0);
        out.emplace_back(x, hi, 0);
    }
    return out;
}

// The loop's vertices with repeated neighbours and the closing point
// dropped.
std::vector<Point> Distinct(const CPolyline& loop)
{
    std::vector<Point> out;
    for (const Point& p : loop.points_)
        if (out.empty() || !out.back().IsEqualExact(p)) out.push_back(p);
    while (out.size() > 1 && out.front().IsEqualExact(out.back())) out.pop_back();
    return out;
}

// The rows and columns of a 27 x 27 grid of step 0.77 (extent 0 .. 20.02)
// filled with the chords of a convex shape well inside it. The traced loop
// round the shape is to run through every crossing of its boundary with a
// row or a column, each once, in order along the boundary, and through no
// other point: no crossing left out (which would cut across the shape or
// its surroundings by up to two steps), no column sampled beyond the edge
// it fills in, no span end of another boundary taken for this one.
TEST(AreaContours, LoopsRunThroughEveryCrossingOfTheBoundaryInOrder)
{
    // Vertices are span ends and line coordinates, exact up to rounding.
    constexpr double kOnBoundary = 1e-9;
    struct Case {
        const char* name;
        Shape shape;
        Xy centre;  // the loop turns once round it
    } const cases[] = {
        {"disc", Disc(10.1, 9.7, 5.3), {10.1, 9.7}},
        {"square turned 30 degrees", TurnedRectangle(10.2, 9.9, 4.0, 4.0, 30.0), {10.2, 9.9}},
        // A third of a step thick, steep enough for the rows to see it whole.
        {"thin wall, steep", TurnedRectangle(10.3, 9.8, 6.0, 0.125, 80.0), {10.3, 9.8}},
        // Only row 13 (y 10.01) meets it; the columns cross it above and
        // below that row.
        {"thin wall along a row", TurnedRectangle(10.3, 10.06, 5.0, 0.125, 0.0), {10.3, 10.06}},
    };
    for (const Case& c : cases) {
        // As the roughing uses it, the region is what lies outside the shape
        // (filled with the shape, then inverted): the shape is a hole,
        // traced counter-clockwise. Else the region is the shape itself,
        // traced clockwise.
        for (const bool inverted : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (inverted ? ", the region round it" : ", the shape"));
            area_model m;
            m.InitGrid(0, 0, 27, 27, 0.77);
            Fill(m, c.shape);
            if (inverted) m.Invert();
            std::vector<CPolyline> first, second;
            ASSERT_TRUE(m.GetContours(first, second));
            ASSERT_EQ(first.size(), inverted ? 1u : 0u);
            ASSERT_EQ(second.size(), 1u);  // the extent's border, or the shape
            const CPolyline* loop = ShapeLoop(inverted ? first : second, m);
            ASSERT_NE(loop, nullptr);

            const std::vector<Point> vertices = Distinct(*loop);
            for (const Point& p : vertices)
                EXPECT_LE(c.shape.DistanceToBoundary(p), kOnBoundary) << "(" << p.x << ", " << p.y << ")";
            const std::vector<Point> crossings = Crossings(m, c.shape);
            EXPECT_EQ(vertices.size(), crossings.size());
            for (const Point& q : crossings) {
                const bool visited = std::any_of(vertices.begin(), vertices.end(),
                                                 [&](const Point& p) { return p.IsEqualExact(q); });
                EXPECT_TRUE(visited) << "crossing (" << q.x << ", " << q.y << ") left out";
            }
            // Along the boundary: the angle round the centre moves the
            // loop's way at every vertex and makes one turn.
            const double way = inverted ? 1.0 : -1.0;
            double turn = 0.0;
            for (std::size_t k = 0; k < vertices.size(); ++k) {
                const Point& a = vertices[k];
                const Point& b = vertices[(k + 1) % vertices.size()];
                double d = std::atan2(b.y - c.centre.y, b.x - c.centre.x) -
                           std::atan2(a.y - c.centre.y, a.x - c.centre.x);
                if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
                if (d <= -std::numbers::pi) d += 2 * std::numbers::pi;
                EXPECT_GT(d * way, 0.0) << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
                turn += d;
            }
            EXPECT_NEAR(turn, way * 2 * std::numbers::pi, 1e-9);
        }
    }
}

// A block on rows 2 to 4 whose columns reach 0.3 above its top row and
// 0.4 below its bottom row, and a strip between rows 1 and 2 that only the
// columns see, 0.3 under the block. Along the block's top the loop takes
// every column's crossing above row 4, along its bottom the block's own
// crossing below row 2, not the strip's.
TEST(AreaContours, ColumnCrossingsBetweenTheRightRows)
{
    area_model m;
    m.InitGrid(0, 0, 5, 6, 1);
    for (int i = 2; i <= 4; ++i) m.AddRowSpan(i, 0.4, 3.6);
    for (int j = 1; j <= 3; ++j) {
        m.AddColumnSpan(j, 1.6, 4.3);
        m.AddColumnSpan(j, 1.1, 1.3);
    }
    std::vector<CPolyline> first, second;
    ASSERT_TRUE(m.GetContours(first, second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    const std::vector<Point> expected = {{0.4, 2, 0}, {0.4, 3, 0}, {0.4, 4, 0}, {1, 4.3, 0}, {2, 4.3, 0},
                                         {3, 4.3, 0}, {3.6, 4, 0}, {3.6, 3, 0}, {3.6, 2, 0}, {3, 1.6, 0},
                                         {2, 1.6, 0}, {1, 1.6, 0}, {0.4, 2, 0}};
    ASSERT_EQ(second[0].points_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(second[0][static_cast<int>(i)].IsEqualExact(expected[i]))
            << i << ": (" << second[0][static_cast<int>(i)].x << ", " << second[0][static_cast<int>(i)].y << ")";
}

}  // namespace

}  // namespace area_contours_test
