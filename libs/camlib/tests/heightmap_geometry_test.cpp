#include "camlib/cl_geometry.h"
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/toolpath_tuning.h"

#include "rv/archive.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

#include "support/archive_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace heightmap_geometry_test {

namespace {

using camlib::test::ArchiveBytes;
using camlib::test::ExpectDamagedCopiesFail;
using camlib::test::ExpectRead;

// A height map whose heights follow f(x, y) of the cell indices.
std::shared_ptr<heightmap_geometry> MapOf(int w, int h, double dx, double dy, const Point& origin,
                                          const std::function<double(int, int)>& f)
{
    auto map = std::make_shared<heightmap_geometry>(w, h, dx, dy, origin);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) map->SetHeight(x, y, f(x, y));
    return map;
}

std::string ThrownMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rv::Exception& e) {
        return e.Message();
    }
    return "";
}

// Sets the relief tuning values for one test and puts them back.
class ReliefTuning {
public:
    ReliefTuning(bool option, int minCells) : option_(GetReliefOption()), minCells_(GetReliefMinCells())
    {
        SetReliefOption(option);
        SetReliefMinCells(minCells);
    }
    ~ReliefTuning()
    {
        SetReliefOption(option_);
        SetReliefMinCells(minCells_);
    }

private:
    bool option_;
    int minCells_;
};

TEST(HeightmapGeometry, CellPointsAndBounds)
{
    // Origin z 5 and heights 0 .. 2: z from 5 to 7; x and y reach one
    // spacing beyond the last cell point.
    const auto map = MapOf(4, 3, 0.5, 2.0, Point(10, 20, 5), [](int x, int y) { return (x + y) / 2.5; });
    EXPECT_EQ(map->CellPoint(3, 2), Point(11.5, 24, 7));
    EXPECT_EQ(map->CellPoint(0, 0), Point(10, 20, 5));
    const BoundingBox box = map->GetBounds(false);
    EXPECT_EQ(box, BoundingBox(Point(10, 20, 5), Point(12, 26, 7)));
    EXPECT_EQ(map->GetBounds(true), box);

    const json_value d = map->Describe();
    std::string text;
    d.ToCompactString(text);
    EXPECT_EQ(text, "{\"BOUNDS\":{\"max\":{\"x\":12.0,\"y\":26.0,\"z\":7.0},"
                    "\"min\":{\"x\":10.0,\"y\":20.0,\"z\":5.0}},\"TYPE\":\"heightmap\"}");

    heightmap_geometry empty(0, 0, 1, 1, Point());
    const std::string xMessage = "CZData::GetData- x > Width or < 0";
    EXPECT_EQ(ThrownMessage([&] { empty.GetBounds(false); }), xMessage);
    EXPECT_EQ(ThrownMessage([&] { empty.GetOutline(0); }), xMessage);
    EXPECT_EQ(ThrownMessage([&] { empty.FeedTarget(1, 0, 0.01, MakeProgress()); }), xMessage);
    EXPECT_EQ(ThrownMessage([&] { empty.Describe(); }), xMessage);
    EXPECT_EQ(ThrownMessage([&] { map->SetHeight(4, 0, 1); }), "CZData::SetData- x > Width or < 0");
}

TEST(HeightmapGeometry, OnlyTranslationsMoveIt)
{
    auto map = MapOf(3, 3, 1, 1, Point(1, 2, 3), [](int x, int) { return x; });
    RigidTransform shift;
    shift.SetOrigin(Point(10, -5, 0.5));
    map->Transform(shift, true);
    EXPECT_EQ(map->Origin(), Point(11, -3, 3.5));
    map->Transform(shift, false);
    EXPECT_EQ(map->Origin(), Point(1, 2, 3));

    RigidTransform turn;
    turn.SetRotation(Point(0, 0, 1), std::acos(0.0));
    turn.SetOrigin(Point(5, 5, 5));
    const std::string before = ArchiveBytes(*map);
    EXPECT_EQ(ThrownMessage([&] { map->Transform(turn, true); }),
              "heightmap_geometry::Transform - only translations allowed");
    EXPECT_EQ(ArchiveBytes(*map), before);
}

TEST(HeightmapGeometry, NormalsOfPlanesAreExact)
{
    // On the plane z = a x + b y every neighbour pair gives the same cross
    // product, so every cell with a pair, edge and corner cells too, has
    // the plane's normal (-a, -b, 1) made unit length.
    const double a = 0.3, b = -0.7;
    const auto map = MapOf(5, 4, 2.0, 0.5, Point(), [&](int x, int y) { return a * 2.0 * x + b * 0.5 * y; });
    Point expected(-a, -b, 1);
    expected.MakeUnit();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            Point n;
            map->CellNormal(x, y, n);
            EXPECT_NEAR(n.x, expected.x, 1e-6) << x << ", " << y;
            EXPECT_NEAR(n.y, expected.y, 1e-6) << x << ", " << y;
            EXPECT_NEAR(n.z, expected.z, 1e-6) << x << ", " << y;
        }
    // One cell, or one row: no pair of neighbours, the zero vector.
    struct Case {
        int w, h;
    } const alone[] = {{1, 1}, {4, 1}, {1, 3}};
    for (const Case& c : alone) {
        const auto m = MapOf(c.w, c.h, 1, 1, Point(), [](int x, int y) { return x + 2 * y; });
        Point n(9, 9, 9);
        m->CellNormal(0, 0, n);
        EXPECT_EQ(n, Point(0, 0, 0)) << c.w << " x " << c.h;
    }
    // A peak: the normal of the top cell points straight up.
    const auto peak = MapOf(3, 3, 1, 1, Point(), [](int x, int y) { return x == 1 && y == 1 ? 1.0 : 0.0; });
    Point n;
    peak->CellNormal(1, 1, n);
    EXPECT_NEAR(n.x, 0, 1e-12);
    EXPECT_NEAR(n.y, 0, 1e-12);
    EXPECT_NEAR(n.z, 1, 1e-12);
}

TEST(HeightmapGeometry, OutlineEnclosesTheCellsAboveTheLevel)
{
    // Heights 0 .. 2 with origin z 5: at level 6 the cells higher than 1
    // are inside. The outline runs round the cells' own rectangles, each
    // centred on its cell point: the point and the points 0.45 spacings
    // from it towards each corner are enclosed exactly when the cell is
    // inside (a placement shifted by half a cell puts two of them on the
    // neighbours' side).
    struct Case {
        const char* name;
        double dx, dy;
    } const cases[] = {
        {"square cells", 0.5, 0.5},
        {"oblong cells", 0.5, 1.5},  // traced on square cells, then stretched in y
    };
    const Point2d kProbes[] = {{0, 0}, {-0.45, -0.45}, {0.45, -0.45}, {0.45, 0.45}, {-0.45, 0.45}};
    const auto height = [](int x, int y) {
        const double cx = x - 6.0, cy = y - 5.0;
        return 2.0 * std::exp(-(cx * cx + cy * cy) / 12.0) + (x == 1 && y == 1 ? 1.5 : 0.0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point origin(3, -2, 5);
        const auto map = MapOf(13, 11, c.dx, c.dy, origin, height);
        const std::vector<CPolyline2d> outlines = map->GetOutline(6.0);
        ASSERT_EQ(outlines.size(), 2u);  // the hill and the spike at (1, 1)
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x) {
                const bool above = map->CellPoint(x, y).z > 6.0;
                for (const Point2d& offset : kProbes) {
                    const Point2d probe(origin.x + (x + offset.x) * c.dx, origin.y + (y + offset.y) * c.dy);
                    int winding = 0;
                    for (const CPolyline2d& o : outlines) winding += o.WindingNumber(probe);
                    EXPECT_EQ(winding, above ? 1 : 0)
                        << x << ", " << y << " + (" << offset.x << ", " << offset.y << ")";
                }
            }
    }
}

TEST(HeightmapGeometry, FeedsPointsOnlyWhenTheSmallerSideIsLongEnough)
{
    // One point per cell when the tuning allows it and the smaller side has
    // at least GetReliefMinCells cells; two triangles per cell between
    // neighbouring cell points otherwise. A long narrow relief (300 x 10)
    // keeps its triangles.
    struct Case {
        const char* name;
        int w, h;
        bool option;
        int minCells;
        bool points;
    } const cases[] = {
        {"300 x 300", 300, 300, true, 300, true},
        // A relief of 299 x 1000 with the minimum of 300, scaled down tenfold
        // (fed as triangles it takes many seconds under the sanitizers).
        {"29 x 100, the smaller side below the minimum", 29, 100, true, 30, false},
        {"30 x 100, the smaller side at the minimum", 30, 100, true, 30, true},
        {"300 x 10, narrow", 300, 10, true, 300, false},
        {"10 x 300, narrow", 10, 300, true, 300, false},
        {"option off", 12, 12, false, 5, false},
        {"small minimum", 6, 5, true, 5, true},
        {"just below the minimum", 6, 4, true, 5, false},
        {"one cell", 1, 1, true, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefTuning tuning(c.option, c.minCells);
        // A gentle slope: no triangle is vertical.
        const auto map = MapOf(c.w, c.h, 0.1, 0.2, Point(-3, 4, 1), [](int x, int y) { return 0.01 * x - 0.02 * y; });
        const auto progress = MakeProgress();
        const auto cl = map->FeedTarget(1.0, 0.5, 0.001, progress);
        ASSERT_TRUE(cl);
        EXPECT_TRUE(cl->IsFinalized());
        EXPECT_FALSE(cl->IsMeshGeometry());
        const std::size_t cells = static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h);
        const std::size_t quads = static_cast<std::size_t>(c.w - 1) * static_cast<std::size_t>(c.h - 1);
        if (c.points) {
            EXPECT_EQ(cl->Points().size(), cells);
            EXPECT_TRUE(cl->Triangles().empty());
            EXPECT_TRUE(cl->Lines().empty());
        } else {
            EXPECT_EQ(cl->Triangles().size(), 2 * quads);
            EXPECT_EQ(cl->Points().size(), 6 * quads);  // three corners per triangle
        }
        ASSERT_EQ(progress->ChildCount(), 2);
        EXPECT_EQ(progress->GetChild(0)->GetProgress(), 1.0);
        EXPECT_EQ(progress->GetChild(1)->GetProgress(), 1.0);
    }
}

TEST(HeightmapGeometry, TheFedSurfaceCarriesTheCutterOnThePlane)
{
    // A relief sampled from the plane z = 0.2x - 0.1y + 3: in triangle mode
    // a ball of radius R rests at plane + R (sqrt(1 + g^2) - 1); fed as
    // points it rests on cell points, no higher than that and at most the
    // sag of a ball between points spaced 0.25 lower (R - sqrt(R^2 - s^2)
    // with s the half diagonal 0.177: 0.0079 for R = 2).
    const double R = 2.0;
    const drop_cutter ball(R, R, R, 10, R, 0);
    const auto plane = [](double x, double y) { return 0.2 * x - 0.1 * y + 3.0; };
    const Point origin(-5, -5, 0);
    const auto map =
        MapOf(60, 60, 0.25, 0.25, origin, [&](int x, int y) { return plane(-5 + 0.25 * x, -5 + 0.25 * y); });
    const double rise = R * (std::sqrt(1.0 + 0.2 * 0.2 + 0.1 * 0.1) - 1.0);
    const double sag = R - std::sqrt(R * R - 2 * 0.125 * 0.125);
    struct Case {
        const char* name;
        bool points;
        double below;  // how far the drop may stay below the plane's answer
    } const cases[] = {
        {"triangles", false, 1e-5},
        {"points", true, sag + 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefTuning tuning(true, c.points ? 10 : 1000);
        const auto cl = map->FeedTarget(2 * R, 0, 1e-6, MakeProgress());
        for (double x = -2; x <= 7; x += 1.3)
            for (double y = -2; y <= 7; y += 0.9) {
                CLPoint p(Point(x, y, -100));
                ASSERT_TRUE(cl->Drop(p, ball, false));
                const double exact = plane(x, y) + rise;
                EXPECT_LE(p.z, exact + 1e-5) << x << ", " << y;
                EXPECT_GE(p.z, exact - c.below) << x << ", " << y;
            }
    }
}

TEST(HeightmapGeometry, ArchiveRoundTrip)
{
    const auto source = MapOf(7, 5, 0.25, 0.5, Point(-1.5, 2.25, 7), [](int x, int y) { return std::sin(x * 0.7 + y); });
    rv::archive_buffer_out out;
    ASSERT_TRUE(source->Write(out));
    // 5 doubles, 2 ints, 35 floats, the CRC.
    EXPECT_EQ(out.GetBuffer().size(), 5u * 8 + 2 * 4 + 35 * 4 + 4);

    heightmap_geometry target(7, 5, 1, 1, Point());
    rv::archive_buffer_in in(out.GetBuffer());
    ASSERT_TRUE(target.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(target.DX(), 0.25);
    EXPECT_EQ(target.DY(), 0.5);
    EXPECT_TRUE(target.Origin().IsEqualExact(Point(-1.5, 2.25, 7)));
    EXPECT_EQ(ArchiveBytes(target), out.GetBuffer());

    // A clone is equal and independent.
    const auto clone = source->Clone();
    EXPECT_EQ(ArchiveBytes(*clone), out.GetBuffer());
    source->SetHeight(0, 0, 42);
    EXPECT_EQ(ArchiveBytes(*clone), out.GetBuffer());
}

TEST(HeightmapGeometry, DamagedArchivesFailAndChangeNothing)
{
    const auto source = MapOf(4, 3, 0.5, 0.5, Point(1, 2, 3), [](int x, int y) { return x * 0.1 + y; });
    const auto fresh = [] {
        return MapOf(4, 3, 2, 3, Point(9, 9, 9), [](int x, int y) { return -x - y; });
    };
    ExpectDamagedCopiesFail(*source, fresh);
}

TEST(HeightmapGeometry, StoredSizesMustFitTheGrid)
{
    const auto big = MapOf(20, 20, 1, 1, Point(), [](int x, int y) { return x + 100 * y; });
    const auto small = MapOf(10, 10, 1, 1, Point(), [](int x, int y) { return -(x + 100 * y); });
    const auto makeSmall = [] { return std::make_shared<heightmap_geometry>(10, 10, 1, 1, Point(1, 1, 1)); };
    const auto makeBig = [] { return std::make_shared<heightmap_geometry>(20, 20, 1, 1, Point(1, 1, 1)); };

    // Larger than the grid: refused before anything is read or changed.
    ExpectRead(ArchiveBytes(*big), makeSmall, false, "20 x 20 into 10 x 10");
    // Sizes that no grid has, with a valid check record over them: refused
    // before any height is read or allocated.
    struct Stored {
        const char* name;
        std::int32_t w, h;
    } const stored[] = {
        {"negative width", -1, 10},
        {"negative height", 10, -3},
        {"most negative", INT32_MIN, INT32_MIN},
        {"huge", INT32_MAX, INT32_MAX},
        {"wider than the grid", 11, 1},
    };
    for (const Stored& c : stored) {
        rv::archive_buffer_out out;
        for (int k = 0; k < 5; ++k) out.WriteDouble(1.0);
        out.WriteInt(c.w);
        out.WriteInt(c.h);
        out.WriteCRC();
        ExpectRead(out.GetBuffer(), makeSmall, false, c.name);
    }
    // Equal: taken whole.
    ExpectRead(ArchiveBytes(*small), makeSmall, true, "10 x 10 into 10 x 10");

    // Smaller: fills the cells from (0, 0); the others keep their heights.
    auto target = makeBig();
    target->SetHeight(15, 15, 7);
    rv::archive_buffer_in in(ArchiveBytes(*small));
    ASSERT_TRUE(target->Read(in));
    EXPECT_EQ(target->Width(), 20);
    EXPECT_EQ(target->CellPoint(9, 9).z, -909.0);
    EXPECT_EQ(target->CellPoint(15, 15).z, 7.0);
    EXPECT_EQ(target->CellPoint(10, 0).z, 0.0);
}

}  // namespace

}  // namespace heightmap_geometry_test
