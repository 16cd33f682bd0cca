// The generated parts are what the toolpath tests take them for: the
// terrain an open sheet of 50,000+ triangles whose crops keep its corners,
// the overhang part and the pocket block closed, with an undercut and with
// upright walls, the thin-walled part with walls no cutter fits between the
// faces of.
#include "support/real_like_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace real_like_parts_test {

namespace {

using namespace camlib::test;

using Key = std::tuple<double, double, double>;

std::set<Key> Corners(const std::vector<Triangle>& triangles)
{
    std::set<Key> corners;
    for (const Triangle& t : triangles)
        for (const Point& p : t) corners.emplace(p.x, p.y, p.z);
    return corners;
}

// The share of triangles whose normal lies within 1 degree of level
// (upright faces).
double UprightShare(const std::vector<Triangle>& triangles)
{
    long upright = 0;
    for (const Triangle& t : triangles) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        if (std::fabs(n.z) < 0.0175) ++upright;
    }
    return static_cast<double>(upright) / static_cast<double>(triangles.size());
}

TEST(RealLikeParts, TheTerrainIsALargeOpenSheetWhoseCropsKeepItsCorners)
{
    const FinishPart full = TerrainSheet(7);
    EXPECT_GE(full.triangles.size(), 50000u);
    // The boundary of 4 x 160 edges and the rims of the holes.
    EXPECT_GT(OpenEdgeCount(full.triangles), 4u * 160u);
    const FinishPart crop = TerrainSheet(7, TerrainWindow{14, 30, 34, 46, 60.0 / 160});
    EXPECT_EQ(TerrainSheet(7, TerrainWindow{14, 30, 34, 46, 60.0 / 160}).triangles, crop.triangles)
        << "the same seed makes the same sheet";
    const std::set<Key> all = Corners(full.triangles);
    for (const Key& k : Corners(crop.triangles)) ASSERT_TRUE(all.count(k) > 0);

    // Sharp: somewhere the slope turns by more than 60 degrees across one
    // corner of the grid (a crest, a trough or a bump).
    double sharpest = 0;
    const double cell = 60.0 / 160;
    std::map<std::pair<long, long>, double> z;
    for (const Key& k : all)
        z[{std::lround(std::get<0>(k) / cell), std::lround(std::get<1>(k) / cell)}] = std::get<2>(k);
    for (const auto& [ij, h] : z) {
        const auto left = z.find({ij.first - 1, ij.second}), right = z.find({ij.first + 1, ij.second});
        if (left == z.end() || right == z.end()) continue;
        const double a = std::atan2(h - left->second, cell), b = std::atan2(right->second - h, cell);
        sharpest = std::max(sharpest, std::fabs(a - b));
    }
    EXPECT_GT(sharpest, 60.0 * 3.14159 / 180);
}

TEST(RealLikeParts, TheOverhangPartIsClosedAndOverhangs)
{
    const FinishPart part = OverhangPart(3);
    EXPECT_EQ(OpenEdgeCount(part.triangles), 0u);
    // The cap's underside: faces turned down, 8 above the floor.
    long under = 0;
    for (const Triangle& t : part.triangles) {
        const Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        if (t[0].z == 8 && t[1].z == 8 && t[2].z == 8 && n.z < 0) ++under;
    }
    EXPECT_GE(under, 4);
}

TEST(RealLikeParts, ThePocketBlockHasUprightWallsAndFloors)
{
    const FinishPart part = PocketBlock(5);
    EXPECT_GT(UprightShare(part.triangles), 0.05);
    std::set<double> levels;
    for (const Triangle& t : part.triangles)
        if (t[0].z == t[1].z && t[1].z == t[2].z) levels.insert(t[0].z);
    EXPECT_GE(levels.size(), 4u) << "the bottom, the top and pocket floors";
}

TEST(RealLikeParts, TheThinWalledPartStandsWallsThinnerThanACutterOnItsSlab)
{
    const FinishPart part = ThinWalledPart(11);
    EXPECT_EQ(ThinWalledPart(11).triangles, part.triangles) << "the same seed makes the same part";
    EXPECT_NE(ThinWalledPart(12).triangles, part.triangles);
    EXPECT_GT(UprightShare(part.triangles), 0.3);
    // Wall tops: level faces above the slab, every one narrower than 1 mm
    // across (its shortest height), none reaching above the stock.
    long tops = 0;
    for (const Triangle& t : part.triangles) {
        if (!(t[0].z > 2 && t[0].z == t[1].z && t[1].z == t[2].z)) continue;
        ++tops;
        const double area = 0.5 * (t[1] - t[0]).Cross(t[2] - t[0]).Length();
        const double longest = std::max({t[0].Distance(t[1]), t[1].Distance(t[2]), t[2].Distance(t[0])});
        EXPECT_LT(2 * area / longest, 1.0);
        EXPECT_LT(t[0].z, part.stock.max.z);
    }
    EXPECT_GE(tops, 4 * 2 + 24 * 2 + 2 * 2);
}

}  // namespace

}  // namespace real_like_parts_test
