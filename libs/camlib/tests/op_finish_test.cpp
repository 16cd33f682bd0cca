// The composite finish as an operation: its defaults and what each setter
// forwards to its three parts, its JSON form and reading rules, its clone and
// registration.
#include "camlib/machine_op_registry.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "support/pencil_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace op_finish_test {

namespace {

// Lengths compare after a conversion between inch and millimetre.
constexpr double kConverted = 1e-12;

// The parts, in the order the composite runs them.
std::array<const CMachineOp*, 3> Parts(const rvOpFinish& op)
{
    // The pointers lead into op itself, so op must outlive the array. The parts are seen here as
    // plain CMachineOp, which is enough for the values they share; what belongs to one part, such
    // as an angle or a step, is read through its own accessor.
    return {&op.Waterline(), &op.Parallel(), &op.Pencil()};
}

// A newly constructed composite with no setter called. Other tests lean on these numbers: a
// changed default here also changes what the reading rules expect when a key is left out, such as
// the 45 degrees.
TEST(OpFinish, Defaults)
{
    rvOpFinish op;
    EXPECT_EQ(op.GetTypeName(), std::string("compositefinish"));
    EXPECT_EQ(op.GetDefaultsKey(), std::string("compositeFinishDefaults"));
    EXPECT_EQ(op.GetDefaultName(), L"3D Finish Operation");
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_EQ(op.GetFinishType(), rvOpFinish::kFinish3D);
    EXPECT_DOUBLE_EQ(op.GetMaxAngle(), 45.0);
    EXPECT_EQ(op.GetDirection(), 0);
    EXPECT_FALSE(op.GetDontMachineTop());
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_TRUE(op.GetFeedrate().IsInch());
    // GetValue gives the number in the length's own unit, so 10.0 means 10 inches only together
    // with the IsInch check before it. A default moved to millimetres has to change both lines.
    EXPECT_DOUBLE_EQ(op.GetFeedrate().GetValue(), 10.0);
    EXPECT_DOUBLE_EQ(op.GetPlungerate().GetValue(), 10.0);
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_DOUBLE_EQ(op.GetStepover().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(op.GetStepdown().GetValue(), 0.1);
    // An assertion rather than an expectation, because the next line reads through the pointer.
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_EQ(op.GetTool()->GetToolNumber(), 102);
    EXPECT_FALSE(op.GetMachineRegion().HasContours());

    // The parts hold the composite's values and the four set once.
    EXPECT_DOUBLE_EQ(op.Waterline().GetMinAngle(), 45.0);
    // One angle serves both parts: it is the lower bound of the waterline and the upper bound of
    // the parallel finish. With 45 on both sides their ranges meet; if the two values drifted
    // apart, slopes between them would fall to both parts or to neither.
    EXPECT_DOUBLE_EQ(op.Parallel().GetMaxAngle(), 45.0);
    // This and the next three are the values set once. No row of the setter table below touches
    // them, so this test and the clone's depth-first check are what notice a change.
    EXPECT_TRUE(op.Waterline().GetDepthFirst());
    EXPECT_FALSE(op.Waterline().GetEnableArcFit());
    EXPECT_FALSE(op.Pencil().GetCutoutOnly());
    EXPECT_FALSE(op.Pencil().GetEnableArcFit());
    EXPECT_DOUBLE_EQ(op.Waterline().GetStepdown().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(op.Parallel().GetStepover().GetValue(), 0.1);
    EXPECT_EQ(op.Parallel().GetDirection(), 0);
    for (const CMachineOp* part : Parts(op)) {
        SCOPED_TRACE(part->GetTypeName());
        EXPECT_TRUE(part->IsEnabled());
        EXPECT_TRUE(part->IsVisible());
        EXPECT_EQ(part->GetRPM(), 5000);
        EXPECT_DOUBLE_EQ(part->GetFeedrate().GetValue(), 10.0);
        EXPECT_DOUBLE_EQ(part->GetPlungerate().GetValue(), 10.0);
        EXPECT_DOUBLE_EQ(part->GetTolerance().GetValue(), 0.001);
        EXPECT_NE(part->GetTool(), op.GetTool()) << "each keeps its own tool until one is set";
    }
}

// 0 and 2 have names of their own and every other number tried takes the 2D name, so 5 and -1 read
// the same as 1. The name is worked out from the type, with no call to SetName.
TEST(OpFinish, DefaultNameFollowsTheType)
{
    struct Case {
        int type;
        const wchar_t* name;
    };
    const Case cases[] = {{0, L"3D Finish Operation"},
                          {1, L"2D Finish Operation"},
                          {2, L"2.5D Finish Operation"},
                          {5, L"2D Finish Operation"},
                          {-1, L"2D Finish Operation"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        rvOpFinish op;
        // A new composite is dirty, so without this the last check would fail whatever
        // SetFinishType does.
        op.MarkClean();
        op.SetFinishType(c.type);
        EXPECT_EQ(op.GetDefaultName(), c.name);
        EXPECT_FALSE(op.IsDirty()) << "the type takes effect at the next calculation";
    }
}

// Each setter: what the composite holds, what its parts hold, and whether
// the composite is marked for recalculation.
TEST(OpFinish, SettersForwardToTheParts)
{
    // Each row applies set to a fresh, clean composite, then asks holds about the composite and
    // its parts. The marks flag is the dirty state expected afterwards: true where the setter asks
    // for a new calculation, false where an existing toolpath stays valid.
    struct Case {
        const char* what;
        std::function<void(rvOpFinish&)> set;
        std::function<bool(const rvOpFinish&)> holds;
        bool marks;
    };
    // The tool row compares pointers, so the composite and all three parts must end up sharing
    // this very object, not equal copies of it.
    const auto tool = camlib::test::MillimetreTool(6.0, 3.0);
    // Differs from the default of 5000, so that a speed of 16000 on the composite and its parts
    // can only have come with the tool.
    tool->SetRPM(16000);
    // Holds only if the condition is true of all three parts. It suits values the parts have in
    // common; rows whose value goes to one or two parts name those directly.
    const auto all = [](const rvOpFinish& op, const std::function<bool(const CMachineOp&)>& f) {
        return f(op.Waterline()) && f(op.Parallel()) && f(op.Pencil());
    };
    const Case cases[] = {
        {"max angle 30: the waterline's minimum and the parallel's maximum",
         [](rvOpFinish& op) { op.SetMaxAngle(30); },
         [](const rvOpFinish& op) {
             // The same 30 lands in two different fields, a minimum and a maximum. Forwarding it
             // to just one part would leave the other at 45 and open an overlap or a gap of 15
             // degrees.
             return op.GetMaxAngle() == 30 && op.Waterline().GetMinAngle() == 30 && op.Parallel().GetMaxAngle() == 30;
         },
         true},
        {"stepdown to the waterline", [](rvOpFinish& op) { op.SetStepdown(Dimension::MM(1.5)); },
         [](const rvOpFinish& op) {
             // Compared exactly: the length is set in millimetres and read back in millimetres, so
             // no conversion can disturb the last digits. The JSON tests allow for kConverted
             // instead.
             return op.GetStepdown().GetMM() == 1.5 && op.Waterline().GetStepdown().GetMM() == 1.5;
         },
         true},
        {"stepover to the parallel", [](rvOpFinish& op) { op.SetStepover(Dimension::MM(0.7)); },
         [](const rvOpFinish& op) {
             return op.GetStepover().GetMM() == 0.7 && op.Parallel().GetStepover().GetMM() == 0.7;
         },
         true},
        {"direction to the parallel", [](rvOpFinish& op) { op.SetDirection(2); },
         [](const rvOpFinish& op) { return op.GetDirection() == 2 && op.Parallel().GetDirection() == 2; }, true},
        {"an unknown direction is stored", [](rvOpFinish& op) { op.SetDirection(7); },
         [](const rvOpFinish& op) { return op.GetDirection() == 7 && op.Parallel().GetDirection() == 7; }, true},
        {"top left uncut, to the parallel", [](rvOpFinish& op) { op.SetDontMachineTop(true); },
         [](const rvOpFinish& op) { return op.GetDontMachineTop() && op.Parallel().GetDontMachineTop(); }, true},
        {"tolerance to all three, raised to 0.001 mm", [](rvOpFinish& op) { op.SetTolerance(Dimension::MM(0.0002)); },
         [&](const rvOpFinish& op) {
             // The floor is seen on both levels: 0.0002 mm is asked for, and the composite as well
             // as each part answers 0.001 mm. A composite that reported the smaller value would
             // disagree with what its parts cut to.
             return op.GetTolerance().GetMM() == 0.001 &&
                    all(op, [](const CMachineOp& p) { return p.GetTolerance().GetMM() == 0.001; });
         },
         true},
        {"tool to all three, with its spindle speed", [&](rvOpFinish& op) { op.SetTool(tool); },
         [&](const rvOpFinish& op) {
             // Setting a tool also overwrites the spindle speed, so a caller who wants another
             // speed has to call SetRPM after SetTool, as Customised does.
             return op.GetTool() == tool && op.GetRPM() == 16000 &&
                    all(op, [&](const CMachineOp& p) { return p.GetTool() == tool && p.GetRPM() == 16000; });
         },
         true},
        {"no tool: ignored, marked all the same", [](rvOpFinish& op) { op.SetTool(nullptr); },
         [](const rvOpFinish& op) { return op.GetTool() != nullptr && op.GetTool()->GetToolNumber() == 102; }, true},
        {"feed rate to all three", [](rvOpFinish& op) { op.SetFeedrateMM(900); },
         [&](const rvOpFinish& op) {
             // Rates and spindle speed reach the parts but leave the composite clean: changing
             // them asks for no new calculation.
             return op.GetFeedrate().GetMM() == 900 &&
                    all(op, [](const CMachineOp& p) { return p.GetFeedrate().GetMM() == 900; });
         },
         false},
        {"plunge rate to all three", [](rvOpFinish& op) { op.SetPlungerateMM(250); },
         [&](const rvOpFinish& op) {
             return op.GetPlungerate().GetMM() == 250 &&
                    all(op, [](const CMachineOp& p) { return p.GetPlungerate().GetMM() == 250; });
         },
         false},
        {"spindle speed to all three", [](rvOpFinish& op) { op.SetRPM(9000); },
         [&](const rvOpFinish& op) {
             return op.GetRPM() == 9000 && all(op, [](const CMachineOp& p) { return p.GetRPM() == 9000; });
         },
         false},
        {"hidden: all three", [](rvOpFinish& op) { op.SetVisible(false); },
         [&](const rvOpFinish& op) {
             // Visibility is forwarded while the enabled flag of the next row is not. Neither
             // marks the composite.
             return !op.IsVisible() && all(op, [](const CMachineOp& p) { return !p.IsVisible(); });
         },
         false},
        {"disabled: the composite only", [](rvOpFinish& op) { op.SetEnabled(false); },
         [&](const rvOpFinish& op) {
             // The parts must stay enabled. The composite's own flag is what stops its calculation
             // and output, and forwarding it would alter parts that are expected to stay as they
             // were.
             return !op.IsEnabled() && all(op, [](const CMachineOp& p) { return p.IsEnabled(); });
         },
         false},
        {"finish type: not forwarded", [](rvOpFinish& op) { op.SetFinishType(1); },
         [](const rvOpFinish& op) { return op.GetFinishType() == 1; }, false},
        {"region: kept, not forwarded",
         [](rvOpFinish& op) { op.SetMachineRegion(camlib::test::RectRegion(0, 0, 5, 5)); },
         [](const rvOpFinish& op) {
             // The parts have no region of their own; the composite's region is held by the
             // composite alone. Copying it into the parts would break this row even if the
             // toolpath came out the same.
             return op.GetMachineRegion().HasContours() && !op.Waterline().GetMachineRegion().HasContours() &&
                    !op.Parallel().GetMachineRegion().HasContours() && !op.Pencil().GetMachineRegion().HasContours();
         },
         true},
        {"region cleared", [](rvOpFinish& op) { op.ClearMachineRegion(); },
         [](const rvOpFinish& op) { return !op.GetMachineRegion().HasContours(); }, true},
    };
    // Marking does not depend on a real change: clearing the region marks a composite that had no
    // contours, and the null tool marks one that keeps tool 102.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rvOpFinish op;
        // Construction leaves the composite dirty. Cleaning it first lets the rows that expect a
        // mark prove that the setter made it, and the others that it did not.
        op.MarkClean();
        c.set(op);
        EXPECT_TRUE(c.holds(op));
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

// A composite with every parameter away from its default.
std::shared_ptr<rvOpFinish> Customised()
{
    auto op = std::make_shared<rvOpFinish>();
    op->SetName(L"Finish all");
    // The tool comes before SetRPM on purpose, because setting it brings in its own spindle speed.
    // In the reverse order the 12000 below would be replaced by the tool's.
    op->SetTool(camlib::test::MillimetreTool(6.0, 3.0));
    // The lengths are in millimetres while a default composite holds inches, so a test can tell
    // from the unit alone whether a value was read or left.
    op->SetTolerance(Dimension::MM(0.02));
    op->SetStepover(Dimension::MM(0.8));
    op->SetStepdown(Dimension::MM(1.2));
    op->SetFeedrateMM(1200);
    op->SetPlungerateMM(300);
    op->SetRPM(12000);
    op->SetFinishType(rvOpFinish::kFinish25D);
    op->SetMaxAngle(60);
    // Off because the default is on. Visibility and the machine region are not set here, so the
    // clone test adds them itself.
    op->SetEnabled(false);
    op->SetDontMachineTop(true);
    op->SetDirection(1);
    return op;
}

// Writes a composite that differs from the defaults and reads it into a default one, so a key that
// is lost on the way shows up as a default value in the copy.
TEST(OpFinish, JsonRoundTrip)
{
    const auto source = Customised();
    const json_value object = source->ToJSON();
    for (const char* key : {"type", "tolerance", "stepover", "stepdown", "feedrate", "plungerate", "finishType",
                            "maxAngle", "enabled", "rpm", "dontMachineTop", "uuid", "description", "tool",
                            "direction"})
        EXPECT_TRUE(object.HasMember(key)) << key;
    // The loop names 15 keys and this count allows no others, so together they fix the exact set.
    // A key added to the writer must be added to the list and counted here.
    EXPECT_EQ(object.MemberCount(), 15);

    rvOpFinish copy;
    ASSERT_TRUE(copy.FromJSON(object));
    EXPECT_EQ(copy.GetId(), source->GetId());
    EXPECT_EQ(copy.GetName(), L"Finish all");
    EXPECT_NEAR(copy.GetTolerance().GetMM(), 0.02, kConverted);
    EXPECT_NEAR(copy.GetStepover().GetMM(), 0.8, kConverted);
    EXPECT_NEAR(copy.GetStepdown().GetMM(), 1.2, kConverted);
    EXPECT_NEAR(copy.GetFeedrate().GetMM(), 1200, kConverted);
    EXPECT_NEAR(copy.GetPlungerate().GetMM(), 300, kConverted);
    // A default stepover is in inches, so this shows that the read replaced the unit along with
    // the number.
    EXPECT_TRUE(copy.GetStepover().IsMM());
    EXPECT_EQ(copy.GetRPM(), 12000);
    EXPECT_EQ(copy.GetFinishType(), rvOpFinish::kFinish25D);
    EXPECT_DOUBLE_EQ(copy.GetMaxAngle(), 60);
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_TRUE(copy.GetDontMachineTop());
    EXPECT_EQ(copy.GetDirection(), 1);
    ASSERT_NE(copy.GetTool(), nullptr);
    // Reading builds a new tool, so its contents are compared and not the pointer. Within the copy
    // the parts must then share that one object, which the loop below checks by pointer.
    EXPECT_TRUE(copy.GetTool()->IsSame(*source->GetTool()));
    // What the parts got through the setters.
    EXPECT_DOUBLE_EQ(copy.Waterline().GetMinAngle(), 60);
    EXPECT_DOUBLE_EQ(copy.Parallel().GetMaxAngle(), 60);
    EXPECT_NEAR(copy.Waterline().GetStepdown().GetMM(), 1.2, kConverted);
    EXPECT_NEAR(copy.Parallel().GetStepover().GetMM(), 0.8, kConverted);
    EXPECT_EQ(copy.Parallel().GetDirection(), 1);
    EXPECT_TRUE(copy.Parallel().GetDontMachineTop());
    for (const CMachineOp* part : Parts(copy)) {
        SCOPED_TRACE(part->GetTypeName());
        EXPECT_EQ(part->GetTool(), copy.GetTool());
        // Since setting a tool also sets the speed, the reader has to give the rpm key the last
        // word; a tool applied after it would put its own speed into all the parts.
        EXPECT_EQ(part->GetRPM(), 12000) << "the composite's speed over the tool's";
        EXPECT_NEAR(part->GetFeedrate().GetMM(), 1200, kConverted);
        EXPECT_NEAR(part->GetTolerance().GetMM(), 0.02, kConverted);
        // The copy itself was read as disabled, yet its parts are enabled: reading keeps to the
        // same rule as SetEnabled.
        EXPECT_TRUE(part->IsEnabled());
    }
}

// How the reader takes each key. Every row starts from a full object written
// by a customised composite and reads it into a default one after one change;
// the reader always reports true.
TEST(OpFinish, JsonReadingRules)
{
    struct Case {
        const char* what;
        std::function<void(json_value&)> change;
        std::function<bool(const rvOpFinish&)> check;
    };
    // Makes a change that drops one key. Missing keys are not all treated alike: the angle, the
    // type and the stepover stay as the composite held them, a missing tool becomes one without a
    // diameter, and a missing uuid gives a new id.
    const auto remove = [](const char* key) { return [key](json_value& o) { o.RemoveMember(key); }; };
    const auto source = Customised();
    const std::string sourceId = source->GetId();
    const Case cases[] = {
        // The angle's clamps.
        {"maxAngle 120 reads as 90, the parts too", [](json_value& o) { o["maxAngle"].SetDouble(120); },
         [](const rvOpFinish& op) {
             // The reader keeps the angle within 0 to 90, so 120 becomes 90 and -5 becomes 0. The
             // parts are checked as well because they must receive the clamped angle, not the
             // number in the object.
             return op.GetMaxAngle() == 90 && op.Waterline().GetMinAngle() == 90 && op.Parallel().GetMaxAngle() == 90;
         }},
        {"maxAngle -5 reads as 0", [](json_value& o) { o["maxAngle"].SetDouble(-5); },
         [](const rvOpFinish& op) { return op.GetMaxAngle() == 0 && op.Waterline().GetMinAngle() == 0; }},
        {"maxAngle as a text is converted", [](json_value& o) { o["maxAngle"].SetString("33.5"); },
         [](const rvOpFinish& op) { return op.GetMaxAngle() == 33.5; }},
        {"no maxAngle: the angle held, 45", remove("maxAngle"),
         [](const rvOpFinish& op) { return op.GetMaxAngle() == 45 && op.Parallel().GetMaxAngle() == 45; }},
        // The direction's mapping.
        {"direction 2 is kept", [](json_value& o) { o["direction"].SetUInt(2); },
         [](const rvOpFinish& op) { return op.GetDirection() == 2 && op.Parallel().GetDirection() == 2; }},
        {"direction 3 reads as 0", [](json_value& o) { o["direction"].SetUInt(3); },
         [](const rvOpFinish& op) { return op.GetDirection() == 0; }},
        {"direction -1 reads as 0", [](json_value& o) { o["direction"].SetInt(-1); },
         [](const rvOpFinish& op) { return op.GetDirection() == 0; }},
        {"direction as a double is converted", [](json_value& o) { o["direction"].SetDouble(1.0); },
         [](const rvOpFinish& op) { return op.GetDirection() == 1; }},
        {"no direction reads as 0", remove("direction"),
         [](const rvOpFinish& op) { return op.GetDirection() == 0 && op.Parallel().GetDirection() == 0; }},
        // The type.
        {"finishType 5 is kept", [](json_value& o) { o["finishType"].SetInt(5); },
         [](const rvOpFinish& op) { return op.GetFinishType() == 5 && op.GetDefaultName() == L"2D Finish Operation"; }},
        {"no finishType: 3-D kept", remove("finishType"),
         [](const rvOpFinish& op) { return op.GetFinishType() == rvOpFinish::kFinish3D; }},
        // Lengths, rates, flags.
        {"tolerance as a numeric text is converted", [](json_value& o) { o["tolerance"].SetString("0.25"); },
         [](const rvOpFinish& op) {
             // The text "0.25" ends as exactly 0.25 mm in the composite and has also gone on to
             // the pencil, so a converted value takes the same way to the parts as a number does.
             return op.GetTolerance().GetMM() == 0.25 && op.Pencil().GetTolerance().GetMM() == 0.25;
         }},
        {"tolerance 0 is raised to 0.001 mm", [](json_value& o) { o["tolerance"].SetDouble(0); },
         [](const rvOpFinish& op) { return op.GetTolerance().GetMM() == 0.001; }},
        {"no stepover: left", remove("stepover"),
         [](const rvOpFinish& op) { return op.GetStepover().IsInch() && op.Parallel().GetStepover().IsInch(); }},
        {"stepdown as an array: left", [](json_value& o) { o["stepdown"].SetArray(); },
         [](const rvOpFinish& op) { return op.GetStepdown().IsInch(); }},
        {"rpm as a double is converted", [](json_value& o) { o["rpm"].SetDouble(7000.7); },
         [](const rvOpFinish& op) { return op.GetRPM() == 7000 && op.Pencil().GetRPM() == 7000; }},
        {"enabled as 1 is converted", [](json_value& o) { o["enabled"].SetInt(1); },
         [](const rvOpFinish& op) { return op.IsEnabled(); }},
        {"dontMachineTop as 0 is converted", [](json_value& o) { o["dontMachineTop"].SetInt(0); },
         [](const rvOpFinish& op) { return !op.GetDontMachineTop(); }},
        // Tool, id, name.
        {"no tool: a default tool without a diameter, for all three", remove("tool"),
         [](const rvOpFinish& op) {
             // Unlike a missing stepover, a missing tool does not leave the default tool 102 in
             // place. The composite and its parts share one tool of diameter 0, with which a
             // calculation ends in an exception.
             return op.GetTool()->GetDiameter() == 0.0 && op.Waterline().GetTool() == op.GetTool() &&
                    op.Parallel().GetTool() == op.GetTool() && op.Pencil().GetTool() == op.GetTool();
         }},
        {"no uuid: a new id", remove("uuid"),
         [&](const rvOpFinish& op) { return op.GetId().size() > 6 && op.GetId() != sourceId; }},
        {"an empty description keeps the name", [](json_value& o) { o["description"].SetString(""); },
         [](const rvOpFinish& op) { return op.GetName() == L"2.5D Finish Operation"; }},
    };
    const json_value full = source->ToJSON();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes a copy of its own, because full must stay complete for the rows after
        // it and for the read at the end of the test.
        json_value object = full;
        c.change(object);
        // Starting from defaults separates a value that was held from one that was read: without
        // the maxAngle key the answer is the default 45, not the 60 of the source. The empty
        // description gives the 2.5-D name because finishType is still read from the same object.
        rvOpFinish op;
        EXPECT_TRUE(op.FromJSON(object));
        EXPECT_TRUE(c.check(op));
    }

    // An angle held beyond 90 is clamped by a read without the key.
    rvOpFinish wide;
    // With the key gone the reader falls back on the angle held, here 120, and still limits it,
    // giving 90. The clamp therefore has to come after the choice between key and held value, not
    // only where the key is present.
    wide.SetMaxAngle(120);
    json_value object = full;
    object.RemoveMember("maxAngle");
    EXPECT_TRUE(wide.FromJSON(object));
    EXPECT_DOUBLE_EQ(wide.GetMaxAngle(), 90);
}

// The setter stores any number, as the row with 7 above shows, so the mapping to 0 takes place on
// writing: 3 and -4 are held as they are but written as 0, while 0, 1 and 2 pass through.
TEST(OpFinish, JsonWritesADirectionOutsideTheThreeAsZero)
{
    struct Case {
        int set;
        unsigned written;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-4, 0}}) {
        SCOPED_TRACE(c.set);
        rvOpFinish op;
        op.SetDirection(c.set);
        // No row expects 99, so a read that left the variable untouched could not pass for a
        // written direction.
        unsigned written = 99;
        ASSERT_TRUE(op.ToJSON().Get("direction").GetUInt(written, false));
        EXPECT_EQ(written, c.written);
    }
}

// A clone keeps everything that says which toolpath it is, the parts'
// parameters too (so that editing one of a two-sided job replaces its twin
// instead of adding one), and has no moves.
TEST(OpFinish, CloneKeepsIdNameFlagsRegionAndParameters)
{
    const auto op = Customised();
    // Neither the visibility nor the region is among the 15 keys of the JSON form, so the text
    // comparison below cannot cover them. They are set here and checked one by one.
    op->SetVisible(false);
    op->SetMachineRegion(camlib::test::RectRegion(-3, -3, 3, 3));
    // With the source clean, a clone that merely copied the flag would be clean too. It must be
    // dirty, as it has no moves yet, and cloning must not mark the source.
    op->MarkClean();
    const auto clone = std::dynamic_pointer_cast<rvOpFinish>(op->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetId(), op->GetId());
    EXPECT_EQ(clone->GetName(), L"Finish all");
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_FALSE(clone->IsVisible());
    EXPECT_TRUE(clone->IsDirty());
    EXPECT_FALSE(op->IsDirty());
    // The tool is shared between the two, not copied, so a change made inside that tool object is
    // seen by both.
    EXPECT_EQ(clone->GetTool(), op->GetTool());
    EXPECT_TRUE(clone->GetMachineRegion().HasContours());
    // Every parameter, written the same way.
    std::string cloneText, opText;
    // Asserted, so that two failed conversions cannot pass as two equal texts.
    ASSERT_TRUE(clone->ToJSON().ToString(cloneText));
    ASSERT_TRUE(op->ToJSON().ToString(opText));
    EXPECT_EQ(cloneText, opText);
    // The parts are copies of their own, holding the same values.
    EXPECT_NE(&clone->Waterline(), &op->Waterline());
    // The text above is written from the composite, so the parts are looked at separately: a clone
    // could report 60 degrees itself while its waterline was still at the default 45.
    EXPECT_DOUBLE_EQ(clone->Waterline().GetMinAngle(), 60);
    EXPECT_NEAR(clone->Parallel().GetStepover().GetMM(), 0.8, kConverted);
    EXPECT_EQ(clone->Parallel().GetDirection(), 1);
    EXPECT_FALSE(clone->Pencil().IsVisible());
    // One of the values that no setter of the composite forwards, so the clone's parts must get it
    // by another way than the setters.
    EXPECT_TRUE(clone->Waterline().GetDepthFirst());
    for (const CMachineOp* part : Parts(*clone)) EXPECT_TRUE(part->IsDirty());
}

// Covers both ways to obtain the operation without naming its class: by type name and from its
// JSON form. The string must stay equal to what GetTypeName returns, or written jobs would no
// longer find their operation.
TEST(OpFinish, RegistryMakesAndReadsIt)
{
    const auto made = CreateMachineOp("compositefinish");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<rvOpFinish*>(made.get()), nullptr);
    const auto read = MachineOpFromJSON(Customised()->ToJSON());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeName(), std::string("compositefinish"));
    // A newly made composite would answer with its default name, so this shows that the object's
    // contents were read and not only its type.
    EXPECT_EQ(read->GetName(), L"Finish all");
}

}  // namespace

}  // namespace op_finish_test
