// The box of a mesh measured on the calculation's pool: the same box, bit
// for bit, on pools of one and several workers. Also built with
// ThreadSanitizer, which turns any data race into a failure.
#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/rigid_transform.h"
#include "rv/thread_pool.h"
#include "support/sheet_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace mesh_bounds_mt_test {

namespace {

// A rolling sheet of 180 x 150 cells (54,000 triangles) with a sharp peak
// and a deep pit, the highest and lowest corners far from the first and
// last triangles.
std::unique_ptr<rvIndexedPolygonObject> Sheet()
{
    constexpr int nx = 180, ny = 150;
    const auto at = [](int i, int j) {
        const double x = 0.7 * i, y = 0.6 * j;
        double z = 4.0 * std::sin(x / 9.0) * std::cos(y / 7.0);
        if (i == 97 && j == 41) z = 55.5;
        if (i == 23 && j == 118) z = -31.25;
        return Point(x - 20.0, y + 3.0, z);
    };
    std::vector<CFace> faces = rv::test::SheetFaces(nx, ny, at);
    // A sliver far above that welds shut: dropped, its corner stays a
    // vertex that no triangle uses, and the box leaves it out.
    const Point high(10.0, 10.0, 999.0);
    faces.emplace_back(high, high + Point(1e-6, 0, 0), high + Point(0, 1e-6, 0), Point(0, 0, 1));
    return rvIndexedPolygonObject::Build(faces, MeshKind::Part);
}

void ExpectSameBox(const BoundingBox& a, const BoundingBox& b)
{
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(a.min.x, b.min.x);
    EXPECT_EQ(a.min.y, b.min.y);
    EXPECT_EQ(a.min.z, b.min.z);
    EXPECT_EQ(a.max.x, b.max.x);
    EXPECT_EQ(a.max.y, b.max.y);
    EXPECT_EQ(a.max.z, b.max.z);
}

TEST(MeshBoundsThreads, BoxIsTheSameOnEveryPool)
{
    const std::unique_ptr<rvIndexedPolygonObject> mesh = Sheet();
    ASSERT_GT(mesh->TriangleCount(), 50000u);
    RigidTransform turned;
    turned.SetRotation(Point(0.3, -0.2, 0.9), 0.61);
    turned.SetOrigin(Point(5.0, -7.5, 2.25));

    // The corners one by one: under the identity, the float corners
    // themselves.
    BoundingBox corners;
    for (int i = 0; i < static_cast<int>(mesh->TriangleCount()); ++i) {
        const CFace face = mesh->GetTriangle(i);
        for (const Pointf& p : {face.p1, face.p2, face.p3}) corners.Extend(Point(p));
    }
    EXPECT_EQ(corners.max.z, 55.5);
    EXPECT_EQ(corners.min.z, -31.25);

    BoundingBox one, oneTurned;
    {
        rv::ThreadPool pool(1);
        const rv::ThreadPoolScope use(pool);
        one = mesh->GetBoundingBox(RigidTransform());
        oneTurned = mesh->GetBoundingBox(turned);
    }
    ExpectSameBox(one, corners);
    for (const int workers : {2, 3, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        ExpectSameBox(mesh->GetBoundingBox(RigidTransform()), one);
        ExpectSameBox(mesh->GetBoundingBox(turned), oneTurned);
    }
}

}  // namespace

}  // namespace mesh_bounds_mt_test
