#include "rv/polyline_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rv/polyline2d.h"
#include "rv/polylinef.h"

namespace polyline_offset_test {

namespace {

CPolyline2d Square(double x, double y, double s)
{
    CPolyline2d p;
    p.Add(x, y);
    p.Add(x + s, y);
    p.Add(x + s, y + s);
    p.Add(x, y + s);
    p.Add(x, y);
    return p;
}

// Bounds in x and y of a closed polyline.
void Bounds(const CPolyline2d& p, double& x0, double& y0, double& x1, double& y1)
{
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    for (const Point2d& q : p.points_) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
}

TEST(PolylineOffset, InwardOffsetsOfASquare)
{
    CPolyline2d clockwise = Square(0, 0, 10);
    clockwise.Reverse();
    struct Case {
        const char* name;
        CPolyline2d in;
        double distance;
        int contours;
        double side;  // of the offset square, mm
    };
    const Case cases[] = {
        {"by 1 mm", Square(0, 0, 10), 1, 1, 8},
        {"clockwise input, the same", clockwise, 1, 1, 8},
        {"by 4.9 mm", Square(0, 0, 10), 4.9, 1, 0.2},
        {"by 6 mm nothing", Square(0, 0, 10), 6, 0, 0},
        {"by exactly half the side nothing", Square(0, 0, 10), 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline2d> out(1, Square(100, 100, 1));
        EXPECT_TRUE(polyline_offsetter().OffsetPolylines(c.in, out, c.distance));
        ASSERT_EQ(out.size(), 1u + static_cast<std::size_t>(c.contours));
        // What out held stays in front.
        EXPECT_EQ(out[0].points_.front().x, 100.0);
        if (c.contours == 0) continue;
        const CPolyline2d& r = out[1];
        ASSERT_EQ(r.Size(), 5);
        EXPECT_TRUE(r[0].IsEqualExact(r[4]));
        EXPECT_EQ(r.Orientation(), 1);
        double x0, y0, x1, y1;
        Bounds(r, x0, y0, x1, y1);
        const double lo = (10 - c.side) / 2;
        EXPECT_NEAR(x0, lo, 1e-12);
        EXPECT_NEAR(y0, lo, 1e-12);
        EXPECT_NEAR(x1, lo + c.side, 1e-12);
        EXPECT_NEAR(y1, lo + c.side, 1e-12);
    }
}

TEST(PolylineOffset, OutwardOffsetRoundsTheCorners)
{
    std::vector<CPolyline2d> out;
    ASSERT_TRUE(polyline_offsetter().OffsetPolylines(Square(0, 0, 10), out, -1));
    ASSERT_EQ(out.size(), 1u);
    // 100 + 4 × 10 × 1 + π. The arc points lie on the circle rounded to
    // whole units (at most √0.5 unit off), which over the arc length of
    // 2π mm moves the area by less than 0.0045 mm².
    EXPECT_NEAR(out[0].Area(), 100 + 40 + std::numbers::pi, 0.0045);
    EXPECT_GT(out[0].Size(), 1000);  // the fine arc tolerance
    double x0, y0, x1, y1;
    Bounds(out[0], x0, y0, x1, y1);
    EXPECT_NEAR(x0, -1, 1e-12);
    EXPECT_NEAR(y1, 11, 1e-12);
    // The offset is not rounded to whole units.
    out.clear();
    ASSERT_TRUE(polyline_offsetter().OffsetPolylines(Square(0, 0, 10), out, 0.0015));
    ASSERT_EQ(out.size(), 1u);
    Bounds(out[0], x0, y0, x1, y1);
    EXPECT_NEAR(x0, 0.0015, 0.0005 + 1e-12);  // corner points round to whole units
}

TEST(PolylineOffset, FloatContoursLieAtTheirLowestZ)
{
    CPolylinef in;
    in.Add(0, 0, 3);
    in.Add(10, 0, 2);
    in.Add(10, 10, 5);
    in.Add(0, 10, 3);
    std::vector<CPolylinef> out;
    ASSERT_TRUE(polyline_offsetter().OffsetPolylinesf(in, out, 1));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].Size(), 5);
    for (const Pointf& p : out[0].points_) {
        EXPECT_EQ(p.z, 2.0f);
        EXPECT_TRUE(p.x == 1.0f || p.x == 9.0f);
    }
    out.clear();
    EXPECT_TRUE(polyline_offsetter().OffsetPolylinesf(in, out, 6));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(polyline_offsetter().OffsetPolylinesf(CPolylinef(), out, -1));
    EXPECT_TRUE(out.empty());
}

}  // namespace

}  // namespace polyline_offset_test
