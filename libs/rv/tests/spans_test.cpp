#include "rv/spans/spans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rv/polyline.h"

namespace spans_test {

namespace {

using Span = Spans::Span;

CPolyline Outline(std::initializer_list<Point> points)
{
    CPolyline p;
    for (const Point& q : points) p.Add(q);
    return p;
}

CPolyline Square(double x0, double y0, double x1, double y1)
{
    return Outline({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

const CPolyline kUnitSquare = Square(0, 0, 1, 1);
const CPolyline kDiamond = Outline({{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});

// All results are exact: every crossing here falls on a vertex or at a
// parameter whose product is exact in binary.
TEST(Spans, Cases)
{
    struct Case {
        const char* name;
        std::vector<CPolyline> outlines;
        double y;
        std::vector<Span> expected;
    } cases[] = {
        {"unit square inside", {kUnitSquare}, 0.5, {{0, 1}}},
        {"unit square above", {kUnitSquare}, 1.5, {}},
        {"unit square below", {kUnitSquare}, -0.5, {}},
        {"closing point repeated", {Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}})}, 0.5, {{0, 1}}},
        {"z is ignored", {Outline({{0, 0, 5}, {1, 0, -5}, {1, 1, 2}, {0, 1, 9}})}, 0.5, {{0, 1}}},
        {"square with a hole", {Square(0, 0, 10, 10), Square(4, 4, 6, 6)}, 5, {{0, 4}, {6, 10}}},
        {"hole wound the other way", {Square(0, 0, 10, 10), Outline({{4, 4, 0}, {4, 6, 0}, {6, 6, 0}, {6, 4, 0}})}, 5,
         {{0, 4}, {6, 10}}},
        {"island in a hole", {Square(0, 0, 10, 10), Square(2, 2, 8, 8), Square(4, 4, 6, 6)}, 5,
         {{0, 2}, {4, 6}, {8, 10}}},
        {"slanted edges", {Outline({{0, 0, 0}, {4, 0, 0}, {2, 4, 0}})}, 1, {{0.5, 3.5}}},
        {"diamond through its side vertices", {kDiamond}, 0, {{-1, 1}}},
        {"diamond touching its top vertex", {kDiamond}, 1, {}},
        {"diamond touching its bottom vertex", {kDiamond}, -1, {}},
        {"two points are skipped", {Outline({{0, -1, 0}, {0, 1, 0}}), kUnitSquare}, 0.5, {{0, 1}}},
        {"no outlines", {}, 0, {}},
        // Edges lying along the scan line: a square whose bottom edge lies on
        // the line gives the span along it (as a line just above would), its
        // top edge gives none (as a line just above would).
        {"square on its bottom edge", {Square(0, 0, 10, 10)}, 0, {{0, 10}}},
        {"square on its top edge", {Square(0, 0, 10, 10)}, 10, {}},
        // The outline passes through the line along an edge: the ends of that
        // edge sit on opposite sides, so only one end counts.
        {"step through the line", {Outline({{0, -1, 0}, {5, -1, 0}, {5, 0, 0}, {8, 0, 0}, {8, 1, 0}, {0, 1, 0}})}, 0,
         {{0, 8}}},
        {"step the other way", {Outline({{0, -1, 0}, {8, -1, 0}, {8, 0, 0}, {5, 0, 0}, {5, 1, 0}, {0, 1, 0}})}, 0,
         {{0, 5}}},
        // An edge on the line and vertices touching it, together.
        {"edge on the line and touching vertices",
         {Square(0, 0, 10, 10), Outline({{20, 0, 0}, {25, 5, 0}, {15, 5, 0}}),
          Outline({{30, 0, 0}, {25, -5, 0}, {35, -5, 0}})},
         0, {{0, 10}}},
        {"hole touching the line from above", {Square(-10, -10, 10, 10), Outline({{0, 0, 0}, {2, 5, 0}, {-2, 5, 0}})}, 0,
         {{-10, 0}, {0, 10}}},
        {"hole touching the line from below", {Square(-10, -10, 10, 10), Outline({{0, 0, 0}, {-2, -5, 0}, {2, -5, 0}})},
         0, {{-10, 10}}},
        {"hole sharing the bottom edge", {Square(0, 0, 10, 10), Square(2, 0, 4, 3)}, 0, {{0, 2}, {4, 10}}},
        {"outlines side by side sharing an edge", {Square(0, 0, 5, 5), Square(5, 0, 10, 5)}, 2, {{0, 5}, {5, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spans spans(c.outlines);
        EXPECT_EQ(spans.SpansAtY(c.y), c.expected);
    }
}

TEST(Spans, ReusedStorageGivesTheSameSpans)
{
    const std::vector<CPolyline> outlines = {Square(0, 0, 10, 10), Square(4, 4, 6, 6)};
    const Spans spans(outlines);
    std::vector<double> vals;
    std::vector<Span> out = {{99, 100}};
    for (double y : {5.0, 0.0, 4.0, 6.0, 10.0, 11.0}) {
        SCOPED_TRACE(y);
        spans.SpansAtY(y, vals, out);
        EXPECT_EQ(out, spans.SpansAtY(y));
    }
}

// Even-odd inside test of the textbook crossing count, for points that lie
// on no edge and level with no vertex.
bool InsideEvenOdd(const std::vector<CPolyline>& outlines, double x, double y)
{
    bool inside = false;
    for (const CPolyline& o : outlines) {
        const int n = o.Size();
        if (n <= 2) continue;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = o[i];
            const Point& b = o[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    }
    return inside;
}

// Random outlines with vertices on a whole-number grid, so that scan lines at
// whole heights run through vertices and along edges. The spans at y must be
// the inside just above y: a point within every span inside, a point within
// every gap outside (spans and gaps that only rounding made are skipped). Distinct crossings at half-whole heights on this grid
// lie at least 1/180 apart, so the sample points (an irrational fraction of
// the way along, never level with a vertex's x) stay clear of the boundary by
// far more than the offset of 1e-7 moves it.
TEST(Spans, MatchesCrossingCountJustAboveTheLine)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(0, 10);
    std::uniform_int_distribution<int> count(3, 9);
    std::uniform_int_distribution<int> outlinesPerSet(1, 3);
    constexpr double kAbove = 1e-7;
    // Crossings closer than this are the same point reached along two
    // different edges (random outlines overlap themselves), apart only by
    // rounding: the span or gap between them has no inside to test.
    constexpr double kSame = 1e-3;
    constexpr double kAlong = 0.41421356237;  // sqrt(2) - 1
    auto between = [](double a, double b) { return a + (b - a) * kAlong; };
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<CPolyline> outlines(static_cast<size_t>(outlinesPerSet(rng)));
        for (CPolyline& o : outlines) {
            const int n = count(rng);
            for (int i = 0; i < n; ++i) {
                // Runs of equal y make edges along the scan lines.
                const double y = (i > 0 && rng() % 3 == 0) ? o[i - 1].y : coord(rng);
                o.Add(Point(coord(rng), y, 0));
            }
        }
        const Spans spans(outlines);
        for (int k = -1; k <= 22; ++k) {
            const double y = k / 2.0;
            const std::vector<Span> got = spans.SpansAtY(y);
            SCOPED_TRACE(testing::Message() << "trial " << trial << " y " << y);
            double gapStart = -1.0;
            for (const Span& s : got) {
                ASSERT_LT(s.first, s.second);
                if (s.second - s.first > kSame) {
                    EXPECT_TRUE(InsideEvenOdd(outlines, between(s.first, s.second), y + kAbove));
                }
                if (s.first - gapStart > kSame) {
                    EXPECT_FALSE(InsideEvenOdd(outlines, between(gapStart, s.first), y + kAbove));
                }
                gapStart = s.second;
            }
            EXPECT_FALSE(InsideEvenOdd(outlines, between(gapStart, 11.0), y + kAbove));
        }
    }
}

}  // namespace

}  // namespace spans_test
