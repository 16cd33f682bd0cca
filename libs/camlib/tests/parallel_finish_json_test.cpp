// The parallel finish's JSON form: what it writes, how each key is read
// back, and round trips through an object and through text.
#include "camlib/op_parallel_finish.h"

#include "camlib/machine_op_registry.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/translate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace parallel_finish_json_test {

namespace {

// A failed parse is recorded with the offending text but does not stop the test: the helper
// returns a value, so it can use only the non-fatal EXPECT, and the caller goes on with whatever
// the value then holds.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Every field away from its default, each value exact in six decimals so
// that text round trips keep it.
rvOpParallelFinish Configured()
{
    rvOpParallelFinish op;
    // The accented letter lies outside ASCII, so the round trips also test the conversion between
    // the wide name and the narrow text of the object.
    op.SetName(L"Dome \u00e9 finish");
    auto tool = MakeBallTool(12, 0.25, 1.0, 0.25, 3.0, 2);
    tool->SetRPM(16000);
    op.SetTool(tool);
    // This has to follow SetTool, which copies the tool's own speed into the operation. In the
    // other order the operation would end at 16000, and a reader that took the tool's speed for
    // the operation's could not be told from a correct one.
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::MM(0.04));
    op.SetFeedrateMM(875.5);
    op.SetPlungerateMM(220.25);
    op.SetStepover(Dimension::MM(0.375));
    // The angle lies within 0 to 90 and the direction below within 0 to 2, so neither is altered
    // by the limits applied on writing and reading, and the values come back as set here.
    op.SetMaxAngle(37.5);
    op.SetLimitSurfaceAngle(true);
    op.SetDontMachineTop(true);
    op.SetDirection(1);
    return op;
}

// Compares two operations field by field. Lengths and rates are compared in millimetres with a
// small rounding allowance, because a value such as 0.04 has no exact binary form and may pass
// through a conversion. The angle is compared exactly, which works because 37.5 is exact in
// binary.
void ExpectSameParameters(const rvOpParallelFinish& back, const rvOpParallelFinish& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    EXPECT_DOUBLE_EQ(back.GetTolerance().GetMM(), op.GetTolerance().GetMM());
    EXPECT_DOUBLE_EQ(back.GetFeedrate().GetMM(), op.GetFeedrate().GetMM());
    EXPECT_DOUBLE_EQ(back.GetPlungerate().GetMM(), op.GetPlungerate().GetMM());
    EXPECT_DOUBLE_EQ(back.GetStepover().GetMM(), op.GetStepover().GetMM());
    EXPECT_FALSE(back.GetStepover().IsInch()) << "held in millimetres after a read";
    EXPECT_EQ(back.GetRPM(), op.GetRPM());
    EXPECT_EQ(back.GetMaxAngle(), op.GetMaxAngle());
    EXPECT_EQ(back.GetLimitSurfaceAngle(), op.GetLimitSurfaceAngle());
    EXPECT_EQ(back.GetDontMachineTop(), op.GetDontMachineTop());
    EXPECT_EQ(back.GetDirection(), op.GetDirection());
    // The two checks below use the tool, so a null pointer must end the helper here. ASSERT leaves
    // only this function, not the calling test, and it compiles only because the helper returns
    // void.
    ASSERT_NE(back.GetTool(), nullptr);
    // The object describes the tool by its data, so reading builds a separate tool: the pointers
    // must differ while the contents agree. Clone behaves differently, as it shares the tool.
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
}

TEST(ParallelFinishJson, WritesEveryKeyInMillimetres)
{
    const rvOpParallelFinish op = Configured();
    const json_value object = op.ToJSON();
    std::string type, uuid;
    ASSERT_TRUE(object.Get("type").GetString(type, false));
    EXPECT_EQ(type, "parallelfinish");
    ASSERT_TRUE(object.Get("uuid").GetString(uuid, false));
    EXPECT_EQ(uuid, op.GetId());
    // The stored kind is checked, not just a value that could be converted. FromJSON also accepts
    // numbers for flags and text for numbers, so a key written with the wrong kind could still
    // survive a round trip unnoticed.
    EXPECT_TRUE(object.Get("enabled").IsBool());
    EXPECT_TRUE(object.Get("dontMachineTop").IsBool());
    EXPECT_TRUE(object.Get("limitSurfaceAngle").IsBool());
    EXPECT_TRUE(object.Get("rpm").IsUInt());
    EXPECT_TRUE(object.Get("direction").IsUInt());
    double value = 0.0;
    struct Number {
        const char* key;
        double expected;
    } const numbers[] = {{"tolerance", 0.04}, {"stepover", 0.375}, {"feedrate", 875.5},
                         {"plungerate", 220.25}, {"maxAngle", 37.5}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.key);
        // ASSERT ends the test at the first key that can't be read; otherwise value would still
        // hold the number of the previous key and the comparison below would mislead.
        ASSERT_TRUE(object.Get(n.key).GetDouble(value, false));
        EXPECT_DOUBLE_EQ(value, n.expected);
    }
    EXPECT_TRUE(object.Get("tool").IsObject());
}

TEST(ParallelFinishJson, InchValuesAreWrittenInMillimetres)
{
    // With 25.4 mm to the inch, the stepover of 0.1 inch is written as 2.54, the tolerance of
    // 0.001 inch as 0.0254 and the feed rate of 1 inch as 25.4. The object carries no unit, so a
    // reader relies on millimetres.
    rvOpParallelFinish op;  // inch defaults
    const json_value object = op.ToJSON();
    double value = 0.0;
    ASSERT_TRUE(object.Get("stepover").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 2.54);
    ASSERT_TRUE(object.Get("tolerance").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 0.0254);
    ASSERT_TRUE(object.Get("feedrate").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 25.4);
}

TEST(ParallelFinishJson, DirectionIsWrittenAsZeroOneOrTwo)
{
    // SetDirection stores any integer unchecked, so the limiting is done while writing: 0, 1 and 2
    // pass through, and a value outside that range, such as 3, -1 or 1000, is written as 0. The
    // key therefore stays unsigned even for a negative direction.
    const struct Case {
        int stored;
        unsigned written;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        rvOpParallelFinish op;
        op.SetDirection(c.stored);
        // Starts at a number that no case expects, so a getter that left it untouched could not
        // pass for a written 0.
        unsigned written = 99;
        ASSERT_TRUE(op.ToJSON().Get("direction").GetUInt(written, false));
        EXPECT_EQ(written, c.written);
    }
}

TEST(ParallelFinishJson, RoundTripsThroughAnObjectAndThroughText)
{
    // One source serves the three routes below, and each route reads into an operation of its own,
    // so nothing read by one can hide a key lost by another.
    const rvOpParallelFinish op = Configured();
    {
        SCOPED_TRACE("object");
        rvOpParallelFinish back;
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("text");
        rvOpParallelFinish back;
        std::string text;
        // Text is the strictest route: numbers are printed and parsed again, which is why
        // Configured picks values that six decimals hold exactly.
        ASSERT_TRUE(op.ToJSON().ToString(text));
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("through the registry");
        const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(op.ToJSON());
        // The registry returns the base class. The cast gives null both for an empty result and
        // for another class, so the single assertion below covers both; back keeps ownership while
        // finish only points into it.
        auto* finish = dynamic_cast<rvOpParallelFinish*>(back.get());
        ASSERT_NE(finish, nullptr);
        ExpectSameParameters(*finish, op);
    }
}

TEST(ParallelFinishJson, TheDefaultAngleIsReadAsWritten)
{
    // A new operation sets no angle limit (-1) and writes it as it is; a
    // reader reads it back as no limit (the file saved is the file read) and
    // clamps any other angle.
    rvOpParallelFinish op;
    double written = 0.0;
    ASSERT_TRUE(op.ToJSON().Get("maxAngle").GetDouble(written, false));
    EXPECT_EQ(written, -1.0);
    rvOpParallelFinish back;
    back.FromJSON(op.ToJSON());
    // Exactly -1 is exempt from the clamp to 0 to 90. Another negative angle such as -5 is read as
    // 0, which would turn "no limit" into a limit that admits only flat surfaces if -1 were
    // treated alike.
    EXPECT_EQ(back.GetMaxAngle(), -1.0);
    EXPECT_FALSE(back.GetLimitSurfaceAngle()) << "the limit stays off";
}

// How each key is read: a field that the object sets, converts or leaves.
TEST(ParallelFinishJson, ReadingRules)
{
    // One row per rule: the text to read and a check on the operation afterwards. Rows with an
    // empty object show what happens to a missing key, so their expected values are either
    // defaults or the id, name and direction preset in the loop below.
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const rvOpParallelFinish&)> check;
    } const cases[] = {
        {"maxAngle above 90 is clamped", R"({"maxAngle": 120})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetMaxAngle(), 90.0); }},
        {"maxAngle below 0 is clamped", R"({"maxAngle": -5})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetMaxAngle(), 0.0); }},
        {"maxAngle missing keeps the angle (no limit)", R"({})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetMaxAngle(), -1.0); }},
        {"maxAngle as text is converted", R"({"maxAngle": "45,5"})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetMaxAngle(), 45.5); }},
        {"maxAngle as an array is ignored", R"({"maxAngle": [30]})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetMaxAngle(), -1.0); }},
        {"direction 2", R"({"direction": 2})", [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetDirection(), 2); }},
        {"direction 7 becomes 0", R"({"direction": 7})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetDirection(), 0); }},
        {"direction -1 becomes 0", R"({"direction": -1})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetDirection(), 0); }},
        {"direction as a double is floored", R"({"direction": 1.75})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetDirection(), 1); }},
        {"direction missing is kept", R"({})", [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetDirection(), 1); }},
        {"stepover as an integer, in millimetres", R"({"stepover": 2})",
         [](const rvOpParallelFinish& op) {
             // The integer 2 becomes 2.0 mm, and the inch unit of the default stepover is replaced
             // along with the value.
             EXPECT_EQ(op.GetStepover().GetMM(), 2.0);
             EXPECT_FALSE(op.GetStepover().IsInch());
         }},
        {"stepover as text", R"({"stepover": "0.5"})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetStepover().GetMM(), 0.5); }},
        {"stepover missing is kept", R"({})",
         [](const rvOpParallelFinish& op) { EXPECT_TRUE(op.GetStepover() == Dimension::Inch(0.1)); }},
        {"tolerance below the minimum is raised", R"({"tolerance": 0.0001})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetTolerance().GetMM(), 0.001); }},
        {"tolerance as text", R"({"tolerance": "0.02"})",
         [](const rvOpParallelFinish& op) { EXPECT_DOUBLE_EQ(op.GetTolerance().GetMM(), 0.02); }},
        {"feed rate as a bool", R"({"feedrate": true})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetFeedrate().GetMM(), 1.0); }},
        {"rpm as text", R"({"rpm": "12000"})", [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetRPM(), 12000); }},
        {"rpm as a double", R"({"rpm": 7000.9})", [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetRPM(), 7000); }},
        {"enabled as a number", R"({"enabled": 0})",
         [](const rvOpParallelFinish& op) { EXPECT_FALSE(op.IsEnabled()); }},
        {"flags as numbers", R"({"dontMachineTop": 1, "limitSurfaceAngle": 2})",
         [](const rvOpParallelFinish& op) {
             EXPECT_TRUE(op.GetDontMachineTop());
             EXPECT_TRUE(op.GetLimitSurfaceAngle());
         }},
        {"flags as text are ignored", R"({"dontMachineTop": "yes"})",
         [](const rvOpParallelFinish& op) { EXPECT_FALSE(op.GetDontMachineTop()); }},
        {"uuid missing gives a new id", R"({})",
         [](const rvOpParallelFinish& op) {
             // Unlike most missing keys, a missing uuid does not leave the field alone: the preset
             // id is replaced by a generated one, so an object without an id can't take over the
             // identity of the operation it is read into.
             EXPECT_NE(op.GetId(), "MOP-kept-id");
             EXPECT_GE(op.GetId().size(), 6u);
         }},
        {"uuid as a number gives a new id", R"({"uuid": 12345678})",
         [](const rvOpParallelFinish& op) { EXPECT_NE(op.GetId(), "MOP-kept-id"); }},
        {"uuid read", R"({"uuid": "MOP-other-id"})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetId(), "MOP-other-id"); }},
        {"description read", R"({"description": "Dome"})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetName(), L"Dome"); }},
        {"empty description keeps the name", R"({"description": ""})",
         [](const rvOpParallelFinish& op) { EXPECT_EQ(op.GetName(), L"Kept"); }},
        {"tool missing gives a tool of no size", R"({})",
         [](const rvOpParallelFinish& op) {
             // A missing tool replaces the default tool rather than keeping it. The result is a
             // real object with diameter 0, so code that reads the tool afterwards does not meet a
             // null pointer.
             ASSERT_NE(op.GetTool(), nullptr);
             EXPECT_EQ(op.GetTool()->GetDiameter(), 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpParallelFinish op;
        op.SetId("MOP-kept-id");
        op.SetName(L"Kept");
        // The default is 0, so presetting 1 separates "kept" from "reset": a missing key must
        // leave 1, while 7 and -1 must actively put 0 in its place.
        op.SetDirection(1);
        // Reading succeeds in every row, including those with an empty object or a value of the
        // wrong kind; such keys are skipped or replaced one by one and do not fail the whole read.
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        c.check(op);
    }
}

TEST(ParallelFinishJson, NameWrittenWithoutAUserNameComesBackAsTheUserName)
{
    rvOpParallelFinish op;
    const json_value object = op.ToJSON();
    std::string description;
    ASSERT_TRUE(object.Get("description").GetString(description, false));
    EXPECT_EQ(description, "Parallel Finish");

    rvOpParallelFinish back;
    back.FromJSON(object);
    // Under another language the default name changes; the name read stays.
    rv::SetTranslateFunction([](const char*) { return std::wstring(L"Autre"); });
    // No user name was ever set on op, so its name is looked up through the translator at each
    // call. Reading stored the written title in back as a user name, which the translator no
    // longer touches.
    EXPECT_EQ(op.GetName(), L"Autre");
    EXPECT_EQ(back.GetName(), L"Parallel Finish");
    // The translator is shared by the whole process; left installed, it would change default names
    // in later tests. The checks above are non-fatal, so a failure there still reaches this line.
    rv::SetTranslateFunction(nullptr);
}

}  // namespace

}  // namespace parallel_finish_json_test
