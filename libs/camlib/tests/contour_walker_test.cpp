/*
 * Steps a ContourWalker through vertex indices and compares the sequence with a written-out one.
 * An open polyline is walked to its end and back, a closed one round and round. The first test
 * gives the closed flag and count directly, the second lets the walker take them from a polyline.
 */
#include "camlib/contour_walker.h"

#include "rv/polyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace contour_walker_test {

namespace {

TEST(ContourWalker, VisitsVerticesBackAndForthOrRound)
{
    struct Case {
        const char* name;
        bool closed;
        // The walker starts on index 0 before the first Next, so the lists begin with the second
        // index visited.
        int count;
        std::vector<int> visits;  // indices returned by successive Next calls
    } const cases[] = {
        {"open 4", false, 4, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"closed 4", true, 4, {1, 2, 3, 0, 1, 2, 3, 0}},
        {"open 2", false, 2, {1, 0, 1, 0}},
        {"closed 2", true, 2, {1, 0, 1}},
        // Too few vertices to move: the walker stays on a valid index.
        {"open 1", false, 1, {0, 0, 0}},
        {"closed 1", true, 1, {0, 0}},
        {"open 0", false, 0, {0, 0}},
        {"closed 0", true, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContourWalker walker(c.closed, c.count);
        EXPECT_EQ(walker.Index(), 0);
        std::vector<int> visits;
        for (std::size_t i = 0; i < c.visits.size(); ++i) visits.push_back(walker.Next());
        EXPECT_EQ(visits, c.visits);
    }
}

TEST(ContourWalker, TurnsOnAnOpenPolylineAndNotOnAClosedOne)
{
    CPolyline open;
    open.Push(0, 0, 0).Push(1, 0, 0).Push(1, 1, 0);
    ContourWalker walker(open);
    EXPECT_FALSE(walker.IsClosed());
    EXPECT_EQ(walker.Count(), 3);
    walker.Next();
    walker.Next();
    // Two steps reach the last vertex, index 2, but the direction changes only with the Next call
    // that leaves it.
    EXPECT_TRUE(walker.IsForward());
    EXPECT_EQ(walker.Next(), 1);
    EXPECT_FALSE(walker.IsForward());

    CPolyline square = open;
    // The closing point repeats the first but keeps its own index, so the round runs over 0 to 4.
    square.Push(0, 1, 0).Push(0, 0, 0);
    ContourWalker round(square);
    EXPECT_TRUE(round.IsClosed());
    std::vector<int> visits;
    for (int i = 0; i < 6; ++i) visits.push_back(round.Next());
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_TRUE(round.IsForward());
}

}  // namespace

}  // namespace contour_walker_test
