// The finish toolpath commands headless, the dialog played by the scripted
// UI host: "pencil_finish_toolpath" (rvOpPencil, the light-cut suggestion,
// "pencilFinishDefaults") and "finishing3d_toolpath" (rvOpFinish, the
// composite of waterline, parallel and pencil finish, "compositeFinishDefaults").
// The check for a part, a new operation from the
// saved defaults and the suggestion for its tool, the edit of the operation
// a "UUID" names, nothing changed on Cancel (not even the tolerance), and
// after OK the values in the operation and its saved defaults.
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/flat_tool.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/preferences.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/operation_defaults.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/rough_values.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace finish_toolpath_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Json;
using rivelto::test::WithId;
using rivelto::test::FlatMM;

// Each test queues the user's answers first, because the dialog callback runs inside
// ExecuteCommand, and then reads three places: the messages and calls the UI host recorded, the
// operations of set-up 0, and the defaults saved in the preferences. ScriptErrors() is checked at
// the end of most tests, so a script that did not fit what the command asked is noticed too.
class FinishToolpathCommands : public AppFixture {
protected:
    // A 40 × 30 × 10 box as the part over a three-axis job in millimetre
    // display, with a flat Ø6 #4 in the tool library.
    void SetUp() override
    {
        // Start comes first: the document, the preferences and the tool library are all reached
        // through app below.
        Start();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        // The stock is 12 high over a part of 10, so 2 mm of material lie above the part's top.
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        SetDisplayMM(app->GetPreferences(), true);
        // The test keeps the very pointer it puts into the library, so a tool picked later can be
        // compared by identity and not only by IsSame.
        libraryTool = FlatMM(4, 6.0);
        doc->GetToolLibrary().Add(libraryTool);
    }

    // The list is returned by value, so it is a snapshot and has to be fetched again after each
    // command; the pointers in it still reach the live operations.
    std::vector<std::shared_ptr<CMachineOp>> Ops(unsigned i) const { return job->GetSetup(i)->GetOperations(); }
    // This returns a reference into the live preferences. A test that needs the state before a
    // command therefore keeps the Json(...) text, as a kept reference would be compared with
    // itself.
    const json_value& Defaults(const char* key) { return app->GetPreferences().MarkDirty().Get(key); }

    // A pencil operation made through the command, accepted as shown.
    std::shared_ptr<rvOpPencil> CreatePencil()
    {
        // Returning true stands for OK. The values are left alone, so the operation gets just what
        // the dialog suggested.
        ui.AnswerPencilDialog([](PencilDialogValues&, const ToolChoiceServices&) { return true; });
        EXPECT_TRUE(app->ExecuteCommand("pencil_finish_toolpath"));
        // The new operation is looked for at the end of set-up 0. The result is null when the
        // set-up is empty or its last operation is no pencil, so callers assert it before they use
        // it.
        return Ops(0).empty() ? nullptr : std::dynamic_pointer_cast<rvOpPencil>(Ops(0).back());
    }

    // A plain pointer taken from app, not owned here, so it is good only while the application
    // lives.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> libraryTool;
};

TEST_F(FinishToolpathCommands, PencilIsRegisteredExclusiveAndNeedsAPart)
{
    CCAMCommand* command = app->FindCommand("pencil_finish_toolpath");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), kStateAll);
    EXPECT_FALSE(command->GetConcurrent());

    // A model without objects takes the place of the box from SetUp: the command has to treat it
    // as no part even though the geometry pointer is not null.
    doc->SetGeometry(std::make_shared<CPolygonModel2>());
    EXPECT_FALSE(app->ExecuteCommand("pencil_finish_toolpath"));
    // The whole list is compared, so a second message would fail as well. The text has no full
    // stop here, while the 3-D finish says "No file loaded." with one.
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file loaded"});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    EXPECT_TRUE(Ops(0).empty());
    // The refusal comes before anything is saved, so the key must not even exist.
    EXPECT_FALSE(Defaults("pencilFinishDefaults").IsDefined());
}

TEST_F(FinishToolpathCommands, ANewPencilShowsTheLightSuggestionAndOkWritesTheDialogIntoOpAndDefaults)
{
    // Saved defaults with full retracts and arc fitting that the dialog
    // does not show, and cut-out only on.
    rvOpPencil saved;
    // The library's tool is put into the defaults so that the dialog can be seen to start from
    // them and not from the default operation tool.
    saved.SetTool(libraryTool);
    saved.SetFullRetractsOnly(true);
    saved.SetEnableArcFit(true);
    saved.SetCutoutOnly(true);
    // The saved operation never joins the job; only its values go into the preferences. That makes
    // its id a good probe further down, where the new operation must have another one.
    SaveOperationDefaults(app->GetPreferences(), saved);

    PencilDialogValues shown;
    // The values are copied before they are edited, so "shown" holds what the command suggested,
    // and the edited values hold what the user entered.
    ui.AnswerPencilDialog([&](PencilDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        values.feedrate = 654.3;
        values.plungerate = 1.0;
        values.rpm = 12345;
        // The saved defaults have this flag on, so a command that kept their value and ignored the
        // dialog would fail below.
        values.cutoutOnly = false;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("pencil_finish_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"PENCIL_FINISH_DIALOG");
    ASSERT_TRUE(shown.tool);
    // The tool has come back through the saved defaults, so it is compared by its data and not by
    // pointer.
    EXPECT_TRUE(shown.tool->IsSame(*libraryTool));
    // The expected suggestion is worked out again from the same machine, material and tool, so the
    // test does not depend on fixed numbers. The speed goes through TruncatedRPM, as the dialog
    // shows a whole number.
    const CutParameters cut = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(shown.plungerate, cut.plungerate);
    EXPECT_EQ(shown.rpm, TruncatedRPM(cut.rpm));
    EXPECT_TRUE(shown.cutoutOnly) << "from the saved defaults";
    EXPECT_TRUE(shown.displayMM);

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpPencil>(Ops(0)[0]);
    ASSERT_TRUE(op);
    // The defaults carry a whole operation, yet its id must not come along: the edit command finds
    // an operation by its id, so two alike would be ambiguous.
    EXPECT_NE(op->GetId(), saved.GetId());
    EXPECT_NEAR(op->GetFeedrate().GetMM(), 654.3, 1e-9);
    EXPECT_NEAR(op->GetPlungerate().GetMM(), 1.0, 1e-9);
    EXPECT_EQ(op->GetRPM(), 12345);
    EXPECT_FALSE(op->GetCutoutOnly());
    EXPECT_TRUE(op->GetFullRetractsOnly()) << "not shown, kept from the defaults";
    EXPECT_TRUE(op->GetEnableArcFit());
    // The dialog is not given a tolerance by this test; the new operation takes the job's.
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_TRUE(op->IsDirty());
    // The defaults are the operation's complete JSON, so the values the dialog does not show are
    // saved with the others.
    EXPECT_EQ(Json(Defaults("pencilFinishDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FinishToolpathCommands, PencilEditWithAnIdOfNoPencilEndsSilentlyAndChangesNothing)
{
    // A real pencil is in the job, so a command that fell back to some pencil when the id fits
    // none would open a dialog and be caught.
    const std::shared_ptr<rvOpPencil> pencil = CreatePencil();
    ASSERT_TRUE(pencil);
    auto rough = std::make_shared<rvOpRough>();
    job->AddOperation(rough);
    // Cleared after both operations are added; otherwise IsModified below would report the
    // preparation and not the command.
    job->ClearModified();
    const std::string jobBefore = Json(job->ToJSON());
    const std::string defaults = Json(Defaults("pencilFinishDefaults"));
    // Two ways to miss: an id that names nothing, and the id of an operation that exists but is a
    // rough, not a pencil.
    for (const std::string& id : {std::string("MOP-none"), rough->GetId()}) {
        SCOPED_TRACE(id);
        // Creating the pencil recorded a dialog call, which would make the check for no dialog
        // fail.
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("pencil_finish_toolpath", WithId(id)));
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
        EXPECT_EQ(Json(job->ToJSON()), jobBefore);
        EXPECT_FALSE(job->IsModified());
        EXPECT_EQ(Json(Defaults("pencilFinishDefaults")), defaults);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FinishToolpathCommands, PencilCancelLeavesTheJobByteForByteAndSavesNoDefaults)
{
    // An edited operation whose tolerance is not the job's: Cancel keeps it.
    const std::shared_ptr<rvOpPencil> pencil = CreatePencil();
    ASSERT_TRUE(pencil);
    // The job has 0.05 and the operation 0.2, so a command that copied the job's tolerance as soon
    // as it opened the dialog would show as 0.05 after the Cancel.
    job->SetTolerance(0.05);
    pencil->SetTolerance(Dimension::MM(0.2));
    // The flags are cleared after the setters, so that a set flag below can only come from the
    // command.
    pencil->MarkClean();
    job->ClearModified();
    const std::string jobBefore = Json(job->ToJSON());
    const std::string defaults = Json(Defaults("pencilFinishDefaults"));
    ui.AnswerPencilDialog([](PencilDialogValues& values, const ToolChoiceServices&) {
        // The values are changed before Cancel, so an edit that reached the operation directly
        // would show in the job's text.
        values.feedrate = 999.0;
        values.cutoutOnly = !values.cutoutOnly;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("pencil_finish_toolpath", WithId(pencil->GetId())));
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
    EXPECT_NEAR(pencil->GetTolerance().GetMM(), 0.2, 1e-12) << "the job's tolerance only on OK";
    EXPECT_FALSE(pencil->IsDirty());
    EXPECT_FALSE(job->IsModified());
    EXPECT_EQ(Json(Defaults("pencilFinishDefaults")), defaults);

    // A new one cancelled: nothing added, no defaults saved.
    app->GetPreferences().MarkDirty().RemoveMember("pencilFinishDefaults");
    // The defaults saved by CreatePencil have just been removed, so a key found after this Cancel
    // would have been written by it.
    ui.AnswerPencilDialog([](PencilDialogValues&, const ToolChoiceServices&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("pencil_finish_toolpath"));
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
    EXPECT_FALSE(Defaults("pencilFinishDefaults").IsDefined());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FinishToolpathCommands, PencilSelectToolTakesTheLightSuggestionAndKeepsTheCheckBox)
{
    PencilDialogValues after;
    // This plays the tool button in the dialog: pick a tool, ask for its cut values, apply both.
    // The feed of 5.0 is entered first and has to be overwritten, while the check box set beside
    // it has to survive.
    ui.AnswerPencilDialog([&](PencilDialogValues& values, const ToolChoiceServices& tools) {
        values.cutoutOnly = true;
        values.feedrate = 5.0;
        const std::shared_ptr<CTool> tool = tools.pickTool(values.tool);
        ApplyPencilToolChoice(values, tool, tools.cutValues(tool));
        after = values;
        return true;
    });
    // Queued before the command, because pickTool asks for it from inside the dialog's callback.
    // Answer 0 leads to the library's only added tool, as the pointer comparison below shows.
    ui.AnswerTool(0);
    ASSERT_TRUE(app->ExecuteCommand("pencil_finish_toolpath"));
    ASSERT_TRUE(after.tool);
    EXPECT_EQ(after.tool, libraryTool);
    const CutParameters cut = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), libraryTool, false);
    EXPECT_DOUBLE_EQ(after.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(after.plungerate, cut.plungerate);
    EXPECT_EQ(after.rpm, TruncatedRPM(cut.rpm));
    EXPECT_TRUE(after.cutoutOnly);
    const auto op = std::dynamic_pointer_cast<rvOpPencil>(Ops(0).at(0));
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->CopyTool()->IsSame(*libraryTool));
    EXPECT_EQ(op->GetRPM(), TruncatedRPM(cut.rpm)) << "the dialog's speed, not the tool's own";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// ---- 3-D finish --------------------------------------------------------------------

TEST_F(FinishToolpathCommands, Finish3dIsRegisteredExclusiveAndNeedsAPart)
{
    CCAMCommand* command = app->FindCommand("finishing3d_toolpath");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), kStateAll);
    EXPECT_FALSE(command->GetConcurrent());

    // Here the geometry is null, where the pencil test uses a model without objects; both count as
    // no part.
    doc->SetGeometry(nullptr);
    EXPECT_FALSE(app->ExecuteCommand("finishing3d_toolpath"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file loaded."});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    EXPECT_TRUE(Ops(0).empty());
    EXPECT_FALSE(Defaults("compositeFinishDefaults").IsDefined());
}

TEST_F(FinishToolpathCommands, ANewFinish3dShowsTheLightSuggestionAndOkReachesEverySubOperation)
{
    // Set before the command, so that the 0.04 found in each sub-operation must have come from the
    // job.
    job->SetTolerance(0.04);
    FinishDialogValues shown;
    ui.AnswerFinishDialog([&](FinishDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        values.feedrate = 900.0;
        values.plungerate = 250.0;
        values.rpm = 14000;
        // The dialog takes the stepover as a percentage of the tool's diameter and the operation
        // keeps a length: 10 percent of a 6 mm tool would be 0.6 mm.
        values.stepoverPercent = 10.0;
        values.stepdown = 0.7;
        values.thresholdAngle = 35.5;
        values.dontMachineTop = true;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("finishing3d_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"FINISH_3D_DIALOG");
    ASSERT_TRUE(shown.tool);
    // No defaults are saved for this command yet, so the tool is the default one and not #4 from
    // the library.
    EXPECT_EQ(shown.tool->GetToolNumber(), 102) << "the default operation tool";
    const CutParameters cut = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(shown.plungerate, cut.plungerate);
    EXPECT_EQ(shown.rpm, TruncatedRPM(cut.rpm));
    EXPECT_DOUBLE_EQ(shown.stepdown, cut.stepdown);
    EXPECT_NEAR(shown.stepoverPercent, 20.0, 1e-9) << "a fifth of the diameter, suggested";

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpFinish>(Ops(0)[0]);
    ASSERT_TRUE(op);
    const double diameter = shown.tool->GetDiameterMM();
    EXPECT_NEAR(op->GetStepover().GetMM(), diameter * 0.1, 1e-9);
    // Neither the type nor the direction was entered in the dialog; the command sets both on OK.
    // Direction 0 runs along X.
    EXPECT_EQ(op->GetFinishType(), rvOpFinish::kFinish3D);
    EXPECT_EQ(op->GetDirection(), 0);
    const rvOpWaterline& waterline = op->Waterline();
    const rvOpParallelFinish& parallel = op->Parallel();
    const rvOpPencil& pencil = op->Pencil();
    EXPECT_NEAR(waterline.GetStepdown().GetMM(), 0.7, 1e-12);
    // One threshold angle is used twice, as the waterline's smallest and the parallel finish's
    // largest angle. At 35.5 the two ranges meet without a gap, so the two values have to change
    // together.
    EXPECT_EQ(waterline.GetMinAngle(), 35.5);
    EXPECT_NEAR(parallel.GetStepover().GetMM(), diameter * 0.1, 1e-9);
    EXPECT_EQ(parallel.GetMaxAngle(), 35.5);
    EXPECT_TRUE(parallel.GetDontMachineTop());
    EXPECT_EQ(parallel.GetDirection(), 0);
    // What all three sub-operations share is read through the base class. A value that reached
    // only the composite, or two of its three parts, fails under the name of the part that missed
    // it.
    const CMachineOp* parts[] = {&waterline, &parallel, &pencil};
    for (const CMachineOp* part : parts) {
        SCOPED_TRACE(part->GetTypeName());
        EXPECT_EQ(part->CopyTool(), op->CopyTool());
        EXPECT_NEAR(part->GetFeedrate().GetMM(), 900.0, 1e-9);
        EXPECT_NEAR(part->GetPlungerate().GetMM(), 250.0, 1e-9);
        EXPECT_EQ(part->GetRPM(), 14000);
        EXPECT_NEAR(part->GetTolerance().GetMM(), 0.04, 1e-12);
    }
    EXPECT_TRUE(op->IsDirty());
    EXPECT_EQ(Json(Defaults("compositeFinishDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FinishToolpathCommands, Finish3dEditWithAnIdOfNoFinishFailsAndChangesNothing)
{
    auto rough = std::make_shared<rvOpRough>();
    job->AddOperation(rough);
    job->ClearModified();
    const std::string jobBefore = Json(job->ToJSON());
    for (const std::string& id : {std::string("MOP-none"), rough->GetId()}) {
        SCOPED_TRACE(id);
        // Without this the second round would find two messages in the list and the comparison
        // would fail.
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("finishing3d_toolpath", WithId(id)));
        // Unlike the pencil command, which ends silently on such an id, this one tells the user.
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No toolpath to edit."});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
        EXPECT_EQ(Json(job->ToJSON()), jobBefore);
        EXPECT_FALSE(job->IsModified());
        EXPECT_FALSE(Defaults("compositeFinishDefaults").IsDefined());
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The finish type, the direction and the job's tolerance are the dialog's
// to set: an edit that is cancelled leaves them (and all else) as they were.
TEST_F(FinishToolpathCommands, Finish3dCancelLeavesTheJobByteForByteAndOkSetsTypeDirectionAndTolerance)
{
    auto op = std::make_shared<rvOpFinish>();
    op->SetTool(libraryTool);
    // The 2-D type and direction 1 are both different from what OK sets, so the Cancel and the OK
    // below can be told apart.
    op->SetFinishType(rvOpFinish::kFinish2D);
    op->SetDirection(1);
    job->SetTolerance(0.05);
    job->AddOperation(op);
    // Set once the operation is in the job, so that 0.2 is the last value written and differs from
    // the job's 0.05.
    op->SetTolerance(Dimension::MM(0.2));
    op->MarkClean();
    job->ClearModified();
    const std::string jobBefore = Json(job->ToJSON());
    ui.AnswerFinishDialog([](FinishDialogValues& values, const ToolChoiceServices&) {
        values.thresholdAngle = 10.0;
        values.dontMachineTop = !values.dontMachineTop;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("finishing3d_toolpath", WithId(op->GetId())));
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
    EXPECT_EQ(op->GetFinishType(), rvOpFinish::kFinish2D);
    EXPECT_EQ(op->GetDirection(), 1);
    EXPECT_NEAR(op->GetTolerance().GetMM(), 0.2, 1e-12);
    EXPECT_FALSE(op->IsDirty());
    EXPECT_FALSE(job->IsModified());
    EXPECT_FALSE(Defaults("compositeFinishDefaults").IsDefined()) << "no defaults saved";

    // A new one cancelled: nothing added, no defaults saved.
    ui.AnswerFinishDialog([](FinishDialogValues&, const ToolChoiceServices&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("finishing3d_toolpath"));
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
    EXPECT_FALSE(Defaults("compositeFinishDefaults").IsDefined());

    // OK: the 3-D type along X and the job's tolerance.
    ui.AnswerFinishDialog([](FinishDialogValues&, const ToolChoiceServices&) { return true; });
    // The dialog is accepted unchanged, yet three values move: 2-D becomes 3-D, direction 1
    // becomes 0 and the tolerance goes from 0.2 to 0.05.
    ASSERT_TRUE(app->ExecuteCommand("finishing3d_toolpath", WithId(op->GetId())));
    EXPECT_EQ(op->GetFinishType(), rvOpFinish::kFinish3D);
    EXPECT_EQ(op->GetDirection(), 0);
    EXPECT_NEAR(op->GetTolerance().GetMM(), 0.05, 1e-12);
    EXPECT_EQ(Ops(0).size(), 1u) << "edited in place";
    EXPECT_EQ(Json(Defaults("compositeFinishDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FinishToolpathCommands, Finish3dSelectToolTakesTheLightSuggestionAndKeepsAngleAndFlag)
{
    FinishDialogValues after;
    ui.AnswerFinishDialog([&](FinishDialogValues& values, const ToolChoiceServices& tools) {
        // The angle and the flag are set before the tool is chosen, because applying a tool
        // replaces the rates, the stepdown and the stepover but has to leave these two alone.
        values.thresholdAngle = 60.0;
        values.dontMachineTop = true;
        const std::shared_ptr<CTool> tool = tools.pickTool(values.tool);
        ApplyFinishToolChoice(values, tool, tools.cutValues(tool));
        after = values;
        return true;
    });
    ui.AnswerTool(0);
    ASSERT_TRUE(app->ExecuteCommand("finishing3d_toolpath"));
    EXPECT_EQ(after.tool, libraryTool);
    const CutParameters cut = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), libraryTool, false);
    EXPECT_DOUBLE_EQ(after.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(after.stepdown, cut.stepdown);
    // The 6.0 is the library tool's diameter in millimetres: a suggested stepover of 1.2 mm would
    // show as 1.2 / 6 * 100 = 20 percent.
    EXPECT_NEAR(after.stepoverPercent, cut.stepover / 6.0 * 100.0, 1e-9);
    EXPECT_EQ(after.thresholdAngle, 60.0);
    EXPECT_TRUE(after.dontMachineTop);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace finish_toolpath_commands_test
