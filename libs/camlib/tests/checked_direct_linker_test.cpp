// CheckedDirectLinker: a straight link is taken only where the cutter
// passes clear of the part and inside the region; the plain direct link
// checks the distance alone.
#include "camlib/checked_direct_linker.h"

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "camlib/link_methods.h"
#include "camlib/machine_region.h"
#include "camlib/path_linker.h"
#include "rv/polyline.h"
#include "support/box_surfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace checked_direct_linker_test {

namespace {

using namespace camlib::test;

// Reach in XY: the moves 4 long sit exactly on the limit and still link, while 4.5 is refused. The
// rising move is about 5.3 long in space, yet the plain linker accepts it.
constexpr double kReach = 4.0;

CPolylinef Square(float x0, float y0, float x1, float y1)
{
    CPolylinef p;
    p.Add(Pointf(x0, y0, 0));
    p.Add(Pointf(x1, y0, 0));
    p.Add(Pointf(x1, y1, 0));
    p.Add(Pointf(x0, y1, 0));
    // Repeating the first corner closes the outline.
    p.Add(Pointf(x0, y0, 0));
    return p;
}

TEST(CheckedDirectLinker, OnlyLinksWhereTheCutterPassesClear)
{
    // A needle 0.4 wide and 3 high at x = 10; a flat end mill of radius 1.
    const auto surface = SurfaceOf(BoxTriangles(Point(9.8, 4, 0), Point(10.2, 6, 3)));
    const MachineRegion::Polylines region({Square(0, 0, 20, 20)});
    LinkContext context;
    context.dropTarget = surface;
    // The context holds only the region's address, so the region must outlive the linker's use of
    // it.
    context.region = &region;
    context.floor = 0.0;
    context.top = 10.0;
    context.reductionTolerance = 0.002;
    context.cutter = drop_cutter(1, 1, 0, 10, 1, 0);
    context.tolerance = 0.01;
    context.step = 1.0;
    const auto checked = MakeCheckedDirectLinker(&context, kReach);
    const auto plain = MakeDirectLinker(kReach, -1.0);

    // The needle's side is at y = 6 and the cutter's radius is 1, so an axis at y = 6.9 overlaps
    // it by 0.1 and one at 7.3 clears it by 0.3. On the rising move the cutter meets the needle
    // from x = 8.8, where the tip has climbed only to 0.7, far below the top at 3.
    struct Case {
        const char* name;
        Point from, to;
        bool plainLinks;    // what the distance alone allows
        bool checkedLinks;  // what the checked link allows
    } const cases[] = {
        {"across the needle at the floor: the plain link cuts it", Point(8, 5, 0), Point(12, 5, 0), true, false},
        {"passing the needle's side 0.1 too close", Point(8, 6.9, 0), Point(12, 6.9, 0), true, false},
        {"passing clear of its side", Point(8, 7.3, 0), Point(12, 7.3, 0), true, true},
        {"over the needle's top", Point(8, 5, 3), Point(12, 5, 3), true, true},
        {"rising over it from the floor: crosses it below its top", Point(8, 5, 0), Point(12, 5, 3.5), true, false},
        {"beyond the reach", Point(1, 15, 0), Point(5.5, 15, 0), false, false},
        {"leaving the region", Point(18, 15, 0), Point(21, 15, 0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathPiece piece;
        // A link runs from the given point to the start of the next piece, so the piece needs no
        // path of its own here.
        piece.start = c.to;
        CPolyline link;
        EXPECT_EQ(plain->Link(c.from, piece, link), c.plainLinks);
        // Drop what the plain linker may have written, so that the size checked below is the
        // checked linker's own doing.
        link.Clear();
        ASSERT_EQ(checked->Link(c.from, piece, link), c.checkedLinks);
        if (!c.checkedLinks) {
            EXPECT_EQ(link.Size(), 0) << "a declined link leaves the polyline empty";
            continue;
        }
        ASSERT_EQ(link.Size(), 2) << "a straight link: the two ends";
        EXPECT_TRUE(link.First().IsEqualExact(c.from));
        EXPECT_TRUE(link.Last().IsEqualExact(c.to));
    }

    LinkContext empty;
    CPolyline link;
    PathPiece piece;
    // This move passed clear of the needle above, so a refusal here comes from the context alone
    // and not from the geometry.
    piece.start = Point(12, 7.3, 0);
    EXPECT_FALSE(MakeCheckedDirectLinker(&empty, kReach)->Link(Point(8, 7.3, 0), piece, link))
        << "nothing to drop on";
    // A null context must lead to a declined link, just like an empty one.
    EXPECT_FALSE(MakeCheckedDirectLinker(nullptr, kReach)->Link(Point(8, 7.3, 0), piece, link));
}

}  // namespace

}  // namespace checked_direct_linker_test
