// The order of the waterline's profiles: depth linking of adjacent levels
// into stacks, and the order of the stacks that start on one level.
#include "camlib/waterline_stacks.h"

#include "rv/polyline.h"
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace waterline_stacks_test {

namespace {

using Profile = rvOpWaterline::profile_t;
using Stack = rvOpWaterline::stack_t;

// A closed circle of radius r about (cx, cy) at z, 72 points.
CPolyline Loop(double cx, double cy, double r, double z)
{
    CPolyline path;
    // The last step comes back to angle 0 through the modulo, so the path holds 73 points and its
    // end is bit for bit its start. The sine of a full turn computed in doubles is not quite 0,
    // and the loop would then close only within a tolerance.
    for (int i = 0; i <= 72; ++i) {
        const double a = 2.0 * std::numbers::pi * (i % 72) / 72.0;
        path.Add(cx + r * std::cos(a), cy + r * std::sin(a), z);
    }
    return path;
}

// An open arc: the half of that circle with y >= cy.
CPolyline Arc(double cx, double cy, double r, double z)
{
    CPolyline path;
    // 37 points at the same 5 degree steps as the full circle. The ends lie 2r apart, which keeps
    // the path open.
    for (int i = 0; i <= 36; ++i) {
        const double a = std::numbers::pi * i / 36.0;
        path.Add(cx + r * std::cos(a), cy + r * std::sin(a), z);
    }
    return path;
}

// A profile as the calculation prepares it for depth linking (tool radius
// r): its box grown by r, its reduced path.
std::shared_ptr<Profile> MakeProfile(const CPolyline& path, double r)
{
    auto p = std::make_shared<Profile>();
    p->path = path;
    p->reducedPath = path;
    // Only the reduced copy is thinned, to 0.01; the path itself keeps its points, and the box
    // below is taken from it.
    p->reducedPath.Reduce(0.01);
    p->box = path.GetBoundingBox();
    // Grown in XY only, so the height does not count. With radius 3, loops of radius 2 about x = 0
    // and x = 20 get boxes -5..5 and 15..25, which do not meet.
    p->box.ExpandXY(r);
    return p;
}

// The level shares its profiles with the caller, so a link set through the level shows in the
// caller's pointers too.
rvOpWaterline::level_t Level(double z, std::vector<std::shared_ptr<Profile>> profiles)
{
    rvOpWaterline::level_t level;
    level.height = z;
    level.profiles = std::move(profiles);
    return level;
}

// The path must have a point. Its first z stands for the whole stack, since the loops and arcs
// here are flat.
std::shared_ptr<Stack> MakeStack(const CPolyline& path)
{
    auto s = std::make_shared<Stack>();
    s->path = path;
    s->height = path.First().z;
    return s;
}

constexpr double kRadius = 3.0;  // tool radius (mm)

TEST(WaterlineLinkDepthLayer, LoopsAroundOneBossFormOneStack)
{
    auto upper = MakeProfile(Loop(0, 0, 8, 7), kRadius);
    auto lower = MakeProfile(Loop(0, 0, 8.2, 4), kRadius);
    rvOpWaterline::level_t top = Level(7, {upper});
    rvOpWaterline::level_t bottom = Level(4, {lower});
    // The lower level goes in first, the upper one second. The circles lie 0.2 apart, well within
    // the radius of 3.
    EXPECT_TRUE(LinkDepthLayer(bottom, top, kRadius));
    EXPECT_EQ(upper->below, lower);
    EXPECT_TRUE(bottom.profiles.empty()) << "the lower loop heads no stack of its own";
    EXPECT_EQ(top.profiles.size(), 1u);
}

TEST(WaterlineLinkDepthLayer, Table)
{
    struct Case {
        const char* what;
        std::vector<CPolyline> upper;
        std::vector<CPolyline> lower;
        std::vector<int> below;  // per upper profile: index of the lower one it takes, -1 none
        std::size_t lowerLeft;   // lower profiles left heading stacks
    };
    // The gaps between circles decide, against the radius of 3. Upper radius 8, lower radius 11.2
    // shifted by 0.5: 11.7 - 8 = 3.7 on the right is too far, though the left has only 2.7. With
    // lower radius 10 the gaps run from 1.5 to 2.5 and the loop links. Of the lower radii 10 and
    // 8.5, the second is both nearer (0.5 against 2) and shorter, so index 1 wins.
    const Case cases[] = {
        {"a lower loop farther than the radius somewhere is not linked",
         {Loop(0, 0, 8, 7)}, {Loop(0.5, 0, 11.2, 4)}, {-1}, 1},
        {"a lower loop within the radius everywhere is linked",
         {Loop(0, 0, 8, 7)}, {Loop(0.5, 0, 10.0, 4)}, {0}, 0},
        {"two upper loops within reach of one lower loop: the first takes it",
         {Loop(0, 0, 8, 7), Loop(0.2, 0, 8, 7)}, {Loop(0, 0, 8.5, 4)}, {0, -1}, 0},
        {"of two candidates the smaller distance times length wins",
         {Loop(0, 0, 8, 7)}, {Loop(0, 0, 10, 4), Loop(0, 0, 8.5, 4)}, {1}, 1},
        {"equal scores: the first in the lower list",
         {Loop(0, 0, 8, 7)}, {Loop(0, 0, 9, 4), Loop(0, 0, 9, 4)}, {0}, 1},
        {"an open arc follows an open arc", {Arc(0, 0, 8, 7)}, {Arc(0, 0, 9, 4)}, {0}, 0},
        {"boxes apart in XY are never compared", {Loop(0, 0, 2, 7)}, {Loop(20, 0, 2, 4)}, {-1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Profile>> upper, lower;
        for (const CPolyline& p : c.upper) upper.push_back(MakeProfile(p, kRadius));
        for (const CPolyline& p : c.lower) lower.push_back(MakeProfile(p, kRadius));
        // The indices in the table count in this order, before linking takes profiles out of the
        // level.
        const std::vector<std::shared_ptr<Profile>> lowerAll = lower;
        rvOpWaterline::level_t top = Level(7, upper);
        rvOpWaterline::level_t bottom = Level(4, lower);
        LinkDepthLayer(bottom, top, kRadius);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            const int k = c.below[i];
            // Compares pointers, not shapes: in the equal scores case both lower loops have the
            // same geometry, and only their identity tells which one was taken.
            EXPECT_EQ(upper[i]->below, k < 0 ? nullptr : lowerAll[static_cast<std::size_t>(k)]) << "upper " << i;
        }
        EXPECT_EQ(bottom.profiles.size(), c.lowerLeft);
    }
}

// The stacks' order as ReorderStacks leaves it, by their names.
std::string Order(const std::vector<std::shared_ptr<Stack>>& stacks,
                  const std::vector<std::pair<std::string, std::shared_ptr<Stack>>>& named)
{
    std::string out;
    // Each name is followed by a space, the last one too, so the expected texts end in a space. A
    // lost stack shows as a missing name, a doubled one as a repeated name.
    for (const auto& s : stacks) {
        for (const auto& [name, stack] : named)
            if (stack == s) out += name + " ";
    }
    return out;
}

TEST(WaterlineReorderStacks, Table)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, CPolyline>> stacks;  // in the order given
        const char* expected;
    };
    // Every list is given in exactly the reverse of its expected order, so a call that leaves the
    // list alone fails each case.
    const Case cases[] = {
        {"the higher first", {{"low", Loop(0, 0, 2, 4)}, {"high", Loop(10, 0, 2, 7)}}, "high low "},
        {"open before closed", {{"closed", Loop(0, 0, 2, 4)}, {"open", Arc(10, 0, 5, 4)}}, "open closed "},
        {"inner loop before the loop around it, whatever its size",
         {{"outer", Loop(0, 0, 10, 4)}, {"inner", Loop(0, 0, 3, 4)}, {"small", Loop(30, 0, 1, 4)}},
         "small inner outer "},
        {"inner first even when it is larger than its neighbour",
         {{"outer", Loop(0, 0, 10, 4)}, {"inner", Loop(1, 0, 6, 4)}, {"small", Loop(0, 30, 2, 4)}},
         "small inner outer "},
        {"nested three deep", {{"a", Loop(0, 0, 9, 4)}, {"b", Loop(0, 0, 6, 4)}, {"c", Loop(0, 0, 3, 4)}}, "c b a "},
        {"side by side, equal areas: by x of the box", {{"right", Loop(10, 0, 2, 4)}, {"left", Loop(0, 0, 2, 4)}},
         "left right "},
        {"side by side, equal areas and x: by y", {{"up", Loop(0, 10, 2, 4)}, {"down", Loop(0, 0, 2, 4)}},
         "down up "},
        {"smaller area first", {{"big", Loop(0, 0, 4, 4)}, {"little", Loop(20, 0, 2, 4)}}, "little big "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::shared_ptr<Stack>>> named;
        std::vector<std::shared_ptr<Stack>> stacks;
        // Both lists share the same stacks; only the second is reordered, while the first keeps
        // the names.
        for (const auto& [name, path] : c.stacks) {
            named.emplace_back(name, MakeStack(path));
            stacks.push_back(named.back().second);
        }
        ReorderStacks(stacks, MakeProgress());
        EXPECT_EQ(Order(stacks, named), c.expected);
    }
}

TEST(WaterlineStackPrecedes, ClosedAndOpen)
{
    Stack loop, arc, pair;
    loop.path = Loop(0, 0, 2, 4);
    arc.path = Arc(0, 0, 2, 4);
    pair.path.Add(0, 0, 4);
    pair.path.Add(1, 0, 4);
    pair.path.Add(0, 0, 4);
    EXPECT_TRUE(StackIsClosed(loop));
    EXPECT_FALSE(StackIsClosed(arc));
    EXPECT_TRUE(StackIsClosed(pair)) << "three points, first equal to last";
    // Swaps the last point for one 2e-5 from the first. The count stays at three, so the gap alone
    // decides.
    pair.path.RemoveLast();
    pair.path.Add(0, 0.00002, 4);
    EXPECT_FALSE(StackIsClosed(pair)) << "ends more than 1e-5 apart";
}

TEST(WaterlineReorderStacks, EmptyListAndCancel)
{
    std::vector<std::shared_ptr<Stack>> none;
    ReorderStacks(none, MakeProgress());
    EXPECT_TRUE(none.empty());

    // A cancelled node stops the passes; every stack stays in the list.
    std::vector<std::shared_ptr<Stack>> stacks = {MakeStack(Loop(0, 0, 10, 4)), MakeStack(Loop(0, 0, 3, 4)),
                                                  MakeStack(Loop(30, 0, 1, 4))};
    // A second list of the same pointers, kept to look for each stack after the call.
    const auto given = stacks;
    auto progress = MakeProgress();
    // Cancelled before the call, so no particular order can be expected afterwards, only the full
    // set of stacks.
    progress->Cancel();
    ReorderStacks(stacks, progress);
    // Three entries, with each of the three different stacks found among them, means that none was
    // lost or doubled.
    ASSERT_EQ(stacks.size(), 3u);
    for (const auto& s : given) EXPECT_NE(std::find(stacks.begin(), stacks.end(), s), stacks.end());
}

}  // namespace

}  // namespace waterline_stacks_test
