// The roughing operation's parameters, their recalculation marks, its JSON
// form with its reading rules, its registration and its output.
#include "camlib/rough_op.h"

#include "camlib/machine_op_registry.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace rough_op_test {

namespace {

using camlib::test::CommentCall;
using camlib::test::OutputCall;
using camlib::test::RecordingOutput;

// A text that does not parse fails the test through EXPECT_TRUE but does not stop it: the ASSERT
// macros return without a value, so they cannot stand in a function that returns one. The caller
// goes on with whatever the value then holds.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Lengths compared in millimetres: the unit of a Dimension is not the point.
void ExpectMM(const Dimension& d, double mm)
{
    // GetMM converts, so 0.05 inch and 1.27 mm both pass for 1.27. A test that cares which unit is
    // stored has to check GetUnits as well. The margin of 1e-12 leaves room for rounding in the
    // conversion.
    EXPECT_NEAR(d.GetMM(), mm, 1e-12);
}

TEST(RoughOp, DefaultsAndKind)
{
    const rvOpRough op;
    // Unit 0 is inches and unit 1 millimetres, as the setter tests show with Dimension::Inch and
    // Dimension::MM. The default stepover is therefore 0.1 inch, or 2.54 mm.
    EXPECT_EQ(op.GetStepover().GetUnits(), 0);
    EXPECT_DOUBLE_EQ(op.GetStepover().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(op.GetStepdown().GetValue(), 0.01);
    EXPECT_DOUBLE_EQ(op.GetFeedrate().GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(op.GetPlungerate().GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_DOUBLE_EQ(op.GetStockToLeave().GetValue(), 0.01);
    EXPECT_EQ(op.GetStockToLeave().GetUnits(), 0);
    EXPECT_DOUBLE_EQ(op.GetEntryAngle(), 3.0);
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_EQ(op.GetMillType(), 1);
    EXPECT_TRUE(op.IsConformal());
    EXPECT_FALSE(op.IsContourPath());
    EXPECT_FALSE(op.IsRampingEnabled());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    // A new operation already needs calculation. Tests that look for a mark must call MarkClean
    // first, or they would see this one.
    EXPECT_TRUE(op.IsDirty());
    // ASSERT rather than EXPECT, because the next lines dereference the pointer.
    ASSERT_TRUE(op.CopyTool());
    EXPECT_EQ(op.CopyTool()->GetToolNumber(), 102);
    EXPECT_DOUBLE_EQ(op.CopyTool()->GetDiameter(), 0.125);
    EXPECT_FALSE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    // STREQ compares the characters; EXPECT_EQ on C strings would compare their addresses. This
    // name is also the key under which the registry creates the operation.
    EXPECT_STREQ(op.GetTypeName(), "parallelrough");
    EXPECT_STREQ(op.GetDefaultsKey(), "roughDefaults");
    EXPECT_EQ(op.GetName(), L"Rough Operation");
    EXPECT_TRUE(op.GetMoves().empty());
}

// Settings that shape the path mark the operation; rates, spindle speed, enabled, shown and name
// do not. Stepover marks even when given its own value, while entry angle and ramping compare with
// the stored value first. That comparison comes after clamping: 150 becomes 89, which differs from
// the default 3, so it marks.
TEST(RoughOp, SettersMarkForRecalculationAsTheyShould)
{
    struct Case {
        const char* name;
        std::function<void(rvOpRough&)> set;
        bool marks;
    };
    const Case cases[] = {
        {"stepover", [](rvOpRough& op) { op.SetStepover(Dimension::MM(2)); }, true},
        {"stepover, same value", [](rvOpRough& op) { op.SetStepover(op.GetStepover()); }, true},
        {"stepdown", [](rvOpRough& op) { op.SetStepdown(Dimension::MM(2)); }, true},
        {"stock to leave", [](rvOpRough& op) { op.SetStockToLeave(Dimension::MM(0.2)); }, true},
        {"mill type", [](rvOpRough& op) { op.SetMillType(0); }, true},
        {"conformal", [](rvOpRough& op) { op.SetConformal(false); }, true},
        {"contour path", [](rvOpRough& op) { op.SetContourPath(true); }, true},
        {"tolerance", [](rvOpRough& op) { op.SetTolerance(Dimension::MM(0.01)); }, true},
        {"tool", [](rvOpRough& op) { op.SetTool(MakeDefaultCutoutTool()); }, true},
        {"no tool", [](rvOpRough& op) { op.SetTool(nullptr); }, true},
        {"region", [](rvOpRough& op) { op.SetMachineRegion(MachineRegion::Polylines()); }, true},
        {"region cleared", [](rvOpRough& op) { op.ClearMachineRegion(); }, true},
        {"entry angle", [](rvOpRough& op) { op.SetEntryAngle(10.0); }, true},
        {"entry angle, same value", [](rvOpRough& op) { op.SetEntryAngle(3.0); }, false},
        {"entry angle clamped to the stored 89", [](rvOpRough& op) { op.SetEntryAngle(150.0); }, true},
        {"ramping", [](rvOpRough& op) { op.SetEnableRamping(true); }, true},
        {"ramping, same value", [](rvOpRough& op) { op.SetEnableRamping(false); }, false},
        {"feed rate", [](rvOpRough& op) { op.SetFeedrateMM(500); }, false},
        {"plunge rate", [](rvOpRough& op) { op.SetPlungerateMM(100); }, false},
        {"spindle speed", [](rvOpRough& op) { op.SetRPM(12000); }, false},
        {"enabled", [](rvOpRough& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpRough& op) { op.SetVisible(false); }, false},
        {"name", [](rvOpRough& op) { op.SetName(L"Top"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new operation for each case keeps a mark or value set by one case out of the next. The
        // "same value" cases also rely on it, since they repeat the defaults of 3 degrees and no
        // ramping.
        rvOpRough op;
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

TEST(RoughOp, LimitsKeptBySetters)
{
    struct Case {
        double angle;
        double stored;
    };
    // The setter holds the angle within 1 to 89 degrees: 0.5 and -3 both become 1, 120 becomes 89,
    // and 45 passes unchanged. Reading from JSON does not apply this limit.
    for (const Case& c : {Case{0.5, 1.0}, Case{120.0, 89.0}, Case{45.0, 45.0}, Case{-3.0, 1.0}}) {
        rvOpRough op;
        op.SetEntryAngle(c.angle);
        EXPECT_DOUBLE_EQ(op.GetEntryAngle(), c.stored) << c.angle;
    }

    struct Tolerance {
        Dimension set;
        int unit;
        double value;
    };
    // The smallest tolerance is 0.001 mm, and a smaller one is replaced by it, unit included:
    // 0.00001 inch is 0.000254 mm, so it comes back as 0.001 with unit 1. Above the limit the
    // given unit stays: 0.002 inch is 0.0508 mm and is kept in inches.
    for (const Tolerance& c : {Tolerance{Dimension::MM(0.0001), 1, 0.001}, Tolerance{Dimension::Inch(0.00001), 1, 0.001},
                               Tolerance{Dimension::MM(0.01), 1, 0.01}, Tolerance{Dimension::Inch(0.002), 0, 0.002}}) {
        rvOpRough op;
        op.SetTolerance(c.set);
        EXPECT_EQ(op.GetTolerance().GetUnits(), c.unit);
        EXPECT_DOUBLE_EQ(op.GetTolerance().GetValue(), c.value);
    }

    // Stepover, stepdown and stock keep what they are given, unit and all.
    rvOpRough op;
    op.SetStepdown(Dimension::Inch(-1.0));
    op.SetStepover(Dimension::MM(0.0));
    op.SetStockToLeave(Dimension::MM(-0.5));
    EXPECT_EQ(op.GetStepdown().GetUnits(), 0);
    EXPECT_DOUBLE_EQ(op.GetStepdown().GetValue(), -1.0);
    EXPECT_DOUBLE_EQ(op.GetStepover().GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(op.GetStockToLeave().GetValue(), -0.5);

    // A tool copies its spindle speed; a missing tool leaves the tool.
    auto tool = MakeDefaultCutoutTool();
    // 18000 is not the operation's default of 5000, so finding it below shows that SetTool took
    // the speed over from the tool.
    tool->SetRPM(18000);
    op.SetTool(tool);
    EXPECT_EQ(op.GetRPM(), 18000);
    // Compared by pointer: CopyTool hands out the very object that was set, despite its name. A
    // null tool leaves that object in place, yet the call still marks the operation, as the "no
    // tool" case above expects.
    op.SetTool(nullptr);
    EXPECT_EQ(op.CopyTool(), tool);
}

TEST(RoughOp, CloneKeepsIdNameAndToolAndNeedsRecalculation)
{
    rvOpRough op;
    op.SetName(L"Roughing");
    op.SetStepdown(Dimension::MM(1.5));
    op.SetConformal(false);
    // The source is cleaned before cloning, so the mark found on the clone comes from Clone itself
    // and is not copied. The last check shows that cloning leaves the source clean.
    op.MarkClean();
    const auto clone = std::dynamic_pointer_cast<rvOpRough>(op.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetId(), op.GetId());
    EXPECT_EQ(clone->GetName(), L"Roughing");
    // Pointer equality, not equal contents: a change made through one operation's tool is seen by
    // the other.
    EXPECT_EQ(clone->CopyTool(), op.CopyTool()) << "one tool object for both";
    ExpectMM(clone->GetStepdown(), 1.5);
    EXPECT_FALSE(clone->IsConformal());
    EXPECT_TRUE(clone->IsDirty());
    EXPECT_FALSE(op.IsDirty());
}

TEST(RoughOp, RegistersUnderItsTypeKey)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<rvOpRough>(CreateMachineOp("parallelrough")));
    // Keys are case-sensitive, and an unknown key yields a null pointer instead of an error.
    EXPECT_FALSE(CreateMachineOp("ParallelRough"));

    rvOpRough op;
    op.SetStepover(Dimension::MM(2.5));
    // The registry has only the JSON to go by, so this works only if ToJSON writes the type key
    // along with the parameters. The cast below confirms that the right class was built, and the
    // equal id that it stands for the same operation.
    const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(op.ToJSON());
    ASSERT_TRUE(std::dynamic_pointer_cast<rvOpRough>(back));
    EXPECT_EQ(back->GetId(), op.GetId());
    EXPECT_STREQ(back->GetTypeName(), "parallelrough");
}

// An operation whose every parameter differs from the defaults.
rvOpRough Configured()
{
    rvOpRough op;
    op.SetName(L"Rough top");
    auto tool = MakeBallTool(7, 0.25, 1.0, 0.25, 2.5, 2);
    tool->SetRPM(16000);
    op.SetTool(tool);
    // Must follow SetTool, which overwrites the operation's speed with the tool's 16000. The two
    // speeds differ on purpose, so that the round trip can tell which one was read back.
    op.SetRPM(12000);
    op.SetStepover(Dimension::Inch(0.05));  // 1.27 mm
    op.SetStepdown(Dimension::MM(2.0));
    op.SetFeedrate(Dimension::Inch(40.0));  // 1016 mm/min
    op.SetPlungerateMM(250.0);
    op.SetTolerance(Dimension::MM(0.02));
    op.SetStockToLeave(Dimension::MM(0.3));
    // Within the setter's limits of 1 and 89, so it is stored as given.
    op.SetEntryAngle(7.5);
    op.SetEnableRamping(true);
    op.SetConformal(false);
    op.SetContourPath(true);
    op.SetMillType(0);
    op.SetEnabled(false);
    return op;
}

TEST(RoughOpJson, RoundTripInMillimetres)
{
    const rvOpRough op = Configured();
    const json_value json = op.ToJSON();
    double value = 0.0;
    ASSERT_TRUE(json.Get("stepover").GetDouble(value, false));
    // Lengths and feeds are written in millimetres whatever unit the operation holds: 0.05 inch x
    // 25.4 = 1.27, and 40 inch/min x 25.4 = 1016.
    EXPECT_DOUBLE_EQ(value, 1.27);
    ASSERT_TRUE(json.Get("feedrate").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 1016.0);
    EXPECT_TRUE(json.Get("enableRamping").IsBool());
    EXPECT_TRUE(json.Get("enabled").IsBool());
    // Starts at a value that is neither mill type used here, so the 0 checked below must come from
    // the JSON.
    unsigned mill = 9;
    ASSERT_TRUE(json.Get("millType").GetUInt(mill, false));
    EXPECT_EQ(mill, 0u);

    rvOpRough back;
    // Without this the new operation's own mark would hide the result. FromJSON, unlike the
    // setters, leaves the mark alone, so a caller that reads new parameters into a calculated
    // operation has to mark it itself.
    back.MarkClean();
    ASSERT_TRUE(back.FromJSON(json));
    EXPECT_FALSE(back.IsDirty()) << "reading marks nothing";
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), L"Rough top");
    EXPECT_EQ(back.GetStepover().GetUnits(), 1) << "read back in millimetres";
    ExpectMM(back.GetStepover(), 1.27);
    ExpectMM(back.GetStepdown(), 2.0);
    ExpectMM(back.GetFeedrate(), 1016.0);
    ExpectMM(back.GetPlungerate(), 250.0);
    ExpectMM(back.GetTolerance(), 0.02);
    ExpectMM(back.GetStockToLeave(), 0.3);
    EXPECT_DOUBLE_EQ(back.GetEntryAngle(), 7.5);
    EXPECT_TRUE(back.IsRampingEnabled());
    EXPECT_FALSE(back.IsConformal());
    EXPECT_TRUE(back.IsContourPath());
    EXPECT_EQ(back.GetMillType(), 0);
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_EQ(back.GetRPM(), 12000) << "the operation's speed, not the tool's";
    ASSERT_TRUE(back.CopyTool());
    // The tool was rebuilt from JSON, so its contents are compared, not its address as in the
    // clone test.
    EXPECT_TRUE(back.CopyTool()->IsSame(*op.CopyTool()));
    EXPECT_TRUE(back.CopyTool()->IsBall());
}

// The reading rules, each case a change to a complete object.
TEST(RoughOpJson, ReadingRules)
{
    // The field read is the expected result of FromJSON. The check runs after failed reads too,
    // because a failed read still changes the operation; it is null where only the result matters.
    struct Case {
        const char* name;
        std::function<void(json_value&)> change;
        bool read;
        std::function<void(const rvOpRough&)> check;
    };
    // Entry angle, ramping and tool may be missing; stepdown, millType, contourPath and rpm may
    // not. Numbers are read leniently, from text or a bool, but enabled and conformal must be real
    // bools, while enableRamping also takes a number. The setters' limits do not apply: an angle
    // of 95 and a tolerance of 0.0001 mm are kept.
    const Case cases[] = {
        {"no entry angle nor ramping: 3 degrees, no ramping",
         [](json_value& j) {
             j.RemoveMember("entryAngle");
             j.RemoveMember("enableRamping");
         },
         true,
         [](const rvOpRough& op) {
             EXPECT_DOUBLE_EQ(op.GetEntryAngle(), 3.0);
             EXPECT_FALSE(op.IsRampingEnabled());
         }},
        {"entry angle 95 is stored as read", [](json_value& j) { j["entryAngle"].SetDouble(95.0); }, true,
         [](const rvOpRough& op) { EXPECT_DOUBLE_EQ(op.GetEntryAngle(), 95.0); }},
        {"entry angle as text", [](json_value& j) { j["entryAngle"].SetString("12.5"); }, true,
         [](const rvOpRough& op) { EXPECT_DOUBLE_EQ(op.GetEntryAngle(), 12.5); }},
        {"millType 5 reads as 1", [](json_value& j) { j["millType"].SetInt(5); }, true,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetMillType(), 1); }},
        {"millType 0", [](json_value& j) { j["millType"].SetInt(0); }, true,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetMillType(), 0); }},
        {"no millType: 0 and a failed read", [](json_value& j) { j.RemoveMember("millType"); }, false,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetMillType(), 0); }},
        {"enabled as a number fails", [](json_value& j) { j["enabled"].SetInt(1); }, false,
         [](const rvOpRough& op) { EXPECT_FALSE(op.IsEnabled()) << "left as it was"; }},
        {"enableRamping as a number", [](json_value& j) { j["enableRamping"].SetInt(1); }, true,
         [](const rvOpRough& op) { EXPECT_TRUE(op.IsRampingEnabled()); }},
        {"conformal as a number fails", [](json_value& j) { j["conformal"].SetInt(1); }, false, nullptr},
        {"contourPath missing fails", [](json_value& j) { j.RemoveMember("contourPath"); }, false, nullptr},
        {"tolerance as text, below the minimum, stored as read", [](json_value& j) { j["tolerance"].SetString("0.0001"); },
         true, [](const rvOpRough& op) { ExpectMM(op.GetTolerance(), 0.0001); }},
        {"stepover from a bool", [](json_value& j) { j["stepover"].SetBool(true); }, true,
         [](const rvOpRough& op) { ExpectMM(op.GetStepover(), 1.0); }},
        {"stepdown missing fails, the keys after it are still read",
         [](json_value& j) {
             j.RemoveMember("stepdown");
             // 0.75 is neither the source's 0.3 mm nor the default 0.01 inch, so finding it shows
             // that reading went on past the missing stepdown.
             j["stockToLeave"].SetDouble(0.75);
             j["millType"].SetInt(1);
         },
         false,
         [](const rvOpRough& op) {
             // A stepdown that had been read would be in millimetres, unit 1; unit 0 shows the
             // default in inches is still there.
             EXPECT_EQ(op.GetStepdown().GetUnits(), 0) << "left as it was";
             ExpectMM(op.GetStockToLeave(), 0.75);
             EXPECT_EQ(op.GetMillType(), 1);
         }},
        {"stepdown of an object fails", [](json_value& j) { j["stepdown"].SetObject(); }, false, nullptr},
        {"rpm as a fraction is floored", [](json_value& j) { j["rpm"].SetDouble(1234.9); }, true,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetRPM(), 1234); }},
        {"rpm as text", [](json_value& j) { j["rpm"].SetString("800"); }, true,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetRPM(), 800); }},
        {"rpm missing fails", [](json_value& j) { j.RemoveMember("rpm"); }, false, nullptr},
        {"no tool: a default tool, read still true", [](json_value& j) { j.RemoveMember("tool"); }, true,
         [](const rvOpRough& op) {
             ASSERT_TRUE(op.CopyTool());
             // The 0.125 tool the operation was created with has been replaced by one without a
             // diameter. A true result from FromJSON therefore does not promise a valid tool.
             EXPECT_EQ(op.CopyTool()->GetDiameter(), 0.0);
             EXPECT_FALSE(op.CopyTool()->IsValid());
         }},
        {"a short uuid makes a new id", [](json_value& j) { j["uuid"].SetString("abc"); }, true,
         [](const rvOpRough& op) { EXPECT_GT(op.GetId().size(), 6u); }},
        {"an empty description keeps the name", [](json_value& j) { j["description"].SetString(""); }, true,
         [](const rvOpRough& op) { EXPECT_EQ(op.GetName(), L"Rough Operation"); }},
    };
    rvOpRough source = Configured();
    // Enabled in the source but disabled in the operation that reads it, so "left as it was" can
    // be told from a value taken over.
    source.SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so the changes do not add up.
        json_value json = source.ToJSON();
        c.change(json);
        rvOpRough op;
        op.SetEnabled(false);
        EXPECT_EQ(op.FromJSON(json), c.read);
        // A case given nullptr holds an empty std::function, and calling that would throw.
        if (c.check) c.check(op);
        // A refused object makes the registry drop the operation.
        EXPECT_EQ(MachineOpFromJSON(json) != nullptr, c.read);
    }
    rvOpRough op;
    // A JSON array is refused with false, as there are no keys to look up.
    EXPECT_FALSE(op.FromJSON(Parse("[1, 2]")));
}

TEST(RoughOpJson, DefaultNameIsWrittenAndReadBack)
{
    rvOpRough op;
    std::wstring description;
    // SetName was not called, yet the description is written with the default name, not left empty
    // or out.
    ASSERT_TRUE(op.ToJSON().Get("description").GetString(description, false));
    EXPECT_EQ(description, L"Rough Operation");
    rvOpRough back;
    back.FromJSON(op.ToJSON());
    // The default name became the user's name: the written object holds it
    // as a user name would be held.
    std::wstring written;
    ASSERT_TRUE(back.ToJSON().Get("description").GetString(written, false));
    EXPECT_EQ(written, L"Rough Operation");
}

TEST(RoughOp, OutputOfAnUncalculatedOperation)
{
    // An uncalculated operation sends only its comment; a disabled or
    // hidden one sends nothing. Replaying calculated moves is tested with
    // the calculation.
    rvOpRough op;
    RecordingOutput sink;
    const auto progress = MakeProgress();
    EXPECT_TRUE(op.Output(&sink, progress));
    ASSERT_EQ(sink.calls.size(), 1u);
    // The comment sent is not the operation's name, which is "Rough Operation" here.
    EXPECT_EQ(sink.calls[0], CommentCall("Parallel Rough"));
    // The progress is finished on each path tested here, even when nothing is sent, and Output
    // returns true in all of them.
    EXPECT_TRUE(progress->IsDone());

    // The flags are always opposite: first disabled but shown, then enabled but hidden. Either one
    // alone is enough to silence the output, including the comment.
    for (const bool enabled : {false, true}) {
        RecordingOutput quiet;
        op.SetEnabled(enabled);
        op.SetVisible(!enabled);
        const auto node = MakeProgress();
        EXPECT_TRUE(op.Output(&quiet, node));
        EXPECT_TRUE(quiet.calls.empty());
        EXPECT_TRUE(node->IsDone());
    }
}

}  // namespace

}  // namespace rough_op_test
