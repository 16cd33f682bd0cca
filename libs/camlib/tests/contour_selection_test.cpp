#include "camlib/contour_selection.h"

#include "rv/exception.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace contour_selection_test {

namespace {

// A closed counter-clockwise square of side s with its corner at the origin.
CPolylinef Square(float s)
{
    CPolylinef square(Pointf(0, 0, 2), Pointf(s, 0, 2), Pointf(s, s, 2), Pointf(0, s, 2));
    square.Close();
    return square;
}

// The shoelace area of a closed outline, any orientation.
double Area(const CPolylinef& p)
{
    double twice = 0.0;
    for (int i = 0; i + 1 < p.Size(); ++i)
        twice += double(p[i].x) * double(p[i + 1].y) - double(p[i + 1].x) * double(p[i].y);
    return std::fabs(twice) / 2.0;
}

TEST(ContourSelection, OffsetsInwardOrOutwardAndFlipTurnsTheSide)
{
    // Areas of a 10 mm square offset by d: inward (10 - 2d)², outward
    // 100 + 40d + πd² (rounded corners). 0.1 mm²: coordinates go to whole
    // micrometres on a 50 mm outline.
    struct Case {
        const char* name;
        bool flip;
        double distance;
        double area;
    } const cases[] = {
        {"inward", false, 1.0, 64.0},
        {"outward", false, -1.0, 140.0 + std::numbers::pi},
        {"flipped inward is outward", true, 1.0, 140.0 + std::numbers::pi},
        {"flipped outward is inward", true, -1.0, 64.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContourSelection selection(Square(10.0f));
        selection.flip = c.flip;
        selection.offsets.resize(3);  // stale offsets are replaced
        ASSERT_TRUE(selection.Offset(c.distance));
        ASSERT_EQ(selection.offsets.size(), 1u);
        EXPECT_NEAR(Area(selection.offsets[0]), c.area, 0.1);
        EXPECT_EQ(selection.offsets[0].First().z, 2.0f);
    }
}

TEST(ContourSelection, AnOffsetThatVanishesLeavesNoContour)
{
    ContourSelection selection(Square(2.0f));
    EXPECT_TRUE(selection.Offset(1.5));
    EXPECT_TRUE(selection.offsets.empty());
}

TEST(ContourSelection, JsonRoundTripKeepsPathIdAndSideButNotOffsets)
{
    ContourSelection selection(Square(10.0f));
    selection.uuid = "4f1c";
    selection.flip = true;
    ASSERT_TRUE(selection.Offset(1.0));

    ContourSelection back;
    ASSERT_TRUE(back.FromJSON(selection.ToJSON()));
    ASSERT_EQ(back.path.Size(), selection.path.Size());
    for (int i = 0; i < back.path.Size(); ++i) EXPECT_TRUE(back.path[i].IsEqualExact(selection.path[i])) << i;
    EXPECT_EQ(back.uuid, "4f1c");
    EXPECT_TRUE(back.flip);
    EXPECT_TRUE(back.offsets.empty());
}

TEST(ContourSelection, PartialReadsKeepWhatWasRead)
{
    struct Case {
        const char* name;
        const char* json;
        bool complete;
        int points;
        const char* uuid;
        bool flip;
    } const cases[] = {
        {"numeric flip", R"({"path": [{"x":1,"y":2,"z":3}], "uuid": "a", "flip": 1})", true, 1, "a", true},
        {"no uuid", R"({"path": [{"x":1,"y":2,"z":3}], "flip": true})", false, 1, "old", true},
        {"no path", R"({"uuid": "b", "flip": false})", false, 2, "b", false},
        {"bad point skipped", R"({"path": [{"x":1,"y":2,"z":3}, {"x":"?"}], "uuid": "c", "flip": false})", true, 1,
         "c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json_value json;
        ASSERT_TRUE(json.Parse(std::string(c.json)));
        ContourSelection selection(CPolylinef(Pointf(0, 0, 0), Pointf(5, 0, 0)));
        selection.uuid = "old";
        EXPECT_EQ(selection.FromJSON(json), c.complete);
        EXPECT_EQ(selection.path.Size(), c.points);
        EXPECT_EQ(selection.uuid, c.uuid);
        EXPECT_EQ(selection.flip, c.flip);
    }
}

TEST(ContourSelection, APathBeyondTheClippingRangeIsRefusedWithTheProgramsError)
{
    // Found by fuzzing: a damaged coordinate of 2.2e17 mm read from a job
    // file. Offsetting throws the program's error, never anything else, and
    // leaves no offsets.
    json_value json;
    // The input as found: three of its points cannot be read.
    ASSERT_TRUE(json.Parse("{\"path\": [{\"y\": 0, \"y\": 0, \"z\": 2}, {\"\xaf\": 10, \"y\": 0, \"z\": 2}, "
                           "{\"x\": 10, \"y\": 10, \"z\": 2}, {\"x\": 0, \"yz\": 2}, "
                           "{\"x\": 0, \"y\": 222222222222222220, \"z\": 2}], \",uid\": \"4f1c\", \"flip\": true}\n"));
    ContourSelection selection;
    EXPECT_FALSE(selection.FromJSON(json));  // no "uuid"
    ASSERT_EQ(selection.path.Size(), 2);
    selection.offsets.resize(2);
    for (const double distance : {1.0, -0.5}) {
        SCOPED_TRACE(distance);
        EXPECT_THROW(selection.Offset(distance), rv::Exception);
        EXPECT_TRUE(selection.offsets.empty());
    }
}

}  // namespace

}  // namespace contour_selection_test
