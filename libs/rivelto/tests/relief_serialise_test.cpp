/*
 * Checks that a relief survives being written to JSON and read back, and that ToJSON describes its
 * surface correctly. SerializeData works in both directions, chosen by json_archive_write or
 * json_archive_read, and the round trip runs from relief to node to text to a second node and a
 * second relief. The other reading cases start from JSON text pasted together by ReliefText. A
 * read that fails must leave the relief as it was, whether it returns false or throws.
 */
#include "rivelto/relief_model.h"

#include "rv/json_value.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace relief_serialise_test {

namespace {

using rivelto::test::MakePicture;

// The stored floats come back within the six decimals the JSON text keeps.
constexpr double kWrittenHeight = 1e-6;

// A relief from a picture, then moved and given uneven spacings: numbers
// the six written decimals keep exactly.
std::shared_ptr<rvReliefModel> PictureRelief()
{
    // The largest values are 30 × 6 + 4 = 184, 200 and 6 × 4 × 7 = 168, so no cast wraps. The
    // channels follow different formulas, so swapped channels or axes would show.
    const ReliefPicture picture = MakePicture(7, 5, [](int x, int y, unsigned char rgb[3]) {
        rgb[0] = static_cast<unsigned char>(30 * x + y);
        rgb[1] = static_cast<unsigned char>(200 - 20 * y);
        rgb[2] = static_cast<unsigned char>(x * y * 7);
    });
    auto relief = std::make_shared<rvReliefModel>();
    relief->CreateFromImage(picture, 0.25, 3.7, false, nullptr);
    relief->Scale(1, 1.5, 1);
    // Target minus current base point: the base lands on the target wherever the scaling left it.
    relief->Translate(Point(1.25, -3.5, 0.125) - relief->GetBasePoint());
    return relief;
}

// The sizes are asserted before the loop so that each index is valid in both grids. A failed
// ASSERT leaves only this helper; the calling test goes on. Only heights get a tolerance, because
// the base point and spacings are chosen to fit the written decimals.
void ExpectSameRelief(const rvReliefModel& read, const rvReliefModel& written)
{
    EXPECT_EQ(read.GetImage(), written.GetImage());
    ASSERT_EQ(read.GetCellsX(), written.GetCellsX());
    ASSERT_EQ(read.GetCellsY(), written.GetCellsY());
    for (int iy = 0; iy < read.GetCellsY(); ++iy)
        for (int ix = 0; ix < read.GetCellsX(); ++ix)
            EXPECT_NEAR(read.GetZ(ix, iy), written.GetZ(ix, iy), kWrittenHeight) << ix << ", " << iy;
    EXPECT_EQ(read.GetBasePoint(), written.GetBasePoint());
    EXPECT_EQ(read.GetDX(), written.GetDX());
    EXPECT_EQ(read.GetDY(), written.GetDY());
}

TEST(ReliefSerialise, WrittenAndReadBackThroughText)
{
    const auto relief = PictureRelief();
    json_value node;
    ASSERT_TRUE(relief->SerializeData(node, json_archive_write));
    for (const char* key : {"image", "relief", "startPoint", "dx", "dy"}) EXPECT_TRUE(node.HasMember(key)) << key;
    // One height per cell, 7 × 5, the same as the picture's pixels.
    EXPECT_EQ(node.Get("relief").Get("data").Size(), 35);

    std::string text;
    ASSERT_TRUE(node.ToString(text));
    json_value parsed;
    ASSERT_TRUE(parsed.Parse(text));
    rvReliefModel read;
    // Taken after construction, so only changes made by the read can raise it.
    const int count = read.GetChangeCount().GetCount();
    ASSERT_TRUE(read.SerializeData(parsed, json_archive_read));
    ExpectSameRelief(read, *relief);
    // Fresh bounds: the read counted a change and the box is the new one.
    EXPECT_GT(read.GetChangeCount().GetCount(), count);
    Point min, max, wantMin, wantMax;
    ASSERT_TRUE(read.GetBounds(min, max));
    ASSERT_TRUE(relief->GetBounds(wantMin, wantMax));
    // The z bounds carry the rounding of the heights; max.x does not depend on them and is
    // compared exactly.
    EXPECT_NEAR(min.z, wantMin.z, kWrittenHeight);
    EXPECT_NEAR(max.z, wantMax.z, kWrittenHeight);
    EXPECT_EQ(max.x, wantMax.x);
}

// A whole relief object, with one member changed by the case.
std::string ReliefText(const std::string& image, const std::string& grid, const std::string& start = R"({"x": 1, "y": 2, "z": 3})",
                       const std::string& dx = "0.5", const std::string& dy = "0.5")
{
    // The parts go in as raw JSON, unquoted and unchecked, so a case can put null, [] or 1e999
    // where an object or a plain number belongs.
    return R"({"image": )" + image + R"(, "relief": )" + grid + R"(, "startPoint": )" + start + R"(, "dx": )" + dx +
           R"(, "dy": )" + dy + "}";
}

// 2 × 2 pixels: 12 bytes of base64 "AAECAwQFBgcICQoL" (0 to 11).
const std::string kImage = R"({"w": 2, "h": 2, "data": "AAECAwQFBgcICQoL"})";
// Heights run row by row with x fastest: cell (x, y) is entry x + 2y, so (1, 0) holds 2 and (0, 1)
// holds 3.
const std::string kGrid = R"({"w": 2, "h": 2, "data": [1, 2, 3, 4]})";

TEST(ReliefSerialise, AGoodObjectIsReadWhole)
{
    json_value node;
    ASSERT_TRUE(node.Parse(ReliefText(kImage, kGrid)));
    rvReliefModel relief;
    ASSERT_TRUE(relief.SerializeData(node, json_archive_read));
    EXPECT_EQ(relief.GetImage(), ReliefPicture(2, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // GetZ adds the base point's z of 3 to the stored height. With the axes swapped, the next
    // check would give 3 + 3 instead of 2 + 3.
    EXPECT_EQ(relief.GetZ(1, 1), 4 + 3);
    EXPECT_EQ(relief.GetZ(1, 0), 2 + 3);
    EXPECT_EQ(relief.GetBasePoint(), Point(1, 2, 3));

    // Extra picture bytes are left out.
    ASSERT_TRUE(node.Parse(ReliefText(R"({"w": 2, "h": 1, "data": "AAECAwQFBgcICQoL"})", kGrid)));
    // A second read into the same relief replaces the first picture. 2 × 1 pixels take 6 of the 12
    // bytes, and the picture need not match the 2 × 2 grid in size.
    ASSERT_TRUE(relief.SerializeData(node, json_archive_read));
    EXPECT_EQ(relief.GetImage(), ReliefPicture(2, 1, {0, 1, 2, 3, 4, 5}));
}

TEST(ReliefSerialise, DamagedObjectsFailAndChangeNothing)
{
    struct Case {
        const char* why;
        std::string text;
    };
    // Built from the limit itself, so the cases stay one past it if it changes.
    const std::string tooWide = std::to_string(kReliefMaxSide + 1);
    // Each case spoils one part and keeps the rest good, so the failure comes from that part. Some
    // are picked to slip past a simple count check: -2 × -2 is 4, matching the four heights, and
    // 65536 × 65536 wraps to 0 in 32 bits, matching the empty array. 1e300 fits a double but not a
    // float.
    const Case cases[] = {
        {"three heights for four cells", ReliefText(kImage, R"({"w": 2, "h": 2, "data": [1, 2, 3]})")},
        {"five heights for four cells", ReliefText(kImage, R"({"w": 2, "h": 2, "data": [1, 2, 3, 4, 5]})")},
        {"no heights", ReliefText(kImage, R"({"w": 2, "h": 2})")},
        {"heights not an array", ReliefText(kImage, R"({"w": 2, "h": 2, "data": "1 2 3 4"})")},
        {"a height beyond the float range", ReliefText(kImage, R"({"w": 2, "h": 2, "data": [1, 2, 3, 1e300]})")},
        {"grid width 0", ReliefText(kImage, R"({"w": 0, "h": 2, "data": []})")},
        {"grid width negative", ReliefText(kImage, R"({"w": -2, "h": -2, "data": [1, 2, 3, 4]})")},
        {"grid wider than the program takes", ReliefText(kImage, R"({"w": )" + tooWide + R"(, "h": 1, "data": [1]})")},
        {"grid of more cells than the program takes: the count overflows 32 bits",
         ReliefText(kImage, R"({"w": 65536, "h": 65536, "data": []})")},
        {"grid without a width", ReliefText(kImage, R"({"h": 2, "data": [1, 2, 3, 4]})")},
        {"picture bytes short of w × h × 3", ReliefText(R"({"w": 2, "h": 2, "data": "AAECAwQFBgcICQo="})", kGrid)},
        {"picture data not a string", ReliefText(R"({"w": 2, "h": 2, "data": [0, 1, 2]})", kGrid)},
        {"picture width 0", ReliefText(R"({"w": 0, "h": 2, "data": ""})", kGrid)},
        {"picture higher than the program takes", ReliefText(R"({"w": 1, "h": )" + tooWide + R"(, "data": ""})", kGrid)},
        {"no picture", ReliefText("null", kGrid)},
        {"start point without z", ReliefText(kImage, kGrid, R"({"x": 1, "y": 2})")},
        {"no start point", ReliefText(kImage, kGrid, "[]")},
        {"spacing 0", ReliefText(kImage, kGrid, R"({"x": 1, "y": 2, "z": 3})", "0")},
        {"spacing negative", ReliefText(kImage, kGrid, R"({"x": 1, "y": 2, "z": 3})", "0.5", "-0.5")},
        {"spacing not a number", ReliefText(kImage, kGrid, R"({"x": 1, "y": 2, "z": 3})", "null")},
        {"spacing beyond the double range", ReliefText(kImage, kGrid, R"({"x": 1, "y": 2, "z": 3})", "1e999")},
        {"start point beyond the double range", ReliefText(kImage, kGrid, R"({"x": 1, "y": -1e999, "z": 3})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        json_value node;
        // The text must parse, even with 1e999 in it, so that the refusal comes from SerializeData
        // and not from the parser.
        ASSERT_TRUE(node.Parse(c.text));
        rvReliefModel relief;
        const int count = relief.GetChangeCount().GetCount();
        const auto grid = relief.GetGrid();
        EXPECT_FALSE(relief.SerializeData(node, json_archive_read));
        EXPECT_EQ(relief.GetGrid(), grid);
        // The values of a newly made relief: a 100 × 100 picture, the base at the origin and a
        // spacing of 0.01.
        EXPECT_EQ(relief.GetImage(), ReliefPicture(100, 100));
        EXPECT_EQ(relief.GetBasePoint(), Point(0, 0, 0));
        EXPECT_EQ(relief.GetDX(), 0.01);
        EXPECT_EQ(relief.GetChangeCount().GetCount(), count);
    }
}

// Bad input is reported in two ways: a data member of the wrong type makes the read return false,
// while a nested array among the heights throws. Callers have to handle both.
TEST(ReliefSerialise, AHeightThatIsNotANumberThrowsAndChangesNothing)
{
    json_value node;
    ASSERT_TRUE(node.Parse(ReliefText(kImage, R"({"w": 2, "h": 2, "data": [1, 2, [3], 4]})")));
    rvReliefModel relief;
    const auto grid = relief.GetGrid();
    try {
        relief.SerializeData(node, json_archive_read);
        FAIL() << "nothing thrown";
    } catch (const json_archive_error& e) {
        EXPECT_EQ(e.Message(), L"Cannot Read Double");
    }
    // The throw comes at the third height, after two good ones, so this shows that heights are not
    // put into the relief as they are read.
    EXPECT_EQ(relief.GetGrid(), grid);
    EXPECT_EQ(relief.GetImage(), ReliefPicture(100, 100));
}

TEST(ReliefSerialise, DescriptionOfTheSurface)
{
    const auto relief = rivelto::test::MakeRelief(3, 2, 0.5, 2, Point(1, 2, 3), [](int ix, int iy) { return ix + 2.0 * iy; });
    // The scale multiplies the points only; the cell counts and the normals are expected to be the
    // same for both values.
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const json_value d = relief->ToJSON(scale);
        std::string type;
        ASSERT_TRUE(d.Get("type").GetString(type, false));
        EXPECT_EQ(type, "relief");
        for (const char* empty : {"model", "edges", "check_surfaces"}) EXPECT_EQ(d.Get(empty).Size(), 0) << empty;
        unsigned w = 0, h = 0;
        ASSERT_TRUE(d.Get("width").GetUInt(w, false));
        ASSERT_TRUE(d.Get("height").GetUInt(h, false));
        EXPECT_EQ(w, 3u);
        EXPECT_EQ(h, 2u);
        const json_value& points = d.Get("points");
        ASSERT_EQ(points.Size(), 6);
        for (int i = 0; i < 6; ++i) {
            Point p;
            ASSERT_TRUE(points.At(i).GetPoint(p));
            // Points run row by row with x fastest: entry 4 is cell (1, 1).
            EXPECT_EQ(p, relief->GetPoint(i % 3, i / 3) * scale) << i;
        }
        const json_value& normals = d.Get("normals");
        // A 3 × 2 grid has 2 × 1 squares between its cells. The first two entries match NormalAt
        // at (0, 0) and (1, 0), and the last one points straight up.
        ASSERT_EQ(normals.Size(), 3);
        Point n;
        ASSERT_TRUE(normals.At(2).GetPoint(n));
        EXPECT_EQ(n, Point(0, 0, 1));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(normals.At(i).GetPoint(n));
            EXPECT_NEAR(n.Length(), 1.0, 1e-12);
            Point want;
            relief->NormalAt(i, 0, want);
            // The description holds unit normals, so the one from NormalAt is brought to length 1
            // before comparing.
            want.MakeUnit();
            EXPECT_NEAR(n.x, want.x, 1e-12);
            EXPECT_NEAR(n.z, want.z, 1e-12);
        }
    }
}

}  // namespace

}  // namespace relief_serialise_test
