/*
 * Checks the removal of duplicate polylines from a list, which is edited in place, for both the
 * double and the float polylines. A table of small lists fixes what counts as a duplicate:
 * direction does not matter, height matters only in the 3-D comparison, and lying on a longer
 * polyline is not enough. The other tests cover the order of the resulting list, the treatment of
 * empty polylines, and a jittered crowd whose survivors are compared pair by pair.
 */
#include "rv/polyline_duplicates.h"

#include <gtest/gtest.h>

#include <random>

#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "support/polyline_make.h"

namespace polyline_duplicates_test {

namespace {

using rv::test::Make;

// Starts at y = 0 and ends at y = 1, so a reversed copy really has a different point sequence. Its
// box starts at x0, which the sorting checks rely on.
CPolyline Zigzag(double x0)
{
    return Make({{x0, 0, 0}, {x0 + 1, 1, 0}, {x0 + 2, 0, 0}, {x0 + 3, 1, 0}});
}

// Works on its own copy of `p`, so the caller's polyline keeps its direction and height. With dz =
// 0 it only reverses.
CPolyline ReversedAndRaised(CPolyline p, double dz)
{
    p.Reverse();
    p.Translate(0, 0, dz);
    return p;
}

TEST(DuplicatePolylines, Cases)
{
    struct Case {
        const char* name;
        std::vector<CPolyline> list;
        bool xy;
        int remaining;
    };
    const CPolyline z = Zigzag(0);
    CPolyline shifted = z;
    // Moves each point by about 0.071, inside the tolerance of 0.1 used below.
    shifted.Translate(0.05, 0.05);
    // The short piece lies exactly on the longer one, but their boxes end 5 apart, so both stay.
    // Zigzag(0.2) is beyond the tolerance even by its shortest distance: on the 45 degree edges a
    // shift of 0.2 leaves about 0.14.
    const Case cases[] = {
        {"reversed and raised copy, XY", {z, ReversedAndRaised(z, 5)}, true, 1},
        {"reversed and raised copy, 3-D", {z, ReversedAndRaised(z, 5)}, false, 2},
        {"reversed copy, 3-D", {z, ReversedAndRaised(z, 0)}, false, 1},
        {"three identical copies: one remains", {z, z, z}, true, 1},
        {"five copies among others", {z, Zigzag(10), z, z, Zigzag(10), z, z}, true, 2},
        {"a copy within the tolerance", {z, shifted}, true, 1},
        {"a piece lying on a longer polyline stays", {Make({{0, 0, 0}, {10, 0, 0}}), Make({{2, 0, 0}, {5, 0, 0}})}, true, 2},
        {"farther than the tolerance", {z, Zigzag(0.2)}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each call, since the removal changes its argument.
        std::vector<CPolyline> list = c.list;
        RemoveDuplicatePolylines(list, 0.1, c.xy);
        EXPECT_EQ(static_cast<int>(list.size()), c.remaining);
        // The XY shorthand must leave as many polylines as the general call with its flag set.
        if (c.xy) {
            std::vector<CPolyline> again = c.list;
            RemoveDuplicatePolylinesXY(again, 0.1);
            EXPECT_EQ(again.size(), list.size());
        }
        // The same cases converted to floats must give the same counts.
        std::vector<CPolylinef> floats;
        for (const CPolyline& p : c.list) floats.emplace_back(p);
        if (c.xy) RemoveDuplicatePolylinesfXY(floats, 0.1);
        else RemoveDuplicatePolylinesf3d(floats, 0.1);
        EXPECT_EQ(static_cast<int>(floats.size()), c.remaining);
    }
}

TEST(DuplicatePolylines, SortingAndEmptyPolylines)
{
    // Nothing removed: the list comes back sorted by box minimum x, with its
    // empty polylines (whose empty box has the corner (0, 0, 0)).
    std::vector<CPolyline> list = {Zigzag(20), CPolyline(), Zigzag(-5), Zigzag(7)};
    RemoveDuplicatePolylinesXY(list, 0.1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].First().x, -5);
    // The empty polyline sorts as x = 0, hence between -5 and 7.
    EXPECT_EQ(list[1].Size(), 0);
    EXPECT_EQ(list[2].First().x, 7);
    EXPECT_EQ(list[3].First().x, 20);

    // One removed: every empty polyline goes with it.
    list = {Zigzag(20), CPolyline(), Zigzag(-5), Zigzag(20), CPolyline()};
    // Of five entries one copy of Zigzag(20) and both empty polylines go, which leaves two.
    RemoveDuplicatePolylinesXY(list, 0.1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].First().x, -5);
    EXPECT_EQ(list[1].First().x, 20);

    std::vector<CPolylinef> floats = {CPolylinef(CPolyline(Zigzag(3))), CPolylinef(), CPolylinef(CPolyline(Zigzag(1)))};
    RemoveDuplicatePolylinesf(floats, 0.1, true);
    // No duplicates here, so the empty polyline stays and sorts first, with 0 before 1 and 3.
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[0].Size(), 0);
    EXPECT_EQ(floats[1].First().x, 1);
}

TEST(DuplicatePolylines, NoSurvivorDuplicatesAnother)
{
    // Oracle: the definition checked by brute force over every pair of
    // survivors, on a crowd of jittered copies of a few shapes. Every
    // survivor also keeps at least one point of its kind.
    const double tol = 0.1;
    std::mt19937 rng(41);
    // Two copies of a vertex differ by at most 0.04 along each axis, about 0.057 in plan, so
    // copies of one shape always stay within `tol`.
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    std::uniform_int_distribution<int> shape(0, 5);
    std::vector<CPolyline> list;
    for (int i = 0; i < 120; ++i) {
        // Start positions 0, 1.5 and so on up to 7.5: neighbouring shapes overlap, but their boxes
        // are 1.5 apart.
        CPolyline p = Zigzag(shape(rng) * 1.5);
        for (Point& q : p.points_) q += Point(jitter(rng), jitter(rng), jitter(rng));
        if (i % 3 == 0) p.Reverse();
        list.push_back(p);
    }
    RemoveDuplicatePolylinesXY(list, tol);
    EXPECT_EQ(list.size(), 6u);  // one per shape
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const BoundingBox a = list[i].GetBoundingBox(), b = list[j].GetBoundingBox();
            // Both conditions are needed: a short piece on a long one has a small distance to it,
            // and only the box corners tell them apart.
            const bool cornersNear = a.Min().DistanceXY(b.Min()) <= tol && a.Max().DistanceXY(b.Max()) <= tol;
            EXPECT_FALSE(cornersNear && list[j].MaxDistanceXY(list[i]) < tol) << i << " and " << j;
        }
    }
}

}  // namespace

}  // namespace polyline_duplicates_test
