// Drill groups: clustering of hole diameters into drills, rounding and
// ordering of the groups, and the merging of close holes for one spot.
#include "camlib/drill_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace drill_group_test {

namespace {

hole Hole(double diameter, bool enabled = true)
{
    hole h;
    h.diameter = diameter;
    h.enabled = enabled;
    return h;
}

std::vector<hole> Holes(std::initializer_list<double> diameters)
{
    std::vector<hole> holes;
    for (double d : diameters) holes.push_back(Hole(d));
    return holes;
}

// Keeps the order of the groups, so comparing two results also compares their order.
std::vector<double> Diameters(const std::vector<drill_group>& groups)
{
    std::vector<double> d;
    for (const drill_group& g : groups) d.push_back(g.diameter);
    return d;
}

TEST(DrillGroupTest, DefaultsOfADrill)
{
    const drill_group g;
    // The clustering case without a pass relies on this value: drills that no pass has touched
    // still show 0.1.
    EXPECT_EQ(g.diameter, 0.1);
    EXPECT_TRUE(g.holes.empty());
    EXPECT_EQ(g.toolNumber, 1);
    EXPECT_EQ(g.breakThru, 0.0);
    EXPECT_EQ(g.tipAngle, 0.0);
    EXPECT_TRUE(g.enabled);
    EXPECT_FALSE(g.spot);
    EXPECT_EQ(g.spotDepth, 0.0);
    EXPECT_EQ(g.plungeRate, 10.0);
    EXPECT_EQ(g.rpm, 5000);
}

TEST(DrillGroupTest, MeanAndDeviationOfTheHoles)
{
    drill_group g;
    EXPECT_EQ(g.MaxDeviation(), 0.0) << "an empty group deviates by nothing";
    g.diameter = 5.0;
    g.holes = Holes({4.0, 5.5, 7.0});
    EXPECT_DOUBLE_EQ(g.MeanHoleDiameter(), 5.5);
    // The deviation is taken from the drill's own diameter, not from the mean: 4.0, 5.5 and 7.0
    // lie 1.0, 0.5 and 2.0 away from 5.0.
    EXPECT_DOUBLE_EQ(g.MaxDeviation(), 2.0);
    g.diameter = 8.0;
    EXPECT_DOUBLE_EQ(g.MaxDeviation(), 4.0) << "on either side of the drill";
}

// Every seed tried is a different start; the clusterings below do not
// depend on it.
constexpr unsigned kSeeds[] = {1, 2, 3, 7, 42, 1000, 123456789};

// Runs each set of holes from every seed and expects the same drills, so the cases are ones where
// the random start must not show in the result.
TEST(DrillGroupTest, ClusteringFindsTheDrills)
{
    struct Case {
        const char* name;
        std::vector<hole> holes;
        int k;
        std::vector<double> diameters;  // sorted ascending
        // The value ClusterHoles returns: the largest distance between a hole and its drill. For
        // 1, 2, 3, 4 in one drill of 2.5 that is 1.5.
        double result;
        double tolerance;  // means of exact diameters
    };
    const Case cases[] = {
        {"3, 3, 6, 6 in two drills", Holes({3, 3, 6, 6}), 2, {3, 6}, 0.0, 0.0},
        {"3, 3, 6, 6 in one drill: the mean, 1.5 from every hole", Holes({3, 3, 6, 6}), 1, {4.5}, 1.5, 0.0},
        {"one size in one drill", Holes({4, 4, 4}), 1, {4}, 0.0, 0.0},
        {"three sizes in three drills", Holes({2, 8, 5, 2, 8}), 3, {2, 5, 8}, 0.0, 0.0},
        {"one drill for a spread", Holes({1, 2, 3, 4}), 1, {2.5}, 1.5, 1e-12},
    };
    for (const Case& c : cases) {
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            std::vector<drill_group> groups;
            // The returned deviation is taken at the start of the last pass, so the passes must be
            // enough for the drills to settle before it. 100 is ample for these few holes.
            const double e = ClusterHoles(c.holes, c.k, groups, true, 100, seed);
            EXPECT_NEAR(e, c.result, c.tolerance);
            ASSERT_EQ(groups.size(), c.diameters.size());
            // Which group ends up with which size depends on the seed, so the diameters are sorted
            // before they are compared.
            std::vector<double> d = Diameters(groups);
            std::sort(d.begin(), d.end());
            for (std::size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.diameters[i], c.tolerance);
            std::size_t placed = 0;
            for (const drill_group& g : groups) {
                placed += g.holes.size();
                // Ties the returned value to the groups: no hole may lie further from its drill
                // than the deviation reported, apart from rounding.
                for (const hole& h : g.holes) EXPECT_LE(std::abs(h.diameter - g.diameter), c.result + 1e-12);
            }
            EXPECT_EQ(placed, c.holes.size()) << "every enabled hole has a drill";
        }
    }
}

TEST(DrillGroupTest, ClusteringIsSeededPerCall)
{
    // The same call gives the same drills, whatever was drawn from the C
    // library's sequence in between; another seed may start elsewhere.
    const std::vector<hole> holes = Holes({1, 2, 3, 9});
    // Five drills for four holes leave at least one drill empty, and empty drills keep taking
    // random diameters. That makes the random sequence visible in the result.
    std::vector<drill_group> first, second;
    const double a = ClusterHoles(holes, 5, first, true, 3);
    // Moves the C library's sequence on. If ClusterHoles drew from it without seeding, the second
    // call would start elsewhere and the comparisons below would fail.
    for (int i = 0; i < 17; ++i) (void)std::rand();
    const double b = ClusterHoles(holes, 5, second, true, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Diameters(first), Diameters(second));

    // One seed with another result is enough, since different seeds may still lead to the same
    // drills.
    bool differs = false;
    for (unsigned seed : kSeeds) {
        std::vector<drill_group> other;
        ClusterHoles(holes, 5, other, true, 3, seed);
        differs = differs || Diameters(other) != Diameters(first);
    }
    EXPECT_TRUE(differs) << "the seed chooses the start diameters";
}

TEST(DrillGroupTest, DrillsWithoutHolesTakeStartsInsideTheRange)
{
    // Two sizes, five drills: at least three stay empty, and each pass gives
    // them a new diameter between the smallest and the largest hole.
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::vector<drill_group> groups;
        ClusterHoles(Holes({3, 3, 6}), 5, groups, true, 100, seed);
        ASSERT_EQ(groups.size(), 5u);
        // Equal holes go to the same drill, so the sizes 3 and 6 can occupy two of the five at
        // most.
        int empty = 0;
        for (const drill_group& g : groups) {
            EXPECT_GE(g.diameter, 3.0);
            EXPECT_LE(g.diameter, 6.0);
            if (g.holes.empty()) ++empty;
        }
        EXPECT_GE(empty, 3);
    }
}

TEST(DrillGroupTest, ClusteringEdges)
{
    {
        SCOPED_TRACE("no holes: 0, groups untouched");
        // Two groups, one with a recognisable diameter, show that the list is neither cleared nor
        // refilled when there are no holes.
        std::vector<drill_group> groups(2);
        groups[0].diameter = 7.0;
        EXPECT_EQ(ClusterHoles({}, 3, groups, true, 100), 0.0);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].diameter, 7.0);
    }
    {
        SCOPED_TRACE("disabled holes are left out with enabledOnly but still span the range");
        // Only 2 and 4 are placed, giving a mean of 3 and a deviation of 1. Had the disabled 20
        // been counted, the mean would be about 8.67.
        std::vector<hole> holes = {Hole(2), Hole(4), Hole(20, false)};
        std::vector<drill_group> groups;
        EXPECT_EQ(ClusterHoles(holes, 1, groups, true, 100), 1.0);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].diameter, 3.0);
        EXPECT_EQ(groups[0].holes.size(), 2u);
        for (const hole& h : groups[0].holes) EXPECT_TRUE(h.enabled);
    }
    {
        SCOPED_TRACE("without enabledOnly every hole is placed");
        // Here the disabled hole does count: 2 and 4 average 3, each 1 away.
        std::vector<hole> holes = {Hole(2), Hole(4, false)};
        std::vector<drill_group> groups;
        EXPECT_EQ(ClusterHoles(holes, 1, groups, false, 100), 1.0);
        EXPECT_EQ(groups[0].holes.size(), 2u);
    }
    {
        SCOPED_TRACE("every hole disabled: drills without holes, inside the range");
        // No hole can be placed, yet the diameters still come from the range 2 to 4 that the
        // disabled holes span.
        std::vector<hole> holes = {Hole(2, false), Hole(4, false)};
        std::vector<drill_group> groups;
        EXPECT_EQ(ClusterHoles(holes, 2, groups, true, 100), 0.0);
        ASSERT_EQ(groups.size(), 2u);
        for (const drill_group& g : groups) {
            EXPECT_TRUE(g.holes.empty());
            EXPECT_GE(g.diameter, 2.0);
            EXPECT_LE(g.diameter, 4.0);
        }
    }
    {
        SCOPED_TRACE("no pass: k default drills");
        std::vector<drill_group> groups;
        // With zero passes the groups are created but never given a diameter or holes.
        EXPECT_EQ(ClusterHoles(Holes({3, 6}), 2, groups, true, 0), 0.0);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].diameter, 0.1);
        EXPECT_TRUE(groups[0].holes.empty());
    }
    {
        SCOPED_TRACE("no drills asked for: none made, no hole placed");
        // The three old groups must go, unlike in the case without holes, where the list is left
        // alone. A negative count is treated like zero.
        std::vector<drill_group> groups(3);
        EXPECT_EQ(ClusterHoles(Holes({3, 6}), 0, groups, true, 100), 0.0);
        EXPECT_TRUE(groups.empty());
        EXPECT_EQ(ClusterHoles(Holes({3, 3}), -2, groups, true, 100), 0.0);
        EXPECT_TRUE(groups.empty());
    }
    {
        SCOPED_TRACE("the deviation is measured at the start of the last pass");
        // One pass: the drills start empty, so nothing deviates yet.
        std::vector<drill_group> groups;
        // A second pass would start with 1 and 9 already in the drill and report their distance
        // from it, so the pass count matters to callers that use the result.
        EXPECT_EQ(ClusterHoles(Holes({1, 9}), 1, groups, true, 1), 0.0);
        EXPECT_EQ(groups[0].holes.size(), 2u) << "placed after the pass";
    }
}

// The diameter is scaled, rounded and scaled back: 6.0051 at two decimals is 600.51, which goes to
// 601 and gives 6.01. The row 2.5 to 3 tells this rule from rounding half to even, which would
// give 2.
TEST(DrillGroupTest, RoundingHalfAwayFromZeroIntoEveryHole)
{
    struct Case {
        double diameter;
        int decimals;
        double rounded;
    } const cases[] = {
        {6.0049, 2, 6.0}, {6.0051, 2, 6.01}, {-6.0051, 2, -6.01}, {3.14159, 3, 3.142}, {2.5, 0, 3.0}, {4.0, 2, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        drill_group g;
        g.diameter = c.diameter;
        // The holes start slightly off the drill on both sides, so finding them equal afterwards
        // shows that the rounded diameter was written into each one.
        g.holes = Holes({c.diameter - 0.001, c.diameter + 0.002});
        g.RoundDiameter(c.decimals);
        EXPECT_DOUBLE_EQ(g.diameter, c.rounded);
        for (const hole& h : g.holes) EXPECT_EQ(h.diameter, g.diameter);
    }
    std::vector<drill_group> groups(2);
    groups[0].diameter = 1.234;
    groups[1].diameter = 5.678;
    RoundDrillGroups(groups, 1);
    EXPECT_DOUBLE_EQ(groups[0].diameter, 1.2);
    EXPECT_DOUBLE_EQ(groups[1].diameter, 5.7);
}

// Tool numbers are handed out in the order given and serve as identities, which is the only way to
// tell drills of equal size apart after sorting.
TEST(DrillGroupTest, SortingPutsTheLargestFirst)
{
    struct Case {
        const char* name;
        std::vector<double> diameters;
        // For 5, 2, 5, 5 the three fives are tools 1, 3 and 4. They come out as 4, 3, 1, followed
        // by the smaller tool 2.
        std::vector<int> order;  // the tool numbers (1, 2, ... as given) after sorting
    } const cases[] = {
        {"3, 6, 4.5", {3, 6, 4.5}, {2, 3, 1}},
        {"already sorted", {6, 4.5, 3}, {1, 2, 3}},
        {"equal sizes come out the other way round", {5, 2, 5, 5}, {4, 3, 1, 2}},
        {"one", {1}, {1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<drill_group> groups;
        for (std::size_t i = 0; i < c.diameters.size(); ++i) {
            groups.emplace_back();
            groups.back().diameter = c.diameters[i];
            groups.back().toolNumber = static_cast<int>(i) + 1;
        }
        SortDrillGroups(groups);
        std::vector<int> order;
        for (const drill_group& g : groups) order.push_back(g.toolNumber);
        EXPECT_EQ(order, c.order);
    }
}

// Stores the heights just as given, so a case can pass zmin above zmax on purpose.
hole At(double x, double y, double zmin, double zmax, double diameter)
{
    hole h;
    h.p = Point2d(x, y);
    h.zmin = zmin;
    h.zmax = zmax;
    h.diameter = diameter;
    return h;
}

TEST(DrillGroupTest, CloseHolesShareOneSpot)
{
    // What must remain of each spot, in the order of the holes that were kept.
    struct Kept {
        double x, zmin, zmax, diameter;
    };
    struct Case {
        const char* name;
        std::vector<hole> holes;
        double distance;
        std::vector<Kept> kept;
    };
    // A later hole is measured against the kept hole, and the kept one takes over only its
    // heights. In the case with holes between, the first, third and fifth lie within 0.05 of each
    // other: their lowest height is -4 and their highest 3. The case at exactly the distance uses
    // 0.25 because binary floating point holds it without rounding.
    const Case cases[] = {
        {"0.1 apart at 0.127: the first stays, spanning both, whatever the sizes",
         {At(0, 0, -5, 0, 6), At(0.1, 0, -12, -2, 10)},
         0.127,
         {{0, -12, 0, 6}}},
        {"0.2 apart at 0.127: both stay", {At(0, 0, -5, 0, 6), At(0.2, 0, -12, -2, 6)}, 0.127,
         {{0, -5, 0, 6}, {0.2, -12, -2, 6}}},
        {"exactly at the distance: merged", {At(0, 0, -1, 0, 3), At(0, 0.25, -3, 1, 3)}, 0.25, {{0, -3, 1, 3}}},
        {"heights given the wrong way round count too", {At(0, 0, 2, -1, 3), At(0.05, 0, 4, -6, 3)}, 0.127,
         {{0, -6, 4, 3}}},
        {"a counterbore over its bore: one spot", {At(5, 5, -3, 0, 10), At(5, 5, -20, -3, 6)}, 0.127,
         {{5, -20, 0, 10}}},
        {"distance from the kept hole: 0 and 0.1 merge, 0.2 is 0.2 from the first",
         {At(0, 0, 0, 0, 3), At(0.1, 0, -1, -1, 3), At(0.2, 0, -2, -2, 3)},
         0.127,
         {{0, -1, 0, 3}, {0.2, -2, -2, 3}}},
        {"several later holes of one spot, with others between",
         {At(0, 0, -1, 0, 3), At(9, 0, -1, 0, 3), At(0.05, 0, -4, 0, 3), At(9.05, 0, -7, 0, 3), At(0, 0.05, -2, 3, 3)},
         0.127,
         {{0, -4, 3, 3}, {9, -7, 0, 3}}},
        {"none", {}, 0.127, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drill_group g;
        g.holes = c.holes;
        // Each hole gets one profile, so a merge that gathered profiles would leave the kept hole
        // with two or more.
        for (hole& h : g.holes) h.profiles.resize(1);
        MergeCloseHoles(g, c.distance);
        ASSERT_EQ(g.holes.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            SCOPED_TRACE(i);
            // Exact comparison works because position, heights and diameter are taken over
            // unchanged from the input holes, never averaged.
            EXPECT_EQ(g.holes[i].p.x, c.kept[i].x);
            EXPECT_EQ(g.holes[i].zmin, c.kept[i].zmin);
            EXPECT_EQ(g.holes[i].zmax, c.kept[i].zmax);
            EXPECT_EQ(g.holes[i].diameter, c.kept[i].diameter);
            EXPECT_EQ(g.holes[i].profiles.size(), 1u) << "profiles are not merged";
        }
    }
}

}  // namespace

}  // namespace drill_group_test
