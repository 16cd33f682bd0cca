#include "camlib/link_methods.h"

#include "camlib/cl_geometry.h"
#include "camlib/machine_region.h"
#include "camlib/path_linker.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/cl_geometry_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace link_methods_test {

namespace {

using camlib::test::Triangle;

// A plate at z = 0 over [0, 100]² with a ridge along y: rising from x = 30
// to z = 10 at x = 50 and falling back to 0 at x = 70.
std::vector<Triangle> Ridge()
{
    const double xs[] = {0, 30, 50, 70, 100};
    const double zs[] = {0, 0, 10, 0, 0};
    std::vector<Triangle> t;
    for (int i = 0; i < 4; ++i) {
        const Point a(xs[i], 0, zs[i]), b(xs[i + 1], 0, zs[i + 1]);
        const Point c(xs[i + 1], 100, zs[i + 1]), d(xs[i], 100, zs[i]);
        t.push_back({a, b, c});
        t.push_back({a, c, d});
    }
    return t;
}

std::shared_ptr<rv::cl_geometry> Surface(bool hidden)
{
    const std::vector<Triangle> triangles = Ridge();
    auto geometry = MakeClGeometry(camlib::test::BoxOf(triangles), 64, 1e-6, true);
    camlib::test::FeedByAdd(*geometry, triangles, hidden);
    geometry->Finalize(MakeProgress());
    return geometry;
}

CPolylinef Square(float lo, float hi)
{
    CPolylinef p;
    p.points_ = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}, {lo, lo, 0}};
    return p;
}

class LinkMethods : public ::testing::Test {
protected:
    LinkMethods() : region_({Square(0.0f, 100.0f)})
    {
        context_.dropTarget = visible_;
        context_.region = &region_;
        context_.cutter = drop_cutter(2, 2, 2, 10, 2, 0);  // ball, radius 2
        context_.floor = -1.0;
        context_.top = 20.0;
        context_.reductionTolerance = 0.002;
        context_.tolerance = 0.01;
        context_.step = 0.5;
    }

    // The height at which the cutter rests at (x, y).
    double SurfaceAt(double x, double y) const
    {
        CLPoint p(Point(x, y, context_.floor));
        visible_->Drop(p, context_.cutter, false);
        return p.z;
    }

    // The deepest the link dips below the surface, sampled every 0.05 mm.
    double DeepestGouge(const CPolyline& link) const
    {
        double worst = 0.0;
        for (int i = 1; i < link.Size(); ++i) {
            const Point a = link[i - 1], b = link[i];
            const int n = 1 + static_cast<int>(a.DistanceXY(b) / 0.05);
            for (int k = 0; k <= n; ++k) {
                const Point p = a + (b - a) * (double(k) / n);
                worst = std::max(worst, SurfaceAt(p.x, p.y) - p.z);
            }
        }
        return worst;
    }

    std::shared_ptr<rv::cl_geometry> visible_ = Surface(false);
    std::shared_ptr<rv::cl_geometry> hidden_ = Surface(true);
    MachineRegion::Polylines region_;
    LinkContext context_;
};

PathPiece StartingAt(const Point& p)
{
    return PathPiece{p, p, {}};
}

TEST_F(LinkMethods, LinksFollowOrClearTheSurfaceAndNeverCutIntoIt)
{
    enum class Kind { Parallel, Clearance };
    struct Case {
        const char* name;
        Kind kind;
        double a, b;  // maximum x and y differences, or the clearance
        Point from, to;
        double top;
        bool hidden;
        bool linked;
        double highest;  // expected highest point of the link (when linked)
    };
    const Case cases[] = {
        {"parallel on the plate", Kind::Parallel, 20, 1, {5, 50, 0}, {15, 50, 0}, 20, false, true, 0.0},
        // Over the ridge the link climbs with the surface; at the top the
        // ball rests on the apex edge, its tip at 10.
        {"parallel over the ridge", Kind::Parallel, 70, 1, {20, 50, 0}, {80, 50, 0}, 20, false, true, 10.0},
        // Lowered to a top of 8 the link would cut through the ridge.
        {"parallel under a low top", Kind::Parallel, 70, 1, {20, 50, 0}, {80, 50, 0}, 8, false, false, 0},
        {"parallel too far in x", Kind::Parallel, 5, 1, {5, 50, 0}, {15, 50, 0}, 20, false, false, 0},
        {"parallel too far in y", Kind::Parallel, 20, 1, {5, 50, 0}, {5, 52, 0}, 20, false, false, 0},
        {"parallel leaving the region", Kind::Parallel, 20, 20, {5, 95, 0}, {5, 105, 0}, 20, false, false, 0},
        {"clearance on the plate", Kind::Clearance, 2, 0, {5, 50, 0}, {15, 50, 0}, 20, false, true, 2.0},
        {"clearance under the ridge", Kind::Clearance, 2, 0, {20, 50, 0}, {80, 50, 0}, 20, false, false, 0},
        {"clearance over the ridge", Kind::Clearance, 15, 0, {20, 50, 0}, {80, 50, 0}, 20, false, true, 15.0},
        {"clearance above the top", Kind::Clearance, 25, 0, {5, 50, 0}, {15, 50, 0}, 20, false, false, 0},
        // The higher end sets the height.
        {"clearance from a raised end", Kind::Clearance, 1, 0, {5, 50, 3}, {15, 50, 0}, 20, false, true, 4.0},
        {"clearance over hidden geometry", Kind::Clearance, 2, 0, {5, 50, 0}, {15, 50, 0}, 20, true, false, 0},
        {"clearance leaving the region", Kind::Clearance, 2, 0, {5, 95, 0}, {5, 105, 0}, 20, false, false, 0},
    };
    // A link may stand below the surface by the chord of the ball's arc
    // over the apex between refined points (the refinement bends at most
    // 2 degrees: 0.5 mm x tan 2° / 4 = 0.0044) plus the reduction (0.002).
    const double gougeTolerance = 0.0065;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context_.top = c.top;
        context_.dropTarget = c.hidden ? hidden_ : visible_;
        const std::shared_ptr<link_method> method = c.kind == Kind::Parallel
                                                        ? MakeParallelPathLinker(&context_, c.a, c.b)
                                                        : MakeClearanceLinker(&context_, c.a);
        CPolyline link;
        ASSERT_EQ(method->Link(c.from, StartingAt(c.to), link), c.linked);
        if (!c.linked) {
            EXPECT_EQ(link.Size(), 0);
            continue;
        }
        ASSERT_GE(link.Size(), 2);
        EXPECT_NEAR(link.First().Distance(c.from), 0.0, 1e-5);
        EXPECT_NEAR(link.Last().Distance(c.to), 0.0, 1e-5);
        double highest = -1e9;
        for (const Point& p : link.points_) highest = std::max(highest, p.z);
        EXPECT_NEAR(highest, c.highest, 0.01);
        context_.dropTarget = visible_;
        EXPECT_LE(DeepestGouge(link), gougeTolerance);
    }
}

TEST_F(LinkMethods, ClearanceLinkGoesUpAcrossAndDown)
{
    CPolyline link;
    ASSERT_TRUE(MakeClearanceLinker(&context_, 2.0)->Link(Point(5, 50, 0), StartingAt(Point(15, 50, -0.5)), link));
    const std::vector<Point> expected{{5, 50, 0}, {5, 50, 2}, {15, 50, 2}, {15, 50, -0.5}};
    ASSERT_EQ(link.Size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(link[i].Distance(expected[i]), 0.0, 1e-5) << i;
}

TEST_F(LinkMethods, WithoutASurfaceOrRegionNothingIsLinked)
{
    CPolyline link;
    LinkContext bare = context_;
    bare.dropTarget = nullptr;
    EXPECT_FALSE(MakeClearanceLinker(&bare, 2.0)->Link(Point(5, 50, 0), StartingAt(Point(15, 50, 0)), link));
    EXPECT_FALSE(MakeParallelPathLinker(&bare, 20, 1)->Link(Point(5, 50, 0), StartingAt(Point(15, 50, 0)), link));
    bare = context_;
    bare.region = nullptr;
    EXPECT_FALSE(MakeClearanceLinker(&bare, 2.0)->Link(Point(5, 50, 0), StartingAt(Point(15, 50, 0)), link));
    EXPECT_FALSE(MakeParallelPathLinker(nullptr, 20, 1)->Link(Point(5, 50, 0), StartingAt(Point(15, 50, 0)), link));
    EXPECT_EQ(link.Size(), 0);
    EXPECT_FALSE(NoLinker().Link(Point(0, 0, 0), StartingAt(Point(0, 0, 0)), link));
}

TEST_F(LinkMethods, ADeclinedParallelLinkFallsBackToClearance)
{
    // The parallel link leaves the region; the clearance link is tried next
    // and refused too; the passes stay two chains.
    PathLinker linker;
    linker.AddLinker(MakeParallelPathLinker(&context_, 20, 20));
    linker.AddLinker(MakeClearanceLinker(&context_, 2.0));
    CPolyline a, b;
    a.points_ = {{5, 80, 0}, {5, 95, 0}};
    b.points_ = {{5, 105, 0}, {5, 110, 0}};
    linker.AddPolyline(a);
    linker.AddPolyline(b);
    linker.Sort();
    EXPECT_EQ(linker.Placed().size(), 2u);

    // On the plate the parallel link joins them.
    PathLinker joined;
    joined.AddLinker(MakeParallelPathLinker(&context_, 20, 20));
    joined.AddLinker(MakeClearanceLinker(&context_, 2.0));
    b.points_ = {{5, 97, 0}, {5, 99, 0}};
    joined.AddPolyline(a);
    joined.AddPolyline(b);
    joined.Sort();
    EXPECT_EQ(joined.Placed().size(), 1u);
}

TEST(LinkMethod, KeepsItsValue)
{
    const auto method = MakeDirectLinker(1, 0);
    EXPECT_EQ(method->Get(), -1.0);
    method->Set(2.5);
    EXPECT_EQ(method->Get(), 2.5);
}

}  // namespace

}  // namespace link_methods_test
