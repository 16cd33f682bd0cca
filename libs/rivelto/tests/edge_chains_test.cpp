#include "rivelto/edge_chains.h"

#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edge_chains_test {

namespace {

using rivelto::test::Line;

std::string Text(const CPolylinef& line)
{
    // Built by appending: GCC 12's optimiser takes a literal + string for an
    // overlapping copy.
    std::string s;
    for (int i = 0; i < line.Size(); ++i) {
        if (i > 0) s += ' ';
        s += '(';
        s += std::to_string(static_cast<int>(line[i].x));
        s += ',';
        s += std::to_string(static_cast<int>(line[i].y));
        s += ')';
    }
    return s;
}

std::vector<std::string> Texts(const std::vector<CPolylinef>& lines)
{
    std::vector<std::string> out;
    for (const CPolylinef& l : lines) out.push_back(Text(l));
    return out;
}

// The points of the three-chain example: p, q, r, s. q has the smallest x so
// that A and B keep their order in the duplicate search's sort (both start
// at x = 0) and C (from x = 5) comes last.
const Point p(10, 0, 0), q(0, 5, 0), r(5, 10, 0), s(20, 20, 0);

TEST(EdgeChainsTest, Cases)
{
    struct Case {
        const char* name;
        std::vector<CPolylinef> chains;
        std::vector<std::string> loops;       // appended to loops
        std::vector<std::string> remaining;   // chains afterwards
    };
    const Case cases[] = {
        {"no chains", {}, {}, {}},
        {"a chain whose ends weld is a loop, not reduced",
         {Line({Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 0), Point(2, 2, 0), Point(0.004, 0.004, 0)})},
         {"(0,0) (1,0) (2,0) (2,2) (0,0)"},
         {}},
        {"a single open chain is dropped and comes back reduced",
         {Line({Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 0), Point(2, 2, 0)})},
         {},
         {"(0,0) (2,0) (2,2)"}},
        {"A takes in B reversed, C takes in A",
         {Line({p, q}), Line({r, q}), Line({r, s, p})},
         {"(5,10) (20,20) (10,0) (10,0) (0,5) (0,5) (5,10)"},
         {}},
        {"of two equal chains one goes",
         {Line({Point(0, 0, 0), Point(3, 0, 0)}), Line({Point(0, 0, 0), Point(3, 0, 0)})},
         {},
         {"(0,0) (3,0)"}},
        {"a square in four pieces closes; a spur stays open",
         {Line({Point(0, 0, 0), Point(10, 0, 0)}), Line({Point(10, 0, 0), Point(10, 10, 0)}),
          Line({Point(10, 10, 0), Point(0, 10, 0)}), Line({Point(0, 10, 0), Point(0, 0, 0)}),
          Line({Point(30, 30, 0), Point(40, 30, 0)})},
         // Sorted by their boxes' least x: bottom, top, left, right, spur.
         {"(10,0) (10,10) (10,10) (0,10) (0,10) (0,0) (0,0) (10,0)"},
         {"(30,30) (40,30)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolylinef> chains = c.chains;
        std::vector<CPolylinef> loops;
        JoinEdgeChains(chains, loops);
        EXPECT_EQ(Texts(loops), c.loops);
        EXPECT_EQ(Texts(chains), c.remaining);
    }
}

TEST(EdgeChainsTest, LoopsAreAppendedToWhatIsThere)
{
    std::vector<CPolylinef> loops = {Line({Point(7, 7, 0)})};
    std::vector<CPolylinef> chains = {Line({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 0)})};
    JoinEdgeChains(chains, loops);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(Text(loops[0]), "(7,7)");
    EXPECT_TRUE(chains.empty());
}

TEST(EdgeChainsTest, JoinMeetsAtTheFirstMatchingEnds)
{
    // This chain runs from vertex 1 to vertex 2; the other chain's ends are
    // given per case. Points carry their vertex number in x.
    struct Case {
        const char* name;
        int otherStart;
        int otherEnd;
        bool joined;
        std::string points;
        int start;
        int end;
        int moved;
    };
    const Case cases[] = {
        {"end to start: appended", 2, 3, true, "(1,0) (2,0) (2,0) (3,0)", 1, 3, 3},
        {"end to end: reversed and appended", 3, 2, true, "(1,0) (2,0) (2,0) (3,0)", 1, 3, 3},
        {"start to end: put before", 3, 1, true, "(3,0) (1,0) (1,0) (2,0)", 3, 2, 3},
        {"start to start: reversed and put before", 1, 3, true, "(3,0) (1,0) (1,0) (2,0)", 3, 2, 3},
        {"no common end", 3, 4, false, "(1,0) (2,0)", 1, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeChain chain(1, 2, Line({Point(1, 0, 0), Point(2, 0, 0)}));
        EdgeChain other(c.otherStart, c.otherEnd,
                        Line({Point(c.otherStart, 0, 0), Point(c.otherEnd, 0, 0)}));
        EXPECT_NE(chain.serial, other.serial);
        int moved = -1;
        EXPECT_EQ(chain.Join(other, moved), c.joined);
        EXPECT_EQ(Text(chain.polyline), c.points);
        EXPECT_EQ(chain.start, c.start);
        EXPECT_EQ(chain.end, c.end);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(other.done, c.joined);
    }
}

}  // namespace

}  // namespace edge_chains_test
