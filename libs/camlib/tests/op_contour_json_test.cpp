// The contour operation's JSON form: what it writes, how each key is read
// back, and round trips through an object and through text.
#include "camlib/op_contour.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace op_contour_json_test {

namespace {

json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

CPolylinef Triangle(float x)
{
    return CPolylinef(Pointf(x, 0, 1), Pointf(x + 5, 0, 1), Pointf(x, 5, 1));
}

// Every field away from its default, each value exact in six decimals of
// millimetres so that text round trips keep it.
rvOpContour Configured()
{
    rvOpContour op;
    op.SetName(L"Slot \u00e9");
    auto tool = MakeFlatTool(12, 0.5, 1.0, 0.5, 3.0, 3);
    tool->SetRPM(16000);
    op.SetTool(tool);
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::Inch(0.002));
    op.SetFeedrate(Dimension::Inch(40.0));
    op.SetPlungerate(Dimension::MM(220.25));
    op.SetStepdown(Dimension::Inch(0.025));
    op.SetEntryAngle(12.5);
    ContourSelection first(Triangle(0));
    first.uuid = "OBJ-1";
    ContourSelection second(Triangle(10));
    second.flip = true;
    op.AddContour(first);
    op.AddContour(second);
    return op;
}

void ExpectSameParameters(rvOpContour& back, rvOpContour& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    EXPECT_EQ(back.GetRPM(), op.GetRPM());
    EXPECT_EQ(back.GetEntryAngle(), op.GetEntryAngle());
    for (const auto& [a, b] : {std::pair{back.GetTolerance(), op.GetTolerance()},
                               std::pair{back.GetFeedrate(), op.GetFeedrate()},
                               std::pair{back.GetPlungerate(), op.GetPlungerate()},
                               std::pair{back.GetStepdown(), op.GetStepdown()}}) {
        EXPECT_TRUE(a.IsMM()) << "read back as millimetres";
        EXPECT_EQ(a.GetMM(), b.GetMM());
    }
    ASSERT_NE(back.GetTool(), nullptr);
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
    const std::vector<ContourSelection>& ca = *back.GetContours();
    const std::vector<ContourSelection>& cb = *op.GetContours();
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ca[i].path.Size(), cb[i].path.Size());
        for (int k = 0; k < ca[i].path.Size(); ++k) EXPECT_TRUE(ca[i].path[k].IsEqualExact(cb[i].path[k]));
        EXPECT_EQ(ca[i].uuid, cb[i].uuid);
        EXPECT_EQ(ca[i].flip, cb[i].flip);
        EXPECT_TRUE(ca[i].offsets.empty()) << "offsets are not saved";
    }
}

TEST(ContourOpJson, WritesMillimetresAndEnabledAsANumber)
{
    const json_value json = Configured().ToJSON();
    std::string type;
    EXPECT_TRUE(json.Get("type").GetString(type, false));
    EXPECT_EQ(type, "contour");
    int enabled = -1;
    EXPECT_TRUE(json.Get("enabled").GetInt(enabled, false)) << "a number, not a bool";
    EXPECT_EQ(enabled, 0);
    struct Case {
        const char* key;
        double value;
    } const doubles[] = {
        {"tolerance", 0.0508}, {"feedrate", 1016.0}, {"plungerate", 220.25}, {"stepdown", 0.635}, {"entryAngle", 12.5},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.key);
        double value = 0.0;
        EXPECT_TRUE(json.Get(c.key).GetDouble(value, false)) << "written as a JSON double";
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_FALSE(json.HasMember("stepover")) << "no side step";
    EXPECT_TRUE(json.Get("rpm").IsUInt());
    EXPECT_TRUE(json.Get("tool").IsObject());
    ASSERT_TRUE(json.Get("contours").IsArray());
    EXPECT_EQ(json.Get("contours").Size(), 2);

    const json_value defaults = rvOpContour().ToJSON();
    EXPECT_FALSE(defaults.HasMember("stepdown")) << "an unset stepdown is left out, not written as its sentinel";
    int on = -1;
    EXPECT_TRUE(defaults.Get("enabled").GetInt(on, false));
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(defaults.Get("contours").IsArray());
    EXPECT_EQ(defaults.Get("contours").Size(), 0);
}

TEST(ContourOpJson, RoundTripThroughAnObjectAndThroughText)
{
    rvOpContour op = Configured();
    (*op.GetContours())[0].Offset(1.0);  // offsets are not part of the form
    {
        SCOPED_TRACE("object");
        rvOpContour back;
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("text");
        std::string text;
        ASSERT_TRUE(op.ToJSON().ToString(text));
        rvOpContour back;
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("an unset stepdown stays unset");
        rvOpContour back;
        EXPECT_TRUE(back.FromJSON(rvOpContour().ToJSON()));
        EXPECT_FALSE(back.GetStepdown().IsSet());
    }
}

TEST(ContourOpJson, ReadingRules)
{
    // Each row reads an object with one key into a configured operation and
    // checks the field that the key belongs to. Lengths and rates are taken
    // only as JSON doubles; the speed and the entry angle as any number. An
    // object without "tool" gives the default tool, and with it the
    // default tool's speed (5000), unless "rpm" is read after it.
    using Field = std::function<double(rvOpContour&)>;
    const Field tolerance = [](rvOpContour& op) { return op.GetTolerance().GetMM(); };
    const Field feedrate = [](rvOpContour& op) { return op.GetFeedrate().GetMM(); };
    const Field plungerate = [](rvOpContour& op) { return op.GetPlungerate().GetMM(); };
    const Field stepdown = [](rvOpContour& op) { return op.GetStepdown().GetMM(); };
    const Field entryAngle = [](rvOpContour& op) { return op.GetEntryAngle(); };
    const Field rpm = [](rvOpContour& op) { return double(op.GetRPM()); };

    struct Case {
        const char* json;
        Field field;
        double expected;
    } const cases[] = {
        {R"({"tolerance": 0.05})", tolerance, 0.05},
        {R"({"tolerance": 1})", tolerance, 0.0508},
        {R"({"tolerance": "0.04"})", tolerance, 0.0508},
        {R"({"tolerance": 0.0001})", tolerance, 0.001},  // raised to the minimum, as every reader does
        {R"({"feedrate": 1000.0})", feedrate, 1000.0},
        {R"({"feedrate": 1000})", feedrate, 1016.0},
        {R"({"plungerate": 250.5})", plungerate, 250.5},
        {R"({"plungerate": true})", plungerate, 220.25},
        {R"({"stepdown": 0.5})", stepdown, 0.5},
        {R"({"stepdown": 2})", stepdown, 0.635},
        {R"({"stepdown": "2.0"})", stepdown, 0.635},
        {R"({"stepdown": 0.0})", stepdown, 0.0},   // stored; the calculation refuses it by name
        {R"({"stepdown": -1.0})", stepdown, -1.0},  // stored; the calculation refuses it by name
        {R"({})", stepdown, 0.635},
        {R"({"entryAngle": 5})", entryAngle, 5.0},
        {R"({"entryAngle": 7.5})", entryAngle, 7.5},
        {R"({"entryAngle": true})", entryAngle, 12.5},
        {R"({"entryAngle": "5"})", entryAngle, 12.5},
        {R"({"rpm": 12000.7})", rpm, 12000.0},
        {R"({"rpm": 12000})", rpm, 12000.0},
        {R"({"rpm": "12000"})", rpm, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rvOpContour op = Configured();
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(c.field(op), c.expected);
    }

    // "enabled": a bool or a number, read into an operation whose flag is
    // the opposite of what the value means.
    struct Flag {
        const char* json;
        bool before, after;
    } const flags[] = {
        {R"({"enabled": true})", false, true}, {R"({"enabled": 1})", false, true},
        {R"({"enabled": 0})", true, false},    {R"({"enabled": 0.0})", true, false},
        {R"({"enabled": "yes"})", true, true}, {R"({"enabled": null})", false, false},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.json);
        rvOpContour op;
        op.SetEnabled(f.before);
        EXPECT_TRUE(op.FromJSON(Parse(f.json)));
        EXPECT_EQ(op.IsEnabled(), f.after);
    }
}

TEST(ContourOpJson, ReadingReplacesTheSelections)
{
    const json_value two = Configured().ToJSON();
    rvOpContour op;
    op.AddContour(ContourSelection(Triangle(-20)));
    op.MarkClean();
    EXPECT_TRUE(op.FromJSON(two));
    ASSERT_EQ(op.GetContours()->size(), 2u) << "the held selection is gone";
    EXPECT_EQ((*op.GetContours())[0].uuid, "OBJ-1");
    EXPECT_TRUE((*op.GetContours())[1].flip);
    EXPECT_TRUE(op.IsDirty());

    // An element that is only partly readable is added all the same.
    EXPECT_TRUE(op.FromJSON(Parse(R"({"contours": [{"uuid": "A", "path": [[1, 2, 3]]}, 5]})")));
    ASSERT_EQ(op.GetContours()->size(), 2u);
    EXPECT_EQ((*op.GetContours())[0].uuid, "A");
    EXPECT_FALSE((*op.GetContours())[0].flip);

    // An object without "contours" leaves none.
    EXPECT_TRUE(op.FromJSON(Parse("{}")));
    EXPECT_TRUE(op.GetContours()->empty());
}

TEST(ContourOpJson, ToolAndIdAreAlwaysReplaced)
{
    rvOpContour op = Configured();
    const std::string id = op.GetId();
    EXPECT_TRUE(op.FromJSON(Parse("[]")));
    EXPECT_NE(op.GetId(), id) << "no \"uuid\": a new id";
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_FALSE(op.GetTool()->IsValid()) << "no \"tool\": a default-constructed tool";
    EXPECT_EQ(op.GetName(), L"Slot \u00e9") << "no \"description\": the name stays";
}

}  // namespace

}  // namespace op_contour_json_test
