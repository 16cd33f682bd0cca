// The facing operation as an operation: defaults, accessors and the
// needs-recalculation flag, cloning, the cutting data it takes from a tool,
// its title, and its place in the registry.
#include "camlib/op_face.h"

#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/machine_op_registry.h"
#include "camlib/material.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"
#include "support/recording_output.h"
#include "support/scoped_translator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace op_face_test {

namespace {

using namespace camlib::test;

// Drives a facing operation through its public interface: the tests set values, read them back
// through getters or the parameter block, and watch the flag that asks for recalculation. A new
// operation starts with that flag up, so the table of setters clears it before each call. Tool and
// speed are tied, because SetTool also takes over the tool's speed; an explicit speed has to be
// set afterwards. What the operation sends out is captured in a RecordingOutput, where one that
// holds no moves still leaves its title.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A translator that marks the two facing titles, installed for one test.
std::wstring MarkFacingTitles(const char* text)
{
    // The operation's name and its output title are separate keys with separate translations, so a
    // test can tell which of the two was looked up.
    if (std::strcmp(text, "Face") == 0) return L"Surfacer";
    if (std::strcmp(text, "Facing") == 0) return L"Surfa\u00e7age";
    // Other text passes through unchanged, widened one character at a time, which is correct for
    // ASCII.
    return std::wstring(text, text + std::strlen(text));
}

using rv::test::ScopedTranslator;

TEST(FacingOp, DefaultsOfANewOperation)
{
    rvOpFace op;
    const FacingParameters p = op.GetParameters();
    EXPECT_EQ(p.feedrate, 1000.0);
    EXPECT_EQ(p.plungerate, 300.0);
    EXPECT_EQ(p.tolerance, 0.025);
    EXPECT_EQ(p.rpm, 10000);
    EXPECT_EQ(p.entryAngle, 0.0);
    EXPECT_EQ(p.stepover, 3.0);
    EXPECT_EQ(p.stepdown, 1.0);
    EXPECT_EQ(p.extraDistance, 0.0);
    EXPECT_EQ(p.maxDepth, 2.0);
    ASSERT_NE(p.tool, nullptr);
    // The default tool is compared by content, against a newly requested one, while the getter and
    // the block must hand out the very same object.
    EXPECT_TRUE(p.tool->IsSame(*MakeDefaultOperationTool()));
    EXPECT_EQ(op.GetTool(), p.tool);
    EXPECT_EQ(op.GetRPM(), 10000) << "the block's speed, not the default tool's";

    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_FALSE(op.NeedsSurfaceModel());
    EXPECT_STREQ(op.GetTypeName(), "face");
    EXPECT_STREQ(op.GetDefaultsKey(), "faceDefaults");
    EXPECT_EQ(op.GetName(), L"Face");
    EXPECT_TRUE(op.GetContours()->empty());
    // The getters hand out millimetre lengths and rates.
    EXPECT_FALSE(op.GetStepdown().IsInch());
    EXPECT_EQ(op.GetStepover().GetMM(), 3.0);
    EXPECT_EQ(op.GetFeedrate().GetMM(), 1000.0);
    EXPECT_EQ(op.GetPlungerate().GetMM(), 300.0);
    EXPECT_EQ(op.GetTolerance().GetMM(), 0.025);
}

TEST(FacingOp, WhichSettersMarkForRecalculation)
{
    // Rates, speed, name and visibility leave the flag down. Replacing the block raises it even
    // when the values are the ones already held, whereas SetMaxDepth depends on the value: 2.0 is
    // the default and changes nothing, 3.0 raises the flag. A null tool raises it although the
    // held tool stays.
    struct Case {
        const char* name;
        std::function<void(rvOpFace&)> set;
        bool marks;
    } const cases[] = {
        {"tool", [](rvOpFace& op) { op.SetTool(MakeDefaultCutoutTool()); }, true},
        {"null tool", [](rvOpFace& op) { op.SetTool(nullptr); }, true},
        {"tolerance", [](rvOpFace& op) { op.SetTolerance(Dimension::MM(0.05)); }, true},
        {"stepdown", [](rvOpFace& op) { op.SetStepdownMM(0.5); }, true},
        {"stepover", [](rvOpFace& op) { op.SetStepoverMM(2.0); }, true},
        {"contour added", [](rvOpFace& op) { op.AddContour(ContourSelection()); }, true},
        {"contours cleared", [](rvOpFace& op) { op.ClearContours(); }, true},
        {"whole block", [](rvOpFace& op) { op.SetParameters(op.GetParameters()); }, true},
        {"another maximum depth", [](rvOpFace& op) { op.SetMaxDepth(3.0); }, true},
        {"the same maximum depth", [](rvOpFace& op) { op.SetMaxDepth(2.0); }, false},
        {"entry angle", [](rvOpFace& op) { op.SetEntryAngle(10.0); }, true},
        {"feed rate", [](rvOpFace& op) { op.SetFeedrateMM(900.0); }, false},
        {"plunge rate", [](rvOpFace& op) { op.SetPlungerateMM(200.0); }, false},
        {"spindle speed", [](rvOpFace& op) { op.SetRPM(12000); }, false},
        {"enabled", [](rvOpFace& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpFace& op) { op.SetVisible(false); }, false},
        {"name", [](rvOpFace& op) { op.SetName(L"Top"); }, false},
        {"toolpath cleared", [](rvOpFace& op) { op.ClearToolpath(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        // A new operation is already marked, and a mark left by one row would hide the result of
        // the next, so each row gets its own operation and clears it first.
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

TEST(FacingOp, LengthSettersStoreWhatTheyAreGiven)
{
    // The calculation, not the setters, refuses lengths it cannot cut with:
    // a dialog may pass through a value the user is still typing.
    struct Case {
        const char* name;
        Dimension value;
        double mm;  // what the getter gives back; NaN for NaN
    } const cases[] = {
        {"inches become millimetres", Dimension::Inch(0.1), 2.54},
        {"zero", Dimension::MM(0.0), 0.0},
        {"negative", Dimension::MM(-1.5), -1.5},
        {"not a number", Dimension::MM(kNaN), kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        op.SetStepdown(c.value);
        op.SetStepover(c.value);
        // Both getters must answer in millimetres whatever unit went in: 0.1 inch times 25.4 comes
        // back as 2.54.
        for (const Dimension& back : {op.GetStepdown(), op.GetStepover()}) {
            EXPECT_FALSE(back.IsInch());
            // NaN is unequal even to itself, so the equality check below would fail for it and it
            // needs a test of its own.
            if (std::isnan(c.mm))
                EXPECT_TRUE(std::isnan(back.GetMM()));
            else
                EXPECT_DOUBLE_EQ(back.GetMM(), c.mm);
        }
    }
    rvOpFace op;
    op.SetFeedrate(Dimension::Inch(40.0));
    EXPECT_DOUBLE_EQ(op.GetFeedrate().GetMM(), 1016.0);
    EXPECT_FALSE(op.GetFeedrate().IsInch());
}

TEST(FacingOp, ToleranceIsRaisedToTheMinimum)
{
    // NaN is the special row: each ordered comparison with it is false, so a plain "less than the
    // minimum" test would let it through. It must end at 0.001 like the values that are merely too
    // small.
    for (double mm : {0.0005, 0.0, -1.0, kNaN}) {
        SCOPED_TRACE(mm);
        rvOpFace op;
        op.SetTolerance(Dimension::MM(mm));
        EXPECT_EQ(op.GetTolerance().GetMM(), 0.001);
    }
}

TEST(FacingOp, ToolBringsItsSpeedAndANullToolIsIgnored)
{
    rvOpFace op;
    auto tool = MakeFlatTool(5, 0.25, 0.75, 0.25, 2.0, 3);
    tool->SetRPM(18000);
    op.SetTool(tool);
    EXPECT_EQ(op.GetTool(), tool) << "the same tool object";
    EXPECT_EQ(op.GetRPM(), 18000);
    // 9000 is neither the tool's 18000 nor the default 10000. Reading it back after the null tool
    // shows that the speed was neither taken from the tool again nor reset.
    op.SetRPM(9000);
    op.SetTool(nullptr);
    EXPECT_EQ(op.GetTool(), tool);
    EXPECT_EQ(op.GetRPM(), 9000);
}

TEST(FacingOp, BlockIsReplacedWholeToolIncluded)
{
    rvOpFace op;
    FacingParameters p;
    p.feedrate = 800.0;
    p.stepover = 1.25;
    p.maxDepth = 0.75;
    p.entryAngle = 15.0;
    p.extraDistance = 4.0;
    p.rpm = 14000;
    p.tool = MakeDefaultCutoutTool();
    op.SetParameters(p);
    const FacingParameters back = op.GetParameters();
    EXPECT_EQ(back.feedrate, 800.0);
    EXPECT_EQ(back.stepover, 1.25);
    EXPECT_EQ(back.maxDepth, 0.75);
    EXPECT_EQ(back.extraDistance, 4.0);
    EXPECT_EQ(op.GetEntryAngle(), 15.0);
    // The block carries both speed and tool, and its own 14000 is what comes back. No separate
    // SetTool call follows that would put the tool's speed in its place.
    EXPECT_EQ(op.GetRPM(), 14000);
    EXPECT_EQ(op.GetTool(), p.tool);

    // A block without a tool leaves the operation without one.
    op.SetParameters(FacingParameters());
    // Here the block differs from SetTool, which ignores null and keeps the held tool. After
    // SetParameters a caller has to expect that GetTool may return null.
    EXPECT_EQ(op.GetTool(), nullptr);
}

TEST(FacingOp, CloneKeepsIdParametersAndContoursButNotTheMoves)
{
    rvOpFace op;
    op.SetName(L"Top face");
    op.SetStepoverMM(1.5);
    op.AddContour(ContourSelection(CPolylinef()));
    // The calculation gives the original moves and clears its flag. Without it, a clone that has
    // no moves would show nothing, and the flag would still be up on both.
    ASSERT_TRUE(op.Calculate(BoundingBox(Point(0, 0, 0), Point(10, 10, 5)), RigidTransform(), MakeProgress()));

    const std::shared_ptr<CMachineOp> copy = op.Clone();
    // The cast pointer owns nothing; it is valid only as long as copy holds the clone.
    auto* face = dynamic_cast<rvOpFace*>(copy.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetId(), op.GetId());
    EXPECT_EQ(face->GetName(), L"Top face");
    EXPECT_EQ(face->GetStepover().GetMM(), 1.5);
    // Since both operations point to one tool, a change made to the tool object is seen through
    // either. The contour lists, in contrast, are separate.
    EXPECT_EQ(face->GetTool(), op.GetTool()) << "the tool is shared";
    EXPECT_FALSE(face->IsDirty()) << "the flag is copied";
    EXPECT_EQ(face->GetContours()->size(), 1u);
    EXPECT_NE(face->GetContours(), op.GetContours());

    RecordingOutput out;
    ASSERT_TRUE(face->Output(&out, MakeProgress()));
    // Together with the copied flag this means that a clean clone need not hold moves: it has to
    // be calculated itself before it can output a toolpath.
    EXPECT_EQ(out.calls.size(), 1u) << "only the title: the moves stay with the original";
}

TEST(FacingOp, CutParametersComeFromTheToolOnTheMachineInTheMaterial)
{
    const CMachine machine;
    const CMaterial material;
    {
        SCOPED_TRACE("no tool: nothing changes");
        rvOpFace op;
        // With the flag cleared, finding it still down afterwards shows that no marking setter
        // ran, in addition to the two values compared below.
        op.MarkClean();
        op.ApplyCutParameters(machine, material, nullptr);
        EXPECT_FALSE(op.IsDirty());
        EXPECT_EQ(op.GetStepover().GetMM(), 3.0);
        EXPECT_EQ(op.GetRPM(), 10000);
    }
    {
        SCOPED_TRACE("a tool with its own data");
        auto tool = MakeFlatTool(7, 0.25, 0.75, 0.25, 2.0, 3);
        // This switch makes the tool's own numbers count. A tool left as MakeFlatTool returns it
        // asks for computed data, as the last part of this test shows.
        tool->SetAutomaticParameters(false);
        tool->SetStepover(Dimension::Inch(0.1));
        tool->SetDepthPerPass(Dimension::Inch(0.05));
        tool->SetFeedrate(Dimension::Inch(40.0));
        tool->SetPlungerate(Dimension::Inch(10.0));
        tool->SetRPM(16000);
        rvOpFace op;
        op.ApplyCutParameters(machine, material, tool);
        EXPECT_EQ(op.GetTool(), tool);
        // The tool's inches arrive as millimetres: 0.1 gives 2.54, 0.05 gives 1.27, and the rates
        // of 40 and 10 give 1016 and 254. The small margins absorb rounding in the conversion.
        EXPECT_NEAR(op.GetStepover().GetMM(), 2.54, 1e-12);
        EXPECT_NEAR(op.GetStepdown().GetMM(), 1.27, 1e-12);
        EXPECT_NEAR(op.GetFeedrate().GetMM(), 1016.0, 1e-9);
        EXPECT_NEAR(op.GetPlungerate().GetMM(), 254.0, 1e-9);
        EXPECT_EQ(op.GetRPM(), 16000);
        EXPECT_TRUE(op.IsDirty());
    }
    {
        SCOPED_TRACE("a tool that asks for automatic data: the heavy cut");
        auto tool = MakeFlatTool(8, 0.25, 0.75, 0.25, 2.0, 2);
        tool->SetRPM(24000);
        // The expected numbers come from the computation itself and not from literals, so the test
        // checks which data reach the operation and stays valid if the formulas change.
        const CutParameters heavy = GetCutParametersHeavy(machine, material, tool, false);
        ASSERT_NE(heavy.rpm, 24000.0) << "the fixture must tell the computed speed from the tool's";
        rvOpFace op;
        op.ApplyCutParameters(machine, material, tool);
        // The stepover is expected to be half the cutter's diameter: 0.25 inch is 6.35 mm, which
        // gives 3.175 mm. It is the one value here not compared with the computed set.
        EXPECT_NEAR(op.GetStepover().GetMM(), 0.5 * 6.35, 1e-12);
        EXPECT_EQ(op.GetStepdown().GetMM(), heavy.stepdown);
        EXPECT_EQ(op.GetFeedrate().GetMM(), heavy.feedrate);
        EXPECT_EQ(op.GetPlungerate().GetMM(), heavy.plungerate);
        // The tool's own speed comes with SetTool; the computed one follows.
        EXPECT_EQ(op.GetRPM(), static_cast<int>(heavy.rpm));
    }
}

TEST(FacingOp, TitlesAreTranslatedExceptTheComment)
{
    const ScopedTranslator translator(MarkFacingTitles);
    rvOpFace op;
    EXPECT_EQ(op.GetName(), L"Surfacer");
    // Held in a variable so that its message can still be read after Output has returned.
    auto progress = MakeProgress();
    RecordingOutput out;
    // Nothing was calculated, yet Output succeeds and sends its title alone, which makes the
    // single call easy to compare.
    ASSERT_TRUE(op.Output(&out, progress));
    ASSERT_EQ(out.calls.size(), 1u);
    // The translator would turn this text into another, so finding it unchanged shows that the
    // comment in the output does not depend on the user's language.
    EXPECT_EQ(out.calls[0], CommentCall("Facing"));

    EXPECT_EQ(progress->GetMessage(), L"Surfa\u00e7age") << "the progress message while the moves go out";
}

TEST(FacingOp, RegisteredUnderFace)
{
    const std::shared_ptr<CMachineOp> op = CreateMachineOp("face");
    // Casting a null pointer gives null, so this one check covers both an unknown key and an
    // operation of the wrong type.
    ASSERT_NE(dynamic_cast<rvOpFace*>(op.get()), nullptr);
    EXPECT_NE(AsMachineOp2D(op), nullptr) << "a contour operation";
    EXPECT_EQ(CreateMachineOp("Face"), nullptr) << "keys are case-sensitive";
    // Each creation hands out a new operation with its own id, not a shared instance.
    EXPECT_NE(CreateMachineOp("face")->GetId(), op->GetId());

    // The call names no type, so the object must carry it: ToJSON, reached here through the base
    // class, has to write enough for a facing operation with the same id to be rebuilt.
    const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(op->ToJSON());
    ASSERT_NE(dynamic_cast<rvOpFace*>(back.get()), nullptr);
    EXPECT_STREQ(back->GetTypeName(), "face");
    EXPECT_EQ(back->GetId(), op->GetId());
}

}  // namespace

}  // namespace op_face_test
