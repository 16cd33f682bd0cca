/*
 * Checks how closed pocket rings are given a new start point and how an inner ring is linked to an
 * outer one. Both tests run a table of cases and compare points exactly, so the functions may
 * reorder or insert vertices but not shift them. The merge test then passes the merged list to
 * JoinRings, which relies on each ring starting and ending where the link between them runs.
 */
#include "camlib/pocket_rings.h"

#include "rv/polyline2d.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocket_rings_test {

namespace {

using camlib::test::Polygon2d;
using camlib::test::Rect2d;

TEST(PocketRings, StartAtFlattestVertex)
{
    struct Case {
        std::string name;
        CPolyline2d ring;
        CPolyline2d expected;
    };
    const Case cases[] = {
        {"the nearly straight corner first",
         Polygon2d({{0, 0}, {10, 0}, {10, 10}, {5, 10.1}, {0, 10}}),
         Polygon2d({{5, 10.1}, {0, 10}, {0, 0}, {10, 0}, {10, 10}})},
        // Equal corners: the corner at point 1 is the first one looked at.
        {"equal corners", Rect2d(0, 0, 10, 10), Polygon2d({{10, 0}, {10, 10}, {0, 10}, {0, 0}})},
        {"the corner at point 0 is looked at last",
         Polygon2d({{5, -0.1}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}),
         Polygon2d({{5, -0.1}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})},
        {"fewer than three points stay", CPolyline2d().Push(1, 0).Push(0, 0), CPolyline2d().Push(1, 0).Push(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call reorders the ring in place, so it works on a copy of the const case.
        CPolyline2d ring = c.ring;
        cam::StartAtFlattestVertex(ring);
        EXPECT_EQ(ring.points_, c.expected.points_);
    }
}

TEST(PocketRings, MergeRings)
{
    const CPolyline2d outer = Rect2d(0, 0, 10, 10);
    // Starts and ends at (4, 4); the nearest point of the outer ring is
    // (4, 0), 4 mm away (the first of the equally near sides).
    const CPolyline2d inner = Rect2d(4, 4, 6, 6);
    const ClipperZ::Paths noWalls;
    // Walls are in 1000 units per mm: this one spans x 3 to 5 and y 2 to 2.5, so it crosses the
    // move from (4, 4) down to (4, 0). It would miss an equally short move to (0, 4), so the case
    // also depends on which side is chosen.
    const ClipperZ::Paths wallAcross{{{3000, 2000}, {5000, 2000}, {5000, 2500}, {3000, 2500}}};
    const ClipperZ::Paths wallAside{{{7000, 2000}, {9000, 2000}, {9000, 2500}, {7000, 2500}}};
    struct Case {
        std::string name;
        std::vector<CPolyline2d> target;
        std::vector<CPolyline2d> source;
        // The limit is exclusive: the 4 mm gap joins at 4.5 but not at 4.0.
        double distance;
        const ClipperZ::Paths* walls;
        bool joined;
    };
    const Case cases[] = {
        {"nearer than the distance", {outer}, {inner}, 4.5, &noWalls, true},
        {"exactly the distance away", {outer}, {inner}, 4.0, &noWalls, false},
        {"a target of two rings", {outer, outer}, {inner}, 9.0, &noWalls, false},
        {"no source", {outer}, {}, 9.0, &noWalls, false},
        {"a wall across the move", {outer}, {inner}, 4.5, &wallAcross, false},
        {"a wall beside the move", {outer}, {inner}, 4.5, &wallAside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline2d> target = c.target, source = c.source;
        EXPECT_EQ(cam::MergeRings(target, source, c.distance, *c.walls), c.joined);
        if (!c.joined) {
            // A refused merge must leave both lists with their rings; the size check stops the
            // test before any indexing.
            ASSERT_EQ(target.size(), c.target.size());
            EXPECT_EQ(source.size(), c.source.size());
            continue;
        }
        EXPECT_TRUE(source.empty());
        ASSERT_EQ(target.size(), 2u);
        // The source ring is put in front of the target's ring, with its points unchanged.
        EXPECT_EQ(target[0].points_, inner.points_);
        // The outer ring now starts and ends at the new vertex (4, 0).
        EXPECT_EQ(target[1].points_, Polygon2d({{4, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}).points_);
        // Joining appends the rings in list order, dropping no point. The inner ring's last point
        // (4, 4) is therefore followed directly by (4, 0), which is the 4 mm move tested against
        // the walls.
        const CPolyline2d joined = cam::JoinRings(target);
        EXPECT_EQ(joined.Size(), inner.Size() + target[1].Size());
        EXPECT_EQ(joined[inner.Size() - 1], Point2d(4, 4));
        EXPECT_EQ(joined[inner.Size()], Point2d(4, 0));
    }
}

}  // namespace

}  // namespace pocket_rings_test
