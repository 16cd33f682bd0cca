#include "rivelto/relief_reduction.h"

#include "rivelto/relief_model.h"
#include "rv/quad_edge.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace relief_reduction_test {

namespace {

using rivelto::test::BumpyHeight;
using rivelto::test::MakeRelief;

// ------------------------------------------------------------ raster

ReliefRaster Unwritten(int w, int h)
{
    return ReliefRaster(w, h, image_pixel{NAN, false});
}

TEST(ReliefRaster, TwoTrianglesCoverEveryCentreOfTheirRectangle)
{
    // A W × H raster split along a diagonal between its corner centres, with
    // a plane for heights: every centre is written once, the last row and
    // column included, with the plane's height there.
    const int W = 13, H = 9;
    const auto plane = [](double u, double v) { return 0.25 * u - 0.5 * v + 3; };
    const auto corner = [&](double u, double v) { return Point(u, v, plane(u, v)); };
    const Point a = corner(0.5, 0.5), b = corner(W - 0.5, 0.5), c = corner(W - 0.5, H - 0.5), d = corner(0.5, H - 0.5);
    struct Case {
        Point t1[3], t2[3];
        const char* why;
    };
    const Case cases[] = {
        {{a, b, c}, {a, c, d}, "split from the lowest corner"},
        {{d, a, b}, {b, c, d}, "split the other way"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        ReliefRaster raster = Unwritten(W, H);
        RasterTriangle(k.t1[0], k.t1[1], k.t1[2], raster, &image_pixel::z);
        // The second triangle writes only what the first left out, which a
        // marker shows: the first's cells are set to a value of their own.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!std::isnan(raster.GetData(x, y).z)) raster.GetData(x, y).z = -1000;
        RasterTriangle(k.t2[0], k.t2[1], k.t2[2], raster, &image_pixel::z);
        ReliefRaster both = Unwritten(W, H);
        RasterTriangle(k.t1[0], k.t1[1], k.t1[2], both, &image_pixel::z);
        RasterTriangle(k.t2[0], k.t2[1], k.t2[2], both, &image_pixel::z);
        int fromFirst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ASSERT_FALSE(std::isnan(both.GetData(x, y).z)) << x << ", " << y;
                // Floats interpolated along a span of at most 13 cells.
                EXPECT_NEAR(both.GetData(x, y).z, plane(x + 0.5, y + 0.5), 1e-5) << x << ", " << y;
                fromFirst += raster.GetData(x, y).z == -1000;
            }
        // The cells written by both would have been overwritten: the first
        // triangle's cells stay marked only where the second one is absent.
        EXPECT_GT(fromFirst, 0);
        EXPECT_LT(fromFirst, W * H);
    }
}

TEST(ReliefRaster, UpperAndRightEdgesBelongToTheNextTriangle)
{
    // A triangle inside a larger raster, corners on centres: its upper edge
    // and its right edge are left to its neighbours.
    ReliefRaster raster = Unwritten(10, 10);
    RasterTriangle(Point(2.5, 2.5, 1), Point(6.5, 2.5, 1), Point(2.5, 6.5, 1), raster, &image_pixel::z);
    EXPECT_EQ(raster.GetData(2, 2).z, 1.0f);       // the lowest corner
    EXPECT_EQ(raster.GetData(5, 2).z, 1.0f);       // on the lower edge
    EXPECT_TRUE(std::isnan(raster.GetData(6, 2).z));  // the right end of the lower edge
    EXPECT_TRUE(std::isnan(raster.GetData(2, 6).z));  // the top corner
    EXPECT_TRUE(std::isnan(raster.GetData(4, 4).z));  // on the slanted right edge
    EXPECT_EQ(raster.GetData(3, 4).z, 1.0f);
    int written = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) written += !std::isnan(raster.GetData(x, y).z);
    EXPECT_EQ(written, 4 + 3 + 2 + 1);
}

TEST(ReliefRaster, SpanBounds)
{
    struct Case {
        float from, to;
        int first, count;
        const char* why;
    };
    const Case cases[] = {
        {1.5f, 4.5f, 1, 3, "centres on both ends: the left one only"},
        {1.2f, 4.8f, 1, 4, "ends between centres"},
        {4.5f, 4.5f, 0, 0, "no length"},
        {-3.0f, 1.0f, 0, 1, "columns before the raster are skipped"},
        {8.0f, 9.5f, 8, 2, "the last column's centre as the right end is written"},
        {8.0f, 30.0f, 8, 2, "columns beyond the raster are skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReliefRaster raster = Unwritten(10, 3);
        RasterSpan(10, 3, 1.5f, c.from, 0.0f, c.to, 1.0f, raster, &image_pixel::z);
        int count = 0, first = -1;
        for (int x = 0; x < 10; ++x) {
            if (std::isnan(raster.GetData(x, 1).z)) continue;
            if (first < 0) first = x;
            ++count;
            EXPECT_NEAR(raster.GetData(x, 1).z, (x + 0.5 - c.from) / (c.to - c.from), 1e-6);
        }
        EXPECT_EQ(count, c.count);
        if (count > 0) {
            EXPECT_EQ(first, c.first);
        }
    }
    // Rows outside the raster write nothing.
    ReliefRaster raster = Unwritten(10, 3);
    RasterSpan(10, 3, -0.5f, 0, 0, 10, 1, raster, &image_pixel::z);
    RasterSpan(10, 3, 3.5f, 0, 0, 10, 1, raster, &image_pixel::z);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_TRUE(std::isnan(raster.GetData(x, y).z));
}

// A triangle written band by band of rows, the bands in any order, writes
// the cells and the extent of the whole triangle, bit for bit: triangles
// across the raster, beyond its sides, reaching its last row and column,
// with corners off the cell centres.
TEST(ReliefRaster, BandsOfRowsWriteWhatTheWholeTriangleWrites)
{
    const int w = 37, h = 29;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-12.0, w + 12.0), v(-12.0, h + 12.0), z(-3.0, 5.0);
    const Point fixed[][3] = {
        {Point(0.5, 0.5, 1), Point(w - 0.5, 0.5, 2), Point(w - 0.5, h - 0.5, 3)},
        {Point(0.5, h - 0.5, 1), Point(w - 0.5, h - 0.5, 2), Point(3.5, h - 0.5, 3)},  // along the last row
        {Point(-40.5, -30.5, 0), Point(w + 40.5, -30.5, 0), Point(w / 2.0, h + 60.5, 4)},
    };
    std::vector<std::array<Point, 3>> triangles;
    for (const auto& t : fixed) triangles.push_back({t[0], t[1], t[2]});
    for (int i = 0; i < 60; ++i) triangles.push_back({Point(u(random), v(random), z(random)), Point(u(random), v(random), z(random)), Point(u(random), v(random), z(random))});
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& t = triangles[i];
        ReliefRaster whole = Unwritten(w, h), banded = Unwritten(w, h);
        RasterExtent wholeExtent;
        RasterTriangle(t[0], t[1], t[2], whole, &image_pixel::z, &wholeExtent);
        RasterExtent bandedExtent;
        for (const int first : {9, 0, 27, 3, 18, 6, 12, 15, 21, 24}) {
            RasterExtent part;
            RasterTriangle(t[0], t[1], t[2], banded, &image_pixel::z, &part, first, first == 27 ? h + 5 : first + 3);
            if (part.IsEmpty()) continue;
            EXPECT_GE(part.firstY, first);
            bandedExtent.Add(part.firstX, part.firstY);
            bandedExtent.Add(part.lastX, part.lastY);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float a = whole.GetData(x, y).z, b = banded.GetData(x, y).z;
                ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << x << ", " << y << ": " << a << " " << b;
            }
        EXPECT_EQ(wholeExtent.IsEmpty(), bandedExtent.IsEmpty());
        if (!wholeExtent.IsEmpty()) {
            EXPECT_EQ(wholeExtent.firstX, bandedExtent.firstX);
            EXPECT_EQ(wholeExtent.lastX, bandedExtent.lastX);
            EXPECT_EQ(wholeExtent.firstY, bandedExtent.firstY);
            EXPECT_EQ(wholeExtent.lastY, bandedExtent.lastY);
        }
    }
}

// ------------------------------------------------------------ the run

// The largest vertical distance of a cell of the relief from the triangles
// of the result over its XY position (barycentric in each triangle that
// holds the point, allowing the jitter of the sites); NaN when a cell lies
// under no triangle.
double WorstError(const rvReliefModel& relief, QuadEdgeSubdivision& subdivision)
{
    std::vector<TrianglePoints> triangles;
    subdivision.Triangles(triangles, true);
    const int W = relief.GetCellsX(), H = relief.GetCellsY();
    const Point base = relief.GetBasePoint();
    std::vector<double> worst(static_cast<std::size_t>(W) * H, NAN);
    for (const TrianglePoints& t : triangles) {
        const double x0 = std::min({t.p1.x, t.p2.x, t.p3.x}), x1 = std::max({t.p1.x, t.p2.x, t.p3.x});
        const double y0 = std::min({t.p1.y, t.p2.y, t.p3.y}), y1 = std::max({t.p1.y, t.p2.y, t.p3.y});
        const double area = (t.p2.x - t.p1.x) * (t.p3.y - t.p1.y) - (t.p3.x - t.p1.x) * (t.p2.y - t.p1.y);
        if (area == 0.0) continue;
        const int i0 = std::max(0, static_cast<int>(std::floor((x0 - base.x) / relief.GetDX())) - 1);
        const int i1 = std::min(W - 1, static_cast<int>(std::ceil((x1 - base.x) / relief.GetDX())) + 1);
        const int j0 = std::max(0, static_cast<int>(std::floor((y0 - base.y) / relief.GetDY())) - 1);
        const int j1 = std::min(H - 1, static_cast<int>(std::ceil((y1 - base.y) / relief.GetDY())) + 1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const Point p = relief.GetPoint(i, j);
                const auto cross = [&](const Point& a, const Point& b) {
                    return ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
                };
                const double l1 = cross(t.p2, t.p3), l2 = cross(t.p3, t.p1), l3 = cross(t.p1, t.p2);
                // Sites move by at most 5e-6 mm: a point within 1e-5 of a side
                // counts as inside.
                const auto outside = [&](double l, const Point& a, const Point& b) {
                    return -l * std::fabs(area) / std::hypot(b.x - a.x, b.y - a.y) > 1e-5;
                };
                if (outside(l1, t.p2, t.p3) || outside(l2, t.p3, t.p1) || outside(l3, t.p1, t.p2)) continue;
                const double z = l1 * t.p1.z + l2 * t.p2.z + l3 * t.p3.z;
                double& w = worst[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * W];
                w = std::isnan(w) ? std::fabs(z - p.z) : std::max(w, std::fabs(z - p.z));
            }
    }
    double result = 0.0;
    for (const double w : worst) {
        if (std::isnan(w)) return NAN;
        result = std::max(result, w);
    }
    return result;
}

TEST(ReliefReduction, EveryCellLiesWithinTheToleranceOfTheTriangles)
{
    struct Case {
        const char* name;
        int w, h;
        double dx, dy;
        Point base;
        double amplitude;
        double tolerance;
        double slack;  // beyond the tolerance: the sites' jitter times the slopes, and float heights
    };
    const Case cases[] = {
        {"bumpy, uneven spacings, off the origin", 120, 90, 0.5, 0.4, Point(-20, 13, 2), 3.0, 0.05, 1e-4},
        {"bumpy, fine tolerance", 100, 100, 0.25, 0.25, Point(0, 0, 0), 1.0, 0.01, 1e-4},
        {"steep steps, coarse tolerance", 100, 60, 0.1, 0.1, Point(5, 5, -1), 20.0, 0.5, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto relief = MakeRelief(c.w, c.h, c.dx, c.dy, c.base, [&](int ix, int iy) { return BumpyHeight(ix, iy, c.w, c.h, c.amplitude); });
        const ReliefReduction r = ReduceRelief(*relief, c.tolerance);
        ASSERT_NE(r.subdivision, nullptr);
        EXPECT_FALSE(r.stopped);
        // Completed, not cut short by the limit of passes.
        EXPECT_LE(r.passes, c.w * c.h / 4);
        EXPECT_EQ(r.bestError, 0.0);  // the last pass found nothing beyond the tolerance
        const double worst = WorstError(*relief, *r.subdivision);
        ASSERT_FALSE(std::isnan(worst)) << "a cell lies under no triangle";
        EXPECT_LE(worst, c.tolerance + c.slack);
        // A reduction: far fewer sites than cells.
        std::vector<TrianglePoints> triangles;
        EXPECT_LT(r.subdivision->Triangles(triangles, true), c.w * c.h);
    }
}

TEST(ReliefReduction, IndexedPicksAreThoseOfThePlainScan)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> level(0, 3);
    struct Case {
        const char* name;
        int w, h;
        double tolerance;
        std::function<double(int, int)> height;
    };
    const Case cases[] = {
        {"bumpy", 70, 45, 0.02, [](int ix, int iy) { return BumpyHeight(ix, iy, 70, 45, 4); }},
        {"few levels: many equal errors", 33, 29, 0.1, [&](int, int) { return 0.5 * level(random); }},
        {"noise at tolerance 0: every cell until the limit", 16, 12, 0.0, [&](int ix, int iy) { return std::sin(ix * 7.1 + iy * 3.3); }},
        {"wide blocks: more than one block per row", 200, 9, 0.05, [](int ix, int iy) { return std::sin(ix * 0.2) * (iy % 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto relief = MakeRelief(c.w, c.h, 0.3, 0.3, Point(1, 1, 1), c.height);
        std::vector<ReliefScanPick> plain, indexed;
        ReliefReductionOptions options;
        options.scan = ReliefScan::Plain;
        options.picks = &plain;
        const ReliefReduction a = ReduceRelief(*relief, c.tolerance, options);
        options.scan = ReliefScan::Indexed;
        options.picks = &indexed;
        const ReliefReduction b = ReduceRelief(*relief, c.tolerance, options);
        ASSERT_EQ(plain.size(), indexed.size());
        for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_TRUE(plain[i] == indexed[i]) << "pass " << i;
        EXPECT_EQ(a.passes, b.passes);
        EXPECT_EQ(a.bestError, b.bestError);
        EXPECT_GT(a.passes, 10);
        if (c.tolerance == 0.0) {
            EXPECT_EQ(a.passes, c.w * c.h / 4 + 1);
        }
    }
}

TEST(ReliefReduction, ThePickOfAPass)
{
    // Flat but for spikes; the first pass sees their whole heights.
    struct Case {
        const char* name;
        int x1, y1;
        double z1;
        int x2, y2;
        double z2;
        ReliefScanPick first;
    };
    const Case cases[] = {
        {"equal errors: the one met first in row order", 3, 4, 1.0, 5, 2, 1.0, {5, 2, -1, -1, 1.0}},
        {"a larger error later: the earlier is the previous", 3, 4, 1.0, 5, 2, 0.5, {3, 4, 5, 2, 1.0}},
        {"a smaller error later is no record", 5, 2, 1.0, 3, 4, 0.5, {5, 2, -1, -1, 1.0}},
        {"an error equal to the tolerance is within", 3, 4, 0.25, 5, 2, 0.2, {-1, -1, -1, -1, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto relief = MakeRelief(8, 7, 1, 1, Point(), [&](int ix, int iy) {
            if (ix == c.x1 && iy == c.y1) return c.z1;
            if (ix == c.x2 && iy == c.y2) return c.z2;
            return 0.0;
        });
        for (const ReliefScan scan : {ReliefScan::Plain, ReliefScan::Indexed}) {
            std::vector<ReliefScanPick> picks;
            ReliefReductionOptions options;
            options.scan = scan;
            options.picks = &picks;
            ReduceRelief(*relief, 0.25, options);
            ASSERT_FALSE(picks.empty());
            EXPECT_TRUE(picks[0] == c.first) << picks[0].bestX << ", " << picks[0].bestY << " after "
                                              << picks[0].previousX << ", " << picks[0].previousY;
        }
    }
}

TEST(ReliefReduction, AFlatReliefEndsAfterOnePass)
{
    const auto relief = MakeRelief(30, 20, 0.5, 0.5, Point(2, 3, 4), [](int, int) { return 1.5; });
    const ReliefReduction r = ReduceRelief(*relief, 0.01);
    EXPECT_EQ(r.passes, 1);
    EXPECT_EQ(r.bestError, 0.0);
    EXPECT_FALSE(r.stopped);
    std::vector<TrianglePoints> triangles;
    EXPECT_EQ(r.subdivision->Triangles(triangles, true), 2);
    for (const TrianglePoints& t : triangles)
        for (const Point& p : {t.p1, t.p2, t.p3}) EXPECT_NEAR(p.z, 5.5, 1e-12);
    EXPECT_NEAR(WorstError(*relief, *r.subdivision), 0.0, 1e-12);
}

TEST(ReliefReduction, ThePreviewComesEveryHundredPassesAndCanStopTheRun)
{
    const auto relief = MakeRelief(60, 60, 0.2, 0.2, Point(), [](int ix, int iy) { return std::sin(ix * 1.3) * std::cos(iy * 0.7); });
    std::vector<int> seen;
    ReliefReductionOptions options;
    options.preview = [&](QuadEdgeSubdivision&, int passes) {
        seen.push_back(passes);
        return passes < 200;
    };
    const ReliefReduction r = ReduceRelief(*relief, 0.001, options);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(seen, (std::vector<int>{0, 100, 200}));
    // The pass after the preview that said stop still runs.
    EXPECT_EQ(r.passes, 201);
    EXPECT_GT(r.bestError, 0.001);
}

}  // namespace

}  // namespace relief_reduction_test
