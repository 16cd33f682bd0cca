// The facing operation's JSON form: what it writes, how each key is read
// back, and round trips through an object and through text.
#include "camlib/op_face.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace op_face_json_test {

namespace {

// Checks the facing operation's ToJSON and FromJSON by building one fully configured operation,
// converting it and comparing what comes back field by field. Configured gives the fields values
// unlike the defaults, so a key that is not written or not read shows as a mismatch, and
// ExpectSameParameters does that comparison for both round trips. The table of single-key objects
// reads into the same configured operation, where a refused value leaves a recognisable number
// behind. Parse turns literal text into a value; text that does not parse records a test failure,
// but the value is still returned.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// The x offset tells contours apart: Triangle(10) runs (10, 0, 1), (15, 0, 1), (10, 5, 1). Small
// whole numbers are exact as floats, which the exact point comparison after a text round trip
// relies on.
CPolylinef Triangle(float x)
{
    return CPolylinef(Pointf(x, 0, 1), Pointf(x + 5, 0, 1), Pointf(x, 5, 1));
}

// Every field away from its default, each value exact in six decimals so
// that text round trips keep it.
rvOpFace Configured()
{
    rvOpFace op;
    // The accented letter lies outside ASCII, so the text round trip also covers how such
    // characters are encoded and decoded.
    op.SetName(L"Top \u00e9 face");
    auto tool = MakeFlatTool(12, 0.5, 1.0, 0.5, 3.0, 3);
    tool->SetRPM(16000);
    op.SetTool(tool);
    // This has to come after SetTool, which sets the operation's speed to the tool's 16000. In the
    // other order the 11000 would be lost, and the operation's speed could not be told from its
    // tool's.
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::MM(0.04));
    op.SetFeedrateMM(875.5);
    op.SetPlungerateMM(220.25);
    op.SetStepoverMM(2.125);
    op.SetStepdownMM(0.75);
    op.SetEntryAngle(12.5);
    op.SetMaxDepth(3.5);
    // SetParameters replaces the whole block, so the change starts from the current one. A fresh
    // FacingParameters would drop the tool and the values set above.
    FacingParameters p = op.GetParameters();
    p.extraDistance = 4.5;
    op.SetParameters(p);
    // The two contours differ in path, uuid and flip, and each sets only one of the last two. A
    // reader that swaps the contours or carries a field over from one to the next is noticed.
    ContourSelection first(Triangle(0));
    first.uuid = "OBJ-1";
    ContourSelection second(Triangle(10));
    second.flip = true;
    op.AddContour(first);
    op.AddContour(second);
    return op;
}

// Compares with exact equality, so it suits only values that survive the conversion unchanged. The
// tool is the exception: it must be another object with the same content. A failing ASSERT leaves
// this helper but not the test that called it.
void ExpectSameParameters(rvOpFace& back, rvOpFace& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    const FacingParameters a = back.GetParameters(), b = op.GetParameters();
    EXPECT_EQ(a.feedrate, b.feedrate);
    EXPECT_EQ(a.plungerate, b.plungerate);
    EXPECT_EQ(a.tolerance, b.tolerance);
    EXPECT_EQ(a.rpm, b.rpm);
    EXPECT_EQ(a.entryAngle, b.entryAngle);
    EXPECT_EQ(a.stepover, b.stepover);
    EXPECT_EQ(a.stepdown, b.stepdown);
    EXPECT_EQ(a.extraDistance, b.extraDistance);
    EXPECT_EQ(a.maxDepth, b.maxDepth);
    ASSERT_NE(a.tool, nullptr);
    EXPECT_NE(a.tool, b.tool) << "a new tool read from the object";
    EXPECT_TRUE(a.tool->IsSame(*b.tool));
    const std::vector<ContourSelection>& ca = *back.GetContours();
    const std::vector<ContourSelection>& cb = *op.GetContours();
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the comparison here.
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ca[i].path.Size(), cb[i].path.Size());
        for (int k = 0; k < ca[i].path.Size(); ++k) EXPECT_TRUE(ca[i].path[k].IsEqualExact(cb[i].path[k]));
        EXPECT_EQ(ca[i].uuid, cb[i].uuid);
        EXPECT_EQ(ca[i].flip, cb[i].flip);
    }
}

TEST(FacingOpJson, WritesItsKeysAsDoublesAndEnabledAsABool)
{
    // The configured operation is a temporary that is gone after this statement, so the checks
    // below see only what the JSON value itself holds.
    const json_value json = Configured().ToJSON();
    std::string type;
    EXPECT_TRUE(json.Get("type").GetString(type, false));
    EXPECT_EQ(type, "face");
    EXPECT_TRUE(json.Get("enabled").IsBool());
    struct Case {
        const char* key;
        double value;
    } const doubles[] = {
        {"tolerance", 0.04},  {"feedrate", 875.5}, {"plungerate", 220.25},   {"stepdown", 0.75},
        {"stepover", 2.125},  {"entryAngle", 12.5}, {"extraDistance", 4.5}, {"maxDepth", 3.5},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.key);
        double value = 0.0;
        EXPECT_TRUE(json.Get(c.key).GetDouble(value, false)) << "written as a JSON double";
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(json.Get("tool").IsObject());
    ASSERT_TRUE(json.Get("contours").IsArray());
    EXPECT_EQ(json.Get("contours").Size(), 2);

    const json_value none = rvOpFace().ToJSON().Get("contours");
    EXPECT_TRUE(none.IsArray()) << "an empty array when there are no contours";
    EXPECT_EQ(none.Size(), 0);
}

TEST(FacingOpJson, RoundTripThroughAnObjectAndThroughText)
{
    rvOpFace op = Configured();
    {
        SCOPED_TRACE("object");
        rvOpFace back;
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
    }
    {
        // Text adds number formatting and string escaping to the path tested above. A failure here
        // alone points to writing or parsing text rather than to the operation's keys.
        SCOPED_TRACE("text");
        std::string text;
        ASSERT_TRUE(op.ToJSON().ToString(text));
        rvOpFace back;
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
}

TEST(FacingOpJson, ReadingRules)
{
    // Each row reads an object with one key into an operation whose fields
    // all differ from the value offered, and checks the field that the key
    // belongs to. An object without "tool" gives the default tool, and with
    // it the default tool's speed (5000), unless "rpm" is read after it.
    using Field = std::function<double(rvOpFace&)>;
    // Each accessor returns a double so that one table can cover lengths, an integer speed and a
    // flag, the flag as 1.0 or 0.0.
    const Field tolerance = [](rvOpFace& op) { return op.GetTolerance().GetMM(); };
    const Field feedrate = [](rvOpFace& op) { return op.GetFeedrate().GetMM(); };
    const Field plungerate = [](rvOpFace& op) { return op.GetPlungerate().GetMM(); };
    const Field stepdown = [](rvOpFace& op) { return op.GetStepdown().GetMM(); };
    const Field stepover = [](rvOpFace& op) { return op.GetStepover().GetMM(); };
    const Field extra = [](rvOpFace& op) { return op.GetParameters().extraDistance; };
    const Field maxDepth = [](rvOpFace& op) { return op.GetParameters().maxDepth; };
    const Field entryAngle = [](rvOpFace& op) { return op.GetEntryAngle(); };
    const Field rpm = [](rvOpFace& op) { return double(op.GetRPM()); };
    const Field enabled = [](rvOpFace& op) { return op.IsEnabled() ? 1.0 : 0.0; };

    // A refused value leaves what Configured set: 1000 without a decimal point keeps the feed rate
    // at 875.5, while 1000.0 replaces it. The speed differs: the string "12000" ends at 5000, not
    // at Configured's 11000, because the missing tool has already brought the default tool's
    // speed. A fractional speed loses its fraction, 12000.7 giving 12000.
    struct Case {
        const char* json;
        Field field;
        double expected;
    } const cases[] = {
        // Lengths and rates: JSON doubles only.
        {R"({"tolerance": 0.05})", tolerance, 0.05},
        {R"({"tolerance": 1})", tolerance, 0.04},
        {R"({"tolerance": 0.0001})", tolerance, 0.001},  // raised to the minimum, as every reader does
        {R"({"feedrate": 1000.0})", feedrate, 1000.0},
        {R"({"feedrate": 1000})", feedrate, 875.5},
        {R"({"feedrate": "1000.0"})", feedrate, 875.5},
        {R"({"plungerate": 250.5})", plungerate, 250.5},
        {R"({"plungerate": 250})", plungerate, 220.25},
        {R"({"stepdown": 0.5})", stepdown, 0.5},
        {R"({"stepdown": 2})", stepdown, 0.75},
        {R"({"stepdown": -1.0})", stepdown, -1.0},  // stored as read; the calculation refuses it
        {R"({"stepdown": 0.0})", stepdown, 0.0},
        {R"({"stepover": 1.5})", stepover, 1.5},
        {R"({"stepover": 3})", stepover, 2.125},
        {R"({})", stepover, 2.125},
        {R"({"extraDistance": 6.0})", extra, 6.0},
        {R"({"extraDistance": 6})", extra, 4.5},
        {R"({"maxDepth": 5.25})", maxDepth, 5.25},
        {R"({"maxDepth": 5})", maxDepth, 3.5},
        {R"({"maxDepth": null})", maxDepth, 3.5},
        // Any number.
        {R"({"entryAngle": 5})", entryAngle, 5.0},
        {R"({"entryAngle": 7.5})", entryAngle, 7.5},
        {R"({"entryAngle": true})", entryAngle, 12.5},
        {R"({"entryAngle": "5"})", entryAngle, 12.5},
        {R"({"rpm": 12000.7})", rpm, 12000.0},
        {R"({"rpm": 12000})", rpm, 12000.0},
        {R"({"rpm": "12000"})", rpm, 5000.0},
        {R"({"enabled": true})", enabled, 1.0},
        {R"({"enabled": 1})", enabled, 1.0},
        {R"({"enabled": 0.0})", enabled, 0.0},
        {R"({"enabled": "yes"})", enabled, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new operation for each row, since reading also replaces the tool and the id and would
        // carry one row's result into the next.
        rvOpFace op = Configured();
        // Success is reported for refused values too, so only the field shows whether the value
        // was taken.
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(c.field(op), c.expected);
    }
}

TEST(FacingOpJson, ToolAndIdAreAlwaysReplaced)
{
    rvOpFace op = Configured();
    // Kept as a copy because the read below replaces the id in this same object.
    const std::string id = op.GetId();
    EXPECT_TRUE(op.FromJSON(Parse("{}")));
    EXPECT_NE(op.GetId(), id) << "no \"uuid\": a new id";
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_FALSE(op.GetTool()->IsValid()) << "no \"tool\": a default-constructed tool";
    EXPECT_EQ(op.GetName(), L"Top \u00e9 face") << "no \"description\": the name stays";
}

TEST(FacingOpJson, ContoursReadAreAppended)
{
    const json_value two = Configured().ToJSON();
    rvOpFace op;
    op.AddContour(ContourSelection(Triangle(-20)));
    // Adding a contour marks the operation, so the flag is cleared afterwards. When it is up at
    // the end, the read raised it.
    op.MarkClean();
    EXPECT_TRUE(op.FromJSON(two));
    ASSERT_EQ(op.GetContours()->size(), 3u);
    EXPECT_EQ((*op.GetContours())[0].path[0].x, -20.0f) << "the held contour stays first";
    EXPECT_EQ((*op.GetContours())[1].uuid, "OBJ-1");
    EXPECT_TRUE((*op.GetContours())[2].flip);
    EXPECT_TRUE(op.IsDirty());

    // An element that is only partly readable is appended all the same.
    rvOpFace partial;
    // The first element has no path and the second is not even an object, yet the list grows by
    // two. Code that walks the contours must therefore cope with an empty path.
    EXPECT_TRUE(partial.FromJSON(Parse(R"({"contours": [{"uuid": "A"}, 5]})")));
    ASSERT_EQ(partial.GetContours()->size(), 2u);
    EXPECT_EQ((*partial.GetContours())[0].uuid, "A");
    EXPECT_EQ((*partial.GetContours())[0].path.Size(), 0);
}

TEST(FacingOpJson, AnythingIsTaken)
{
    // Three of these are not objects at all, and the last offers an object where the contour array
    // belongs. The defaults stay in place, and the return value does not reveal that nothing was
    // read.
    for (const char* text : {"[]", "5", "null", R"({"contours": {}})"}) {
        SCOPED_TRACE(text);
        rvOpFace op;
        EXPECT_TRUE(op.FromJSON(Parse(text)));
        EXPECT_EQ(op.GetStepover().GetMM(), 3.0);
        EXPECT_TRUE(op.GetContours()->empty());
    }
}

}  // namespace

}  // namespace op_face_json_test
