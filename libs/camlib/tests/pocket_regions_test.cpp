// Outlines sorted into pocket regions by even-odd nesting, and the facing
// job that fills them with zig-zag passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camlib/parallel_pocket_job.h"
#include "camlib/pocket_regions.h"
#include "rv/clipper_tree.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "support/outline_fixtures.h"

namespace pocket_regions_test {

namespace {

using camlib::test::Rect;

double SignedArea(const CPolyline2d& ring)
{
    double twice = 0.0;
    const std::size_t n = ring.points_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point2d& a = ring.points_[i];
        const Point2d& b = ring.points_[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

CPolyline Poly(const std::vector<std::pair<double, double>>& xy)
{
    CPolyline p;
    for (const auto& [x, y] : xy) p.Add(x, y, 0.0);
    return p;
}

struct RegionCase {
    const char* name;
    std::vector<CPolyline> outlines;
    bool skipCleaning;
    std::vector<int> islands;  // expected regions, each by its island count
    double area;               // outer areas minus island areas, mm²
};

// Areas are exact on the 0.001 mm grid of these integer outlines.
constexpr double kAreaTol = 1e-9;

TEST(PocketRegions, EvenOddNesting)
{
    const RegionCase cases[] = {
        {"one outline", {Rect(0, 0, 10, 10)}, false, {0}, 100},
        // Without cleaning the two copies would cancel each other out.
        {"two copies of one outline", {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10, true)}, false, {0}, 100},
        {"two copies, not cleaned", {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)}, true, {}, 0},
        {"two overlapping outlines merge", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, false, {0}, 175},
        // Not merged first, the common square falls out of every region.
        {"two overlapping outlines, not cleaned", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, true, {0, 0}, 150},
        // The middle outline is an island of the outer one; the innermost
        // outline, inside that island, is a region of its own.
        {"three nested outlines",
         {Rect(10, 10, 20, 20), Rect(0, 0, 30, 30), Rect(5, 5, 25, 25)},
         false,
         {1, 0},
         900 - 400 + 100},
        {"no outline", {}, false, {}, 0},
        {"outlines without area", {Poly({{0, 0}, {10, 0}, {10, 0}}), Poly({{0, 0}, {5, 5}})}, false, {}, 0},
        // A self-crossing outline falls into its two triangles.
        {"bow tie", {Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, false, {0, 0}, 50},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<pocket_region> regions = BuildPocketRegions(c.outlines, c.skipCleaning, 0.025, MakeProgress());
        ASSERT_EQ(regions.size(), c.islands.size());
        double area = 0.0;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            SCOPED_TRACE("region " + std::to_string(i));
            const pocket_region& r = regions[i];
            EXPECT_EQ(r.islands.size(), static_cast<std::size_t>(c.islands[i]));
            ASSERT_GT(r.outer.Size(), 3);
            EXPECT_TRUE(r.outer.FirstCopy() == r.outer.LastCopy());
            EXPECT_GT(SignedArea(r.outer), 0.0);
            area += SignedArea(r.outer);
            for (const CPolyline2d& island : r.islands) {
                EXPECT_TRUE(island.FirstCopy() == island.LastCopy());
                EXPECT_LT(SignedArea(island), 0.0);
                area += SignedArea(island);
            }
        }
        EXPECT_NEAR(area, c.area, kAreaTol);
    }
}

TEST(PocketRegions, OutlinesAreReducedWithTheTolerance)
{
    // A square whose edges wobble by 0.01: reduced with 0.025 it keeps its
    // four corners, with 0.001 it keeps the wobbles.
    CPolyline wobbly;
    for (int i = 0; i < 40; ++i) wobbly.Add(i * 0.25, (i % 2) * 0.01, 0.0);
    wobbly.Add(10, 0, 0);
    wobbly.Add(10, 10, 0);
    wobbly.Add(0, 10, 0);
    wobbly.Close();
    EXPECT_EQ(BuildPocketRegions({wobbly}, false, 0.025, MakeProgress())[0].outer.Size(), 5);
    EXPECT_GT(BuildPocketRegions({wobbly}, false, 0.001, MakeProgress())[0].outer.Size(), 40);
}

TEST(PocketRegions, TwoDimensionalOutlinesGiveTheSameRegions)
{
    const std::vector<CPolyline2d> flat{camlib::test::Rect2d(0, 0, 30, 30), camlib::test::Rect2d(5, 5, 25, 25)};
    const std::vector<pocket_region> regions = BuildPocketRegions(flat, false, 0.025, MakeProgress());
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].islands.size(), 1u);
}

TEST(PocketRegions, CancelledGivesNothing)
{
    auto progress = MakeProgress();
    progress->Cancel();
    EXPECT_TRUE(BuildPocketRegions({Rect(0, 0, 10, 10)}, false, 0.025, progress).empty());

    ParallelPocketJob job({Rect(0, 0, 10, 10)});
    job.progress->Cancel();
    EXPECT_FALSE(job.Calculate());
    EXPECT_TRUE(job.paths.empty());
}

TEST(PocketRegions, CollectWalksTheTreeDepthFirst)
{
    // Region, hole, region inside the hole, its hole: two regions, each
    // with one island.
    const ClipperZ::Paths paths{PolylineToPath(Rect(0, 0, 40, 40)), PolylineToPath(Rect(5, 5, 35, 35)),
                                PolylineToPath(Rect(10, 10, 30, 30)), PolylineToPath(Rect(15, 15, 25, 25))};
    std::vector<pocket_region> regions;
    for (const ClipperZ::PolyNode& top : ClipperZ::XorTree(paths)) CollectPocketRegions(top, regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_DOUBLE_EQ(SignedArea(regions[0].outer), 1600.0);
    EXPECT_DOUBLE_EQ(SignedArea(regions[1].outer), 400.0);
    ASSERT_EQ(regions[1].islands.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(regions[1].islands[0]), -100.0);
}

TEST(ParallelPocketJob, DefaultsAndConstruction)
{
    const std::vector<CPolyline> outlines{Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)};
    const ParallelPocketJob job(outlines);
    EXPECT_EQ(job.stepover, 6.0);
    EXPECT_EQ(job.angle, 0.0);
    EXPECT_EQ(job.tolerance, 0.025);
    ASSERT_NE(job.progress, nullptr);
    EXPECT_EQ(job.outlines.size(), 2u);
    EXPECT_TRUE(job.paths.empty());
    const ParallelPocketJob ranged(outlines.begin() + 1, outlines.end());
    ASSERT_EQ(ranged.outlines.size(), 1u);
    EXPECT_TRUE(ranged.outlines[0].First().IsEqualExact(Point(20, 0, 0)));
}

TEST(ParallelPocketJob, NothingToClear)
{
    ParallelPocketJob job(std::vector<CPolyline>{});
    job.paths.push_back(Rect(0, 0, 1, 1));
    EXPECT_TRUE(job.Calculate());
    EXPECT_TRUE(job.paths.empty());
    EXPECT_DOUBLE_EQ(job.progress->GetProgress(), 1.0);
}

TEST(ParallelPocketJob, RegionsFilledInOrder)
{
    // Two separate squares: the first region's passes, then the second's.
    ParallelPocketJob job({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)});
    job.stepover = 2.0;
    ASSERT_TRUE(job.Calculate());
    ASSERT_EQ(job.paths.size(), 2u);
    const double firstX = job.paths[0].First().x, secondX = job.paths[1].First().x;
    EXPECT_NE(firstX < 15.0, secondX < 15.0);
    for (const CPolyline& path : job.paths) {
        const bool left = path.First().x < 15.0;
        for (const Point& p : path.points_) EXPECT_EQ(p.x < 15.0, left);
    }
}

TEST(ParallelPocketJob, RefusedStepover)
{
    ParallelPocketJob job({Rect(0, 0, 10, 10)});
    job.stepover = 0.0;
    EXPECT_THROW(job.Calculate(), rv::Exception);
    job.stepover = -3.0;
    EXPECT_THROW(job.Calculate(), rv::Exception);
    job.stepover = 1.0;
    job.angle = NAN;
    EXPECT_THROW(job.Calculate(), rv::Exception);
}

}  // namespace

}  // namespace pocket_regions_test
