/*
 * Exercises welding of nearby points into shared vertices, the search tree that finds the nearest
 * stored point, and the OBJ output. AddVertex returns the index of the nearest vertex closer than
 * the tolerance, or appends the point and returns the new index. Indices follow insertion order,
 * which the expected values rely on throughout.
 */
#include "rv/vertex_lookup.h"

#include "rv/exception.h"
#include "support/comma_locale.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace vertex_lookup_test {

namespace {

using rv::test::ScratchDir;

TEST(VertexLookup, WeldsBelowTheToleranceOnly)
{
    struct Case {
        const char* why;
        std::vector<Pointf> stored;
        Pointf query;
        std::uint32_t expected;
    };
    // An expected index equal to the number of stored points means a new vertex. In the third case
    // both stored points are in reach, at 0.08 and 0.07, so index 1 wins. The diagonal cases show
    // that the straight distance counts, not each axis: 0.05 on three axes is about 0.087, under
    // 0.1, while 0.06 is about 0.104.
    const Case cases[] = {
        {"half the tolerance away", {{0, 0, 0}}, {0.05f, 0, 0}, 0},
        {"exactly at the tolerance is a new vertex", {{0, 0, 0}}, {0.1f, 0, 0}, 1},
        {"the nearer of two", {{0, 0, 0}, {0.15f, 0, 0}}, {0.08f, 0, 0}, 1},
        {"the nearer of two, other side", {{0, 0, 0}, {0.15f, 0, 0}}, {0.07f, 0, 0}, 0},
        {"diagonal within", {{1, 1, 1}}, {1.05f, 1.05f, 1.05f}, 0},
        {"diagonal beyond (0.104)", {{1, 1, 1}}, {1.06f, 1.06f, 1.06f}, 1},
        {"far on the other axis", {{0, 0, 0}, {0, 3, 0}}, {0, 2.95f, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        VertexLookupPtr lookup = VertexLookup::Create(0.1f);
        // Stored points must lie at least the tolerance apart, or they would weld to each other
        // and the indices would no longer match their positions in the list.
        for (std::size_t i = 0; i < c.stored.size(); ++i) ASSERT_EQ(lookup->AddVertex(c.stored[i]), i);
        EXPECT_EQ(lookup->AddVertex(c.query), c.expected);
        EXPECT_EQ(lookup->VertexCount(), c.stored.size() + (c.expected == c.stored.size() ? 1 : 0));
    }
}

TEST(VertexLookup, VerticesAreTheFirstPointOfEachWeld)
{
    VertexLookupPtr lookup = VertexLookup::Create(0.5f);
    EXPECT_EQ(lookup->AddVertex({1, 2, 3}), 0u);
    // Only 0.1 from the first point, so it welds; the stored x must stay 1, neither replaced by
    // 1.1 nor averaged.
    EXPECT_EQ(lookup->AddVertex({1.1f, 2, 3}), 0u);
    EXPECT_EQ(lookup->AddVertex({-4, 5, 6}), 1u);
    ASSERT_EQ(lookup->VertexCount(), 2u);
    // Coordinates lie packed as x, y, z per vertex, so two vertices are read as six consecutive
    // floats.
    const float* v = lookup->Vertices();
    const float expected[] = {1, 2, 3, -4, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], expected[i]) << i;
}

TEST(VertexLookup, VerticesOfAnEmptyLookupIsAnInternalError)
{
    VertexLookupPtr lookup = VertexLookup::Create(0.5f);
    EXPECT_DEATH(lookup->Vertices(), "index >= 0 && index < count");
}

// Brute force over every stored vertex with the same float arithmetic. Ties
// would depend on the tree's order; a random cloud has none.
TEST(VertexLookup, AgreesWithALinearSearch)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    const float tolerance = 0.08f;
    VertexLookupPtr lookup = VertexLookup::Create(tolerance);
    std::vector<Pointf> stored;
    int welded = 0;
    for (int i = 0; i < 4000; ++i) {
        const Pointf p(coordinate(random), coordinate(random), coordinate(random));
        std::int64_t best = -1;
        float bestSquared = 0;
        for (std::size_t j = 0; j < stored.size(); ++j) {
            const float dx = p.x - stored[j].x, dy = p.y - stored[j].y, dz = p.z - stored[j].z;
            const float s = dx * dx + dy * dy + dz * dz;
            // The strict comparison on squared distances matches the rule that a point exactly at
            // the tolerance is new.
            if (tolerance * tolerance > s && (best < 0 || s < bestSquared)) {
                best = static_cast<std::int64_t>(j);
                bestSquared = s;
            }
        }
        const std::uint32_t expected = best >= 0 ? static_cast<std::uint32_t>(best)
                                                 : static_cast<std::uint32_t>(stored.size());
        // A welded point is not stored, so later points are compared with the first point of each
        // weld only, and positions in this list stay equal to vertex indices.
        if (best < 0) stored.push_back(p); else ++welded;
        // Stops at the first mismatch, since after it the two lists could number their vertices
        // differently and every later failure would mean little.
        ASSERT_EQ(lookup->AddVertex(p), expected) << "point " << i;
    }
    EXPECT_GT(welded, 100);  // the cloud is dense enough to weld
    EXPECT_EQ(lookup->VertexCount(), stored.size());
}

TEST(VertexTree, EqualCoordinatesGoLeftAndTheAxisCycles)
{
    VertexTree tree;
    // An empty tree answers -1, the same value as for no point in range and for a missing child.
    EXPECT_EQ(tree.FindNearest({0, 0, 0}, 1.0f), -1);
    EXPECT_EQ(tree.Insert({1, 1, 1}), 0);
    EXPECT_EQ(tree.Insert({1, 9, 9}), 1);  // x equal: left of the root
    EXPECT_EQ(tree.Insert({2, 0, 0}), 2);  // x greater: right of the root
    EXPECT_EQ(tree.Insert({0, 9, 0}), 3);  // left of root, then y 9 <= 9: left of node 1
    EXPECT_EQ(tree.Insert({0, 10, 0}), 4);  // left of root, y greater: right of node 1
    EXPECT_EQ(tree.Node(0).left, 1);
    EXPECT_EQ(tree.Node(0).right, 2);
    EXPECT_EQ(tree.Node(1).left, 3);
    EXPECT_EQ(tree.Node(1).right, 4);
    EXPECT_EQ(tree.Node(2).left, -1);
    // Nodes 3 and 4 tie at 0.5; y 9.5 > 9 makes node 1's right side (node 4)
    // the near one, searched first.
    EXPECT_EQ(tree.FindNearest({0, 9.5f, 0}, 0.6f), 4);
    // Both candidates are exactly 0.5 away, and the limit is exclusive, so neither is found.
    EXPECT_EQ(tree.FindNearest({0, 9.5f, 0}, 0.5f), -1);
}

TEST(VertexLookup, SortedInputBuildsAListLikeTreeWithoutTrouble)
{
    // Points 0.01 apart stay separate at this tolerance. With x rising and y and z equal, each
    // point goes right at an x node and left at a y or z node, so the tree becomes a single chain
    // 5000 nodes deep. The last query has to reach its far end to weld with 4999.
    VertexLookupPtr lookup = VertexLookup::Create(0.001f);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(lookup->AddVertex({i * 0.01f, 0, 0}), static_cast<std::uint32_t>(i));
    EXPECT_EQ(lookup->AddVertex({4999 * 0.01f + 0.0005f, 0, 0}), 4999u);
}

TEST(VertexLookup, WriteObjNineDecimalsAndOneBasedFacesWhateverTheLocale)
{
    rvtest::CommaLocale comma;
    ScratchDir dir;
    VertexLookupPtr lookup = VertexLookup::Create(0.1f);
    lookup->AddVertex({0, 0, 0});
    lookup->AddVertex({1.5f, -2.25f, 1e-3f});
    // One triangle takes three zero-based indices; 0, 1, 0 is written as "f 1 2 1". Repeated
    // corners are accepted.
    const std::int32_t triangles[] = {0, 1, 0};
    ASSERT_TRUE(lookup->WriteObj(dir.File("weld.obj"), 1, triangles));
    EXPECT_EQ(ScratchDir::Read(dir.File("weld.obj")),
              "v 0.000000000 0.000000000 0.000000000\r\n"
              "v 1.500000000 -2.250000000 0.001000000\r\n"
              "f 1 2 1\r\n");
}

TEST(VertexLookup, WriteObjFailuresLeaveNoFile)
{
    ScratchDir dir;
    VertexLookupPtr lookup = VertexLookup::Create(0.1f);
    lookup->AddVertex({0, 0, 0});
    const std::int32_t good[] = {0, 0, 0};
    // A path in a directory that does not exist is reported by false, whereas bad indices throw.
    EXPECT_FALSE(lookup->WriteObj(dir.File("missing/weld.obj"), 1, good));
    // With one vertex stored only index 0 is valid, so 1 is just past the end.
    const std::int32_t bad[] = {0, 1, 0};
    EXPECT_THROW(lookup->WriteObj(dir.File("weld.obj"), 1, bad), rv::Exception);
    const std::int32_t negative[] = {0, -1, 0};
    EXPECT_THROW(lookup->WriteObj(dir.File("weld.obj"), 1, negative), rv::Exception);
    // An empty listing shows that the indices were rejected without leaving a partly written file
    // behind.
    EXPECT_EQ(dir.Listing(), "");
}

}  // namespace

}  // namespace vertex_lookup_test
