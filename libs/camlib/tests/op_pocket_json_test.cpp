// The pocket operation's JSON form: what it writes, how each key is read
// back, and round trips through an object and through text.
#include "camlib/op_pocket.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace op_pocket_json_test {

namespace {

// EXPECT is used because an ASSERT macro returns without a value, which does not compile in a
// function that returns json_value. Text that does not parse therefore fails the test, but the
// caller still gets a value and goes on.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Three corners at height 1, the last not joined back to the first: x = 10 gives (10, 0, 1), (15,
// 0, 1) and (10, 5, 1). The starts 0 and 10 used below give different corners, so contours read
// back in the wrong order would show.
CPolylinef Triangle(float x)
{
    return CPolylinef(Pointf(x, 0, 1), Pointf(x + 5, 0, 1), Pointf(x, 5, 1));
}

// Every field away from its default, lengths in inches, each value exact
// in six decimals of millimetres so that text round trips keep it.
rvOpPocket Configured()
{
    rvOpPocket op;
    op.SetName(L"Pocket \u00e9 one");
    auto tool = MakeFlatTool(12, 0.5, 1.0, 0.5, 3.0, 3);
    tool->SetRPM(16000);
    op.SetTool(tool);
    // Differs from the tool's 16000 so that a reader that mixes up the two speeds fails on GetRPM.
    // It is set after the tool, which makes 11000 the last speed given to the operation.
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::Inch(0.002));
    op.SetFeedrate(Dimension::Inch(40.0));
    op.SetPlungerate(Dimension::Inch(10.0));
    op.SetStepover(Dimension::Inch(0.05));
    op.SetStepdown(Dimension::Inch(0.025));
    op.SetEntryAngle(12.5);
    // The two contours share out the optional fields: the first gets an id and keeps its
    // constructed flip, the second gets a flip and keeps its constructed id. A set and an
    // untouched value of both fields thus go through the round trips.
    ContourSelection first(Triangle(0));
    first.uuid = "OBJ-1";
    ContourSelection second(Triangle(10));
    second.flip = true;
    op.AddContour(first);
    op.AddContour(second);
    return op;
}

// Compares an operation read back with its source. A failing ASSERT leaves this helper but not the
// test that called it, so the rest of the comparison is skipped while the caller runs on.
void ExpectSameParameters(rvOpPocket& back, rvOpPocket& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    EXPECT_EQ(back.GetRPM(), op.GetRPM());
    EXPECT_EQ(back.GetEntryAngle(), op.GetEntryAngle());
    // Read back as millimetres.
    for (const auto& [a, b] : {std::pair{back.GetTolerance(), op.GetTolerance()},
                               std::pair{back.GetFeedrate(), op.GetFeedrate()},
                               std::pair{back.GetPlungerate(), op.GetPlungerate()},
                               std::pair{back.GetStepover(), op.GetStepover()},
                               std::pair{back.GetStepdown(), op.GetStepdown()}}) {
        EXPECT_TRUE(a.IsMM());
        // The source still holds inches, so the raw values differ: the tolerance is 0.002 on one
        // side and 0.0508 on the other. GetMM brings both to 0.0508.
        EXPECT_EQ(a.GetMM(), b.GetMM());
    }
    // Must stop the helper on null, because the tool is dereferenced two checks further on.
    ASSERT_NE(back.GetTool(), nullptr);
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
    const std::vector<ContourSelection>& ca = *back.GetContours();
    const std::vector<ContourSelection>& cb = *op.GetContours();
    // The loop takes its bound from the first list and uses the same index in the second, so
    // unequal sizes have to end the comparison here.
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ca[i].path.Size(), cb[i].path.Size());
        for (int k = 0; k < ca[i].path.Size(); ++k) EXPECT_TRUE(ca[i].path[k].IsEqualExact(cb[i].path[k]));
        EXPECT_EQ(ca[i].uuid, cb[i].uuid);
        EXPECT_EQ(ca[i].flip, cb[i].flip);
    }
}

// Looks at the written keys directly, without FromJSON: a wrong key or unit that writer and reader
// had in common would cancel out in a round trip but shows here.
TEST(PocketOpJson, WritesMillimetresAndEnabledAsANumber)
{
    const json_value json = Configured().ToJSON();
    std::string type;
    EXPECT_TRUE(json.Get("type").GetString(type, false));
    EXPECT_EQ(type, "pocket");
    EXPECT_TRUE(json.Get("enabled").IsInt());
    // Starts at -1 so that a read that leaves the variable alone cannot pass for the expected 0.
    int enabled = -1;
    EXPECT_TRUE(json.Get("enabled").GetInt(enabled, false));
    EXPECT_EQ(enabled, 0);
    struct Case {
        const char* key;
        double value;
    } const doubles[] = {
        {"tolerance", 0.0508}, {"feedrate", 1016.0}, {"plungerate", 254.0},
        {"stepover", 1.27},    {"stepdown", 0.635},  {"entryAngle", 12.5},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.key);
        double value = 0.0;
        EXPECT_TRUE(json.Get(c.key).GetDouble(value, false)) << "written as a JSON double";
        // The values come from a multiplication by 25.4, such as 0.025 in to 0.635 mm, which may
        // miss the nearest double by a last digit. EXPECT_DOUBLE_EQ allows four units in the last
        // place.
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_TRUE(json.Get("rpm").IsUInt());
    EXPECT_TRUE(json.Get("tool").IsObject());
    ASSERT_TRUE(json.Get("contours").IsArray());
    EXPECT_EQ(json.Get("contours").Size(), 2);

    // A new operation has neither a stepdown nor contours, and the two are written differently:
    // the stepdown's key is absent, while the contours are still an array, of size 0.
    rvOpPocket fresh;
    const json_value defaults = fresh.ToJSON();
    EXPECT_FALSE(defaults.HasMember("stepdown")) << "an unset stepdown is left out, not written as its sentinel";
    EXPECT_TRUE(defaults.Get("contours").IsArray());
    EXPECT_EQ(defaults.Get("contours").Size(), 0);
    int on = -1;
    EXPECT_TRUE(defaults.Get("enabled").GetInt(on, false));
    EXPECT_EQ(on, 1);
}

TEST(PocketOpJson, RoundTripThroughAnObjectAndThroughText)
{
    rvOpPocket op = Configured();
    {
        SCOPED_TRACE("object");
        rvOpPocket back;
        // No number is turned into text on this path. A failure here lies in the keys or the
        // conversions, while one in the text block alone points to the printing or parsing of the
        // text.
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("text");
        std::string text;
        // Stops the test if there is no text, since the parse and the comparisons below would then
        // only add failures that follow from this one.
        ASSERT_TRUE(op.ToJSON().ToString(text));
        rvOpPocket back;
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("an unset stepdown stays unset");
        rvOpPocket unset;
        rvOpPocket back;
        EXPECT_TRUE(back.FromJSON(unset.ToJSON()));
        EXPECT_FALSE(back.GetStepdown().IsSet());
    }
}

TEST(PocketOpJson, ReadingRules)
{
    // Each row reads an object with one key into a configured operation and
    // checks the field that the key belongs to. Lengths, rates, the speed
    // and the entry angle take numbers, bools and numeric strings; an object
    // without "tool" gives the default tool, and with it the default tool's
    // speed (5000), unless "rpm" is read after it.
    using Field = std::function<double(rvOpPocket&)>;
    // Reading through GetMM lets one table hold both outcomes: a length replaced by the read is in
    // millimetres, and one left alone is still in the inches that Configured gave it.
    const Field tolerance = [](rvOpPocket& op) { return op.GetTolerance().GetMM(); };
    const Field feedrate = [](rvOpPocket& op) { return op.GetFeedrate().GetMM(); };
    const Field plungerate = [](rvOpPocket& op) { return op.GetPlungerate().GetMM(); };
    const Field stepdown = [](rvOpPocket& op) { return op.GetStepdown().GetMM(); };
    const Field stepover = [](rvOpPocket& op) { return op.GetStepover().GetMM(); };
    const Field entryAngle = [](rvOpPocket& op) { return op.GetEntryAngle(); };
    const Field rpm = [](rvOpPocket& op) { return double(op.GetRPM()); };
    // Given as 1 or 0 because the table compares doubles.
    const Field stepdownSet = [](rvOpPocket& op) { return op.GetStepdown().IsSet() ? 1.0 : 0.0; };

    // A value that cannot be used leaves the held one: feedrate [1] gives 1016, Configured's 40 in
    // times 25.4. The speed differs: -5 and null give the default tool's 5000, not the 11000 held
    // before, because the missing tool has already been replaced. Strings may carry a decimal
    // comma ("750,5" is 750.5) or a unit ("2.5mm" is 2.5), and a speed of 12000.7 loses its
    // fraction.
    struct Case {
        const char* json;
        Field field;
        double expected;
    } const cases[] = {
        {R"({"tolerance": 0.05})", tolerance, 0.05},
        {R"({"tolerance": 1})", tolerance, 1.0},
        {R"({"tolerance": "0.04"})", tolerance, 0.04},
        {R"({"tolerance": true})", tolerance, 1.0},
        {R"({"tolerance": 0.0001})", tolerance, 0.001},  // raised to the minimum, as every reader does
        {R"({"tolerance": null})", tolerance, 0.0508},
        {R"({"feedrate": 1000})", feedrate, 1000.0},
        {R"({"feedrate": "750,5"})", feedrate, 750.5},
        {R"({"feedrate": [1]})", feedrate, 1016.0},
        {R"({"plungerate": 250})", plungerate, 250.0},
        {R"({"plungerate": {}})", plungerate, 254.0},
        {R"({"stepdown": 2})", stepdown, 2.0},
        {R"({"stepdown": 0.5})", stepdown, 0.5},
        {R"({"stepdown": "1.5"})", stepdown, 1.5},
        {R"({"stepdown": false})", stepdown, 0.0},    // stored; the calculation refuses it by name
        {R"({"stepdown": -1.0})", stepdown, -1.0},   // stored; the calculation refuses it by name
        {R"({})", stepdownSet, 1.0},  // a missing stepdown leaves the one held
        {R"({"stepover": 3})", stepover, 3.0},
        {R"({"stepover": "2.5mm"})", stepover, 2.5},
        {R"({"stepover": null})", stepover, 1.27},
        {R"({"entryAngle": 5})", entryAngle, 5.0},
        {R"({"entryAngle": "7.5"})", entryAngle, 7.5},
        {R"({"entryAngle": true})", entryAngle, 1.0},
        {R"({"rpm": 12000.7})", rpm, 12000.0},
        {R"({"rpm": "14000"})", rpm, 14000.0},
        {R"({"rpm": -5})", rpm, 5000.0},
        {R"({"rpm": null})", rpm, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Built anew for each row, so that a value read by one row does not become the held value
        // of the next.
        rvOpPocket op = Configured();
        // The result is true even for rows whose value is ignored, so only the field comparison
        // below tells a used value from an unused one.
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(c.field(op), c.expected);
    }

    // "enabled": a bool or a number, read into an operation whose flag is
    // the opposite of what the value means.
    struct Flag {
        const char* json;
        // The "yes" and null rows have equal flags before and after, since neither value changes
        // what is held. Among numbers, 0.0 means off and 2.5 means on.
        bool before, after;
    } const flags[] = {
        {R"({"enabled": true})", false, true}, {R"({"enabled": 1})", false, true},
        {R"({"enabled": 0})", true, false},    {R"({"enabled": 0.0})", true, false},
        {R"({"enabled": 2.5})", false, true},  {R"({"enabled": "yes"})", true, true},
        {R"({"enabled": null})", false, false},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.json);
        rvOpPocket op;
        op.SetEnabled(f.before);
        EXPECT_TRUE(op.FromJSON(Parse(f.json)));
        EXPECT_EQ(op.IsEnabled(), f.after);
    }
}

TEST(PocketOpJson, ToolAndIdAreAlwaysReplacedAndContoursEmptied)
{
    rvOpPocket op = Configured();
    // Kept as a copy because the read below replaces the operation's own id.
    const std::string id = op.GetId();
    // Cleared first, so that the dirty flag checked after the read must have been set by FromJSON.
    op.MarkClean();
    EXPECT_TRUE(op.FromJSON(Parse("{}")));
    EXPECT_NE(op.GetId(), id) << "no \"uuid\": a new id";
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_FALSE(op.GetTool()->IsValid()) << "no \"tool\": a default-constructed tool";
    EXPECT_EQ(op.GetName(), L"Pocket \u00e9 one") << "no \"description\": the name stays";
    EXPECT_TRUE(op.GetContours()->empty()) << "reading replaces the contour list";
    EXPECT_TRUE(op.IsDirty());

    // An element that is only partly readable is added all the same.
    rvOpPocket partial = Configured();
    // The first element has an id but no path and the second is not even an object, yet both take
    // a place in the list. The first keeps its id and gets an empty path.
    EXPECT_TRUE(partial.FromJSON(Parse(R"({"contours": [{"uuid": "A"}, 5]})")));
    ASSERT_EQ(partial.GetContours()->size(), 2u);
    EXPECT_EQ((*partial.GetContours())[0].uuid, "A");
    EXPECT_EQ((*partial.GetContours())[0].path.Size(), 0);
}

TEST(PocketOpJson, AnythingIsTaken)
{
    // The first three texts are not objects and so have no keys to read. The fourth has the right
    // key with an object where an array belongs.
    for (const char* text : {"[]", "5", "null", R"({"contours": {}})"}) {
        SCOPED_TRACE(text);
        rvOpPocket op;
        EXPECT_TRUE(op.FromJSON(Parse(text)));
        // GetValue gives the number in the unit held, so 0.1 is the default in inches, untouched.
        // Had the read rewritten it in millimetres, it would be 2.54.
        EXPECT_EQ(op.GetStepover().GetValue(), 0.1);
        EXPECT_TRUE(op.GetContours()->empty());
    }
}

}  // namespace

}  // namespace op_pocket_json_test
