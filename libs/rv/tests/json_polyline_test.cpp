/*
 * Checks the JSON form of the double, float and 2-D polylines: an array of point objects, with no
 * z in 2-D. ArchiveJson writes and reads them and replaces the old points, stopping at the first
 * element it cannot read; the double and 2-D versions then return false, while the float version
 * throws. The one-way reader GetPolyline instead skips bad elements and leaves the line unchanged
 * if the node is not an array.
 */
#include <gtest/gtest.h>

#include <string>

#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "support/json_text.h"

namespace json_polyline_test {

namespace {

using rv::test::Compact;
using rv::test::Node;

constexpr json_archive_mode kRead = json_archive_read;
constexpr json_archive_mode kWrite = json_archive_write;

// Serve both as expected output and as input for the reader, so they keep the exact form that is
// written, including ".0".
const std::string kP123 = "{\"x\":1.0,\"y\":2.0,\"z\":3.0}";
const std::string kP456 = "{\"x\":4.0,\"y\":5.0,\"z\":6.0}";

TEST(JsonPolyline, WrittenShapes)
{
    CPolyline line;
    line.Add(Point(1, 2, 3));
    line.Add(Point(4, 5, 6));
    CPolylinef linef(Pointf(1, 2, 3), Pointf(4, 5, 6));
    CPolyline2d line2;
    line2.Add(Point2d(1, 2));
    line2.Add(Point2d(3, 4));

    struct Case {
        const char* name;
        json_value written;
        std::string text;
    } cases[] = {
        {"CPolyline", [&] { json_value n; EXPECT_TRUE(ArchiveJson(n, kWrite, line)); return n; }(),
         "[" + kP123 + "," + kP456 + "]"},
        {"CPolylinef", [&] { json_value n; EXPECT_TRUE(ArchiveJson(n, kWrite, linef)); return n; }(),
         "[" + kP123 + "," + kP456 + "]"},
        {"CPolyline2d has no z", [&] { json_value n; EXPECT_TRUE(ArchiveJson(n, kWrite, line2)); return n; }(),
         "[{\"x\":1.0,\"y\":2.0},{\"x\":3.0,\"y\":4.0}]"},
        {"ToJSON CPolylinef", ToJSON(linef), "[" + kP123 + "," + kP456 + "]"},
        {"empty", [] { json_value n = Node("[1,2]"); CPolyline e; ArchiveJson(n, kWrite, e); return n; }(), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compact(c.written), c.text);
    }

    // Back through the reader.
    json_value n;
    ArchiveJson(n, kWrite, line);
    CPolyline back;
    EXPECT_TRUE(ArchiveJson(n, kRead, back));
    ASSERT_EQ(back.Size(), 2);
    EXPECT_TRUE(back[1].IsEqualExact(Point(4, 5, 6)));
    CPolylinef backf;
    EXPECT_TRUE(ArchiveJson(n, kRead, backf));
    ASSERT_EQ(backf.Size(), 2);
    EXPECT_TRUE(backf[0].IsEqualExact(Pointf(1, 2, 3)));
    // The node still holds the 3-D points from above, so this write must replace them; the 2-D
    // read then sees only two elements without z.
    ArchiveJson(n, kWrite, line2);
    CPolyline2d back2;
    EXPECT_TRUE(ArchiveJson(n, kRead, back2));
    ASSERT_EQ(back2.Size(), 2);
    EXPECT_TRUE(back2[1].IsEqualExact(Point2d(3, 4)));
}

TEST(JsonPolyline, ReadingStopsAtTheFirstBadElement)
{
    // The column "points" counts what must remain after the read, which is the good elements
    // before the first bad one. An object is not taken as a single point.
    struct Case {
        const char* name;
        std::string node;
        bool result;
        int points;
    } cases[] = {
        {"second lacks y", "[{\"x\":1,\"y\":2,\"z\":3},{\"x\":4,\"z\":6}]", false, 1},
        {"a JSON object", "{\"x\":1,\"y\":2,\"z\":3}", false, 0},
        {"second is a number", "[{\"x\":1,\"y\":2,\"z\":3},5]", false, 1},
        {"all good", "[" + kP123 + "," + kP456 + "]", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        CPolyline line;
        // This old point must be gone in each case, including the one where nothing is read and
        // the size has to be 0.
        line.Add(Point(9, 9, 9));
        EXPECT_EQ(ArchiveJson(node, kRead, line), c.result);
        EXPECT_EQ(line.Size(), c.points);
        if (c.points > 0) {
            EXPECT_TRUE(line[0].IsEqualExact(Point(1, 2, 3)));
        }
    }

    // The float polyline throws where the others return false.
    json_value bad = Node("[{\"x\":1,\"y\":2,\"z\":3},{\"x\":4,\"z\":6}]");
    CPolylinef linef;
    try {
        ArchiveJson(bad, kRead, linef);
        ADD_FAILURE() << "no exception";
    } catch (const json_archive_error& e) {
        EXPECT_EQ(e.Message(), L"Cannot Read Double");
    }
    // The point read before the exception stays in the line, so a caller that catches it sees a
    // shortened polyline and not an empty one.
    ASSERT_EQ(linef.Size(), 1);
    EXPECT_TRUE(linef[0].IsEqualExact(Pointf(1, 2, 3)));

    // A 2-D polyline needs only x and y.
    json_value flat = Node("[{\"x\":1,\"y\":2},{\"x\":3}]");
    CPolyline2d line2;
    EXPECT_FALSE(ArchiveJson(flat, kRead, line2));
    EXPECT_EQ(line2.Size(), 1);
}

// The one-way reader also takes points as arrays and skips what it cannot
// read.
TEST(JsonPolyline, LenientReader)
{
    // Three points mean the preloaded line was left alone. In the second case the object without z
    // is dropped and the arrays on both sides are kept, and the result is still true, so success
    // does not promise that each element was read.
    struct Case {
        const char* node;
        bool result;
        int points;
    } cases[] = {
        {"[{\"x\":1,\"y\":1,\"z\":1},5,{\"x\":2,\"y\":2,\"z\":2}]", true, 2},
        {"[[1,1,1],{\"x\":2,\"y\":2},[3,3,3]]", true, 2},
        {"[]", true, 0},
        {"{\"x\":1,\"y\":1,\"z\":1}", false, 3},  // unchanged
        {"null", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const json_value node = Node(c.node);
        CPolylinef line(Pointf(9, 9, 9), Pointf(9, 9, 9), Pointf(9, 9, 9));
        EXPECT_EQ(node.GetPolyline(line), c.result);
        EXPECT_EQ(line.Size(), c.points);
    }
    CPolylinef line;
    Node("[{\"x\":1,\"y\":1,\"z\":1},5,{\"x\":2,\"y\":2,\"z\":2}]").GetPolyline(line);
    ASSERT_EQ(line.Size(), 2);
    // The second point comes from after the unreadable 5, which shows that reading goes on past it
    // and leaves no gap or placeholder.
    EXPECT_TRUE(line[1].IsEqualExact(Pointf(2, 2, 2)));
}

}  // namespace

}  // namespace json_polyline_test
