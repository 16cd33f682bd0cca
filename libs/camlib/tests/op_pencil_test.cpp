// The pencil finish as an operation: its defaults and setters, its JSON
// form and the rules of its reader, its output, clone and registration.
#include "camlib/machine_op_registry.h"
#include "camlib/move.h"
#include "camlib/op_pencil.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "support/pencil_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace op_pencil_test {

namespace {

using camlib::test::OutputCall;
using camlib::test::RecordingOutput;

// Lengths compare after a conversion between inch and millimetre.
constexpr double kConverted = 1e-12;

// The values here also serve the JSON tests below: a field that a refused object leaves alone is
// recognised by its default, such as 5000 rpm, an inch unit or the name "Pencil Finish". Changing
// a default therefore means changing those rows too.
TEST(OpPencil, Defaults)
{
    rvOpPencil op;
    EXPECT_EQ(op.GetTypeName(), std::string("pencil"));
    EXPECT_EQ(op.GetDefaultsKey(), std::string("pencilFinishDefaults"));
    EXPECT_EQ(op.GetDefaultName(), L"Pencil Finish");
    EXPECT_EQ(op.GetName(), L"Pencil Finish");
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_FALSE(op.GetFullRetractsOnly());
    EXPECT_FALSE(op.GetEnableArcFit());
    EXPECT_FALSE(op.GetCutoutOnly());
    EXPECT_EQ(op.GetRPM(), 5000);
    // GetValue gives the number in the length's own unit, so the unit is checked first: 5.0 here
    // means 5 inches, not 5 mm.
    EXPECT_TRUE(op.GetFeedrate().IsInch());
    EXPECT_DOUBLE_EQ(op.GetFeedrate().GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(op.GetPlungerate().GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_TRUE(op.GetArcFitTolerance().IsInch());
    EXPECT_DOUBLE_EQ(op.GetArcFitTolerance().GetValue(), 0.001);
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_EQ(op.GetTool()->GetToolNumber(), 102);
    // 3.175 mm is an eighth of an inch (0.125 * 25.4), which may not convert exactly, hence the
    // tolerance.
    EXPECT_NEAR(op.GetTool()->GetDiameterMM(), 3.175, kConverted);
    EXPECT_FALSE(op.GetMachineRegion().HasContours());
}

TEST(OpPencil, SettersMarkTheToolpathsParameters)
{
    struct Case {
        const char* what;
        std::function<void(rvOpPencil&)> set;
        // Whether the setter must leave a clean operation dirty.
        bool marks;
    };
    // The rows marked true include calls that leave the value as it was: an empty tool is ignored
    // and a new operation has no region to clear, yet both still mark. Feeds, speed, the two
    // switches and clearing the toolpath must not mark.
    const Case cases[] = {
        {"full retracts only", [](rvOpPencil& op) { op.SetFullRetractsOnly(true); }, true},
        {"arc fitting", [](rvOpPencil& op) { op.SetEnableArcFit(true); }, true},
        {"arc-fit tolerance", [](rvOpPencil& op) { op.SetArcFitTolerance(Dimension::MM(0.1)); }, true},
        {"cut-out only", [](rvOpPencil& op) { op.SetCutoutOnly(true); }, true},
        {"tolerance", [](rvOpPencil& op) { op.SetTolerance(Dimension::MM(0.1)); }, true},
        {"tool", [](rvOpPencil& op) { op.SetTool(MakeTool()); }, true},
        {"no tool", [](rvOpPencil& op) { op.SetTool(nullptr); }, true},
        {"region", [](rvOpPencil& op) { op.SetMachineRegion(camlib::test::RectRegion(0, 0, 1, 1)); }, true},
        {"region cleared", [](rvOpPencil& op) { op.ClearMachineRegion(); }, true},
        {"feed rate", [](rvOpPencil& op) { op.SetFeedrateMM(500); }, false},
        {"plunge rate", [](rvOpPencil& op) { op.SetPlungerateMM(100); }, false},
        {"spindle speed", [](rvOpPencil& op) { op.SetRPM(9000); }, false},
        {"enabled", [](rvOpPencil& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpPencil& op) { op.SetVisible(false); }, false},
        {"toolpath cleared", [](rvOpPencil& op) { op.ClearToolpath(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rvOpPencil op;
        // A new operation starts dirty, so without this the true rows would prove nothing and the
        // false rows would fail.
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

TEST(OpPencil, SetterRules)
{
    rvOpPencil op;
    // 0.0001 mm lies below the smallest tolerance the setter accepts and is raised to 0.001 mm,
    // not refused.
    op.SetTolerance(Dimension::MM(0.0001));
    EXPECT_DOUBLE_EQ(op.GetTolerance().GetMM(), 0.001);
    op.SetMachineRegion(camlib::test::RectRegion(0, 0, 5, 5));
    EXPECT_TRUE(op.GetMachineRegion().HasContours());
    op.ClearMachineRegion();
    EXPECT_FALSE(op.GetMachineRegion().HasContours());

    // The pointer is kept, not the tool's values, so the comparisons below show which tool object
    // the operation holds.
    const auto tool = op.GetTool();
    op.SetTool(nullptr);
    EXPECT_EQ(op.GetTool(), tool) << "an empty tool is ignored";
    auto fast = MakeTool();
    // A speed other than the default 5000, so that the copy into the operation can be seen.
    fast->SetRPM(18000);
    op.SetTool(fast);
    EXPECT_EQ(op.GetTool(), fast);
    EXPECT_EQ(op.GetRPM(), 18000) << "the tool's spindle speed is copied";
}

// An operation with every parameter away from its default.
rvOpPencil Customised()
{
    rvOpPencil op;
    op.SetName(L"Creases");
    // The tool must come before SetRPM: setting a tool copies its spindle speed into the operation
    // and would overwrite the 12000 set below.
    op.SetTool(camlib::test::MillimetreTool(6.0, 3.0));
    op.SetTolerance(Dimension::MM(0.02));
    op.SetFeedrateMM(1200);
    op.SetPlungerateMM(300);
    op.SetRPM(12000);
    // Off, because a new operation is enabled: a reader that skips the key then leaves a visible
    // difference.
    op.SetEnabled(false);
    op.SetFullRetractsOnly(true);
    op.SetEnableArcFit(true);
    op.SetCutoutOnly(true);
    op.SetArcFitTolerance(Dimension::MM(0.03));
    return op;
}

TEST(OpPencil, JsonRoundTrip)
{
    const rvOpPencil source = Customised();
    const json_value object = source.ToJSON();
    rvOpPencil copy;
    // Cleared first, since a new operation is dirty anyway and the check after the reading would
    // then say nothing about the reader.
    copy.MarkClean();
    ASSERT_TRUE(copy.FromJSON(object));
    EXPECT_FALSE(copy.IsDirty()) << "the reader leaves the mark alone";
    EXPECT_EQ(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetName(), L"Creases");
    EXPECT_NEAR(copy.GetTolerance().GetMM(), 0.02, kConverted);
    EXPECT_TRUE(copy.GetTolerance().IsMM()) << "lengths come back in millimetres";
    EXPECT_NEAR(copy.GetFeedrate().GetMM(), 1200, kConverted);
    EXPECT_NEAR(copy.GetPlungerate().GetMM(), 300, kConverted);
    EXPECT_EQ(copy.GetRPM(), 12000);
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_TRUE(copy.GetFullRetractsOnly());
    EXPECT_TRUE(copy.GetEnableArcFit());
    EXPECT_TRUE(copy.GetCutoutOnly());
    EXPECT_NEAR(copy.GetArcFitTolerance().GetMM(), 0.03, kConverted);
    ASSERT_NE(copy.GetTool(), nullptr);
    // The tool is compared by its contents, as the reader builds a tool of its own from the
    // object; a clone, by contrast, shares the pointer.
    EXPECT_TRUE(copy.GetTool()->IsSame(*source.GetTool()));

    // Every key once, each of its kind (the object keeps its keys sorted).
    const char* const keys[] = {"type",         "enabled",    "tolerance",       "plungerate", "feedrate",
                                "rpm",          "tool",       "fullRetractsOnly", "enableArcFit",
                                "cutoutOnly",   "arcFitTolerance", "uuid",      "description"};
    // The count and the loop belong together: thirteen different names, all present, in an object
    // of thirteen members leave no room for an unlisted key. A key added to the writer must be
    // added to the list. The region and the visibility have no key, so they do not survive a round
    // trip.
    EXPECT_EQ(object.MemberCount(), static_cast<int>(std::size(keys)));
    for (const char* key : keys) EXPECT_TRUE(object.HasMember(key)) << key;
    EXPECT_TRUE(object.Get("enabled").IsBool());
    // The kind matters here: the reader refuses an integer for this key, so a whole number of
    // millimetres written as an integer could not be read back.
    EXPECT_TRUE(object.Get("arcFitTolerance").IsDouble());
    EXPECT_TRUE(object.Get("rpm").IsUInt());
    std::string type;
    ASSERT_TRUE(object.Get("type").GetString(type, false));
    EXPECT_EQ(type, "pencil");
}

// The default name is written out as text, so an operation that was never named comes back with
// the same name through the ordinary description key.
TEST(OpPencil, JsonDescriptionIsTheDefaultNameWhenUnnamed)
{
    rvOpPencil op;
    const json_value object = op.ToJSON();
    std::wstring description;
    ASSERT_TRUE(object.Get("description").GetString(description, false));
    EXPECT_EQ(description, L"Pencil Finish");
    rvOpPencil read;
    ASSERT_TRUE(read.FromJSON(object));
    EXPECT_EQ(read.GetName(), L"Pencil Finish");
    EXPECT_EQ(read.GetId(), op.GetId());
}

// How the reader takes each key. Every row starts from a full object written
// by a customised operation and reads it into a default one after one change.
TEST(OpPencil, JsonReadingRules)
{
    struct Case {
        const char* what;
        std::function<void(json_value&)> change;
        // What FromJSON must return. False does not mean that nothing was read: the reader goes on
        // past a bad key and fills the other fields.
        bool result;
        // Looks at the operation after the reading. The rows for a missing key mostly test two
        // fields: the one that must keep its default and another that must still have been read.
        std::function<bool(const rvOpPencil&)> check;
    };
    // Makes a change that drops one key. The inner lambda holds its own copy of the pointer,
    // because the parameter is gone by the time the change runs; the string literals it points to
    // last for the whole program.
    const auto remove = [](const char* key) { return [key](json_value& o) { o.RemoveMember(key); }; };
    const rvOpPencil source = Customised();
    const std::string sourceId = source.GetId();
    // Units act as witnesses: lengths start in inches and are read as millimetres, so IsInch means
    // untouched and IsMM means read. The two tolerances follow different rules: "tolerance" takes
    // numbers, numeric text and booleans, while "arcFitTolerance" takes only a double. For the
    // speed, 7000.7 is cut to 7000, and 3000000000, above the int limit of 2147483647, leaves 5000
    // although the reading still succeeds.
    const Case cases[] = {
        {"the full object", [](json_value&) {}, true, [](const rvOpPencil& op) { return op.GetCutoutOnly(); }},
        // Every counted key missing: refused, its field left, the rest read.
        {"no enabled", remove("enabled"), false,
         [](const rvOpPencil& op) { return op.IsEnabled() && op.GetCutoutOnly(); }},
        {"no tolerance", remove("tolerance"), false,
         [](const rvOpPencil& op) { return op.GetTolerance().IsInch() && op.GetCutoutOnly(); }},
        {"no plungerate", remove("plungerate"), false,
         [](const rvOpPencil& op) { return op.GetPlungerate().IsInch() && op.GetFeedrate().IsMM(); }},
        {"no feedrate", remove("feedrate"), false,
         [](const rvOpPencil& op) { return op.GetFeedrate().IsInch() && op.GetPlungerate().IsMM(); }},
        {"no rpm", remove("rpm"), false, [](const rvOpPencil& op) { return op.GetRPM() == 5000; }},
        {"no fullRetractsOnly", remove("fullRetractsOnly"), false,
         [](const rvOpPencil& op) { return !op.GetFullRetractsOnly() && op.GetEnableArcFit(); }},
        {"no enableArcFit", remove("enableArcFit"), false,
         [](const rvOpPencil& op) { return !op.GetEnableArcFit() && op.GetCutoutOnly(); }},
        {"no cutoutOnly", remove("cutoutOnly"), false,
         [](const rvOpPencil& op) { return !op.GetCutoutOnly() && op.GetFullRetractsOnly(); }},
        {"no arcFitTolerance", remove("arcFitTolerance"), false,
         [](const rvOpPencil& op) { return op.GetArcFitTolerance().IsInch() && op.GetName() == L"Creases"; }},
        // Conversions.
        {"enabled as 1 is converted", [](json_value& o) { o["enabled"].SetInt(1); }, true,
         [](const rvOpPencil& op) { return op.IsEnabled(); }},
        {"enabled as a text: refused", [](json_value& o) { o["enabled"].SetString("true"); }, false,
         [](const rvOpPencil& op) { return op.IsEnabled(); }},
        {"tolerance as a numeric text is converted", [](json_value& o) { o["tolerance"].SetString("0.25"); }, true,
         [](const rvOpPencil& op) { return op.GetTolerance().GetMM() == 0.25; }},
        {"tolerance as true reads 1 mm", [](json_value& o) { o["tolerance"].SetBool(true); }, true,
         [](const rvOpPencil& op) { return op.GetTolerance().GetMM() == 1.0; }},
        {"tolerance 0 is raised to 0.001 mm", [](json_value& o) { o["tolerance"].SetDouble(0.0); }, true,
         [](const rvOpPencil& op) { return op.GetTolerance().GetMM() == 0.001; }},
        {"feedrate as an integer is converted", [](json_value& o) { o["feedrate"].SetInt(800); }, true,
         [](const rvOpPencil& op) { return op.GetFeedrate().GetMM() == 800.0; }},
        {"feedrate as an array: refused", [](json_value& o) { o["feedrate"].SetArray(); }, false,
         [](const rvOpPencil& op) { return op.GetFeedrate().IsInch(); }},
        {"rpm as a double is converted", [](json_value& o) { o["rpm"].SetDouble(7000.7); }, true,
         [](const rvOpPencil& op) { return op.GetRPM() == 7000; }},
        {"rpm beyond the int range: read, not stored", [](json_value& o) { o["rpm"].SetUInt(3000000000u); }, true,
         [](const rvOpPencil& op) { return op.GetRPM() == 5000; }},
        {"cutoutOnly as 1 is converted", [](json_value& o) { o["cutoutOnly"].SetInt(1); }, true,
         [](const rvOpPencil& op) { return op.GetCutoutOnly(); }},
        {"arcFitTolerance as a bool: refused", [](json_value& o) { o["arcFitTolerance"].SetBool(true); }, false,
         [](const rvOpPencil& op) { return op.GetArcFitTolerance().IsInch(); }},
        {"arcFitTolerance as an integer: refused", [](json_value& o) { o["arcFitTolerance"].SetInt(1); }, false,
         [](const rvOpPencil& op) { return op.GetArcFitTolerance().IsInch(); }},
        {"arcFitTolerance as a text: refused", [](json_value& o) { o["arcFitTolerance"].SetString("0.5"); }, false,
         [](const rvOpPencil& op) { return op.GetArcFitTolerance().IsInch(); }},
        // Keys that are not counted.
        {"no tool: a default tool without a diameter, the speed kept", remove("tool"), true,
         [](const rvOpPencil& op) {
             // The diameter of 0 shows that the operation's own 3.175 mm tool was replaced, and
             // 12000 that the speed comes from the object's "rpm" and not from the replacing tool.
             return op.GetTool() && op.GetTool()->GetDiameter() == 0.0 && op.GetRPM() == 12000;
         }},
        {"no uuid: a new id", remove("uuid"), true,
         [&](const rvOpPencil& op) { return op.GetId().size() > 6 && op.GetId() != sourceId; }},
        {"an empty description keeps the name", [](json_value& o) { o["description"].SetString(""); }, true,
         [](const rvOpPencil& op) { return op.GetName() == L"Pencil Finish"; }},
        {"no description", remove("description"), true,
         [](const rvOpPencil& op) { return op.GetName() == L"Pencil Finish"; }},
    };
    const json_value full = source.ToJSON();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes its own copy, so no change carries over into the next row.
        json_value object = full;
        c.change(object);
        rvOpPencil op;
        op.MarkClean();
        EXPECT_EQ(op.FromJSON(object), c.result);
        EXPECT_TRUE(c.check(op));
        // Holds for refused objects as well: neither a full nor a partial reading marks the
        // operation.
        EXPECT_FALSE(op.IsDirty());
    }
}

TEST(OpPencil, RegistryMakesAndReadsIt)
{
    const auto made = CreateMachineOp("pencil");
    ASSERT_NE(made, nullptr);
    // The registry returns a pointer to the base type, so the cast is what proves the concrete
    // class.
    EXPECT_NE(dynamic_cast<rvOpPencil*>(made.get()), nullptr);

    const auto read = MachineOpFromJSON(Customised().ToJSON());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeName(), std::string("pencil"));
    // FromJSON on its own would leave a partly filled operation and return false. The registry
    // turns that into a null pointer, so its callers must test for null and never receive a
    // half-read operation.
    json_value broken = Customised().ToJSON();
    broken.RemoveMember("cutoutOnly");
    EXPECT_EQ(MachineOpFromJSON(broken), nullptr) << "an object the reader refuses gives no operation";
}

// A small calculated toolpath: a block on a plate, a 6 mm ball, t 0.1 mm.
std::shared_ptr<rvOpPencil> CalculatedBlock()
{
    camlib::test::TriangleSoup soup;
    soup.Plate(-12, -12, 12, 12, 0);
    camlib::test::AddBlock(soup, -4, -4, 4, 4, 0, 5);
    // The 6.0 and 0.1 repeat the tool diameter and the tolerance set on the operation below;
    // change them together.
    const auto part = camlib::test::MakeWaterlinePart(soup.Triangles(), 6.0, 0.1);
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(camlib::test::MillimetreTool(6.0, 3.0));
    op->SetTolerance(Dimension::MM(0.1));
    const auto run = camlib::test::RunPencil(part, op, BoundingBox(Point(-12, -12, -1), Point(12, 12, 6)));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(run.ok);
    return op;
}

// Stops the progress at the n-th feed it receives.
class CancellingOutput : public RecordingOutput {
public:
    CancellingOutput(std::shared_ptr<rv::progress> progress, int at) : progress_(std::move(progress)), at_(at) {}
    void Feed(const Point& target) override
    {
        // Recorded before the count, so the feed that triggers the cancellation is itself among
        // the calls.
        RecordingOutput::Feed(target);
        // With 3 the counter goes 2, 1, 0 and the third feed cancels. Later feeds take it below
        // zero, so the cancellation is sent once.
        if (--at_ == 0) progress_->Cancel();
    }

private:
    // Must be the same node that is handed to Output, or the cancellation would not reach the
    // operation.
    std::shared_ptr<rv::progress> progress_;
    int at_;
};

TEST(OpPencil, OutputWritesTheCommentAndTheMoves)
{
    const auto op = CalculatedBlock();
    RecordingOutput out;
    auto progress = MakeProgress();
    ASSERT_TRUE(op->Output(&out, progress));
    // Stops the test here if there are too few calls, as the lines below index into them.
    ASSERT_GT(out.calls.size(), 4u);
    EXPECT_EQ(out.calls.front(), camlib::test::CommentCall("Pencil Finish"));
    EXPECT_EQ(out.calls[1].kind, OutputCall::Kind::RapidXY);
    EXPECT_EQ(out.calls[2].kind, OutputCall::Kind::Plunge);
    EXPECT_EQ(out.calls.back(), camlib::test::RetractCall());
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
    EXPECT_EQ(progress->GetMessage(), L"Pencil Toolpath");

    // Disabled or hidden: nothing is written, not even the comment; the node
    // is finished and the output succeeds.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        RecordingOutput none;
        auto node = MakeProgress();
        (hidden ? op->SetVisible(false) : op->SetEnabled(false));
        EXPECT_TRUE(op->Output(&none, node));
        EXPECT_TRUE(none.calls.empty());
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
        // Both switches go back on, so that the second pass tests one flag alone and the cancelled
        // output below has something to write.
        op->SetVisible(true);
        op->SetEnabled(true);
    }

    // Cancelled during the output (at the third feed): false once the move
    // being sent is complete, nothing after it.
    auto node = MakeProgress();
    CancellingOutput cancelling(node, 3);
    EXPECT_FALSE(op->Output(&cancelling, node));
    // Fatal, because the loop below uses the index of the shorter list on the full one.
    ASSERT_LT(cancelling.calls.size(), out.calls.size());
    EXPECT_EQ(cancelling.calls.back().kind, OutputCall::Kind::Feed);
    // At least three and not exactly three: the move being sent when the third feed cancels may
    // still have feeds to write.
    EXPECT_GE(cancelling.FeedPoints().size(), 3u);
    // The cancelled calls must be the beginning of the full output, which also shows that writing
    // a toolpath does not use it up.
    for (std::size_t i = 0; i < cancelling.calls.size(); ++i) EXPECT_EQ(cancelling.calls[i], out.calls[i]) << i;
}

// A clone keeps everything that says which toolpath it is (so that editing
// one of a two-sided job replaces its twin instead of adding one) and has
// no moves.
TEST(OpPencil, CloneKeepsIdNameFlagsRegionAndParameters)
{
    // A calculated operation, so that the single call at the end shows the moves were left out of
    // the clone and not missing from the start.
    const auto op = CalculatedBlock();
    op->SetName(L"Creases");
    op->SetVisible(false);
    op->SetEnabled(false);
    op->SetCutoutOnly(true);
    op->SetFullRetractsOnly(true);
    op->SetEnableArcFit(true);
    op->SetArcFitTolerance(Dimension::MM(0.4));
    op->SetFeedrateMM(777);
    op->SetMachineRegion(camlib::test::RectRegion(-3, -3, 3, 3));
    // The setters above marked the original. Cleaned here, it shows that the clone's mark is its
    // own and not copied.
    op->MarkClean();
    const auto clone = std::dynamic_pointer_cast<rvOpPencil>(op->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetId(), op->GetId());
    EXPECT_EQ(clone->GetName(), L"Creases");
    EXPECT_FALSE(clone->IsVisible());
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_TRUE(clone->GetCutoutOnly());
    EXPECT_TRUE(clone->GetFullRetractsOnly());
    EXPECT_TRUE(clone->GetEnableArcFit());
    EXPECT_DOUBLE_EQ(clone->GetArcFitTolerance().GetMM(), 0.4);
    EXPECT_DOUBLE_EQ(clone->GetFeedrate().GetMM(), 777);
    EXPECT_DOUBLE_EQ(clone->GetTolerance().GetMM(), 0.1);
    // The region ends at x = 3, so 2.9 lies inside and 3.1 outside; this checks the outline
    // itself, not only that some region was copied.
    EXPECT_TRUE(clone->GetMachineRegion().Contains(Point(2.9, 0, 0)));
    EXPECT_FALSE(clone->GetMachineRegion().Contains(Point(3.1, 0, 0)));
    EXPECT_EQ(clone->GetTool(), op->GetTool()) << "the tool is shared";
    EXPECT_TRUE(clone->IsDirty()) << "no moves: to be calculated";
    EXPECT_FALSE(op->IsDirty());
    // The clone took over the hidden and disabled flags, and with either of them Output would
    // write nothing, not even the title.
    clone->SetVisible(true);
    clone->SetEnabled(true);
    RecordingOutput out;
    ASSERT_TRUE(clone->Output(&out, MakeProgress()));
    EXPECT_EQ(out.calls.size(), 1u) << "the title only";
}

}  // namespace

}  // namespace op_pencil_test
