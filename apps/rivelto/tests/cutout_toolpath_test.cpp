// The cut-out command "cutout_toolpath" headless (the dialog played by the
// scripted UI host) and the checks of its dialog's values: a new cut-out
// from the saved defaults with the cut-out suggestion and a ramp entry, the
// edit of the cut-out a "UUID" names, nothing changed on Cancel, and after
// OK the values, the forced ones (job tolerance, no arc fit, no full
// retracts, ramp rate = feed rate) and the defaults saved.
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/preferences.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/op_cutout.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/translate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cutout_toolpath_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Json;
using rivelto::test::WithId;

// ---- The checks on OK ----------------------------------------------------------

CutoutDialogValues Passing(bool displayMM)
{
    // The numbers are held in millimetres whatever displayMM says, and they pass in both units:
    // 500 mm/min is about 19.7 in/min, 200 mm/min about 7.9 in/min and a 2 mm step about 0.079 in.
    // A row that changes one value therefore fails for that value alone.
    CutoutDialogValues values;
    values.tool = MakeTool();
    values.stepdown = 2.0;
    values.feedrate = 500.0;
    values.plungerate = 200.0;
    values.rampAngle = 3.0;
    values.rpm = 12000;
    values.displayMM = displayMM;
    return values;
}

// Each row spoils a passing set of values and names the field and message expected back. Rows with
// two bad values fix the order of the checks: tool, angle, RPM, step, feed, plunge.
TEST(CutoutValues, LimitsAreInclusiveInTheDisplayUnitsAndTheFirstFailureIsReported)
{
    using F = CutoutField;
    // A row whose field is nullopt must pass, and its message is then not compared. The change is
    // a plain function pointer, so the lambdas in the table can capture nothing.
    struct Case {
        const char* why;
        bool mm;
        void (*change)(CutoutDialogValues&);
        std::optional<F> field;
        const wchar_t* message;
    };
    // The inch rows give millimetres converted by 25.4, since the values stay metric while the
    // limits are those of the display unit. A plunge of 0.05 in/min is 1.27 mm/min, which the
    // millimetre limit of 1 would let through; it fails only against the inch limit of 0.1.
    // Likewise 2.01 in is 51.054 mm, and its message must quote the inch limits with four
    // decimals.
    const Case cases[] = {
        {"all pass", true, [](CutoutDialogValues&) {}, std::nullopt, L""},
        {"no tool first", true, [](CutoutDialogValues& v) { v.tool = nullptr; v.rpm = 1; }, F::Tool,
         L"No tool selected"},
        {"angle 0.5", true, [](CutoutDialogValues& v) { v.rampAngle = 0.5; }, std::nullopt, L""},
        {"angle 90", true, [](CutoutDialogValues& v) { v.rampAngle = 90.0; }, std::nullopt, L""},
        {"angle 0.49 before a bad RPM", true, [](CutoutDialogValues& v) { v.rampAngle = 0.49; v.rpm = 99; },
         F::Angle, L"Angle must be between '0.5' and '90.0'"},
        {"angle 90.1, ramp off", true, [](CutoutDialogValues& v) { v.rampAngle = 90.1; v.rampEntry = false; },
         F::Angle, L"Angle must be between '0.5' and '90.0'"},
        {"RPM 99 before a bad step", true, [](CutoutDialogValues& v) { v.rpm = 99; v.stepdown = 0.0; }, F::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM 100000", true, [](CutoutDialogValues& v) { v.rpm = 100000; }, std::nullopt, L""},
        {"step 0 mm", true, [](CutoutDialogValues& v) { v.stepdown = 0.0; }, F::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"step 0.001 mm", true, [](CutoutDialogValues& v) { v.stepdown = 0.001; }, std::nullopt, L""},
        {"step 50 mm", true, [](CutoutDialogValues& v) { v.stepdown = 50.0; }, std::nullopt, L""},
        {"step 50.01 mm", true, [](CutoutDialogValues& v) { v.stepdown = 50.01; }, F::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"step 0.001 in", false, [](CutoutDialogValues& v) { v.stepdown = 0.0254; }, std::nullopt, L""},
        {"step 2.01 in", false, [](CutoutDialogValues& v) { v.stepdown = 2.01 * 25.4; }, F::StepDown,
         L"Step Down must be between '0.0010' and '2.0000'"},
        {"feed 0.5 mm/min before a bad plunge", true,
         [](CutoutDialogValues& v) { v.feedrate = 0.5; v.plungerate = 0.0; }, F::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"feed 0.05 in/min", false, [](CutoutDialogValues& v) { v.feedrate = 0.05 * 25.4; }, F::Feedrate,
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"plunge 0 mm/min", true, [](CutoutDialogValues& v) { v.plungerate = 0.0; }, F::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"plunge 1 mm/min", true, [](CutoutDialogValues& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"plunge 0.05 in/min", false, [](CutoutDialogValues& v) { v.plungerate = 0.05 * 25.4; }, F::PlungeRate,
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"plunge 0.1 in/min", false, [](CutoutDialogValues& v) { v.plungerate = 2.54; }, std::nullopt, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The values are built anew for each row, so one row's change can't reach the next.
        CutoutDialogValues values = Passing(c.mm);
        c.change(values);
        const auto problem = CheckCutoutValues(values);
        // This has to be an ASSERT: it stops before c.field is dereferenced below in a row that
        // expected no problem but got one.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

TEST(CutoutValues, AToolChoiceReplacesTheCuttingValuesAndKeepsAngleEntryAndClimb)
{
    // Angle, entry and climb are set by hand here because the suggestion carries none of them;
    // they must come through the tool choice as they are.
    CutoutDialogValues values = Passing(true);
    values.rampAngle = 7.5;
    values.rampEntry = false;
    values.climb = false;
    CutParameters cut;
    cut.stepdown = 1.25;
    cut.feedrate = 812.0;
    cut.plungerate = 203.0;
    // The suggested speed is a fraction while the dialog holds whole revolutions. 16000.9 tells
    // truncation, which gives 16000, from rounding, which would give 16001.
    cut.rpm = 16000.9;
    // This is a second tool, apart from the one Passing put in, so the pointer comparison below
    // shows that the tool was replaced.
    const std::shared_ptr<CTool> tool = MakeTool();
    ApplyCutoutToolChoice(values, tool, cut);
    EXPECT_EQ(values.tool, tool);
    EXPECT_DOUBLE_EQ(values.stepdown, 1.25);
    EXPECT_DOUBLE_EQ(values.feedrate, 812.0);
    EXPECT_DOUBLE_EQ(values.plungerate, 203.0);
    EXPECT_EQ(values.rpm, 16000);
    EXPECT_DOUBLE_EQ(values.rampAngle, 7.5);
    EXPECT_FALSE(values.rampEntry);
    EXPECT_FALSE(values.climb);
}

// ---- The command -----------------------------------------------------------------

class CutoutCommand : public AppFixture {
protected:
    // The tests start from a 40 × 30 × 10 box in stock that stands 2 above it, with no operation
    // in the job yet, and a display set to millimetres.
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        SetDisplayMM(app->GetPreferences(), true);
    }

    // Returns a copy of the list as it is at the call, so a test asks again after each command
    // instead of keeping an earlier result.
    std::vector<std::shared_ptr<CMachineOp>> Ops(unsigned i) const { return job->GetSetup(i)->GetOperations(); }
    // Gives a reference into the live preferences, not a snapshot. To compare before and after a
    // command, turn it into text first. It goes through MarkDirty even to read, so a test that
    // uses it can't judge whether the preferences were dirty.
    const json_value& Defaults() { return app->GetPreferences().MarkDirty().Get("twoDFinishDefaults"); }

    // Runs the command for a new cut-out with the dialog answered by OK, after the optional edit
    // of its values. Returns the last operation of the first setup, or null when there is none or
    // it is of another type; a failed command doesn't stop the test here, so callers assert the
    // result.
    std::shared_ptr<rvOp2D> Create(std::function<void(CutoutDialogValues&)> edit = {})
    {
        // The answer is scripted before the command runs, because the dialog is answered while
        // ExecuteCommand is still working. The edit is captured by copy, so the handler stays
        // valid if the host keeps it after this function returns.
        ui.AnswerCutoutDialog([edit](CutoutDialogValues& values, const ToolChoiceServices&) {
            if (edit) edit(values);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("cutout_toolpath"));
        return Ops(0).empty() ? nullptr : std::dynamic_pointer_cast<rvOp2D>(Ops(0).back());
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
};

TEST_F(CutoutCommand, RegisteredExclusiveAndRefusedWithoutAPart)
{
    CCAMCommand* command = app->FindCommand("cutout_toolpath");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), kStateAll);
    EXPECT_FALSE(command->GetConcurrent());
    // A model without any objects replaces the box: having geometry set is not enough, it must
    // hold a part.
    doc->SetGeometry(std::make_shared<CPolygonModel2>());
    EXPECT_FALSE(app->ExecuteCommand("cutout_toolpath"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file loaded."});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    EXPECT_TRUE(Ops(0).empty());
}

TEST_F(CutoutCommand, ANewCutoutRampsAtThreeDegreesWithTheCutoutSuggestionWhateverTheDefaultsHold)
{
    // Saved defaults with a plunged entry, a steep ramp and conventional milling.
    rvOp2D saved;
    // The entry and the angle are saved contrary to what a new cut-out must show, so the expected
    // ramp at 3 degrees can't come from the defaults. Climb is saved too, and that one must come
    // through.
    saved.SetRampEntry(false);
    saved.SetRampAngle(40.0);
    saved.SetClimb(false);
    SaveOperationDefaults(app->GetPreferences(), saved);

    CutoutDialogValues shown;
    // The handler copies what the dialog was opened with and accepts it unchanged.
    ui.AnswerCutoutDialog([&shown](CutoutDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("cutout_toolpath"));
    ASSERT_TRUE(shown.tool);
    // The expected numbers are worked out from the tool the dialog showed, so the test follows the
    // suggestion if its formula changes.
    const CutParameters cut =
        GetCutParametersCutout(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    EXPECT_TRUE(shown.rampEntry);
    EXPECT_DOUBLE_EQ(shown.rampAngle, 3.0);
    EXPECT_FALSE(shown.climb) << "climb comes from the defaults";
    EXPECT_NEAR(shown.stepdown, cut.stepdown, 1e-9);
    EXPECT_NEAR(shown.feedrate, cut.feedrate, 1e-9);
    EXPECT_NEAR(shown.plungerate, cut.plungerate, 1e-9);
    EXPECT_EQ(shown.rpm, static_cast<int>(cut.rpm));
    EXPECT_TRUE(shown.displayMM);
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"CUTOUT_DIALOG");
}

TEST_F(CutoutCommand, OkWritesTheValuesTheForcedSettingsAndTheDefaults)
{
    // Set on the job before the cut-out is made, so that the 0.05 found on the operation below can
    // be traced to the job.
    job->SetTolerance(0.05);
    const std::shared_ptr<rvOp2D> op = Create([](CutoutDialogValues& v) {
        v.stepdown = 1.5;
        v.feedrate = 640.0;
        v.plungerate = 150.0;
        v.rpm = 14000;
        // 90 is the dialog's inclusive upper limit, so OK accepts it, yet the operation stores 89.
        // The edit further down must then open on 89.
        v.rampAngle = 90.0;
        v.rampEntry = true;
        v.climb = false;
    });
    ASSERT_TRUE(op);
    EXPECT_NEAR(op->GetStepdown().GetMM(), 1.5, 1e-9);
    EXPECT_NEAR(op->GetFeedrate().GetMM(), 640.0, 1e-9);
    EXPECT_NEAR(op->GetPlungerate().GetMM(), 150.0, 1e-9);
    EXPECT_NEAR(op->GetRampRate().GetMM(), 640.0, 1e-9);
    EXPECT_EQ(op->GetRPM(), 14000);
    EXPECT_DOUBLE_EQ(op->GetRampAngle(), 89.0) << "the operation keeps angles within 1 to 89";
    EXPECT_TRUE(op->GetRampEntry());
    EXPECT_FALSE(op->GetClimb());
    EXPECT_FALSE(op->GetEnableArcFit());
    EXPECT_FALSE(op->GetFullRetractsOnly());
    EXPECT_NEAR(op->GetTolerance().GetMM(), 0.05, 1e-9);
    // The whole operation is compared as text, so the saved defaults must hold the forced settings
    // and the limited angle too, not just what the dialog gave.
    EXPECT_EQ(Json(Defaults()), Json(op->ToJSON()));

    // The edit opens on what was accepted; its OK changes the operation in place.
    CutoutDialogValues shown;
    ui.AnswerCutoutDialog([&shown](CutoutDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        values.feedrate = 700.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("cutout_toolpath", WithId(op->GetId())));
    EXPECT_DOUBLE_EQ(shown.rampAngle, 89.0);
    EXPECT_NEAR(shown.feedrate, 640.0, 1e-9);
    // Still one operation: the edit added none, and the op held since Create is the one that
    // changed. Its ramp rate follows the new feed rate of 700.
    EXPECT_EQ(Ops(0).size(), 1u);
    EXPECT_NEAR(op->GetRampRate().GetMM(), 700.0, 1e-9);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(CutoutCommand, CancelLeavesTheEditedCutoutTheJobAndTheDefaultsByteForByte)
{
    const std::shared_ptr<rvOp2D> op = Create();
    ASSERT_TRUE(op);
    // What the dialog's OK would force, set otherwise beforehand.
    op->SetTolerance(Dimension::MM(0.2));
    op->SetEnableArcFit(true);
    op->SetFullRetractsOnly(true);
    op->SetRampRate(Dimension::MM(33.0));
    // The setters above are changes themselves, so both flags are cleared after them and before
    // the command; a flag found set later then comes from the command.
    op->MarkClean();
    job->ClearModified();
    const std::string before = Json(op->ToJSON());
    const std::string defaults = Json(Defaults());
    // The handler changes a value and then returns false. A step of 9 mm is within the limits, so
    // only the Cancel keeps it out of the operation.
    ui.AnswerCutoutDialog([](CutoutDialogValues& values, const ToolChoiceServices&) {
        values.stepdown = 9.0;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("cutout_toolpath", WithId(op->GetId())));
    EXPECT_EQ(Json(op->ToJSON()), before);
    EXPECT_FALSE(op->IsDirty());
    EXPECT_FALSE(job->IsModified());
    EXPECT_EQ(Json(Defaults()), defaults);

    // A new cut-out cancelled: nothing added, no defaults saved.
    app->GetPreferences().MarkDirty().RemoveMember("twoDFinishDefaults");
    ui.AnswerCutoutDialog([](CutoutDialogValues&, const ToolChoiceServices&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("cutout_toolpath"));
    // The one operation is the cut-out made at the start of the test.
    EXPECT_EQ(Ops(0).size(), 1u);
    EXPECT_FALSE(Defaults().IsDefined());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(CutoutCommand, AnIdOfNoCutoutFailsWithNoValidToolpathAndShowsNoDialog)
{
    // A rough operation has a real id but is no cut-out, so the command must check the type as
    // well as look up the id.
    auto rough = std::make_shared<rvOpRough>();
    job->AddOperation(rough);
    for (const std::string& id : {std::string("MOP-none"), rough->GetId()}) {
        SCOPED_TRACE(id);
        // Cleared for each id, since the messages are compared as a whole list and the first id's
        // error would otherwise be counted with the second's.
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("cutout_toolpath", WithId(id)));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No valid toolpath."});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    }
    // The rough operation alone remains: a failed lookup doesn't fall back to making a new
    // cut-out.
    EXPECT_EQ(Ops(0).size(), 1u);
}

}  // namespace

}  // namespace cutout_toolpath_test
