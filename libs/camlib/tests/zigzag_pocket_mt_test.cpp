// Zig-zag pocketing of a region large enough that the crossing search runs
// on worker threads: the result does not depend on how the work was shared
// out, and the passes fill the region (their length is its area divided by
// the stepover, to the sampling error of the lines).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "camlib/parallel_pocket2.h"
#include "camlib/pocket_region.h"
#include "rv/polyline.h"

namespace zigzag_pocket_mt_test {

namespace {

constexpr int kOutlineVertices = 20000;
constexpr double kRadius = 20.0;
constexpr double kStepover = 0.002;  // 20,000 lines, about 200,000 crossings

CPolyline Circle(double cx, double cy, double r, int n)
{
    CPolyline p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        p.Add(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
    }
    return p;
}

double Area(const CPolyline& ring)
{
    double twice = 0.0;
    for (int i = 0; i < ring.Size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.Size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

TEST(ZigzagThreads, LargeRegionIsFilledTheSameEveryTime)
{
    cam::PocketRegion region;
    region.AddCounterClockwise(Circle(0, 0, kRadius, kOutlineVertices));
    std::vector<CPolyline> islands;
    for (int i = 0; i < 8; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 8;
        islands.push_back(Circle(11.0 * std::cos(a), 11.0 * std::sin(a), 2.0, 64));
        region.AddClockwise(islands.back());
    }
    double area = Area(region.boundaries[0]);
    for (const CPolyline& island : islands) area -= Area(island);

    cam::ParallelPocket2(region, kStepover, 17.0, false, nullptr);
    const std::vector<CPolyline> first = region.paths;
    cam::ParallelPocket2(region, kStepover, 17.0, false, nullptr);
    ASSERT_EQ(region.paths.size(), first.size());
    // Passes are the segments along the pass direction (X turned clockwise
    // by the angle); the rest run along the outlines.
    const Point along(std::cos(-17.0 * std::numbers::pi / 180.0), std::sin(-17.0 * std::numbers::pi / 180.0), 0.0);
    double passes = 0.0, links = 0.0;
    for (std::size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(region.paths[k].Size(), first[k].Size()) << k;
        for (int i = 0; i < first[k].Size(); ++i) ASSERT_TRUE(region.paths[k][i].IsEqualExact(first[k][i]));
        for (int i = 1; i < first[k].Size(); ++i) {
            const Point d = first[k][i] - first[k][i - 1];
            const double l = std::hypot(d.x, d.y);
            const bool isPass = l > 10 * kStepover && std::fabs(std::fabs(d.x * along.x + d.y * along.y) - l) < 1e-9 * l;
            if (isPass)
                passes += l;
            else
                links += l;
        }
    }
    // The passes' length times the stepover is the area they sweep; the
    // links between them follow about half of each outline.
    EXPECT_NEAR(passes * kStepover, area, area * 1e-5);
    EXPECT_LT(links, 2.0 * std::numbers::pi * (kRadius + 8 * 2.0));
}

}  // namespace

}  // namespace zigzag_pocket_mt_test
