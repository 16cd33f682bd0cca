// The outline seen from above drawn on a pool, pieces of triangles setting
// the cells of one map at once, against the plain drawing: the whole height map of floats, TriangleRasterizer and
// MapContourTracer on one thread. The outlines must be the same points in
// the same order, whatever the number of workers.
#include "camlib/top_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "camlib/dimensioned_data_map.h"
#include "camlib/map_contour_tracer.h"
#include "camlib/triangle_rasterizer.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/polyline2d.h"
#include "rv/thread_pool.h"
#include "support/plate_meshes.h"

namespace top_outline_test {

namespace {

using Triangle = std::array<Point, 3>;

struct Part {
    std::string name;
    std::vector<Triangle> triangles;
};

void AddQuad(std::vector<Triangle>& out, const Point& a, const Point& b, const Point& c, const Point& d)
{
    out.push_back({a, b, c});
    out.push_back({a, c, d});
}

// A closed block: top, bottom and four walls.
void AddBlock(std::vector<Triangle>& out, double x0, double y0, double z0, double x1, double y1, double z1)
{
    const Point p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                        {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    AddQuad(out, p[4], p[5], p[6], p[7]);
    AddQuad(out, p[3], p[2], p[1], p[0]);
    AddQuad(out, p[0], p[1], p[5], p[4]);
    AddQuad(out, p[1], p[2], p[6], p[5]);
    AddQuad(out, p[2], p[3], p[7], p[6]);
    AddQuad(out, p[3], p[0], p[4], p[7]);
}

// A scanned terrain sheet of 51,200 triangles: open all round, a ragged
// rim, two holes punched through and a tilted crest, heights rolling.
Part Terrain()
{
    constexpr int n = 160;
    constexpr double step = 0.5;
    Part part{"terrain", {}};
    auto height = [](double x, double y) { return 4.0 + 2.0 * std::sin(x / 7.0) * std::cos(y / 5.0) + 0.05 * x; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = i * step, y = j * step, cx = x - 40.0, cy = y - 40.0;
            const double angle = std::atan2(cy, cx);
            if (std::hypot(cx, cy) > 38.0 + 3.0 * std::sin(5.0 * angle)) continue;  // ragged rim
            if (std::hypot(x - 25.0, y - 50.0) < 6.0 || std::hypot(x - 55.0, y - 30.0) < 4.3) continue;  // holes
            const Point a(x, y, height(x, y)), b(x + step, y, height(x + step, y));
            const Point c(x + step, y + step, height(x + step, y + step)), d(x, y + step, height(x, y + step));
            AddQuad(part.triangles, a, b, c, d);
        }
    }
    return part;
}

// Three blocks apart, one of them a frame round a hole, one rotated 30
// degrees so its sides cross the rows.
Part Islands()
{
    Part part{"islands", {}};
    AddBlock(part.triangles, 0.0, 0.0, 0.0, 10.0, 4.0, 3.0);
    AddBlock(part.triangles, 20.0, 0.0, 0.0, 30.0, 3.0, 2.0);  // the frame: four bars
    AddBlock(part.triangles, 20.0, 9.0, 0.0, 30.0, 12.0, 2.0);
    AddBlock(part.triangles, 20.0, 3.0, 0.0, 23.0, 9.0, 2.0);
    AddBlock(part.triangles, 27.0, 3.0, 0.0, 30.0, 9.0, 2.0);
    const double c = std::cos(std::numbers::pi / 6.0), s = std::sin(std::numbers::pi / 6.0);
    auto turned = [&](double x, double y, double z) { return Point(5.0 + x * c - y * s, 14.0 + x * s + y * c, z); };
    const Point p[4] = {turned(-4, -2, 5), turned(4, -2, 5), turned(4, 2, 5), turned(-4, 2, 5)};
    AddQuad(part.triangles, p[0], p[1], p[2], p[3]);
    return part;
}

// A block half buried in a larger one, a thin plate under both and a
// pin inside the large block: only what shows from above counts.
Part HiddenInPart()
{
    Part part{"hidden", {}};
    AddBlock(part.triangles, 0.0, 0.0, 0.0, 20.0, 20.0, 10.0);
    AddBlock(part.triangles, 15.0, 5.0, 2.0, 28.0, 12.0, 6.0);
    AddBlock(part.triangles, -3.0, -3.0, -1.0, 25.0, 8.0, -0.5);
    AddBlock(part.triangles, 8.0, 8.0, 1.0, 9.0, 9.0, 9.0);
    return part;
}

// So high above the origin that a float cannot hold min z - 1 below the
// trace level: every cell counts as covered.
Part FarAbove()
{
    Part part{"far above", {}};
    AddBlock(part.triangles, 0.0, 0.0, 1e9, 6.0, 3.0, 1e9 + 5.0);
    return part;
}

// A plate of 14,344 long thin triangles: tiles fanned from a corner over
// points along their sides and a fine hole in a strip, each triangle
// across many rows of the map and drawn over by its neighbours.
Part FannedTiles()
{
    return {"fanned tiles", camlib::test::TileFanPlateTriangles(camlib::test::FineHolePlate(2048), 10.0, 0.2)};
}

// A 30 × 30 plate with a Ø3.6 hole of 1,024 sides in its middle.
camlib::test::HolePlate MiddleHolePlate()
{
    camlib::test::HolePlate plate;
    plate.sizeX = plate.sizeY = 30.0;
    plate.thickness = 10.0;
    plate.sides = 1024;
    plate.holes = {{15.0, 15.0, 3.6, 10.0}};
    return plate;
}

// That plate, its faces fanned from its corners and split at random inner
// points into slivers as long as the fan's: top and bottom drawn alike,
// sides shared.
Part SplitFan(std::size_t triangles, unsigned seed = 10)
{
    return {"split corner fan " + std::to_string(triangles) + " seed " + std::to_string(seed),
            camlib::test::SplitCornerFanPlateTriangles(MiddleHolePlate(), triangles, seed)};
}

// That plate fanned from its corners alone: slivers reaching from each
// corner to the hole.
Part CornerFan()
{
    return {"corner fan", camlib::test::CornerFanPlateTriangles(MiddleHolePlate())};
}

// That plate as a Delaunay mesh, points 0.4 apart inside.
Part Delaunay()
{
    return {"delaunay", camlib::test::DelaunayPlateTriangles(MiddleHolePlate(), 0.4)};
}

// A turned part lying on its side, its axis 20 degrees off x: steps of
// radius turned in 96 facets, so that the facets seen from above are
// slivers crossing the rows at every slope and its walls stand on edge.
Part Turned()
{
    Part part{"turned", {}};
    const double radii[] = {6.0, 4.0, 4.0, 2.5};
    const double stations[] = {0.0, 12.0, 20.0, 31.0};
    const double c = std::cos(std::numbers::pi / 9.0), s = std::sin(std::numbers::pi / 9.0);
    constexpr int kFacets = 96;
    auto at = [&](double u, double radius, int facet) {
        const double a = 2.0 * std::numbers::pi * facet / kFacets;
        const double v = radius * std::cos(a), w = radius * std::sin(a);
        return Point(2.0 + u * c - v * s, 9.0 + u * s + v * c, 7.0 + w);
    };
    for (int k = 0; k + 1 < 4; ++k) {
        for (int f = 0; f < kFacets; ++f) {
            AddQuad(part.triangles, at(stations[k], radii[k], f), at(stations[k + 1], radii[k + 1], f),
                    at(stations[k + 1], radii[k + 1], f + 1), at(stations[k], radii[k], f + 1));
        }
    }
    for (int f = 1; f + 1 < kFacets; ++f) {  // the end faces, fanned
        part.triangles.push_back({at(0.0, radii[0], 0), at(0.0, radii[0], f + 1), at(0.0, radii[0], f)});
        part.triangles.push_back({at(31.0, radii[3], 0), at(31.0, radii[3], f), at(31.0, radii[3], f + 1)});
    }
    return part;
}

// A tower 2 km high beside a thin plate: its walls rise so far against the
// gap between the plate's bottom and the trace level that they are drawn
// height by height, the plate's triangles by their cells alone.
Part Tower()
{
    Part part{"tower", {}};
    AddBlock(part.triangles, 0.0, 0.0, 0.0, 3.0, 2.0, 2000.0);
    AddBlock(part.triangles, -5.0, -5.0, 0.0, 10.0, 8.0, 1.0);
    return part;
}

BoundingBox OutlineBox(const Part& part)
{
    BoundingBox box;
    for (const Triangle& t : part.triangles)
        for (const Point& p : t) box.Extend(p);
    box.ExpandXY(0.2);
    return box;
}

// The box of the part cut back on every side by `inset` times its size:
// triangles reach out of the map on all four sides.
BoundingBox Cropped(const Part& part, double inset)
{
    BoundingBox box = OutlineBox(part);
    const Point size = box.Size();
    box.min.x += inset * size.x;
    box.min.y += inset * size.y;
    box.max.x -= inset * size.x;
    box.max.y -= inset * size.y;
    return box;
}

// The whole map of floats on one thread, as the outline was always drawn.
std::vector<CPolyline2d> PlainOutline(const Part& part, const BoundingBox& box, int cells)
{
    const Point size = box.Size();
    const double r = std::max(size.x, size.y) / cells;
    dimensioned_data_map<float> map;
    map.Init(box.min.x, box.min.y, static_cast<int>(std::trunc(size.x / r)), static_cast<int>(std::trunc(size.y / r)),
             r, static_cast<float>(box.min.z - 1.0));
    TriangleRasterizer raster(map);
    for (const Triangle& t : part.triangles) raster.AddTriangle(t[0], t[1], t[2]);
    MapContourTracer tracer(map, box.min.z - 0.5);
    tracer.Trace();
    std::vector<CPolyline2d> outlines = std::move(tracer.Result());
    for (CPolyline2d& outline : outlines) outline.Reduce(1e-8);
    return outlines;
}

std::vector<CPolyline2d> PooledOutline(const Part& part, const BoundingBox& box, int cells, int workers)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope use(pool);
    return TraceTopOutline(box, cells, part.triangles.size(), [&part](const TriangleSink& sink) {
        for (const Triangle& t : part.triangles) sink(t[0], t[1], t[2]);
    });
}

// Same count, same points bit for bit, same order.
void ExpectSameOutlines(const std::vector<CPolyline2d>& expected, const std::vector<CPolyline2d>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(expected[k].Size(), actual[k].Size()) << "outline " << k;
        for (int i = 0; i < expected[k].Size(); ++i) {
            ASSERT_EQ(expected[k][i].x, actual[k][i].x) << "outline " << k << " point " << i;
            ASSERT_EQ(expected[k][i].y, actual[k][i].y) << "outline " << k << " point " << i;
        }
    }
}

}  // namespace

// The mask drawn span by span and run by run, each distinct face and side
// once, must set the very cells the height map of floats does: the
// outlines traced from the two are the same points, so the cells are.
TEST(TopOutline, AnyNumberOfWorkersDrawThePlainOutline)
{
    struct Case {
        Part part;
        int cells;
        std::size_t loops;  // outer borders and holes
        double inset = 0.0;  // the box cut back by this share of its size each side
    };
    const Case cases[] = {
        {Terrain(), 700, 3},        // the rim and two holes
        {Islands(), 900, 4},        // three islands, one hole
        {HiddenInPart(), 500, 1},   // one silhouette
        {FarAbove(), 300, 1},       // the map's own border
        {FannedTiles(), 2000, 2},   // the plate and its hole
        {SplitFan(12000), 2000, 2},  // the plate and its hole
        {Tower(), 600, 1},           // the plate round the tower
        // The one shape from each mesher, slivers at every slope.
        {Delaunay(), 2000, 2},
        {CornerFan(), 2000, 2},
        {SplitFan(30000, 3), 2731, 2},
        {Turned(), 1500, 1},
        // Triangles reaching out of the map on every side: spans and side
        // lines clipped at its borders.
        {SplitFan(12000, 5), 1200, 2, 0.1},  // the map's border and the hole
        {Turned(), 900, 1, 0.2},
        {Terrain(), 500, 3, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part.name + " inset " + std::to_string(c.inset));
        const BoundingBox box = c.inset > 0.0 ? Cropped(c.part, c.inset) : OutlineBox(c.part);
        const std::vector<CPolyline2d> plain = PlainOutline(c.part, box, c.cells);
        EXPECT_EQ(plain.size(), c.loops);
        for (const int workers : {1, 4}) {
            SCOPED_TRACE(workers);
            ExpectSameOutlines(plain, PooledOutline(c.part, box, c.cells, workers));
        }
    }
}

TEST(TopOutline, NoTrianglesOrABoxWithoutSizeGiveNoOutline)
{
    EXPECT_TRUE(PooledOutline(Part{"none", {}}, OutlineBox(Part{"none", {}}), 100, 2).empty());
    BoundingBox infinite;
    infinite.Extend(Point(0.0, 0.0, 0.0));
    infinite.Extend(Point(HUGE_VAL, 1.0, 1.0));
    EXPECT_TRUE(TraceTopOutline(infinite, 100, 0, [](const TriangleSink&) {}).empty());
}

}  // namespace top_outline_test
