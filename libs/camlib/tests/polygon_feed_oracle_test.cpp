// The cutting surface as the set-up calculation builds it from a mesh
// (polygon_geometry::FeedTarget with the smallest feature a third of the
// cutter's width at the tolerance's depth), against a brute-force drop onto
// every triangle, edge and vertex of the whole mesh. The mesh is a fine
// random terrain whose steep detail is smaller than that feature: a cutter
// rests on small triangles and short edges as on any other.
#include "camlib/cl_geometry.h"
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/polygon_geometry.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "support/drop_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace polygon_feed_oracle_test {

namespace {

using camlib::test::AllCutterShapes;
using camlib::test::ObjectMesh;
using camlib::test::Triangle;

// The terrain: kCells x kCells cells of kCell mm, each vertex moved in XY by
// up to a third of a cell (triangles of every shape, slivers included) and
// raised by up to kBump mm at random over a gentle wave: slopes up to about
// 10. The cells lie below the smallest feature of the round and flat
// cutters even at the finest tolerance (0.067 mm for a radius of 2 mm at
// 0.0025 mm) and far below it at the coarser ones.
constexpr int kCells = 24;
constexpr double kCell = 0.05;  // mm
constexpr double kBump = 0.2;   // mm
constexpr int kDropsPerCutter = 30;
// The oracle's edges are level or upright only when exactly so.
constexpr double kExactDirection = 1e-12;
// Above the oracle: the surface holds only the mesh's own objects, so a drop
// onto it is never higher than onto the whole mesh but for the rounding of
// the point's height to a float and of the drops' own arithmetic (the torus
// and cone contacts agree to about 1e-6 here).
constexpr double kLift = 2e-6;

std::vector<CFace> TerrainFaces(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-kCell / 3.0, kCell / 3.0);
    std::uniform_real_distribution<double> bump(0.0, kBump);
    std::vector<Point> vertices;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            const double x = i * kCell + jitter(random), y = j * kCell + jitter(random);
            vertices.emplace_back(x, y, 0.3 * std::sin(2.0 * x) * std::cos(1.5 * y) + bump(random));
        }
    }
    const auto at = [&](int i, int j) { return vertices[static_cast<std::size_t>(j * (kCells + 1) + i)]; };
    std::vector<CFace> faces;
    const auto add = [&](const Point& a, const Point& b, const Point& c) {
        Point n = (b - a).Cross(c - a);
        if (!n.TryMakeUnit()) n = Point(0, 0, 1);
        faces.emplace_back(a, b, c, n.z < 0 ? n * -1.0 : n);
    };
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return faces;
}

TEST(PolygonFeedOracle, FineDetailHoldsTheCutterAsTheWholeMeshDoes)
{
    const std::shared_ptr<rvIndexedPolygonObject> mesh(rvIndexedPolygonObject::Build(TerrainFaces(11), MeshKind::Part));
    polygon_geometry part;
    part.PushMesh(mesh);
    // The oracle reads the mesh's own (float) corners.
    std::vector<Triangle> triangles;
    for (int i = 0; i < static_cast<int>(mesh->TriangleCount()); ++i) {
        const CFace face = mesh->GetTriangle(i);
        triangles.push_back({Point(face.p1), Point(face.p2), Point(face.p3)});
    }
    const ObjectMesh whole(triangles, kExactDirection);
    const BoundingBox box = part.GetBounds(false);

    // From the finest tolerance an operation takes, where the smallest
    // feature is below the cells, to coarse ones where it is several cells.
    const double tolerances[] = {0.0025, 0.02, 0.1};
    std::mt19937 random(5);
    for (const auto& named : AllCutterShapes()) {
        SCOPED_TRACE(named.name);
        const drop_cutter& cutter = named.cutter;
        // Axes over the terrain and beyond it by most of the radius, so that
        // rims cross the terrain as often as the cutter stands over it.
        const double reach = 0.9 * cutter.MaxRadius();
        std::uniform_real_distribution<double> x(box.min.x - reach, box.max.x + reach);
        std::uniform_real_distribution<double> y(box.min.y - reach, box.max.y + reach);
        struct Drop {
            double x, y, z;
        };
        std::vector<Drop> drops;
        while (static_cast<int>(drops.size()) < kDropsPerCutter) {
            const Drop d{x(random), y(random), 0.0};
            const double z = whole.Drop(cutter, d.x, d.y);
            if (z > -1e8) drops.push_back({d.x, d.y, z});
        }
        for (const double tolerance : tolerances) {
            SCOPED_TRACE(testing::Message() << "tolerance " << tolerance);
            const double minFeatureSize = cutter.WidthAtDepth(tolerance) / 3.0;
            const auto surface = part.FeedTarget(2.0 * cutter.MaxRadius(), minFeatureSize, tolerance, MakeProgress());
            ASSERT_TRUE(surface);
            double worstSink = 0.0, worstLift = 0.0;
            for (const Drop& d : drops) {
                CLPoint p(Point(d.x, d.y, box.min.z - 50.0));
                ASSERT_TRUE(surface->Drop(p, cutter, false)) << d.x << ", " << d.y;
                worstSink = std::max(worstSink, d.z - p.z);
                worstLift = std::max(worstLift, p.z - d.z);
            }
            EXPECT_LE(worstSink, tolerance) << "the cutter sinks into the part; smallest feature " << minFeatureSize;
            EXPECT_LE(worstLift, kLift);
        }
    }
}

}  // namespace

}  // namespace polygon_feed_oracle_test
