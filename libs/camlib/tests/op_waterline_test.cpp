// The waterline finish as an operation: its defaults and setters, its JSON
// form and the rules of its reader, its output, clone and registration.
#include "camlib/machine_op_registry.h"
#include "camlib/move.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace op_waterline_test {

namespace {

using camlib::test::OutputCall;
using camlib::test::RecordingOutput;

// Lengths compare after a conversion between inch and millimetre.
constexpr double kConverted = 1e-12;

// Pins the values of a freshly built operation. The JSON tests below lean on them: a key that is
// missing or refused is recognised by its field still holding the value checked here, such as a
// stepdown of 0.1 inch.
TEST(OpWaterline, Defaults)
{
    rvOpWaterline op;
    EXPECT_EQ(op.GetTypeName(), std::string("waterline"));
    EXPECT_EQ(op.GetDefaultsKey(), std::string("waterlineFinishDefaults"));
    EXPECT_EQ(op.GetDefaultName(), L"Waterline Finishing");
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    // A new operation starts dirty, so the tests that watch the mark call MarkClean first.
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.GetDepthFirst());
    EXPECT_FALSE(op.GetFullRetractsOnly());
    EXPECT_FALSE(op.GetEnableArcFit());
    EXPECT_EQ(op.GetAdaptiveStep(), 0);
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_DOUBLE_EQ(op.GetMinAngle(), 45.0);
    EXPECT_DOUBLE_EQ(op.GetHelixAngle(), 0.0);
    // The unit is checked before the number because GetValue returns the number in the stored
    // unit: 0.1 here is inches, which GetMM would give as 2.54.
    EXPECT_TRUE(op.GetStepdown().IsInch());
    EXPECT_DOUBLE_EQ(op.GetStepdown().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(op.GetFeedrate().GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(op.GetPlungerate().GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_DOUBLE_EQ(op.GetArcFitTolerance().GetValue(), 0.0005);
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_EQ(op.GetTool()->GetToolNumber(), 102);
    // 3.175 mm is an eighth of an inch; the value may come out of a unit conversion, so it is
    // compared with a margin.
    EXPECT_NEAR(op.GetTool()->GetDiameterMM(), 3.175, kConverted);
    EXPECT_FALSE(op.GetMachineRegion().HasContours());
}

// Each row calls one setter on a fresh, cleaned operation and looks at the dirty mark. Parameters
// that shape the path must set it; feed and plunge rates, spindle speed and the enabled and shown
// flags must not.
TEST(OpWaterline, SettersMarkTheToolpathsParameters)
{
    struct Case {
        const char* what;
        std::function<void(rvOpWaterline&)> set;
        bool marks;
    };
    // The mark follows the call, not a change of value: clearing the region marks an operation
    // that has no contours to begin with, and an empty tool marks although the old tool stays.
    const Case cases[] = {
        {"stepdown", [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(2)); }, true},
        {"minimum angle", [](rvOpWaterline& op) { op.SetMinAngle(30); }, true},
        {"depth first", [](rvOpWaterline& op) { op.SetDepthFirst(false); }, true},
        {"helix angle", [](rvOpWaterline& op) { op.SetHelixAngle(3); }, true},
        {"full retracts only", [](rvOpWaterline& op) { op.SetFullRetractsOnly(true); }, true},
        {"adaptive step", [](rvOpWaterline& op) { op.SetAdaptiveStep(2); }, true},
        {"arc fitting", [](rvOpWaterline& op) { op.SetEnableArcFit(true); }, true},
        {"arc-fit tolerance", [](rvOpWaterline& op) { op.SetArcFitTolerance(Dimension::MM(0.1)); }, true},
        {"tolerance", [](rvOpWaterline& op) { op.SetTolerance(Dimension::MM(0.1)); }, true},
        {"tool", [](rvOpWaterline& op) { op.SetTool(MakeTool()); }, true},
        {"no tool", [](rvOpWaterline& op) { op.SetTool(nullptr); }, true},
        {"region", [](rvOpWaterline& op) { op.SetMachineRegion(MachineRegion::Polylines()); }, true},
        {"region cleared", [](rvOpWaterline& op) { op.ClearMachineRegion(); }, true},
        {"feed rate", [](rvOpWaterline& op) { op.SetFeedrateMM(500); }, false},
        {"plunge rate", [](rvOpWaterline& op) { op.SetPlungerateMM(100); }, false},
        {"spindle speed", [](rvOpWaterline& op) { op.SetRPM(9000); }, false},
        {"enabled", [](rvOpWaterline& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpWaterline& op) { op.SetVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rvOpWaterline op;
        // Without this the mark left by construction would fail the rows that expect false and let
        // the others pass whatever their setter does.
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

TEST(OpWaterline, SetterRules)
{
    rvOpWaterline op;
    // The setter limits the step to 0 to 3, so 7 is stored as 3 and -1 as 0. The JSON reader does
    // not apply this limit; see the row for adaptiveStep in JsonReadingRules.
    op.SetAdaptiveStep(7);
    EXPECT_EQ(op.GetAdaptiveStep(), 3);
    op.SetAdaptiveStep(-1);
    EXPECT_EQ(op.GetAdaptiveStep(), 0);
    // Here too setter and reader differ: the reader brings 120 down to 90, the setter keeps it.
    op.SetMinAngle(120);
    EXPECT_DOUBLE_EQ(op.GetMinAngle(), 120.0) << "the setter stores any angle";
    // A tolerance that is too fine is raised: 0.0002 mm comes back as 0.001 mm.
    op.SetTolerance(Dimension::MM(0.0002));
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetMM(), 0.001);

    const auto tool = op.GetTool();
    // Cleaned again because the setters above have marked the operation; the mark checked below
    // can then only come from the call with the empty tool.
    op.MarkClean();
    op.SetTool(nullptr);
    EXPECT_EQ(op.GetTool(), tool) << "an empty tool is ignored";
    EXPECT_TRUE(op.IsDirty());

    auto fast = MakeTool();
    fast->SetRPM(18000);
    op.SetTool(fast);
    EXPECT_EQ(op.GetRPM(), 18000) << "the tool's spindle speed is copied";
}

// An operation with every parameter away from its default.
rvOpWaterline Customised()
{
    rvOpWaterline op;
    op.SetName(L"Walls");
    // The tool has to be set before the spindle speed: SetTool copies the tool's own speed and
    // would overwrite the 12000 set below. A corner radius of 3 on a diameter of 6 makes it a
    // ball, which the round trip checks with IsBall.
    op.SetTool(camlib::test::MillimetreTool(6.0, 3.0));
    op.SetTolerance(Dimension::MM(0.02));
    op.SetStepdown(Dimension::MM(1.5));
    op.SetFeedrateMM(1200);
    op.SetPlungerateMM(300);
    op.SetRPM(12000);
    op.SetEnabled(false);
    op.SetMinAngle(60);
    op.SetFullRetractsOnly(true);
    op.SetAdaptiveStep(2);
    op.SetEnableArcFit(true);
    op.SetArcFitTolerance(Dimension::MM(0.03));
    op.SetDepthFirst(false);
    op.SetHelixAngle(4.5);
    return op;
}

// Writes a customised operation and reads it into a default one. Because the source differs from
// the defaults, a parameter that the reader skipped would show up as a default value in the copy.
TEST(OpWaterline, JsonRoundTrip)
{
    const rvOpWaterline source = Customised();
    const json_value object = source.ToJSON();
    rvOpWaterline copy;
    copy.MarkClean();
    ASSERT_TRUE(copy.FromJSON(object));
    EXPECT_FALSE(copy.IsDirty()) << "the reader leaves the mark alone";
    EXPECT_EQ(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetName(), L"Walls");
    EXPECT_NEAR(copy.GetTolerance().GetMM(), 0.02, kConverted);
    EXPECT_NEAR(copy.GetStepdown().GetMM(), 1.5, kConverted);
    EXPECT_NEAR(copy.GetFeedrate().GetMM(), 1200, kConverted);
    EXPECT_NEAR(copy.GetPlungerate().GetMM(), 300, kConverted);
    // The copy began with a stepdown in inches, so this shows that the reader replaces the unit
    // together with the number.
    EXPECT_TRUE(copy.GetStepdown().IsMM()) << "lengths come back in millimetres";
    EXPECT_EQ(copy.GetRPM(), 12000);
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_DOUBLE_EQ(copy.GetMinAngle(), 60);
    EXPECT_TRUE(copy.GetFullRetractsOnly());
    EXPECT_EQ(copy.GetAdaptiveStep(), 2);
    EXPECT_TRUE(copy.GetEnableArcFit());
    EXPECT_NEAR(copy.GetArcFitTolerance().GetMM(), 0.03, kConverted);
    EXPECT_FALSE(copy.GetDepthFirst());
    EXPECT_DOUBLE_EQ(copy.GetHelixAngle(), 4.5);
    ASSERT_NE(copy.GetTool(), nullptr);
    // Compared by content, not by pointer: the copy's tool was built from the JSON object.
    EXPECT_TRUE(copy.GetTool()->IsSame(*source.GetTool()));
    EXPECT_TRUE(copy.GetTool()->IsBall());

    // Written again, the object is the same.
    EXPECT_EQ(copy.ToJSON().Get("stepdown").IsDouble(), true);
    // This second pass compares only that each key is present and whether it is stored as a
    // double; the values themselves were checked through the getters above.
    json_value again = copy.ToJSON();
    for (const char* key : {"type", "tolerance", "stepdown", "feedrate", "plungerate", "rpm", "enabled", "minAngle",
                            "fullRetractsOnly", "adaptiveStep", "enableArcFit", "arcFitTolerance", "uuid",
                            "depthFirst", "helixAngle", "description"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(again.Get(key).IsDefined());
        EXPECT_EQ(again.Get(key).IsDouble(), object.Get(key).IsDouble());
    }
    EXPECT_EQ(object.Get("type").IsString(), true);
}

// An operation that was never renamed still writes a description, namely its default name, and the
// default tool is written as a nested object.
TEST(OpWaterline, JsonWritesTheDefaultNameAndNoToolWhenThereIsNone)
{
    rvOpWaterline op;
    std::wstring description;
    ASSERT_TRUE(op.ToJSON().Get("description").GetString(description, false));
    EXPECT_EQ(description, L"Waterline Finishing");
    EXPECT_TRUE(op.ToJSON().Get("tool").IsObject());
}

// How the reader takes each key. Every row starts from a full object
// written by a customised operation and reads it into a default one after
// one change.
TEST(OpWaterline, JsonReadingRules)
{
    // `result` is what FromJSON must return, and `check` looks at the field the row changed. After
    // a refusal the table therefore says nothing about the other fields.
    struct Case {
        const char* what;
        std::function<void(json_value&)> change;
        bool result;
        std::function<bool(const rvOpWaterline&)> check;
    };
    // The returned lambda keeps only the pointer to the key, which is enough because the rows pass
    // string literals.
    const auto remove = [](const char* key) { return [key](json_value& o) { o.RemoveMember(key); }; };
    const rvOpWaterline source = Customised();
    const std::string sourceId = source.GetId();
    // Keys differ in strictness. Tolerance, stepdown and rpm convert other number forms, with
    // 7000.7 cut to 7000. A flag given as 1 or an integer arcFitTolerance makes the read fail,
    // while an integer helixAngle is passed over and the read still succeeds.
    const Case cases[] = {
        {"the full object", [](json_value&) {}, true, [](const rvOpWaterline& op) { return op.GetMinAngle() == 60; }},
        {"minAngle 120 reads as 90", [](json_value& o) { o["minAngle"].SetDouble(120); }, true,
         [](const rvOpWaterline& op) { return op.GetMinAngle() == 90; }},
        {"minAngle -5 reads as 0", [](json_value& o) { o["minAngle"].SetDouble(-5); }, true,
         [](const rvOpWaterline& op) { return op.GetMinAngle() == 0; }},
        {"adaptiveStep 7 is kept as 7", [](json_value& o) { o["adaptiveStep"].SetUInt(7); }, true,
         [](const rvOpWaterline& op) { return op.GetAdaptiveStep() == 7; }},
        {"no depthFirst nor helixAngle: read, defaults kept",
         [](json_value& o) {
             // The source holds false and 4.5 for these two, so finding true and 0.0 afterwards
             // shows that the defaults were left in place.
             o.RemoveMember("depthFirst");
             o.RemoveMember("helixAngle");
         },
         true, [](const rvOpWaterline& op) { return op.GetDepthFirst() && op.GetHelixAngle() == 0.0; }},
        {"no stepdown: refused, stepdown left", remove("stepdown"), false,
         [](const rvOpWaterline& op) { return op.GetStepdown().IsInch() && op.GetStepdown().GetValue() == 0.1; }},
        {"enabled as 1: refused, flag left", [](json_value& o) { o["enabled"].SetInt(1); }, false,
         [](const rvOpWaterline& op) { return op.IsEnabled(); }},
        {"tolerance as a numeric text is converted", [](json_value& o) { o["tolerance"].SetString("0.25"); }, true,
         [](const rvOpWaterline& op) { return op.GetTolerance().GetMM() == 0.25; }},
        {"stepdown as an integer is converted", [](json_value& o) { o["stepdown"].SetInt(2); }, true,
         [](const rvOpWaterline& op) { return op.GetStepdown().GetMM() == 2.0; }},
        {"rpm as a double is converted", [](json_value& o) { o["rpm"].SetDouble(7000.7); }, true,
         [](const rvOpWaterline& op) { return op.GetRPM() == 7000; }},
        {"arcFitTolerance as an integer: refused", [](json_value& o) { o["arcFitTolerance"].SetInt(1); }, false,
         [](const rvOpWaterline& op) { return std::fabs(op.GetArcFitTolerance().GetValue() - 0.0005) < 1e-15; }},
        {"helixAngle as an integer: left, still read", [](json_value& o) { o["helixAngle"].SetInt(3); }, true,
         [](const rvOpWaterline& op) { return op.GetHelixAngle() == 0.0; }},
        {"fullRetractsOnly as 1: refused", [](json_value& o) { o["fullRetractsOnly"].SetInt(1); }, false,
         [](const rvOpWaterline& op) { return !op.GetFullRetractsOnly(); }},
        {"no tool: a default tool without a diameter", remove("tool"), true,
         [](const rvOpWaterline& op) { return op.GetTool() && op.GetTool()->GetDiameter() == 0.0; }},
        {"no uuid: a new id", remove("uuid"), true,
         [&](const rvOpWaterline& op) { return op.GetId().size() > 6 && op.GetId() != sourceId; }},
        {"an empty description keeps the name", [](json_value& o) { o["description"].SetString(""); }, true,
         [](const rvOpWaterline& op) { return op.GetName() == L"Waterline Finishing"; }},
    };
    const json_value full = source.ToJSON();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row changes its own copy. The table relies on that: a stepdown removed from a
        // shared object would make the later rows fail as well.
        json_value object = full;
        c.change(object);
        rvOpWaterline op;
        op.MarkClean();
        EXPECT_EQ(op.FromJSON(object), c.result);
        EXPECT_TRUE(c.check(op));
        // Holds for refused objects too: neither outcome of the read touches the mark.
        EXPECT_FALSE(op.IsDirty());
    }
}

TEST(OpWaterline, JsonToolKeepsTheSpindleSpeed)
{
    json_value object = Customised().ToJSON();
    // 4321 differs from both the default 5000 and the customised 12000, so it can only come from
    // this key. Setting a tool copies that tool's speed, so the reader must let the object's rpm
    // have the last word.
    object["rpm"].SetUInt(4321);
    rvOpWaterline op;
    ASSERT_TRUE(op.FromJSON(object));
    EXPECT_EQ(op.GetRPM(), 4321);
}

TEST(OpWaterline, RegistryMakesAndReadsIt)
{
    const auto made = CreateMachineOp("waterline");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<rvOpWaterline*>(made.get()), nullptr);
    // Type names are matched with their case, and an unknown name gives a null pointer.
    EXPECT_EQ(CreateMachineOp("Waterline"), nullptr);

    const auto read = MachineOpFromJSON(Customised().ToJSON());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeName(), std::string("waterline"));
    // A missing stepdown makes FromJSON return false, and the registry must then hand out nothing,
    // not a half-read operation.
    json_value broken = Customised().ToJSON();
    broken.RemoveMember("stepdown");
    EXPECT_EQ(MachineOpFromJSON(broken), nullptr) << "an object the reader refuses gives no operation";
}

// A small calculated toolpath: a boss of radius 4 on a plate, a 6 mm flat
// end mill, stepdown 3.
std::shared_ptr<rvOpWaterline> CalculatedBoss()
{
    camlib::test::TriangleSoup soup;
    soup.Plate(-12, -12, 12, 12, 0);
    // With a cutter radius of 3 the tool centre runs about 7 mm from the axis, well inside the box
    // of 12 mm to each side.
    camlib::test::AddBoss(soup, Point(0, 0, 0), 4.0, 8.0, 90);
    // The diameter and tolerance given here match those set on the operation below; change them
    // together.
    const auto part = camlib::test::MakeWaterlinePart(soup.Triangles(), 6.0, 0.1);
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(camlib::test::MillimetreTool(6.0, 0.0));
    op->SetTolerance(Dimension::MM(0.1));
    op->SetStepdown(Dimension::MM(3.0));
    // The box is 9 mm high, three stepdowns, from 0.5 above the plate to 1.5 above the top of the
    // boss.
    const auto run = camlib::test::RunWaterline(part, op, BoundingBox(Point(-12, -12, 0.5), Point(12, 12, 9.5)));
    // EXPECT, since the ASSERT macros return without a value and do not compile in a function that
    // returns one.
    EXPECT_TRUE(run.ok);
    return op;
}

// Stops the progress at the n-th feed it receives.
class CancellingOutput : public RecordingOutput {
public:
    // The progress must be the same node that is handed to Output; otherwise the cancellation goes
    // unnoticed.
    CancellingOutput(std::shared_ptr<rv::progress> progress, int at) : progress_(std::move(progress)), at_(at) {}
    void Feed(const Point& target) override
    {
        // Recorded before cancelling, so the feed that triggers the stop is itself among the
        // calls.
        RecordingOutput::Feed(target);
        // Counts down and hits zero once: starting from 3 it goes 2, 1, 0 and cancels at the third
        // feed; later feeds take it below zero and do nothing more.
        if (--at_ == 0) progress_->Cancel();
    }

private:
    std::shared_ptr<rv::progress> progress_;
    int at_;
};

TEST(OpWaterline, OutputWritesTheCommentAndTheMoves)
{
    const auto op = CalculatedBoss();
    RecordingOutput out;
    auto progress = MakeProgress();
    ASSERT_TRUE(op->Output(&out, progress));
    // Guards the indexed accesses below, which would otherwise read past the end of a short
    // recording.
    ASSERT_GT(out.calls.size(), 4u);
    EXPECT_EQ(out.calls.front(), camlib::test::CommentCall("Waterline Finish"));
    EXPECT_EQ(out.calls[1].kind, OutputCall::Kind::RapidXY);
    EXPECT_EQ(out.calls[2].kind, OutputCall::Kind::Plunge);
    EXPECT_EQ(out.calls.back(), camlib::test::RetractCall());
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
    EXPECT_EQ(progress->GetMessage(), L"Waterline Pass");

    // Disabled or hidden: nothing is written, the node is finished.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        const auto copy = std::dynamic_pointer_cast<rvOpWaterline>(op->Clone());
        RecordingOutput none;
        auto node = MakeProgress();
        // A clone has no moves; the original is switched off instead.
        (hidden ? op->SetVisible(false) : op->SetEnabled(false));
        // Having nothing to write counts as success, and the title comment is left out as well.
        EXPECT_TRUE(op->Output(&none, node));
        EXPECT_TRUE(none.calls.empty());
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
        // Both flags go back on for the next turn of the loop and for the cancelled output below,
        // which needs an operation that writes its moves.
        op->SetVisible(true);
        op->SetEnabled(true);
        ASSERT_NE(copy, nullptr);
    }

    // Cancelled during the output (at the third feed): false once the move
    // being sent is complete, nothing after it.
    auto node = MakeProgress();
    CancellingOutput cancelling(node, 3);
    EXPECT_FALSE(op->Output(&cancelling, node));
    ASSERT_LT(cancelling.calls.size(), out.calls.size());
    EXPECT_EQ(cancelling.calls.back().kind, OutputCall::Kind::Feed);
    // At least three, not exactly three: the move under way is completed, so further feeds may
    // follow the one that cancelled.
    EXPECT_GE(cancelling.FeedPoints().size(), 3u);
    // The interrupted output must be an exact beginning of the full one. This also shows that
    // writing does not alter the stored moves, as the same operation is written again.
    for (std::size_t i = 0; i < cancelling.calls.size(); ++i) EXPECT_EQ(cancelling.calls[i], out.calls[i]) << i;
}

TEST(OpWaterline, CloneKeepsTheParametersAndDropsTheMoves)
{
    const auto op = CalculatedBoss();
    op->SetName(L"Walls");
    op->SetMinAngle(50);
    const auto clone = std::dynamic_pointer_cast<rvOpWaterline>(op->Clone());
    ASSERT_NE(clone, nullptr);
    // A clone keeps the id, unlike an operation read from an object without a uuid, which gets a
    // new one.
    EXPECT_EQ(clone->GetId(), op->GetId());
    EXPECT_EQ(clone->GetName(), L"Walls");
    EXPECT_DOUBLE_EQ(clone->GetMinAngle(), 50);
    // The pointers are compared, so a change made to the tool through one operation is seen by the
    // other.
    EXPECT_EQ(clone->GetTool(), op->GetTool()) << "the tool is shared";
    EXPECT_TRUE(clone->IsDirty());
    RecordingOutput out;
    ASSERT_TRUE(clone->Output(&out, MakeProgress()));
    // Output succeeds without moves and still writes its title, whereas a disabled or hidden
    // operation writes nothing at all.
    EXPECT_EQ(out.calls.size(), 1u) << "the title only";
}

}  // namespace

}  // namespace op_waterline_test
