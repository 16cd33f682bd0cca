// The cutting surface on many threads: drops from parallel workers, the
// parallel sort of the cells with duplicates listed in several rows, the
// net's parallel build and the parallel refinement of one list. Run under
// ThreadSanitizer as well; each result is also checked against a serial one.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/polygon_geometry.h"
#include "camlib/refine_dropped.h"

#include "rv/arena.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/cl_geometry_fixtures.h"
#include "support/profile_target.h"
#include "support/real_like_parts.h"
#include "support/surface_fed_one_by_one.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace cl_surface_mt_test {

namespace {

using camlib::test::BoxOf;
using camlib::test::ExpectSameSurface;
using camlib::test::FeedByAdd;
using camlib::test::SphereCap;
using camlib::test::SurfaceFedOneByOne;
using camlib::test::Terrain;
using camlib::test::Triangle;

std::shared_ptr<rv::cl_geometry> TerrainByAdd(unsigned seed)
{
    // Fed triangle by triangle: every inner edge is added twice and its two
    // copies are merged in every cell of every row that lists them.
    const std::vector<Triangle> terrain = Terrain(30, 30.0, seed);
    auto geometry = MakeClGeometry(BoxOf(terrain), static_cast<int>(terrain.size()), 1e-6, true);
    FeedByAdd(*geometry, terrain, false);
    geometry->Finalize(MakeProgress());
    return geometry;
}

TEST(ClSurfaceThreads, ParallelSortMergesLikeASerialOne)
{
    const auto a = TerrainByAdd(21);
    const auto b = TerrainByAdd(21);
    ASSERT_TRUE(a->IsFinalized());
    ASSERT_EQ(a->Lines().size(), b->Lines().size());
    // The same normals whichever thread sorted which row.
    for (std::size_t k = 0; k < a->Lines().size(); ++k) {
        ASSERT_EQ(a->Lines()[k].GetNormal().z, b->Lines()[k].GetNormal().z) << k;
    }
    for (std::size_t k = 0; k < a->Points().size(); ++k) {
        ASSERT_EQ(a->Points()[k].GetNormal().z, b->Points()[k].GetNormal().z) << k;
    }

    // And the normals a serial merge gives: an inner edge is added once by
    // each of its two triangles. Where the two copies lie next to each other
    // in a sorted cell, both end with the normal of the more upward-facing
    // one, whichever rows list them; where another edge of the same top and
    // a normal in between parts them, both keep their own.
    const std::vector<Triangle> terrain = Terrain(30, 30.0, 21);
    rv::cl_geometry unsorted(BoxOf(terrain), 4, 4, 1e-6, true);
    FeedByAdd(unsorted, terrain, false);
    const auto& before = unsorted.Lines();
    ASSERT_EQ(before.size(), a->Lines().size());
    std::map<std::array<float, 6>, std::vector<std::size_t>> copies;
    for (std::size_t k = 0; k < before.size(); ++k) {
        Pointf p = before[k].P1(), q = before[k].P2();
        if (std::tie(q.x, q.y, q.z) < std::tie(p.x, p.y, p.z)) std::swap(p, q);
        copies[{p.x, p.y, p.z, q.x, q.y, q.z}].push_back(k);
    }
    const auto same = [](const Pointf& u, const Pointf& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
    std::size_t merged = 0;
    for (const auto& [ends, indices] : copies) {
        if (indices.size() != 2) continue;
        const std::size_t i = indices[0], j = indices[1];
        ASSERT_TRUE(before[i].IsSame(before[j]));
        const Pointf &ni = a->Lines()[i].GetNormal(), &nj = a->Lines()[j].GetNormal();
        if (same(ni, before[i].GetNormal()) && same(nj, before[j].GetNormal()) && !same(ni, nj)) continue;
        ++merged;
        // Equal heights of the normals leave the pick to the sort's order.
        const Pointf& ui = before[i].GetNormal();
        const Pointf& uj = before[j].GetNormal();
        const Pointf& up = ui.z > uj.z ? ui : uj;
        ASSERT_TRUE(same(ni, nj)) << i << ", " << j;
        ASSERT_EQ(ni.z, up.z) << i << ", " << j;
        if (ui.z != uj.z) {
            ASSERT_TRUE(same(ni, up)) << i << ", " << j;
        }
    }
    // Most of the 2640 inner edges are merged.
    EXPECT_GT(merged, 1500u);
}

TEST(ClSurfaceThreads, ParallelDropsEqualSerialDrops)
{
    const auto geometry = TerrainByAdd(22);
    const BoundingBox box = geometry->GetBoundingBox();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(box.min.x - 2, box.max.x + 2), y(box.min.y - 2, box.max.y + 2);
    std::vector<CLPoint> points;
    for (int k = 0; k < 4000; ++k) points.emplace_back(Point(x(random), y(random), -100.0));
    const drop_cutter cutters[] = {drop_cutter(3, 3, 3, 12, 3, 0), drop_cutter(1.5, 1.5, 0, 12, 1.5, 0),
                                   drop_cutter(3, 3, 1, 12, 3, 0)};
    for (const drop_cutter& cutter : cutters) {
        std::vector<CLPoint> serial = points, parallel = points;
        for (CLPoint& p : serial) geometry->Drop(p, cutter, false);
        ParallelFor(static_cast<int>(parallel.size()), [&](int begin, int end) {
            for (int k = begin; k < end; ++k) geometry->Drop(parallel[static_cast<std::size_t>(k)], cutter, false);
        }, 16);
        ASSERT_EQ(std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(CLPoint)), 0);
    }
}

TEST(ClSurfaceThreads, NetBuildsAlike)
{
    const auto cap = SphereCap(10.0, 4.0, 8.0, 70.0);
    auto sphere = MakeClGeometry(BoxOf(cap), static_cast<int>(cap.size()), 1e-6, true);
    camlib::test::FeedAsMesh(*sphere, cap, false);
    sphere->Finalize(MakeProgress());
    const drop_cutter ball(1, 1, 1, 10, 1, 0);
    const BoundingBox box(Point(-10, -10, 0), Point(10, 10, 10));
    rv::cl_net first(0.001), second(0.001);
    ASSERT_TRUE(first.Build(sphere, box, 0.5, 0.05, ball, -20, 0.001, MakeProgress()));
    ASSERT_TRUE(second.Build(sphere, box, 0.5, 0.05, ball, -20, 0.001, MakeProgress()));
    ASSERT_EQ(first.XLines().size(), second.XLines().size());
    for (std::size_t i = 0; i < first.XLines().size(); ++i) {
        const auto &a = first.XLines()[i], &b = second.XLines()[i];
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(CLPoint)), 0);
    }
    for (std::size_t j = 0; j < first.YLines().size(); ++j) {
        const auto &a = first.YLines()[j], &b = second.YLines()[j];
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(CLPoint)), 0);
    }
}

TEST(ClSurfaceThreads, ParallelRefinementKeepsTheListWhole)
{
    struct Case {
        const char* why;
        std::function<double(double, double)> f;
        std::size_t atLeast;  // points after refinement
    } cases[] = {
        // Every stretch inserts points.
        {"steps of 2 every 2.7 mm", [](double x, double) { return 2.0 * std::floor(x / 2.7); }, 6000},
        // Each climb lies in one gap with its midpoint on the chord, so
        // that the gap is split by its quarter points and its halves
        // refined as gaps of their own: 428 climbs of two steps, each step
        // bracketed to 0.01 from a gap of 0.5 in at least 6 halvings.
        {"a climb of two steps every 7 mm",
         [](double x, double) {
             const double u = std::fmod(x, 7.0);
             return 4.0 * std::floor(x / 7.0) + (u >= 3.2 ? 2.0 : 0.0) + (u >= 3.7 ? 2.0 : 0.0);
         },
         3000 + 428 * 2 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTarget target(c.f);
        const drop_cutter cutter(1, 1, 0, 10, 1, 0);
        ArenaAllocator arena(1 << 20);
        ClPointPtrList points;
        for (int i = 0; i < 3000; ++i) {
            CLPoint p(Point(i, 0, -10));
            target.Drop(p, cutter, false);
            points.push_back(NewPoint(arena, p));
        }
        auto node = MakeProgress();
        ASSERT_TRUE(RefineDroppedPaths(target, arena, points, 0.01, cutter, -10, node));
        // The count agrees with the links, and the links with the order.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(std::distance(points.begin(), points.end())));
        EXPECT_GT(points.size(), c.atLeast);
        for (auto it = points.begin(); std::next(it) != points.end(); ++it) ASSERT_LT((*it)->x, (*std::next(it))->x);
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    }
}

// The stretches between seams are refined in groups on the pool; the groups
// do not follow the pool's size, so pools of one, two and eight workers
// give the same points, bit for bit.
TEST(ClSurfaceThreads, RefinementDoesNotDependOnThePoolSize)
{
    ProfileTarget target([](double x, double) { return 2.0 * std::floor(x / 2.7) + 0.3 * std::sin(x / 5.0); });
    const drop_cutter cutter(1, 1, 0, 10, 1, 0);
    const auto refine = [&](int workers) {
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        ArenaAllocator arena(1 << 20);
        ClPointPtrList points;
        for (int i = 0; i < 3000; ++i) {
            CLPoint p(Point(i, 0, -10));
            target.Drop(p, cutter, false);
            points.push_back(NewPoint(arena, p));
        }
        EXPECT_TRUE(RefineDroppedPaths(target, arena, points, 0.01, cutter, -10, MakeProgress()));
        std::vector<Point> out;
        for (const CLPoint* p : points) out.emplace_back(p->x, p->y, p->z);
        return out;
    };
    const std::vector<Point> one = refine(1);
    ASSERT_GT(one.size(), 3000u);
    for (const int workers : {2, 8}) {
        SCOPED_TRACE(workers);
        const std::vector<Point> many = refine(workers);
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            ASSERT_TRUE(many[i].x == one[i].x && many[i].y == one[i].y && many[i].z == one[i].z) << "point " << i;
        }
    }
}

// The mesh geometry makes its vertices, edges and triangles on the pool and
// stores them in the mesh's order, in pieces on the pool: on pools of one,
// three and eight workers the surface is the one fed object by object. Finalize lists the objects in bands of
// rows on the pool: every cell's list is the one of objects listed one by
// one on this thread. The full terrain sheet (51,200 triangles, open edges
// and holes) has more edges than are made at once and objects across many
// bands; the pocket block brings upright and near-upright walls.
TEST(ClSurfaceThreads, PooledFeedGivesTheSurfaceOfOneByOneAdds)
{
    const camlib::test::FinishPart parts[] = {camlib::test::TerrainSheet(5), camlib::test::PocketBlock(7)};
    for (const camlib::test::FinishPart& part : parts) {
        SCOPED_TRACE(part.name);
        const auto mesh = std::dynamic_pointer_cast<polygon_geometry>(part.geometry);
        ASSERT_TRUE(mesh);
        const auto expected = SurfaceFedOneByOne(*mesh, 0.02);
        ASSERT_GT(expected->Lines().size(), 100u);
        ExpectSameSurface(*SurfaceFedOneByOne(*mesh, 0.02, true), *expected);
        for (const int workers : {1, 3, 8}) {
            SCOPED_TRACE(workers);
            rv::ThreadPool pool(workers);
            const rv::ThreadPoolScope use(pool);
            const auto fed = mesh->FeedTarget(6.0, 0.0, 0.02, MakeProgress());
            ASSERT_TRUE(fed);
            ExpectSameSurface(*expected, *fed);
        }
    }
}

}  // namespace

}  // namespace cl_surface_mt_test
