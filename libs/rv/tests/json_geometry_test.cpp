/*
 * Pins down the JSON form of points, boxes, faces and point lists, and how each reader treats bad
 * input. Shapes are written by Archive, ArchiveJson or ToJSON and compared as compact text, while
 * reads start from preloaded values so that kept, reset and overwritten results can be told apart.
 * The strict readers differ by type: double points return false and keep what was read, float
 * points throw json_archive_error. The lenient GetPoint and GetBoundingBox accept more forms but
 * may reset parts to the origin.
 */
#include "rv/json_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "support/comma_locale.h"
#include "support/json_text.h"

namespace json_geometry_test {

namespace {

using rv::test::Compact;
using rv::test::Node;

constexpr json_archive_mode kRead = json_archive_read;
constexpr json_archive_mode kWrite = json_archive_write;

// Streams both points on failure, because the bool alone would not show which coordinate differs.
void ExpectExact(const Point& actual, const Point& expected)
{
    EXPECT_TRUE(actual.IsEqualExact(expected)) << actual << " != " << expected;
}

void ExpectExact(const Pointf& actual, const Pointf& expected)
{
    EXPECT_TRUE(actual.IsEqualExact(expected)) << actual << " != " << expected;
}

// Three corners followed by the normal. Each coordinate is exact in float as well as in double, so
// the text and the values read back can be compared without a tolerance.
CFace SampleFace()
{
    return CFace(Point(1, 2, 3), Point(4.5, 5, 6), Point(-7, 8, 0.25), Point(0, 0, 1));
}

// The shapes written by the two-way members and by the one-way writers, to
// the byte.
TEST(JsonGeometry, ShapesWrittenExactly)
{
    // Whole numbers are written with a trailing ".0", which the expected strings here must repeat.
    const std::string p123 = "{\"x\":1.0,\"y\":2.0,\"z\":3.0}";
    const std::string p456 = "{\"x\":4.0,\"y\":5.0,\"z\":6.0}";
    const std::string face =
        "[{\"x\":1.0,\"y\":2.0,\"z\":3.0},{\"x\":4.5,\"y\":5.0,\"z\":6.0},"
        "{\"x\":-7.0,\"y\":8.0,\"z\":0.25},{\"x\":0.0,\"y\":0.0,\"z\":1.0}]";
    // The values are built while this table is initialized, so an EXPECT_TRUE that fails inside
    // one of the lambdas is reported without the case name from SCOPED_TRACE.
    struct Case {
        const char* name;
        json_value written;
        std::string text;
    } cases[] = {
        {"Point", [] { json_value n; Point p(1, 2, 3); EXPECT_TRUE(n.Archive(kWrite, p)); return n; }(), p123},
        {"Pointf widened", [] { json_value n; Pointf p(0.5f, -2, 1e6f); n.Archive(kWrite, p); return n; }(),
         "{\"x\":0.5,\"y\":-2.0,\"z\":1e+06}"},
        {"Point2d", [] { json_value n; Point2d p(1, 2); n.Archive(kWrite, p); return n; }(),
         "{\"x\":1.0,\"y\":2.0}"},
        {"BoundingBox", [] {
             json_value n;
             // The corners are given in reverse, yet the text must hold 1,2,3 as min and 4,5,6 as
             // max. In the text "max" comes before "min".
             BoundingBox b(Point(4, 5, 6), Point(1, 2, 3));
             n.Archive(kWrite, b);
             return n;
         }(),
         "{\"max\":" + p456 + ",\"min\":" + p123 + "}"},
        {"CFace", [] { json_value n; CFace f = SampleFace(); EXPECT_TRUE(n.Archive(kWrite, f)); return n; }(), face},
        {"ToJSON Point", ToJSON(Point(1, 2, 3)), p123},
        {"ToJSON Pointf", ToJSON(Pointf(1, 2, 3)), p123},
        {"ToJSON Point2d", ToJSON(Point2d(-1.5, 0)), "{\"x\":-1.5,\"y\":0.0}"},
        {"ToJSON BoundingBox", ToJSON(BoundingBox(Point(1, 5, 3), Point(4, 2, 6))),
         "{\"max\":{\"x\":4.0,\"y\":5.0,\"z\":6.0},\"min\":{\"x\":1.0,\"y\":2.0,"
         "\"z\":3.0}}"},
        {"ToJSON CFace at scale 1", ToJSON(SampleFace(), 1.0), face},
        // The scale multiplies the corners only.
        {"ToJSON CFace at scale 2", ToJSON(SampleFace(), 2.0),
         "[{\"x\":2.0,\"y\":4.0,\"z\":6.0},{\"x\":9.0,\"y\":10.0,\"z\":12.0},"
         "{\"x\":-14.0,\"y\":16.0,\"z\":0.5},{\"x\":0.0,\"y\":0.0,\"z\":1.0}]"},
        {"points", [] {
             json_value n;
             std::vector<Point> pts = {Point(1, 2, 3), Point(4, 5, 6)};
             EXPECT_TRUE(ArchiveJson(n, kWrite, pts));
             return n;
         }(),
         "[" + p123 + "," + p456 + "]"},
        {"float points", [] {
             json_value n;
             std::vector<Pointf> pts = {Pointf(1, 2, 3), Pointf(4, 5, 6)};
             EXPECT_TRUE(ArchiveJson(n, kWrite, pts));
             return n;
         }(),
         "[" + p123 + "," + p456 + "]"},
        {"2-D points", [] {
             json_value n;
             std::vector<Point2d> pts = {Point2d(1, 2), Point2d(3, 4)};
             EXPECT_TRUE(ArchiveJson(n, kWrite, pts));
             return n;
         }(),
         "[{\"x\":1.0,\"y\":2.0},{\"x\":3.0,\"y\":4.0}]"},
        {"no points", [] {
             // Starts as an object with a member, so writing an empty list has to replace the old
             // content with [] and not just leave the node alone.
             json_value n = Node("{\"a\":1}");
             std::vector<Point> pts;
             ArchiveJson(n, kWrite, pts);
             return n;
         }(),
         "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compact(c.written), c.text);
    }
}

// What is written reads back through the two-way members unchanged.
TEST(JsonGeometry, ShapesReadBack)
{
    json_value text;
    {
        // The writing side lives in its own scope, so only the parsed text reaches the checks
        // below.
        json_value root;
        Point p(1.5, -2.25, 1e5);
        Pointf pf(0.125f, 3, -4);
        Point2d p2(7, -8.5);
        BoundingBox box(Point(-1, -2, -3), Point(1, 2, 3));
        CFace face = SampleFace();
        std::vector<Point> line = {Point(0, 0, 0), Point(1, 1, 1), Point(2, 0, -1)};
        root["p"].Archive(kWrite, p);
        root["pf"].Archive(kWrite, pf);
        root["p2"].Archive(kWrite, p2);
        root["box"].Archive(kWrite, box);
        root["face"].Archive(kWrite, face);
        ArchiveJson(root["line"], kWrite, line);
        std::string s;
        root.ToString(s);  // through the pretty text and the reader
        ASSERT_TRUE(text.Parse(s));
    }
    Point p;
    Pointf pf;
    Point2d p2;
    BoundingBox box;
    CFace face;
    // Holds one point beforehand; the size of 3 checked below shows that reading replaces the
    // list, since appending would give 4.
    std::vector<Point> line = {Point(9, 9, 9)};
    EXPECT_TRUE(text["p"].Archive(kRead, p));
    EXPECT_TRUE(text["pf"].Archive(kRead, pf));
    EXPECT_TRUE(text["p2"].Archive(kRead, p2));
    EXPECT_TRUE(text["box"].Archive(kRead, box));
    EXPECT_TRUE(text["face"].Archive(kRead, face));
    EXPECT_TRUE(ArchiveJson(text["line"], kRead, line));
    ExpectExact(p, Point(1.5, -2.25, 1e5));
    ExpectExact(pf, Pointf(0.125f, 3, -4));
    EXPECT_TRUE(p2.IsEqualExact(Point2d(7, -8.5)));
    EXPECT_TRUE(box.IsValid());
    ExpectExact(box.min, Point(-1, -2, -3));
    ExpectExact(box.max, Point(1, 2, 3));
    const CFace expected = SampleFace();
    for (int i = 0; i < 3; ++i) ExpectExact(face.Vertex(i), expected.Vertex(i));
    ExpectExact(face.normal, expected.normal);
    ASSERT_EQ(line.size(), 3u);
    ExpectExact(line[2], Point(2, 0, -1));
}

// A partly readable point keeps the coordinates that read; the reading never
// changes the node.
TEST(JsonGeometry, PointReadsAreAttemptedPerCoordinate)
{
    // Each coordinate is tried on its own: with x null the read fails, yet y and z are stored,
    // giving (7, 2, 3). The 2-D result has its own column because a missing z fails a Point but
    // not a Point2d.
    struct Case {
        const char* name;
        const char* node;
        bool result;
        Point expected;  // from (7, 8, 9)
        bool result2d;   // the same node read as a Point2d
    } cases[] = {
        {"string converts, z missing", "{\"x\":1,\"y\":\"2\"}", false, Point(1, 2, 9), true},
        {"all present", "{\"x\":1,\"y\":2,\"z\":3}", true, Point(1, 2, 3), true},
        {"comma text", "{\"x\":\"1,5\",\"y\":2,\"z\":3}", true, Point(1.5, 2, 3), true},
        {"null member", "{\"x\":null,\"y\":2,\"z\":3}", false, Point(7, 2, 3), false},
        {"array is not an object", "[1,2,3]", false, Point(7, 8, 9), false},
        {"number", "4", false, Point(7, 8, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        Point p(7, 8, 9);
        EXPECT_EQ(node.Archive(kRead, p), c.result);
        ExpectExact(p, c.expected);
        // Text, type and member count are each compared with a freshly parsed node, so a lookup
        // that inserted the absent "z" is caught even if the text did not show it.
        EXPECT_EQ(Compact(node), Compact(Node(c.node)));
        EXPECT_EQ(node.GetType(), Node(c.node).GetType());
        EXPECT_EQ(node.MemberCount(), Node(c.node).MemberCount()) << "reading added members";

        Point2d p2(7, 8);
        EXPECT_EQ(node.Archive(kRead, p2), c.result2d);
        // The 2-D point must end with the same x and y as the 3-D one, including coordinates that
        // kept their preloaded 7 or 8.
        EXPECT_TRUE(p2.IsEqualExact(Point2d(c.expected.x, c.expected.y)));
    }
}

TEST(JsonGeometry, FloatPointThrowsAfterStoringEarlierCoordinates)
{
    json_value node = Node("{\"x\":1,\"y\":2}");
    Pointf p(7, 8, 9);
    try {
        // The missing z raises the exception only after x and y are stored, so the point ends as
        // (1, 2, 9). A caller that catches it holds a mix of new and old coordinates.
        node.Archive(kRead, p);
        ADD_FAILURE() << "no exception";
    } catch (const json_archive_error& e) {
        EXPECT_EQ(e.Message(), L"Cannot Read Double");
    }
    ExpectExact(p, Pointf(1, 2, 9));

    json_value array = Node("[1,2,3]");
    Pointf q(7, 8, 9);
    // An array has no x to read, so the exception comes before anything is stored.
    EXPECT_THROW(array.Archive(kRead, q), json_archive_error);
    ExpectExact(q, Pointf(7, 8, 9));
}

TEST(JsonGeometry, BoxReads)
{
    const char* right = "{\"min\":{\"x\":1,\"y\":2,\"z\":3},\"max\":{\"x\":4,\"y\":5,\"z\":6}}";
    const char* wrong = "{\"min\":{\"x\":4,\"y\":5,\"z\":6},\"max\":{\"x\":1,\"y\":2,\"z\":3}}";
    // Only x and z are reversed here. Swapping whole corners would leave y reversed; the expected
    // box needs min and max ordered separately on each axis, as x 4 and 1 become 1 and 4 while y
    // stays 2 and 5.
    const char* mixed = "{\"min\":{\"x\":4,\"y\":2,\"z\":6},\"max\":{\"x\":1,\"y\":5,\"z\":3}}";
    for (const char* text : {right, wrong, mixed}) {
        SCOPED_TRACE(text);
        json_value node = Node(text);
        BoundingBox box;
        EXPECT_TRUE(node.Archive(kRead, box));
        EXPECT_TRUE(box.IsValid());
        ExpectExact(box.min, Point(1, 2, 3));
        ExpectExact(box.max, Point(4, 5, 6));

        BoundingBox lenient;
        EXPECT_TRUE(node.GetBoundingBox(lenient));
        ExpectExact(lenient.min, Point(1, 2, 3));
        ExpectExact(lenient.max, Point(4, 5, 6));
    }

    // One corner missing: Archive leaves the box; GetBoundingBox takes the
    // missing corner as the origin.
    json_value half = Node("{\"max\":{\"x\":4,\"y\":5,\"z\":6}}");
    BoundingBox box(Point(-1, -1, -1), Point(1, 1, 1));
    EXPECT_FALSE(half.Archive(kRead, box));
    ExpectExact(box.min, Point(-1, -1, -1));
    ExpectExact(box.max, Point(1, 1, 1));
    // The same box goes in again, still unchanged from the failed Archive. This reader also
    // returns false but does alter the box, so a false result does not mean the output was kept.
    EXPECT_FALSE(half.GetBoundingBox(box));
    ExpectExact(box.min, Point(0, 0, 0));
    ExpectExact(box.max, Point(4, 5, 6));

    // Corners as arrays are read by the lenient reader only.
    json_value arrays = Node("{\"min\":[1,2,3],\"max\":[4,5,6]}");
    BoundingBox a;
    EXPECT_FALSE(arrays.Archive(kRead, a));
    // The default box is not valid, and the failed read must leave it that way.
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(arrays.GetBoundingBox(a));
    ExpectExact(a.max, Point(4, 5, 6));

    json_value notObject = Node("[1]");
    // With a node that is not an object there is no corner to take, and this time the lenient
    // reader keeps the box.
    BoundingBox kept(Point(1, 1, 1), Point(2, 2, 2));
    EXPECT_FALSE(notObject.GetBoundingBox(kept));
    ExpectExact(kept.max, Point(2, 2, 2));
}

TEST(JsonGeometry, FaceReads)
{
    const std::string v = "{\"x\":1,\"y\":2,\"z\":3}";
    const CFace original(Point(9, 9, 9), Point(8, 8, 8), Point(7, 7, 7), Point(1, 0, 0));
    // The flag "changed" tells whether the face must hold the new points. Fewer than four elements
    // reject the whole array, while a fifth is ignored and the fourth is taken as the normal.
    struct Case {
        const char* name;
        std::string node;
        bool result;
        bool changed;
    } cases[] = {
        {"four points", "[" + v + "," + v + "," + v + ",{\"x\":0,\"y\":0,\"z\":1}]", true, true},
        {"five points: the first four count", "[" + v + "," + v + "," + v + "," + v + "," + v + "]", true, true},
        {"three points", "[" + v + "," + v + "," + v + "]", false, false},
        {"not an array", "{\"x\":1}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        CFace face = original;
        EXPECT_EQ(node.Archive(kRead, face), c.result);
        EXPECT_EQ(face.p1.IsEqualExact(Pointf(1, 2, 3)), c.changed);
        if (!c.changed) {
            ExpectExact(face.p3, original.p3);
            ExpectExact(face.normal, original.normal);
        }
    }
    // The second element lacks z and makes the read throw. The first element was good, yet p1 must
    // keep its old value: a face is stored only once its points have been read, unlike a list,
    // which keeps the earlier ones.
    json_value bad = Node("[" + v + ",{\"x\":1,\"y\":2}," + v + "," + v + "]");
    CFace face = original;
    EXPECT_THROW(bad.Archive(kRead, face), json_archive_error);
    ExpectExact(face.p1, original.p1);
}

TEST(JsonGeometry, PointFromArray)
{
    // Failure has two outcomes. An array that is too short or holds an unreadable element resets
    // the point to the origin, so [1,null,3] does not keep the 1; a node that is not an array
    // leaves (7, 8, 9).
    struct Case {
        const char* node;
        bool result;
        Point expected;  // from (7, 8, 9)
    } cases[] = {
        {"[1,2,3]", true, Point(1, 2, 3)},
        {"[1,2]", false, Point(0, 0, 0)},
        {"[1,2,3,4]", true, Point(1, 2, 3)},
        {"[1,null,3]", false, Point(0, 0, 0)},
        {"[1,\"2,5\",3]", true, Point(1, 2.5, 3)},
        {"[]", false, Point(0, 0, 0)},
        {"{\"x\":1,\"y\":2,\"z\":3}", false, Point(7, 8, 9)},
        {"\"1,2,3\"", false, Point(7, 8, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const json_value node = Node(c.node);
        Point p(7, 8, 9);
        EXPECT_EQ(node.GetPointFromArray(p), c.result);
        ExpectExact(p, c.expected);
        Pointf pf(7, 8, 9);
        EXPECT_EQ(node.GetPointFromArray(pf), c.result);
        ExpectExact(pf, Pointf(c.expected));
    }
}

TEST(JsonGeometry, LenientPointReads)
{
    // An object without z gives the origin here, where Archive would keep the x and y it read. A
    // boolean counts as a number, true being 1, and a node that is neither object nor array leaves
    // the point alone.
    struct Case {
        const char* node;
        bool result;
        Point expected;  // from (7, 8, 9)
    } cases[] = {
        {"{\"x\":1,\"y\":2,\"z\":3}", true, Point(1, 2, 3)},
        {"{\"x\":1,\"y\":2}", false, Point(0, 0, 0)},
        {"{\"x\":true,\"y\":\"2\",\"z\":3}", true, Point(1, 2, 3)},
        {"[4,5,6]", true, Point(4, 5, 6)},
        {"[4,5]", false, Point(0, 0, 0)},
        {"5", false, Point(7, 8, 9)},
        {"null", false, Point(7, 8, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const json_value node = Node(c.node);
        Point p(7, 8, 9);
        EXPECT_EQ(node.GetPoint(p), c.result);
        ExpectExact(p, c.expected);
        Pointf pf(7, 8, 9);
        EXPECT_EQ(node.GetPoint(pf), c.result);
        ExpectExact(pf, Pointf(c.expected));
    }
    // Rounded to float from the double read.
    Pointf pf;
    // Magnitudes beyond the float range, about 3.4e38, are not an error: the read succeeds and
    // 1e300 becomes infinity with its sign kept.
    EXPECT_TRUE(Node("{\"x\":0.1,\"y\":1e300,\"z\":-1e300}").GetPoint(pf));
    EXPECT_EQ(pf.x, 0.1f);
    EXPECT_TRUE(std::isinf(pf.y) && pf.y > 0);
    EXPECT_TRUE(std::isinf(pf.z) && pf.z < 0);
}

// Reading stops at the first element that is not a full point object; the
// points before it stay.
TEST(JsonGeometry, PointListReads)
{
    // The bad element lacks y and not z, because both the 3-D and the 2-D reader need y; that lets
    // one table serve both.
    const std::string a = "{\"x\":1,\"y\":2,\"z\":3}";
    const std::string b = "{\"x\":4,\"y\":5,\"z\":6}";
    struct Case {
        const char* name;
        std::string node;
        bool result;
        size_t points;
    } cases[] = {
        {"two points", "[" + a + "," + b + "]", true, 2},
        {"second lacks y", "[" + a + ",{\"x\":4,\"z\":6}," + b + "]", false, 1},
        {"first is an array", "[[1,2,3]," + b + "]", false, 0},
        {"empty array", "[]", true, 0},
        {"an object", a, false, 0},
        {"a number", "3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        // Three old points are more than any case yields, so leftovers would show in the size. The
        // old content goes even when the read fails, as with the object and the number, which
        // leave an empty list.
        std::vector<Point> pts = {Point(9, 9, 9), Point(9, 9, 9), Point(9, 9, 9)};
        EXPECT_EQ(ArchiveJson(node, kRead, pts), c.result);
        ASSERT_EQ(pts.size(), c.points);
        if (c.points > 0) ExpectExact(pts[0], Point(1, 2, 3));
        EXPECT_EQ(Compact(node), Compact(Node(c.node)));

        std::vector<Point2d> pts2 = {Point2d(9, 9)};
        EXPECT_EQ(ArchiveJson(node, kRead, pts2), c.result);
        EXPECT_EQ(pts2.size(), c.points);
    }

    // The float list throws at a bad coordinate and keeps what it read.
    json_value bad = Node("[" + a + ",{\"x\":4,\"z\":6}," + b + "]");
    std::vector<Pointf> pts = {Pointf(9, 9, 9)};
    EXPECT_THROW(ArchiveJson(bad, kRead, pts), json_archive_error);
    ASSERT_EQ(pts.size(), 1u);
    ExpectExact(pts[0], Pointf(1, 2, 3));
    // A node that is not an array is reported by false even for float points, and the point kept
    // from the read above is cleared. Only a bad coordinate throws.
    json_value notArray = Node(a);
    EXPECT_FALSE(ArchiveJson(notArray, kRead, pts));
    EXPECT_TRUE(pts.empty());
}

// Text with comma decimals inside strings reads; what is written has points.
TEST(JsonGeometry, UnderCommaLocale)
{
    rvtest::CommaLocale comma;
    json_value node;
    // These values are exact in binary, and 1234.25 is large enough to show a grouping mark as
    // well as a wrong decimal mark.
    Point p(0.5, 1234.25, -1.75);
    node.Archive(kWrite, p);
    EXPECT_EQ(Compact(node), "{\"x\":0.5,\"y\":1234.25,\"z\":-1.75}");
    EXPECT_EQ(Compact(ToJSON(Point2d(0.5, 2))), "{\"x\":0.5,\"y\":2.0}");

    // Mixes plain numbers, one with an exponent, and a quoted number with a comma, which must all
    // give the coordinates of p.
    json_value text = Node("{\"x\":0.5,\"y\":\"1234,25\",\"z\":-1.75e0}");
    Point q;
    EXPECT_TRUE(text.Archive(kRead, q));
    ExpectExact(q, p);
    Pointf qf;
    EXPECT_TRUE(text.Archive(kRead, qf));
    ExpectExact(qf, Pointf(p));
    Point r;
    // Quoted numbers may use either mark: "1234.25" and "-1,75" are both read in the same array.
    EXPECT_TRUE(Node("[0.5,\"1234.25\",\"-1,75\"]").GetPoint(r));
    ExpectExact(r, p);
}

}  // namespace

}  // namespace json_geometry_test
