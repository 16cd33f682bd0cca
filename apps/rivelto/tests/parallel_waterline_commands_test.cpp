// The finish toolpath commands headless ("parallel_finish_toolpath" and
// "waterline_finish_toolpath"), the
// dialog played by the scripted UI host: a new operation from its kind's
// saved defaults and the heavy-cut suggestion, the tool choice with the
// light one, the edit of the operation a "UUID" names, nothing changed on
// Cancel (not even the tolerance), and after OK the job's tolerance, the
// defaults saved and the operation in the job.
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/flat_tool.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/preferences.h"
#include "dialog_logic/operation_defaults.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/waterline_values.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/op_parallel_finish.h"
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

namespace parallel_waterline_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Json;
using rivelto::test::WithId;
using rivelto::test::FlatMM;

// Runs both finish commands through the app, with a scripted host playing the user. Where a dialog
// is expected, the test queues its answer on ui before it executes the command, since the answer
// is used while the command runs. The callback receives the values the dialog opens with, may
// change them, and returns true for OK or false for Cancel. The outcome is then read back from the
// job's set-ups, the preferences and the host's record of calls. SetUp gives the tests the same
// part, stock and tool, and libraryTool is kept so that a test can ask for that very object.
class ParallelWaterlineCommands : public AppFixture {
protected:
    // A 40 × 30 × 10 box as the part, millimetre display, a flat Ø10 #7 in
    // the tool library.
    void SetUp() override
    {
        // Must come first: the document, the job, the preferences and the tool library below are
        // all reached through app.
        Start();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        // The stock is 12 high over a part of 10, so 2 mm of material lies above the part's top.
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        SetDisplayMM(app->GetPreferences(), true);
        libraryTool = FlatMM(7, 10.0);
        doc->GetToolLibrary().Add(libraryTool);
    }

    // Returns the list by value, so a result held across a command would not show operations added
    // later; the tests call it again instead. Index 0 is the first set-up, and 1 is used only
    // after CreateTwoSidedSetups.
    std::vector<std::shared_ptr<CMachineOp>> Ops(unsigned i) const { return job->GetSetup(i)->GetOperations(); }
    // A key that was never saved comes back as an undefined value, which is how the Cancel tests
    // tell that no defaults were written.
    const json_value& Defaults(const char* key) { return app->GetPreferences().MarkDirty().Get(key); }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> libraryTool;
};

TEST_F(ParallelWaterlineCommands, RegisteredExclusiveForEveryStateAndRefusedWithoutAPart)
{
    struct Case {
        const char* command;
        std::wstring message;
    };
    // The two texts differ in the closing full stop, and they are compared exactly, so unifying
    // the wording in one command breaks its row here.
    const Case cases[] = {{"parallel_finish_toolpath", L"Error|No file loaded"},
                          {"waterline_finish_toolpath", L"Error|No file loaded."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CCAMCommand* command = app->FindCommand(c.command);
        ASSERT_NE(command, nullptr);
        // With every state in the mask, a missing part does not keep the command from running; it
        // has to be refused in the execution itself, as the loop below checks.
        EXPECT_EQ(command->GetStateMask(), kStateAll);
        EXPECT_FALSE(command->GetConcurrent());
        // There are two ways to have no part: no model at all, and a model without objects. Both
        // must give the same refusal, so a null check alone is not enough.
        for (const auto& geometry : {std::shared_ptr<CPolygonModel2>(), std::make_shared<CPolygonModel2>()}) {
            // The messages are compared as a whole list, so one left from the previous round would
            // make two entries and fail the check.
            ui.ClearCalls();
            doc->SetGeometry(geometry);
            EXPECT_FALSE(app->ExecuteCommand(c.command));
            EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
            EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
            EXPECT_TRUE(Ops(0).empty());
        }
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ParallelWaterlineCommands, ANewParallelFinishStartsFromTheHeavySuggestionAndItsOkSavesTheDefaults)
{
    ParallelDialogValues shown;
    ui.AnswerParallelDialog([&](ParallelDialogValues& values, const ToolChoiceServices&) {
        // Copied before the edits below, so the later checks on shown see what the dialog offered
        // and not what the script typed.
        shown = values;
        values.enableAngle = true;
        values.angle = 70.0;
        values.dontMachineTop = true;
        values.stepoverPercent = 10.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("parallel_finish_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"PARALLEL_FINISH_DIALOG");
    ASSERT_TRUE(shown.tool);
    // The expected figures are computed with the same machine, material and tool instead of being
    // written out, so the test still holds when the suggestion's numbers change.
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(shown.plungerate, cut.plungerate);
    // The dialog holds whole revolutions, so the suggestion loses its fraction: 12000.7 would be
    // shown as 12000.
    EXPECT_EQ(shown.rpm, static_cast<int>(cut.rpm));
    // The suggestion gives the stepover as a length while the dialog shows a percentage of the
    // tool's diameter, hence the conversion and the small allowance.
    EXPECT_NEAR(shown.stepoverPercent, StepoverPercent(cut.stepover, shown.tool.get(), 50.0), 1e-9);
    // An angle of -1 is outside the 0.1 to 89 that CheckParallelValues accepts while the limit is
    // on. It passes only because the limit starts switched off, so the script sets both.
    EXPECT_EQ(shown.angle, -1.0) << "the operation's own angle on a fresh preferences file";
    EXPECT_FALSE(shown.enableAngle);
    EXPECT_TRUE(shown.alongX);

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpParallelFinish>(Ops(0)[0]);
    ASSERT_TRUE(op);
    // The 10 percent typed above is stored as a length: for a 10 mm tool it is 1 mm.
    EXPECT_NEAR(op->GetStepover().GetMM(), shown.tool->GetDiameterInUnits(1) * 0.1, 1e-12);
    EXPECT_EQ(op->GetMaxAngle(), 70.0);
    EXPECT_TRUE(op->GetLimitSurfaceAngle());
    EXPECT_TRUE(op->GetDontMachineTop());
    EXPECT_EQ(op->GetDirection(), 0);
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_TRUE(op->IsDirty());
    const json_value& saved = Defaults("parallelFinishDefaults");
    // The whole text is compared, so the defaults have to be saved after the dialog's values are
    // written; saving earlier would keep the old stepover and angle.
    EXPECT_EQ(Json(saved), Json(op->ToJSON()));
    bool flag = false;
    EXPECT_TRUE(saved.Get("dontMachineTop").GetBool(flag, false) && flag);
    // Reset between the two reads, or the true left by the first could hide a second read that
    // leaves the flag alone.
    flag = false;
    EXPECT_TRUE(saved.Get("limitSurfaceAngle").GetBool(flag, false) && flag);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ParallelWaterlineCommands, TheParallelToolChoiceUsesThePickerAndTheLightSuggestion)
{
    std::shared_ptr<CTool> picked;
    CutParameters suggested;
    ui.AnswerParallelDialog([&](ParallelDialogValues& values, const ToolChoiceServices& tools) {
        picked = tools.pickTool(values.tool);
        suggested = tools.cutValues(picked);
        // Cancelling after the choice shows that picking a tool does not by itself add an
        // operation.
        return false;
    });
    // The picker opens from inside the dialog's callback, so its answer must also be queued before
    // the command starts.
    ui.AnswerTool(0);
    EXPECT_FALSE(app->ExecuteCommand("parallel_finish_toolpath"));
    // Compares pointers: the picker must hand on the library's own tool, not an equal copy.
    EXPECT_EQ(picked, libraryTool);
    const CutParameters light = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), libraryTool, false);
    EXPECT_DOUBLE_EQ(suggested.feedrate, light.feedrate);
    EXPECT_DOUBLE_EQ(suggested.stepover, light.stepover);
    EXPECT_DOUBLE_EQ(suggested.rpm, light.rpm);
    EXPECT_TRUE(Ops(0).empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ParallelWaterlineCommands, ParallelEditCancelChangesNothingAndOkChangesInPlace)
{
    // Made before the operations are added, so that the second set-up holds its own copy of op,
    // which the edit must keep in step.
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(libraryTool);
    // Direction 2 means both ways, which the dialog's two-way choice cannot show; an edit could
    // therefore lose it without notice.
    op->SetDirection(2);
    job->AddOperation(op);
    auto other = std::make_shared<rvOpRough>();
    job->AddOperation(other);
    op->SetTolerance(Dimension::MM(0.2));  // unlike the job's
    // Building the job marks things as changed. Both marks are cleared here so that the checks
    // after Cancel speak of the command alone.
    op->MarkClean();
    job->ClearModified();
    const std::string before = Json(op->ToJSON());
    const std::string copyBefore = Json(Ops(1).front()->ToJSON());

    // An id of no operation, or of another kind: cancelled, no dialog.
    for (const std::string& id : {std::string("no-such-id"), other->GetId()}) {
        SCOPED_TRACE(id);
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("parallel_finish_toolpath", WithId(id)));
        // This command gives up silently on an id it cannot edit, while the waterline command
        // reports an error for the same two kinds of id.
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    }
    // Cancel: the operation byte for byte, its tolerance too, no defaults.
    ui.AnswerParallelDialog([](ParallelDialogValues& values, const ToolChoiceServices&) {
        // Values are changed before Cancel on purpose: a command that wrote them back without
        // looking at the answer would alter the JSON.
        values.angle = 12.0;
        values.alongX = true;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("parallel_finish_toolpath", WithId(op->GetId())));
    EXPECT_EQ(Json(op->ToJSON()), before);
    EXPECT_FALSE(op->IsDirty());
    EXPECT_FALSE(job->IsModified());
    EXPECT_EQ(Json(Ops(1).front()->ToJSON()), copyBefore);
    EXPECT_FALSE(Defaults("parallelFinishDefaults").IsDefined());

    // OK with the direction left alone: both ways stay, the job's
    // tolerance taken, the copy in the second set-up renewed in place.
    ui.AnswerParallelDialog([](ParallelDialogValues& values, const ToolChoiceServices&) {
        EXPECT_FALSE(values.alongX);
        values.rpm = 11000;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("parallel_finish_toolpath", WithId(op->GetId())));
    // Copying alongX straight into the operation would have given 1 here, because both ways opens
    // as false.
    EXPECT_EQ(op->GetDirection(), 2);
    EXPECT_EQ(op->GetRPM(), 11000);
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_TRUE(op->IsDirty());
    ASSERT_EQ(Ops(0).size(), 2u);
    // The same object in the same place: the edit must not swap in a new operation, which would
    // leave other holders of op with the old one.
    EXPECT_EQ(Ops(0)[0], op);
    EXPECT_EQ(Ops(1)[0]->GetId(), op->GetId());
    EXPECT_EQ(Json(Ops(1)[0]->ToJSON()), Json(op->ToJSON()));
    EXPECT_EQ(Json(Defaults("parallelFinishDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ParallelWaterlineCommands, ANewWaterlineStartsFromTheHeavySuggestionAndItsOkSavesTheDefaultsWithArcFittingOff)
{
    // Defaults that had arc fitting on, a minimum angle and the flag.
    rvOpWaterline saved;
    saved.SetTool(libraryTool);
    saved.SetEnableArcFit(true);
    saved.SetMinAngle(30.0);
    saved.SetFullRetractsOnly(true);
    // These defaults feed the new operation made by the command below, so they must be in the
    // preferences before it runs.
    SaveOperationDefaults(app->GetPreferences(), saved);

    WaterlineDialogValues shown;
    ui.AnswerWaterlineDialog([&](WaterlineDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        values.stepdown = 0.75;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("waterline_finish_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"WATERLINE_FINISH_DIALOG");
    ASSERT_TRUE(shown.tool);
    // Compared by content, not by pointer, because this tool comes by way of the saved defaults.
    EXPECT_TRUE(shown.tool->IsSame(*libraryTool));
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    // A new operation has two sources: step down, feeds and speed come from the heavy suggestion,
    // while the minimum angle and the retract flag further down come from the saved defaults.
    EXPECT_DOUBLE_EQ(shown.stepdown, cut.stepdown);
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(shown.plungerate, cut.plungerate);
    EXPECT_EQ(shown.rpm, static_cast<int>(cut.rpm));
    EXPECT_EQ(shown.minAngle, 30.0);
    EXPECT_TRUE(shown.fullRetractsOnly);

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpWaterline>(Ops(0)[0]);
    ASSERT_TRUE(op);
    EXPECT_NEAR(op->GetStepdown().GetMM(), 0.75, 1e-12);
    EXPECT_FALSE(op->GetEnableArcFit());
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_TRUE(op->IsDirty());
    EXPECT_EQ(Json(Defaults("waterlineFinishDefaults")), Json(op->ToJSON()));
    // Starts as true so that the false expected below can only come from the saved value.
    bool arcFit = true;
    EXPECT_TRUE(Defaults("waterlineFinishDefaults").Get("enableArcFit").GetBool(arcFit, false));
    EXPECT_FALSE(arcFit);

    // The tool choice: the picker and the light suggestion.
    std::shared_ptr<CTool> picked;
    CutParameters suggested;
    ui.AnswerWaterlineDialog([&](WaterlineDialogValues& values, const ToolChoiceServices& tools) {
        picked = tools.pickTool(values.tool);
        suggested = tools.cutValues(picked);
        return false;
    });
    ui.AnswerTool(0);
    EXPECT_FALSE(app->ExecuteCommand("waterline_finish_toolpath"));
    EXPECT_EQ(picked, libraryTool);
    const CutParameters light = GetCutParametersLight(app->GetSelectedMachine(), doc->GetMaterial(), libraryTool, false);
    EXPECT_DOUBLE_EQ(suggested.stepdown, light.stepdown);
    EXPECT_DOUBLE_EQ(suggested.feedrate, light.feedrate);
    // Still the one operation from the first half: the cancelled second run added none.
    EXPECT_EQ(Ops(0).size(), 1u);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ParallelWaterlineCommands, WaterlineEditOfAnUnknownIdFailsAndCancelChangesNothing)
{
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(libraryTool);
    op->SetEnableArcFit(true);
    job->AddOperation(op);
    // An operation that is in the job but of the wrong kind, so its id is found and must be
    // refused for its type.
    auto other = std::make_shared<rvOpParallelFinish>();
    job->AddOperation(other);
    op->SetTolerance(Dimension::MM(0.2));
    op->MarkClean();
    job->ClearModified();
    const std::string before = Json(op->ToJSON());

    for (const std::string& id : {std::string("no-such-id"), other->GetId()}) {
        SCOPED_TRACE(id);
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("waterline_finish_toolpath", WithId(id)));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Invalid machine operation."});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
    }
    ui.AnswerWaterlineDialog([](WaterlineDialogValues& values, const ToolChoiceServices&) {
        values.stepdown = 9.0;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("waterline_finish_toolpath", WithId(op->GetId())));
    // Arc fitting was switched on above because writing the dialog's values turns it off; a write
    // on Cancel would show here even if the step down were overlooked.
    EXPECT_EQ(Json(op->ToJSON()), before) << "arc fitting, tolerance and all as they were";
    EXPECT_FALSE(op->IsDirty());
    EXPECT_FALSE(job->IsModified());
    EXPECT_FALSE(Defaults("waterlineFinishDefaults").IsDefined());

    // OK with nothing touched still changes the operation: arc fitting goes off and the job's
    // tolerance replaces the 0.2.
    ui.AnswerWaterlineDialog([](WaterlineDialogValues&, const ToolChoiceServices&) { return true; });
    ASSERT_TRUE(app->ExecuteCommand("waterline_finish_toolpath", WithId(op->GetId())));
    EXPECT_FALSE(op->GetEnableArcFit());
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_EQ(Ops(0)[0], op);
    EXPECT_EQ(Ops(0).size(), 2u);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace parallel_waterline_commands_test
