// The 2-D cut-out's JSON form: what it writes, how each key is read back
// and counted, and round trips through an object, through text and through
// the registry.
#include "camlib/op_cutout.h"

#include "camlib/machine_op_registry.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace op_cutout_json_test {

namespace {

json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Every field away from its default, each length exact in six decimals of
// millimetres so that text round trips keep it.
rvOp2D Configured()
{
    rvOp2D op;
    op.SetName(L"Cut \u00e9");
    auto tool = MakeFlatTool(12, 0.25, 1.0, 0.25, 3.0, 3);
    tool->SetRPM(16000);
    op.SetTool(tool);
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::Inch(0.002));
    op.SetFeedrate(Dimension::Inch(40.0));
    op.SetPlungerate(Dimension::MM(220.25));
    op.SetRampRate(Dimension::MM(150.5));
    op.SetStepdown(Dimension::Inch(0.025));
    op.SetRampAngle(12.5);
    op.SetRampEntry(true);
    op.SetClimb(false);
    op.SetFullRetractsOnly(true);
    op.SetEnableArcFit(true);
    op.SetArcFitTolerance(Dimension::MM(0.01));
    return op;
}

void ExpectSameParameters(rvOp2D& back, rvOp2D& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    EXPECT_EQ(back.GetRPM(), op.GetRPM());
    EXPECT_EQ(back.GetRampAngle(), op.GetRampAngle());
    EXPECT_EQ(back.GetRampEntry(), op.GetRampEntry());
    EXPECT_EQ(back.GetClimb(), op.GetClimb());
    EXPECT_EQ(back.GetFullRetractsOnly(), op.GetFullRetractsOnly());
    EXPECT_EQ(back.GetEnableArcFit(), op.GetEnableArcFit());
    for (const auto& [a, b] : {std::pair{back.GetTolerance(), op.GetTolerance()},
                               std::pair{back.GetFeedrate(), op.GetFeedrate()},
                               std::pair{back.GetPlungerate(), op.GetPlungerate()},
                               std::pair{back.GetRampRate(), op.GetRampRate()},
                               std::pair{back.GetStepdown(), op.GetStepdown()},
                               std::pair{back.GetArcFitTolerance(), op.GetArcFitTolerance()}}) {
        EXPECT_TRUE(a.IsMM()) << "read back as millimetres";
        EXPECT_EQ(a.GetMM(), b.GetMM());
    }
    ASSERT_NE(back.GetTool(), nullptr);
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
}

TEST(CutoutOpJson, WritesEveryKeyInMillimetres)
{
    const rvOp2D op = Configured();
    const json_value json = op.ToJSON();
    std::string text;
    EXPECT_TRUE(json.Get("type").GetString(text, false));
    EXPECT_EQ(text, "twod");
    EXPECT_TRUE(json.Get("uuid").GetString(text, false));
    EXPECT_EQ(text, op.GetId());
    struct Number {
        const char* key;
        double value;
    } const numbers[] = {
        {"tolerance", 0.0508}, {"feedrate", 1016.0}, {"plungerate", 220.25},        {"ramprate", 150.5},
        {"stepdown", 0.635},   {"rampAngle", 12.5},  {"arcFitTolerance", 0.01},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.key);
        double value = 0.0;
        EXPECT_TRUE(json.Get(n.key).GetDouble(value, false)) << "written as a JSON double";
        EXPECT_DOUBLE_EQ(value, n.value);
    }
    struct Flag {
        const char* key;
        bool value;
    } const flags[] = {
        {"displayMM", true},       {"enabled", false},     {"rampEntry", true},
        {"climb", false},          {"fullRetractsOnly", true}, {"enableArcFit", true},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.key);
        bool value = !f.value;
        EXPECT_TRUE(json.Get(f.key).GetBool(value, false)) << "written as a JSON bool";
        EXPECT_EQ(value, f.value);
    }
    unsigned rpm = 0;
    EXPECT_TRUE(json.Get("rpm").GetUInt(rpm, false));
    EXPECT_EQ(rpm, 11000u);
    EXPECT_TRUE(json.Get("tool").IsObject());
    std::wstring description;
    EXPECT_TRUE(json.Get("description").GetString(description, false));
    EXPECT_EQ(description, L"Cut \u00e9");

    // Without a user name the default name is written, and read back as
    // the user's name (the one that stays whatever the language).
    rvOp2D unnamed;
    EXPECT_TRUE(unnamed.ToJSON().Get("description").GetString(description, false));
    EXPECT_EQ(description, L"2D Cutout");
    rvOp2D named;
    EXPECT_TRUE(named.FromJSON(unnamed.ToJSON()));
    EXPECT_EQ(named.GetName(), L"2D Cutout");
}

TEST(CutoutOpJson, RoundTripThroughAnObjectTextAndTheRegistry)
{
    rvOp2D op = Configured();
    {
        SCOPED_TRACE("object");
        rvOp2D back;
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
        EXPECT_TRUE(back.IsDirty());
    }
    {
        SCOPED_TRACE("text");
        std::string text;
        ASSERT_TRUE(op.ToJSON().ToString(text));
        rvOp2D back;
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("registry");
        const std::shared_ptr<CMachineOp> made = MachineOpFromJSON(op.ToJSON());
        ASSERT_NE(made, nullptr);
        const auto back = std::dynamic_pointer_cast<rvOp2D>(made);
        ASSERT_NE(back, nullptr);
        ExpectSameParameters(*back, op);
        // An object the cut-out does not read completely is discarded.
        json_value partial = op.ToJSON();
        partial.RemoveMember("climb");
        EXPECT_EQ(MachineOpFromJSON(partial), nullptr);
    }
}

TEST(CutoutOpJson, ReadingRules)
{
    // Each row replaces (or, with no value, removes) one key of a complete
    // object, reads it into a configured operation and checks the field
    // the key belongs to and whether the read counts as complete. Lengths,
    // rates and the ramp angle take any number, a bool or a string (its
    // leading number, 0 when it has none), stored without limits but the
    // tolerance's minimum; "arcFitTolerance" only a JSON double; the flags a
    // bool or a number; "rpm" a whole number from 0, converted like lengths.
    // "uuid", "description" and "tool" are not counted.
    using Field = std::function<double(rvOp2D&)>;
    const Field tolerance = [](rvOp2D& op) { return op.GetTolerance().GetMM(); };
    const Field feedrate = [](rvOp2D& op) { return op.GetFeedrate().GetMM(); };
    const Field plungerate = [](rvOp2D& op) { return op.GetPlungerate().GetMM(); };
    const Field ramprate = [](rvOp2D& op) { return op.GetRampRate().GetMM(); };
    const Field stepdown = [](rvOp2D& op) { return op.GetStepdown().GetMM(); };
    const Field rampAngle = [](rvOp2D& op) { return op.GetRampAngle(); };
    const Field arcFit = [](rvOp2D& op) { return op.GetArcFitTolerance().GetMM(); };
    const Field rpm = [](rvOp2D& op) { return double(op.GetRPM()); };
    const Field rampEntry = [](rvOp2D& op) { return double(op.GetRampEntry()); };
    const Field climb = [](rvOp2D& op) { return double(op.GetClimb()); };
    const Field retracts = [](rvOp2D& op) { return double(op.GetFullRetractsOnly()); };
    const Field arcFitOn = [](rvOp2D& op) { return double(op.GetEnableArcFit()); };
    const Field enabled = [](rvOp2D& op) { return double(op.IsEnabled()); };

    struct Case {
        const char* key;
        const char* value;  // JSON text; null removes the key
        Field field;
        double expected;
        bool complete;
    } const cases[] = {
        {"tolerance", "0.05", tolerance, 0.05, true},
        {"tolerance", "0.0001", tolerance, 0.001, true},  // raised to the minimum, as every reader does
        {"tolerance", "\"0.04\"", tolerance, 0.04, true},
        {"tolerance", nullptr, tolerance, 0.0508, false},
        {"feedrate", "1000", feedrate, 1000.0, true},
        {"feedrate", "[]", feedrate, 1016.0, false},
        {"plungerate", "true", plungerate, 1.0, true},
        {"plungerate", nullptr, plungerate, 220.25, false},
        {"ramprate", "300", ramprate, 300.0, true},
        {"ramprate", "null", ramprate, 150.5, false},
        {"stepdown", "2", stepdown, 2.0, true},
        {"stepdown", "\"1.5\"", stepdown, 1.5, true},
        {"stepdown", "0", stepdown, 0.0, true},     // stored; the calculation refuses it by name
        {"stepdown", "-3.5", stepdown, -3.5, true},  // stored; the calculation refuses it by name
        {"stepdown", "\"deep\"", stepdown, 0.0, true},
        {"stepdown", nullptr, stepdown, 0.635, false},
        {"rampAngle", "0", rampAngle, 0.0, true},  // not clamped: the ramp uses 1 degree
        {"rampAngle", "120", rampAngle, 120.0, true},
        {"rampAngle", "\"7\"", rampAngle, 7.0, true},
        {"rampAngle", nullptr, rampAngle, 12.5, false},
        {"arcFitTolerance", "0.05", arcFit, 0.05, true},
        {"arcFitTolerance", "1", arcFit, 0.01, false},
        {"arcFitTolerance", "true", arcFit, 0.01, false},
        {"arcFitTolerance", "\"0.05\"", arcFit, 0.01, false},
        {"rpm", "9000.7", rpm, 9000.0, true},
        {"rpm", "\"9000\"", rpm, 9000.0, true},
        {"rpm", "-5", rpm, 16000.0, false},  // the tool read before it brings its own
        {"rpm", nullptr, rpm, 16000.0, false},  // the tool read before it brings its own
        {"rampEntry", "0", rampEntry, 0.0, true},
        {"rampEntry", "\"no\"", rampEntry, 1.0, false},
        {"rampEntry", nullptr, rampEntry, 1.0, false},
        {"climb", "2.5", climb, 1.0, true},
        {"climb", "null", climb, 0.0, false},
        {"fullRetractsOnly", "false", retracts, 0.0, true},
        {"enableArcFit", "0.0", arcFitOn, 0.0, true},
        {"enabled", "1", enabled, 1.0, true},
        {"enabled", "\"1\"", enabled, 0.0, false},
        {"enabled", nullptr, enabled, 0.0, false},
        {"displayMM", "false", stepdown, 0.635, true},  // not read
        {"type", "\"pocket\"", stepdown, 0.635, true},  // not read here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + (c.value ? c.value : "(none)"));
        json_value object = Configured().ToJSON();
        if (c.value)
            object[c.key] = Parse(c.value);
        else
            object.RemoveMember(c.key);
        rvOp2D op = Configured();
        op.MarkClean();
        EXPECT_EQ(op.FromJSON(object), c.complete);
        EXPECT_EQ(c.field(op), c.expected);
        EXPECT_TRUE(op.IsDirty());
    }
}

TEST(CutoutOpJson, IdNameAndToolAreNotCounted)
{
    rvOp2D op = Configured();
    const std::string id = op.GetId();
    json_value object = op.ToJSON();
    object.RemoveMember("uuid");
    object.RemoveMember("description");
    object.RemoveMember("tool");
    EXPECT_TRUE(op.FromJSON(object));
    EXPECT_NE(op.GetId(), id) << "no \"uuid\": a new id";
    EXPECT_EQ(op.GetName(), L"Cut \u00e9") << "no \"description\": the name stays";
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultOperationTool())) << "no \"tool\": the operation tool";

    object["uuid"].SetString("MOP-1");
    object["description"].SetString("");
    EXPECT_TRUE(op.FromJSON(object));
    EXPECT_NE(op.GetId(), "MOP-1") << "too short for an id";
    EXPECT_EQ(op.GetName(), L"Cut \u00e9") << "an empty description leaves the name";

    EXPECT_FALSE(op.FromJSON(Parse("[]"))) << "nothing counted is there";
}

}  // namespace

}  // namespace op_cutout_json_test
