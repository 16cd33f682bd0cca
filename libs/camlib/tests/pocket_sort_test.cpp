/*
 * Checks how loose contours and islands become a forest of pockets. BuildPocketTree filters and
 * merges its input into flat roots that carry islands, while AddContours nests outlines as
 * children of one another, and Insert files a polyline under the node that holds it. IntersectWith
 * combines two built forests into a third. Most results are compared by area and in order, so the
 * order of roots, islands and cleaned polylines is part of what is checked.
 */
#include "camlib/pocket_sort.h"

#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "support/captured_log.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocket_sort_test {

namespace {

using rv::test::CapturedLog;
using camlib::test::Rect;

double AreaOf(const CPolyline& p)
{
    // The area is taken in the XY plane, in square mm.
    return CPolyline2d(p).Area();
}

// What a root is expected to hold: its contour's area and its islands'.
struct RootShape {
    double area;
    // In the order the node stores them; empty means the root must have no island.
    std::vector<double> islandAreas;
};

// Integer corners fall on the 1000-units-per-mm grid; the tolerance only
// absorbs double rounding of the areas.
constexpr double kAreaTolerance = 1e-6;

// Compares roots by position, not as a set. A failed ASSERT here leaves only this helper, so the
// calling test carries on with its next check.
void ExpectRoots(const pocket_sort& forest, const std::vector<RootShape>& expected)
{
    ASSERT_EQ(forest.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("root " + std::to_string(i));
        const pocket_sort::pocket_node& node = *forest[i];
        EXPECT_NEAR(AreaOf(node.contour), expected[i].area, kAreaTolerance);
        // The region is in 1000 units per mm, so 1e6 square units make one square mm. It must
        // match the contour's full area: a root of 100 with an island of 4 still has a region of
        // 100, as islands are kept apart and not subtracted.
        EXPECT_NEAR(node.region.Area() / 1e6, expected[i].area, kAreaTolerance);
        // Roots built or intersected here are flat; a contour inside another becomes a root of its
        // own instead of a child.
        EXPECT_TRUE(node.children.empty());
        ASSERT_EQ(node.islands.size(), expected[i].islandAreas.size());
        for (std::size_t k = 0; k < node.islands.size(); ++k)
            EXPECT_NEAR(AreaOf(node.islands[k]), expected[i].islandAreas[k], kAreaTolerance);
    }
}

// The counts describe the filtering of tiny shapes, before anything is merged or cut. Two
// identical contours give one root but still log 2 remaining, and an island that only cuts the
// outline still counts as 1.
std::string LogLine(int removedContours, int contours, int removedIslands, int islands)
{
    return "pocket_sort::BuildPocketTree: Removed contours: " + std::to_string(removedContours) + " (" +
           std::to_string(contours) + " remain), Removed islands " + std::to_string(removedIslands) + " (" +
           std::to_string(islands) + " remain)\n";
}

TEST(PocketSort, BuildPocketTreeCases)
{
    // Goes out 10 mm and back along itself, so it is closed but encloses no area.
    CPolyline line;
    line.Add(0, 0, 0);
    line.Add(10, 0, 0);
    line.Add(0, 0, 0);
    struct Case {
        std::string name;
        std::vector<CPolyline> contours;
        std::vector<CPolyline> islands;
        std::vector<RootShape> roots;
        std::string log;  // the whole log text
    };
    // Expected areas follow from the overlaps. The island across the outline takes 2 x 6 from 100
    // and leaves 88; the two overlapping squares give 100 + 100 - 25 = 175; the chain spans 26 x
    // 10 = 260; the merged islands give 9 + 9 - 1 = 17. Nested contours do not merge, since their
    // outlines do not cross.
    const Case cases[] = {
        {"no contours: no roots, no log line, even with islands", {}, {Rect(0, 0, 1, 1)}, {}, ""},
        // 0.001 mm on a side is 1 square unit, below the 2 of the limit.
        {"no area and 1 square micrometre removed, 1 mm square kept",
         {line, Rect(0, 0, 0.001, 0.001), Rect(0, 0, 1, 1)},
         {},
         {{1.0, {}}},
         LogLine(2, 1, 0, 0)},
        {"two identical contours give one root", {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10, true)}, {}, {{100, {}}},
         LogLine(0, 2, 0, 0)},
        {"an island identical to a contour removes it",
         {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)},
         {Rect(0, 0, 10, 10)},
         {{100, {}}},
         LogLine(0, 2, 0, 1)},
        {"a contour inside an island is a root without that island", {Rect(2, 2, 8, 8)}, {Rect(0, 0, 10, 10)},
         {{36, {}}}, LogLine(0, 1, 0, 1)},
        {"an island across the outline cuts the contour and is no island",
         {Rect(0, 0, 10, 10)},
         {Rect(8, 2, 12, 8)},
         {{88, {}}},
         LogLine(0, 1, 0, 1)},
        {"partly overlapping contours merge", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, {}, {{175, {}}},
         LogLine(0, 2, 0, 0)},
        {"chained overlaps merge into one root",
         {Rect(0, 0, 10, 10), Rect(8, 0, 18, 10), Rect(16, 0, 26, 10)},
         {},
         {{260, {}}},
         LogLine(0, 3, 0, 0)},
        {"a contour inside another stays a root beside it", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)}, {},
         {{100, {}}, {36, {}}}, LogLine(0, 2, 0, 0)},
        {"a true island goes to its root", {Rect(0, 0, 10, 10)}, {Rect(2, 2, 4, 4, true)}, {{100, {4}}},
         LogLine(0, 1, 0, 1)},
        {"overlapping islands arrive merged",
         {Rect(0, 0, 10, 10)},
         {Rect(2, 2, 5, 5), Rect(4, 4, 7, 7)},
         {{100, {17}}},
         LogLine(0, 1, 0, 2)},
        {"an island inside two roots goes to both",
         {Rect(0, 0, 10, 10), Rect(1, 1, 9, 9)},
         {Rect(4, 4, 6, 6)},
         {{100, {4}}, {64, {4}}},
         LogLine(0, 2, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CPolyline> contours = c.contours;
        pocket_sort forest;
        const auto progress = MakeProgress();
        // Made anew for each case and before the call, so the text compared holds the output of
        // this build alone.
        CapturedLog log;
        forest.BuildPocketTree(contours, c.islands, progress);
        EXPECT_EQ(log.Text(), c.log);
        ExpectRoots(forest, c.roots);
        EXPECT_EQ(contours.size(), c.contours.size());
        // Without contours only the empty forest and the silent log are checked, not the final
        // progress.
        if (!c.contours.empty()) {
            EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
        }
    }
}

TEST(PocketSort, CleanContoursCases)
{
    struct Case {
        std::string name;
        std::vector<CPolyline> in;
        // The value returned is how many polylines went away, whether as copies or by merging: a
        // chain of three that becomes one gives 2.
        int count;
        std::vector<double> areas;  // of the polylines left, in order
    };
    // The merged areas are 100 + 100 - 25 = 175 for the partial overlap, 18 x 10 = 180 for the
    // grown set and 26 x 10 = 260 for the chain. A merged polyline keeps the place of its earliest
    // member, ahead of the nested ones.
    const Case cases[] = {
        {"copies removed", {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10, true), Rect(20, 0, 30, 10)}, 1, {100, 100}},
        {"partial overlap merged, nested kept", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(1, 1, 3, 3)}, 1,
         {175, 4}},
        // The third square overlaps the first one's outline but lies inside
        // what the first became after taking in the second: it is compared
        // with that, stays apart (nested) and nothing is written twice.
        {"a polyline inside an earlier merged set stays apart",
         {Rect(0, 0, 10, 10), Rect(8, 0, 18, 10), Rect(5, 2, 12, 8)},
         1,
         {180, 42}},
        // The first square's set grows with the second, which brings the
        // third within its box.
        {"chain merged", {Rect(0, 0, 10, 10), Rect(8, 0, 18, 10), Rect(16, 0, 26, 10)}, 2, {260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleaning rewrites the list it is given, so each case hands over a copy.
        std::vector<CPolyline> polylines = c.in;
        EXPECT_EQ(pocket_sort::CleanContours(polylines, MakeProgress()), c.count);
        ASSERT_EQ(polylines.size(), c.areas.size());
        for (std::size_t i = 0; i < polylines.size(); ++i)
            EXPECT_NEAR(AreaOf(polylines[i]), c.areas[i], kAreaTolerance) << i;
    }
}

TEST(PocketSort, BuildPocketTreeCancelledGivesAnEmptyForest)
{
    pocket_sort forest;
    // Filled beforehand so that an empty result shows the old roots were dropped too, not merely
    // that no new ones were added.
    forest.AddContours({Rect(0, 0, 1, 1)});
    const auto progress = MakeProgress();
    // Cancelled before the build starts, so the outcome does not depend on timing.
    progress->Cancel();
    forest.BuildPocketTree({Rect(0, 0, 10, 10)}, {}, progress);
    EXPECT_TRUE(forest.empty());
}

TEST(PocketSort, IntersectWithCases)
{
    auto forestOf = [](std::vector<CPolyline> contours, std::vector<CPolyline> islands) {
        pocket_sort f;
        f.BuildPocketTree(std::move(contours), std::move(islands), MakeProgress());
        return f;
    };
    struct Case {
        std::string name;
        pocket_sort a;
        pocket_sort b;
        std::vector<RootShape> roots;
    };
    // The shifted squares share x 5 to 10, an area of 50. In the third case this forest's island
    // at x 1 to 3 lies outside that strip and disappears, while the other's 2 x 2 island remains.
    // In the fourth, only the half of the island from x 5 to 6 is in the strip, so 1 x 2 is cut
    // out and 48 is left.
    const Case cases[] = {
        {"with an empty forest", forestOf({Rect(0, 0, 10, 10)}, {}), pocket_sort(), {}},
        {"apart", forestOf({Rect(0, 0, 10, 10)}, {}), forestOf({Rect(20, 0, 30, 10)}, {}), {}},
        {"an island of the other inside the common area stays an island",
         forestOf({Rect(0, 0, 10, 10)}, {Rect(1, 1, 3, 3)}),
         forestOf({Rect(5, 0, 15, 10)}, {Rect(6, 6, 8, 8)}),
         {{50, {4}}}},
        {"an island across the common outline is cut out",
         forestOf({Rect(0, 0, 10, 10)}, {Rect(4, 4, 6, 6)}),
         forestOf({Rect(5, 0, 15, 10)}, {}),
         {{48, {}}}},
        {"pieces ordered by this forest's root, then the other's",
         forestOf({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, {}),
         forestOf({Rect(-5, 6, 35, 8), Rect(-5, 2, 35, 4)}, {}),
         {{20, {}}, {20, {}}, {20, {}}, {20, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pocket_sort out;
        out.AddContours({Rect(0, 0, 1, 1)});  // cleared by the call
        // The return value is the number of roots written to the output forest.
        EXPECT_EQ(c.a.IntersectWith(c.b, out, MakeProgress()), static_cast<int>(c.roots.size()));
        ExpectRoots(out, c.roots);
    }
    // The order of the last case: by A's roots, then by B's.
    pocket_sort out;
    // All four pieces have an area of 20, so the areas cannot show their order; the corners can.
    // The index is tied to the table above: a case inserted before the last one shifts it.
    cases[4].a.IntersectWith(cases[4].b, out, MakeProgress());
    ASSERT_EQ(out.size(), 4u);
    // The strips run from x -5 to 35 and are clipped to the squares, so pieces start at x 0 or 20.
    // The strip at y 6 comes first because it was given first.
    const double expectedMinX[] = {0, 0, 20, 20};
    const double expectedMinY[] = {6, 2, 6, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const BoundingBox box = out[i]->contour.GetBoundingBox();
        EXPECT_DOUBLE_EQ(box.Min().x, expectedMinX[i]) << i;
        EXPECT_DOUBLE_EQ(box.Min().y, expectedMinY[i]) << i;
    }
}

TEST(PocketSort, AddContoursNestsWhateverTheOrder)
{
    struct Case {
        std::string name;
        std::vector<CPolyline> polylines;
        // Depth counts the root itself, so a lone outline has depth 1 and an outline with one
        // nested level has depth 2.
        std::vector<int> depths;  // per root
    };
    // With the inner outline first, it is already a root when the outer one arrives, and must be
    // moved below it. Leaving it in place would give two roots instead of one.
    const Case cases[] = {
        {"outer before inner", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)}, {2}},
        {"inner before outer", {Rect(2, 2, 8, 8), Rect(0, 0, 10, 10)}, {2}},
        {"three levels, innermost first", {Rect(4, 4, 6, 6), Rect(2, 2, 8, 8), Rect(0, 0, 10, 10)}, {3}},
        {"two parts, inner outlines first",
         {Rect(22, 2, 28, 8), Rect(2, 2, 8, 8), Rect(20, 0, 30, 10), Rect(0, 0, 10, 10)},
         {2, 2}},
        {"side by side", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pocket_sort forest;
        forest.AddContours(c.polylines);
        ASSERT_EQ(forest.size(), c.depths.size());
        for (std::size_t i = 0; i < forest.size(); ++i) {
            // The loop below looks only at the root's direct children; deeper levels are covered
            // by the depth alone.
            EXPECT_EQ(forest[i]->Depth(), c.depths[i]);
            // A parent holds each of its children.
            for (const auto& child : forest[i]->children) EXPECT_TRUE(forest[i]->Contains(child->region));
        }
    }
}

TEST(PocketSort, InsertGoesToTheDeepestNodeThatHoldsThePolyline)
{
    pocket_sort forest;
    forest.AddContours({Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)});
    ASSERT_EQ(forest.size(), 1u);
    pocket_sort::pocket_node& root = *forest[0];
    ASSERT_EQ(root.children.size(), 1u);

    // Lies inside the child's 2 to 8 square, so it is passed down to the child. The next one ends
    // at 1, outside the child, and stays with the root.
    EXPECT_TRUE(root.Insert(Rect(3, 3, 4, 4)));
    EXPECT_TRUE(root.Insert(Rect(0.5, 0.5, 1, 1)));
    // Reaches x 11, past the root's edge at 10, so it is refused; the counts below show that
    // neither node kept it.
    CPolyline across = Rect(9, 9, 11, 10);
    EXPECT_FALSE(root.Insert(across));
    EXPECT_EQ(root.enclosed.size(), 1u);
    EXPECT_EQ(root.children[0]->enclosed.size(), 1u);
    // With no points there is none outside, so an empty polyline counts as held.
    EXPECT_TRUE(root.HoldsAllPoints(CPolyline()));

    // A new child below the root takes the enclosed polylines inside it.
    EXPECT_TRUE(root.AddContour(Rect(0.2, 0.2, 1.5, 1.5), clipper_poly2(Rect(0.2, 0.2, 1.5, 1.5))));
    // The 0.5 to 1 square moved from the root into the new 0.2 to 1.5 child; it must not be listed
    // in both.
    EXPECT_TRUE(root.enclosed.empty());
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1]->enclosed.size(), 1u);
    // An outline outside the root is refused, leaving the caller to place it elsewhere.
    EXPECT_FALSE(root.AddContour(Rect(20, 0, 30, 10), clipper_poly2(Rect(20, 0, 30, 10))));
}

}  // namespace

}  // namespace pocket_sort_test
