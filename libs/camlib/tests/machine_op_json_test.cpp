/*
 * Saves operations with ToJSON and reads them back with FromJSON, checking the common fields, the
 * tool and the id. Most tests start from Configured, whose values differ from the defaults, so a
 * field that is lost or reset shows up. Reading is lenient: a key that is missing or of the wrong
 * kind does not make FromJSON fail. The id, the tool and the spindle speed do not simply stay as
 * they were in that case, because a new id and the default tool replace the old ones.
 */
#include "camlib/machine_op.h"

#include "camlib/tool.h"
#include "rv/json_value.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace machine_op_json_test {

namespace {

using namespace camlib::test;

// Text that does not parse is recorded as a failure, but the value is still returned. ASSERT_TRUE
// cannot be used here, since it returns without a value.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// An operation whose every common field differs from the defaults, with a
// spindle speed of its own that differs from its tool's.
TestOperation Configured()
{
    TestOperation op;
    op.SetName(L"Roughing \u00e9 left side");
    auto tool = MakeFlatTool(12, 0.25, 0.75, 0.25, 2.5, 3);
    tool->SetRPM(16000);
    op.SetTool(tool);
    // Set after the tool, so that 11000 stands whatever speed the tool brings with it. The two
    // speeds must differ, or the round trip could not tell which one was kept.
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension(0, 0.002));  // inches: 0.0508 mm
    op.SetFeedrate(Dimension(0, 40.0));    // 1016 mm/min
    op.SetPlungerateMM(250.0);
    op.SetDepth(4.25);
    return op;
}

TEST(MachineOpJson, WritesTheCommonKeysInMillimetres)
{
    const TestOperation op = Configured();
    const json_value json = op.ToJSON();
    std::string text;
    EXPECT_TRUE(json.Get("type").GetString(text, false));
    EXPECT_EQ(text, "test-op");
    EXPECT_TRUE(json.Get("uuid").GetString(text, false));
    EXPECT_EQ(text, op.GetId());
    std::wstring name;
    EXPECT_TRUE(json.Get("description").GetString(name, false));
    EXPECT_EQ(name, L"Roughing \u00e9 left side");
    EXPECT_TRUE(json.Get("enabled").IsBool());
    double value = 0.0;
    EXPECT_TRUE(json.Get("tolerance").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 0.0508);
    // Set as 40 inches per minute and written as 40 x 25.4 = 1016, so a reader needs no unit
    // beside the number. The plunge rate was already in millimetres and passes through as 250.
    EXPECT_TRUE(json.Get("feedrate").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 1016.0);
    EXPECT_TRUE(json.Get("plungerate").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 250.0);
    unsigned rpm = 0;
    EXPECT_TRUE(json.Get("rpm").GetUInt(rpm, false));
    EXPECT_EQ(rpm, 11000u);
    EXPECT_TRUE(json.Get("tool").IsObject());
    EXPECT_FALSE(json.HasMember("visible")) << "the shown flag is never saved";
}

TEST(MachineOpJson, EnabledAsBoolOrNumber)
{
    TestOperation op;
    // Selects how ToJSON writes the flag, so it has to be set before the call. The flag then comes
    // out as 0 instead of false.
    op.enabledForm = CMachineOp::EnabledForm::Number;
    op.SetEnabled(false);
    // Starts at -1, so the 0 expected below must have been read from the document.
    int number = -1;
    EXPECT_TRUE(op.ToJSON().Get("enabled").GetInt(number, false));
    EXPECT_EQ(number, 0);

    struct Case {
        const char* name;
        const char* json;
        CMachineOp::EnabledRead read;
        bool expected;  // the operation starts enabled
    } const cases[] = {
        {"bool read strictly", R"({"enabled": false})", CMachineOp::EnabledRead::BoolOnly, false},
        {"number refused by a strict reader", R"({"enabled": 0})", CMachineOp::EnabledRead::BoolOnly, true},
        {"number 0", R"({"enabled": 0})", CMachineOp::EnabledRead::BoolOrNumber, false},
        {"number 1.0", R"({"enabled": 1.0})", CMachineOp::EnabledRead::BoolOrNumber, true},
        {"bool", R"({"enabled": false})", CMachineOp::EnabledRead::BoolOrNumber, false},
        {"text is not a flag", R"({"enabled": "no"})", CMachineOp::EnabledRead::BoolOrNumber, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new operation is enabled, so a refused value shows as the flag staying true. With
        // {"enabled": 0} the strict reader leaves it true, while the reader that accepts numbers
        // turns it off.
        TestOperation reader;
        reader.enabledRead = c.read;
        // A flag that cannot be used does not fail the read as a whole.
        EXPECT_TRUE(reader.FromJSON(Parse(c.json)));
        EXPECT_EQ(reader.IsEnabled(), c.expected);
    }
}

TEST(MachineOpJson, RoundTripKeepsEveryParameter)
{
    const TestOperation op = Configured();
    TestOperation back;
    ASSERT_TRUE(back.FromJSON(op.ToJSON()));
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_FALSE(back.IsEnabled());
    // Compared in millimetres, because the document holds no inches: 0.002 inch went out as 0.0508
    // mm.
    EXPECT_DOUBLE_EQ(back.GetTolerance().GetMM(), 0.0508);
    EXPECT_DOUBLE_EQ(back.GetFeedrate().GetMM(), 1016.0);
    EXPECT_DOUBLE_EQ(back.GetPlungerate().GetMM(), 250.0);
    EXPECT_EQ(back.GetDepth(), 4.25);
    ASSERT_NE(back.GetTool(), nullptr);
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    // The tools are separate objects, so their contents are compared instead of their addresses.
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
    // The operation's own speed survives although reading the tool copies
    // the tool's speed into the operation.
    EXPECT_EQ(back.GetRPM(), 11000);
    EXPECT_EQ(back.GetTool()->GetRPM(), 16000);
    // Reading counts as a change, so the operation is left dirty.
    EXPECT_TRUE(back.IsDirty());
}

TEST(MachineOpJson, UnnamedOperationComesBackWithItsDefaultName)
{
    TestOperation op;
    TestOperation back;
    ASSERT_TRUE(back.FromJSON(op.ToJSON()));
    EXPECT_EQ(back.GetName(), L"Test Operation");
    std::wstring saved;
    // The default name is written out like a chosen one, so the document holds a readable
    // description even for an operation that was never named.
    op.ToJSON().Get("description").GetString(saved, false);
    EXPECT_EQ(saved, L"Test Operation");
}

TEST(MachineOpJson, MissingOrMistypedKeysLeaveTheirFields)
{
    // The last two speeds are numbers but do not fit the field: -5 is negative, and 3000000000 is
    // above 2147483647, the largest 32-bit int. They have to be dropped like the text "fast", not
    // wrapped or clamped.
    struct Case {
        const char* name;
        const char* json;
    } const cases[] = {
        {"empty object", "{}"},
        {"wrong kinds",
         R"({"description": 5, "enabled": "yes", "tolerance": "fine", "feedrate": [1], "plungerate": {},
             "rpm": "fast"})"},
        {"empty description", R"({"description": ""})"},
        {"negative speed", R"({"rpm": -5})"},
        {"speed beyond int", R"({"rpm": 3000000000})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since FromJSON changes the id, the tool and the speed even
        // when it reads an empty object.
        TestOperation op = Configured();
        const std::string oldId = op.GetId();
        ASSERT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(op.GetName(), L"Roughing \u00e9 left side");
        EXPECT_FALSE(op.IsEnabled());
        EXPECT_DOUBLE_EQ(op.GetTolerance().GetMM(), 0.0508);
        EXPECT_DOUBLE_EQ(op.GetFeedrate().GetMM(), 1016.0);
        EXPECT_DOUBLE_EQ(op.GetPlungerate().GetMM(), 250.0);
        // No "uuid": a new id. No "tool": the default tool, whose speed
        // (5000) the operation takes.
        EXPECT_NE(op.GetId(), oldId);
        EXPECT_FALSE(op.GetTool()->IsValid());
        EXPECT_EQ(op.GetRPM(), 5000);
    }
}

TEST(MachineOpJson, SpeedFromAnyNumber)
{
    // A fraction is cut off, not rounded: 12000.9 gives 12000, not 12001. Zero is taken as a
    // speed, whereas a negative number is ignored.
    struct Case {
        const char* json;
        int rpm;
    } const cases[] = {
        {R"({"rpm": 12000})", 12000},
        {R"({"rpm": 12000.9})", 12000},
        {R"({"rpm": 0})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TestOperation op;
        ASSERT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(op.GetRPM(), c.rpm);
    }
}

TEST(MachineOpJson, ToleranceReadIsRaisedToTheMinimum)
{
    // A damaged or hand-edited file must not give a calculation a zero,
    // negative or vanishing tolerance: its sampling steps derive from it.
    for (const char* json : {R"({"tolerance": 0.0001})", R"({"tolerance": 0})", R"({"tolerance": -1})"}) {
        SCOPED_TRACE(json);
        TestOperation op;
        ASSERT_TRUE(op.FromJSON(Parse(json)));
        // The small positive 0.0001 ends at the same 0.001 mm as 0 and -1, so the limit is a floor
        // and not just a check of the sign.
        EXPECT_EQ(op.GetTolerance().GetMM(), 0.001);
    }
}

TEST(MachineOpJson, DefaultsGiveANewIdAndKeepTheRest)
{
    // A saved operation serves as the template for new ones of its kind.
    const TestOperation saved = Configured();
    const json_value defaults = saved.ToJSON();
    TestOperation op;
    ASSERT_TRUE(op.FromJSON(defaults));
    // Must follow FromJSON, which takes over the saved "uuid". Without it, or with the two calls
    // swapped, the new operation would share its id with the template.
    op.NewId();
    EXPECT_NE(op.GetId(), saved.GetId());
    EXPECT_EQ(op.GetName(), saved.GetName());
    EXPECT_TRUE(op.GetTool()->IsSame(*saved.GetTool()));
    EXPECT_EQ(op.GetDepth(), 4.25);
}

}  // namespace

}  // namespace machine_op_json_test
