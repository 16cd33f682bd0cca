// The toolpath commands "roughing_toolpath", "facing_toolpath" and
// "StockPrepToolpath" headless:
// the dialog is played by the scripted UI host. What the two share: the
// check for a part, a new operation from its kind's saved defaults (kept at
// the top of config.json beside "GLOBAL_PREFS", a fresh id every time) and
// the heavy-cut suggestion for its tool, the edit of the operation a
// "UUID" names, nothing changed on Cancel, and after OK the defaults saved
// and the operation handed to the job (its copy in the second set-up of a
// two-sided job renewed).
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/flat_tool.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/materials.h"
#include "app/preferences.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/operation_defaults.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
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

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace toolpath_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Json;
using rivelto::test::WithId;
using rivelto::test::FlatMM;

// Searches the built-in list by group and name, because the tests compare against suggestions for
// one known material. If the pair is not found, it records a test failure and still returns a
// valid reference, the first material, so the caller can run on. The list must not be empty, since
// front() on an empty one is undefined.
const CMaterial& HardWood()
{
    for (const CMaterial& material : GetBuiltInMaterials())
        if (material.group == "Wood" && material.name == "Hard") return material;
    // ADD_FAILURE is used because an ASSERT macro returns without a value, which does not compile
    // in a function that returns a reference.
    ADD_FAILURE() << "no hard wood among the built-in materials";
    return GetBuiltInMaterials().front();
}

// The commands, for the cases they share.
enum class Kind { Roughing, Facing, StockPrep };
// The tests that loop over the kinds use this array. A new kind must be added here, in both
// switches below and in Create, whose last branch treats whatever is neither roughing nor facing
// as stock preparation.
constexpr Kind kKinds[] = {Kind::Roughing, Kind::Facing, Kind::StockPrep};
// Gives the command's registered name, which the tests also use as their trace label. The spelling
// must match exactly, including the capitals of the stock preparation command, which differ from
// the other two. The empty string is reached only for a value outside the enumerators.
const char* CommandOf(Kind kind)
{
    switch (kind) {
    case Kind::Roughing: return "roughing_toolpath";
    case Kind::Facing: return "facing_toolpath";
    case Kind::StockPrep: return "StockPrepToolpath";
    }
    return "";
}
// Gives the member at the top level of the preferences under which a kind keeps its saved
// defaults. The stock preparation key does not follow its command's name, so neither string can be
// derived from the other.
const char* DefaultsKeyOf(Kind kind)
{
    switch (kind) {
    case Kind::Roughing: return "roughDefaults";
    case Kind::Facing: return "faceDefaults";
    case Kind::StockPrep: return "stockEdgePrepDefaults";
    }
    return "";
}

// Fixture for the command tests. A test first scripts the dialog's answer through ui, then runs
// the command, then looks at the job, the preferences and the recorded calls. The scripted
// callback plays the user: it sees the values the dialog would show, may change them, and returns
// true for OK or false for Cancel.
class ToolpathCommands : public AppFixture {
protected:
    // A 40 × 30 × 10 box as the part over a three-axis job in millimetre
    // display, with a flat Ø10 #7 in the tool library.
    void SetUp() override
    {
        // The application has to be started first, because the document, the job and the
        // preferences used below are reached through it.
        Start();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        // The stock reaches z 12 while the box ends at z 10, so 2 mm of material lie above the
        // part.
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        // Display units are fixed here so that the result does not depend on a default. The tests
        // that want inches switch this off again themselves.
        SetDisplayMM(app->GetPreferences(), true);
        // The tool is kept in the fixture as well as in the library, so a test can tell whether
        // the picker returned this very object.
        libraryTool = FlatMM(7, 10.0);
        doc->GetToolLibrary().Add(libraryTool);
    }

    // The operations of set-up i in list order.
    std::vector<std::shared_ptr<CMachineOp>> Ops(unsigned i) const { return job->GetSetup(i)->GetOperations(); }

    // The saved defaults of a kind: the member of the preferences' top level.
    const json_value& Defaults(const char* key) { return app->GetPreferences().MarkDirty().Get(key); }

    // Makes an operation of the kind through its command, accepted as the
    // dialog shows it.
    std::shared_ptr<CMachineOp> Create(Kind kind)
    {
        // The answer has to be queued before the command runs, because the dialog is asked for
        // inside ExecuteCommand. Each kind has its own dialog values type and therefore its own
        // script function.
        if (kind == Kind::Roughing)
            ui.AnswerRoughDialog([](RoughDialogValues&, const ToolChoiceServices&) { return true; });
        else if (kind == Kind::Facing)
            ui.AnswerFacingDialog([](FacingDialogValues&, const ToolChoiceServices&) { return true; });
        else
            ui.AnswerStockPrepDialog([](StockPrepDialogValues&, const ToolChoiceServices&) { return true; });
        // EXPECT is used instead of ASSERT because this function returns a value. A failing
        // command is recorded, and the function still goes on to its return.
        EXPECT_TRUE(app->ExecuteCommand(CommandOf(kind)));
        // A new operation is appended, so the last one in the first set-up is the one just made.
        // With an empty list the result is null, which callers check before using it.
        return Ops(0).empty() ? nullptr : Ops(0).back();
    }

    // A plain pointer obtained from the application, which the fixture does not delete. The job
    // and the tool below are shared pointers.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> libraryTool;
};

TEST_F(ToolpathCommands, RegisteredExclusiveForEveryState)
{
    for (Kind kind : kKinds) {
        SCOPED_TRACE(CommandOf(kind));
        // The lookup result is asserted before use, since the two checks after it dereference the
        // pointer.
        CCAMCommand* command = app->FindCommand(CommandOf(kind));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), kStateAll);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

TEST_F(ToolpathCommands, WithoutAPartEachFailsWithNoFileLoadedAndShowsNoDialog)
{
    struct Case {
        const char* why;
        std::shared_ptr<CGeometry> geometry;
    };
    // There are two ways to have no part: no geometry at all, and a model that exists but holds no
    // objects. The second catches a check that only tests the pointer for null.
    const Case cases[] = {{"no geometry", nullptr}, {"an empty model", std::make_shared<CPolygonModel2>()}};
    for (const Case& c : cases) {
        for (Kind kind : kKinds) {
            SCOPED_TRACE(std::string(c.why) + ", " + CommandOf(kind));
            // The recorded calls pile up over the rounds. Without this reset the second round
            // would find two messages and the comparison with exactly one would fail.
            ui.ClearCalls();
            doc->SetGeometry(c.geometry);
            EXPECT_FALSE(app->ExecuteCommand(CommandOf(kind)));
            EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file loaded"});
            EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
            EXPECT_TRUE(Ops(0).empty());
            // A refused command must not leave saved defaults behind. No operation is accepted in
            // this test, so a defined value could only come from the refused command itself.
            EXPECT_FALSE(Defaults(DefaultsKeyOf(kind)).IsDefined());
        }
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, FirstRoughingStartsFromTheCuttingValuesAndItsOkSavesTheDefaultsBesideGlobalPrefs)
{
    doc->SetMaterial(HardWood());
    const CMachine machine = app->GetSelectedMachine();
    RoughDialogValues shown;
    bool memberBeforeOk = false;
    // Both flags start at the opposite of what is expected. If the callback never ran, the two
    // checks after the command would fail instead of passing by accident.
    bool definedBeforeOk = true;
    // The callback runs while the command waits for its dialog, so it sees the preferences as they
    // are before OK. The first copy of the values is taken before the step down is changed, which
    // keeps the suggested one available for comparison.
    ui.AnswerRoughDialog([&](RoughDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        // Presence and content are recorded separately: the key already exists at this moment, but
        // its value is still undefined. Code that wants to know whether defaults were saved
        // therefore has to ask IsDefined and not HasMember.
        memberBeforeOk = app->GetPreferences().MarkDirty().HasMember("roughDefaults");
        definedBeforeOk = Defaults("roughDefaults").IsDefined();
        values.stepdown = 3.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"ROUGH_DIALOG");

    // The default operation tool with automatic data: the heavy suggestion
    // for it, a stepover of half its diameter, and the hard wood's 0.03 in
    // finish allowance as the stock to leave.
    ASSERT_TRUE(shown.tool);
    EXPECT_EQ(shown.tool->GetToolNumber(), 102);
    // The expected values are computed with the tool that was shown and the same machine and
    // material, so the test follows the library's formula instead of repeating its numbers.
    const CutParameters cut = GetCutParametersHeavy(machine, HardWood(), shown.tool, false);
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(shown.plungerate, cut.plungerate);
    // The suggested speed is a floating point number and the dialog holds an int, so the
    // comparison drops the fraction in the same way.
    EXPECT_EQ(shown.rpm, static_cast<int>(cut.rpm));
    EXPECT_DOUBLE_EQ(shown.stepdown, cut.stepdown);
    EXPECT_NEAR(shown.stepoverPercent, 50.0, 1e-9);
    // The allowance is given in inches and the dialog value is in millimetres: 0.03 × 25.4 =
    // 0.762.
    EXPECT_NEAR(shown.stockToLeave, 0.762, 1e-12);
    EXPECT_TRUE(shown.displayMM);
    EXPECT_TRUE(memberBeforeOk) << "an empty member is added for a kind without defaults";
    EXPECT_FALSE(definedBeforeOk);

    const auto ops = Ops(0);
    ASSERT_EQ(ops.size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpRough>(ops[0]);
    ASSERT_TRUE(op);
    // The 3 mm typed in the dialog must reach the operation, not the step down that was suggested
    // when it opened.
    EXPECT_NEAR(op->GetStepdown().GetMM(), 3.0, 1e-12);
    EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-12);
    EXPECT_TRUE(op->IsDirty()) << "left for the inspection to calculate";
    // The defaults equal the finished operation, so they have to be saved after the dialog's
    // values and the job's tolerance were written into it. Saving earlier would leave the
    // suggested step down in them.
    EXPECT_EQ(Json(Defaults("roughDefaults")), Json(op->ToJSON()));

    // In the file: a member of the top level, beside "GLOBAL_PREFS".
    ASSERT_TRUE(app->GetPreferences().Save());
    // The file is read back and parsed into a separate value, so these checks cover what was
    // written to disk and not only the preferences in memory.
    std::ifstream in(DataFile("config.json"));
    std::stringstream text;
    text << in.rdbuf();
    json_value root;
    ASSERT_TRUE(root.Parse(text.str()));
    EXPECT_TRUE(root.Get("GLOBAL_PREFS").IsObject());
    std::string savedId;
    EXPECT_TRUE(root.Get("roughDefaults").Get("uuid").GetString(savedId, false));
    // The saved defaults carry the id of the operation they were taken from. This is why the next
    // new operation has to be given another id after it is filled from them.
    EXPECT_EQ(savedId, op->GetId());
    EXPECT_FALSE(root.Get("GLOBAL_PREFS").HasMember("roughDefaults"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, TheNextRoughingKeepsTheChosenToolAndFlagsWithAFreshIdAndNewCuttingValues)
{
    // First: the library's Ø10 chosen, the flags and the ramp changed, a
    // step down typed.
    ui.AnswerRoughDialog([&](RoughDialogValues& values, const ToolChoiceServices& tools) {
        // The picker is called from inside the dialog callback. Its scripted answer is queued
        // further down, which is early enough because nothing runs before ExecuteCommand.
        const std::shared_ptr<CTool> tool = tools.pickTool(values.tool);
        // The tool is applied before the step down is typed. Applying a tool replaces the step
        // down, so the reverse order would lose the 3 mm set below.
        ApplyRoughToolChoice(values, tool, tools.cutValues(tool));
        values.contourPath = true;
        values.conformal = false;
        values.climb = true;
        values.ramping = true;
        values.rampAngle = 10.0;
        values.stepdown = 3.0;
        return true;
    });
    ui.AnswerTool(0);
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath"));
    ASSERT_EQ(Ops(0).size(), 1u);
    const std::string firstId = Ops(0)[0]->GetId();

    RoughDialogValues shown;
    // The second dialog only copies what it is shown and accepts it unchanged, so the checks below
    // see what the command itself put together from the saved defaults and the new suggestion.
    ui.AnswerRoughDialog([&](RoughDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath"));
    ASSERT_TRUE(shown.tool);
    // The tool is compared by content and not by pointer, because the second operation is filled
    // from saved defaults and need not hold the library's object.
    EXPECT_TRUE(shown.tool->IsSame(*libraryTool));
    EXPECT_TRUE(shown.contourPath);
    EXPECT_FALSE(shown.conformal);
    EXPECT_TRUE(shown.climb);
    EXPECT_TRUE(shown.ramping);
    EXPECT_EQ(shown.rampAngle, 10.0);
    // The suggestion is computed again for the remembered tool. Tool and flags carry over from the
    // last operation, while feed, step down and stepover start from the suggestion each time.
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), shown.tool, false);
    EXPECT_DOUBLE_EQ(shown.stepdown, cut.stepdown) << "the typed 3 mm is not kept";
    EXPECT_DOUBLE_EQ(shown.feedrate, cut.feedrate);
    EXPECT_NEAR(shown.stepoverPercent, 50.0, 1e-9);

    const auto ops = Ops(0);
    ASSERT_EQ(ops.size(), 2u);
    // The first operation must keep its id when a second one is made from the defaults it left
    // behind. Two operations with one id could not be told apart by the edit commands.
    EXPECT_EQ(ops[0]->GetId(), firstId);
    EXPECT_NE(ops[1]->GetId(), firstId) << "a fresh id, never the saved one";
    EXPECT_TRUE(ops[1]->IsEnabled());
    EXPECT_EQ(ops[1]->GetName(), ops[0]->GetName());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, SelectToolUsesThePickerAndTheHeavySuggestionOfTheMaterialAtThatTime)
{
    for (Kind kind : {Kind::Roughing, Kind::Facing}) {
        SCOPED_TRACE(CommandOf(kind));
        // Each round starts again from the first built-in material, because the callback below
        // leaves the document on hard wood.
        doc->SetMaterial(GetBuiltInMaterials().front());
        std::shared_ptr<CTool> picked;
        CutParameters suggested;
        // One callback serves both dialogs. It changes the material first and asks for the tool
        // and its values afterwards, so a suggestion prepared when the dialog opened would show
        // the old material. It returns false, which is why the command is expected to fail.
        auto user = [&](std::shared_ptr<CTool> current, const ToolChoiceServices& tools) {
            doc->SetMaterial(HardWood());  // chosen while the dialog is open
            picked = tools.pickTool(current);
            suggested = tools.cutValues(picked);
            return false;
        };
        // The two dialogs keep their tool in different places, directly in the roughing values and
        // inside the parameter block for facing. The wrappers only pass the right one on.
        if (kind == Kind::Roughing)
            ui.AnswerRoughDialog([&](RoughDialogValues& v, const ToolChoiceServices& t) { return user(v.tool, t); });
        else
            ui.AnswerFacingDialog(
                [&](FacingDialogValues& v, const ToolChoiceServices& t) { return user(v.parameters.tool, t); });
        ui.AnswerTool(0);
        EXPECT_FALSE(app->ExecuteCommand(CommandOf(kind)));
        // This compares pointers: the picker has to hand out the object stored in the library.
        EXPECT_EQ(picked, libraryTool);
        const CutParameters expected = GetCutParametersHeavy(app->GetSelectedMachine(), HardWood(), libraryTool, false);
        EXPECT_DOUBLE_EQ(suggested.feedrate, expected.feedrate);
        EXPECT_DOUBLE_EQ(suggested.stepdown, expected.stepdown);
        EXPECT_DOUBLE_EQ(suggested.stepover, 5.0) << "half the diameter";
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, AnIdOfNoOperationOfTheKindEndsWithTheCommandsResultAndChangesNothing)
{
    // One operation of each kind is made, so that the table below can offer a real id that belongs
    // to the wrong kind.
    const std::shared_ptr<CMachineOp> rough = Create(Kind::Roughing);
    const std::shared_ptr<CMachineOp> face = Create(Kind::Facing);
    const std::shared_ptr<CMachineOp> edge = Create(Kind::StockPrep);
    ASSERT_TRUE(rough && face && edge);
    // Making the operations marked the job as modified. The flag is cleared here so that a later
    // change can only come from the commands under test.
    job->ClearModified();
    // The defaults are kept as text, because Defaults returns a reference to the live value and
    // would follow a change instead of revealing it.
    const std::string roughDefaults = Json(Defaults("roughDefaults"));
    const std::string faceDefaults = Json(Defaults("faceDefaults"));
    const std::string edgeDefaults = Json(Defaults("stockEdgePrepDefaults"));
    struct Case {
        Kind kind;
        std::string id;
        std::vector<std::wstring> messages;
    };
    // An id that exists but names another kind is treated like an unknown one. Only facing reports
    // an error; roughing and stock preparation fail without a message, so their expected lists are
    // empty.
    const Case cases[] = {
        {Kind::Roughing, "MOP-none", {}},
        {Kind::Roughing, face->GetId(), {}},
        {Kind::Facing, "MOP-none", {L"Error|No toolpath."}},
        {Kind::Facing, rough->GetId(), {L"Error|No toolpath."}},
        {Kind::Facing, edge->GetId(), {L"Error|No toolpath."}},
        {Kind::StockPrep, "MOP-none", {}},
        {Kind::StockPrep, face->GetId(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CommandOf(c.kind)) + " " + c.id);
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand(CommandOf(c.kind), WithId(c.id)));
        EXPECT_EQ(ui.Messages(), c.messages);
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
        EXPECT_FALSE(job->IsModified());
        // Still the three operations made above. A command that fell back to making a new one for
        // an unknown id would show four.
        EXPECT_EQ(Ops(0).size(), 3u);
        EXPECT_EQ(Json(Defaults("roughDefaults")), roughDefaults);
        EXPECT_EQ(Json(Defaults("faceDefaults")), faceDefaults);
        EXPECT_EQ(Json(Defaults("stockEdgePrepDefaults")), edgeDefaults);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, CancelLeavesAnEditedOperationTheJobAndTheDefaultsAsTheyWere)
{
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    for (Kind kind : kKinds) {
        SCOPED_TRACE(CommandOf(kind));
        const std::shared_ptr<CMachineOp> op = Create(kind);
        ASSERT_TRUE(op);
        // A tolerance unlike the job's, a clean operation, an unmodified job.
        op->SetTolerance(Dimension::MM(0.2));
        // The operation is marked clean only after its tolerance was changed, and the job flag is
        // cleared last. Otherwise the checks for dirty and modified could fail because of this
        // preparation.
        op->MarkClean();
        job->ClearModified();
        const std::string before = Json(op->ToJSON());
        // Operations of earlier rounds stay in the job, so the last one in the second set-up is
        // the copy belonging to this round.
        const std::string copyBefore = Json(Ops(1).back()->ToJSON());
        const std::string defaults = Json(Defaults(DefaultsKeyOf(kind)));

        // Each callback changes a value and then cancels. A dialog that worked directly on the
        // operation would leave the 9.0 behind and change its JSON.
        if (kind == Kind::Roughing) {
            ui.AnswerRoughDialog([](RoughDialogValues& values, const ToolChoiceServices&) {
                values.stepdown = 9.0;
                return false;
            });
        } else if (kind == Kind::Facing) {
            ui.AnswerFacingDialog([](FacingDialogValues& values, const ToolChoiceServices&) {
                values.parameters.maxDepth = 9.0;
                return false;
            });
        } else {
            ui.AnswerStockPrepDialog([](StockPrepDialogValues& values, const ToolChoiceServices&) {
                values.parameters.maxDepth = 9.0;
                return false;
            });
        }
        EXPECT_FALSE(app->ExecuteCommand(CommandOf(kind), WithId(op->GetId())));
        EXPECT_EQ(Json(op->ToJSON()), before);
        EXPECT_NEAR(op->GetTolerance().GetMM(), 0.2, 1e-12) << "the job's tolerance only on OK";
        EXPECT_FALSE(op->IsDirty());
        EXPECT_FALSE(job->IsModified());
        EXPECT_EQ(Json(Ops(1).back()->ToJSON()), copyBefore);
        EXPECT_EQ(Json(Defaults(DefaultsKeyOf(kind))), defaults);
    }
    // A new operation cancelled: nothing added, no defaults.
    for (Kind kind : kKinds) {
        SCOPED_TRACE(std::string("new, ") + CommandOf(kind));
        // The first loop saved defaults for this kind when it made its operation. They are removed
        // so that a defined value after the cancel could only have been saved by the cancelled
        // command.
        app->GetPreferences().MarkDirty().RemoveMember(DefaultsKeyOf(kind));
        const std::size_t count = Ops(0).size();
        if (kind == Kind::Roughing)
            ui.AnswerRoughDialog([](RoughDialogValues&, const ToolChoiceServices&) { return false; });
        else if (kind == Kind::Facing)
            ui.AnswerFacingDialog([](FacingDialogValues&, const ToolChoiceServices&) { return false; });
        else
            ui.AnswerStockPrepDialog([](StockPrepDialogValues&, const ToolChoiceServices&) { return false; });
        EXPECT_FALSE(app->ExecuteCommand(CommandOf(kind)));
        EXPECT_EQ(Ops(0).size(), count);
        // IsDefined is the right question here, because the command may leave an empty member
        // under this key even when nothing is saved.
        EXPECT_FALSE(Defaults(DefaultsKeyOf(kind)).IsDefined());
    }
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, OkOnAnEditedOperationChangesItInPlaceAndRenewsItsCopyInTheSecondSetUp)
{
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    const std::shared_ptr<CMachineOp> rough = Create(Kind::Roughing);
    const std::shared_ptr<CMachineOp> face = Create(Kind::Facing);
    const std::shared_ptr<CMachineOp> edge = Create(Kind::StockPrep);
    ASSERT_TRUE(rough && face && edge);
    // The job gets a new tolerance after the operations were made, and the roughing operation a
    // different one again. OK must bring the edited operations to the job's 0.04, so neither the
    // old value nor the 0.3 may survive.
    job->SetTolerance(0.04);
    rough->SetTolerance(Dimension::MM(0.3));

    ui.AnswerRoughDialog([](RoughDialogValues& values, const ToolChoiceServices&) {
        values.stepdown = 4.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath", WithId(rough->GetId())));
    ui.AnswerFacingDialog([](FacingDialogValues& values, const ToolChoiceServices&) {
        values.parameters.maxDepth = 1.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("facing_toolpath", WithId(face->GetId())));
    ui.AnswerStockPrepDialog([](StockPrepDialogValues& values, const ToolChoiceServices&) {
        values.parameters.maxDepth = 1.5;
        values.parameters.xMargin = values.parameters.yMargin = 3.25;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("StockPrepToolpath", WithId(edge->GetId())));

    // The same checks run on both set-ups. In the first, the variables named as copies point to
    // the edited operations themselves; in the second, they point to the renewed copies, which
    // must carry the same ids and values in the same order.
    for (unsigned setup : {0u, 1u}) {
        SCOPED_TRACE(setup);
        const auto ops = Ops(setup);
        ASSERT_EQ(ops.size(), 3u) << "edited, not added again";
        EXPECT_EQ(ops[2]->GetId(), edge->GetId());
        const auto edgeCopy = std::dynamic_pointer_cast<rvOpStockEdgePrep>(ops[2]);
        ASSERT_TRUE(edgeCopy);
        EXPECT_EQ(edgeCopy->GetParameters().maxDepth, 1.5);
        EXPECT_EQ(edgeCopy->GetParameters().xMargin, 3.25);
        EXPECT_NEAR(edgeCopy->GetTolerance().GetMM(), 0.04, 1e-12);
        EXPECT_EQ(Json(edgeCopy->ToJSON()), Json(edge->ToJSON()));
        EXPECT_EQ(ops[0]->GetId(), rough->GetId());
        EXPECT_EQ(ops[1]->GetId(), face->GetId());
        const auto roughCopy = std::dynamic_pointer_cast<rvOpRough>(ops[0]);
        const auto faceCopy = std::dynamic_pointer_cast<rvOpFace>(ops[1]);
        ASSERT_TRUE(roughCopy && faceCopy);
        EXPECT_NEAR(roughCopy->GetStepdown().GetMM(), 4.0, 1e-12);
        EXPECT_EQ(faceCopy->GetParameters().maxDepth, 1.0);
        EXPECT_NEAR(roughCopy->GetTolerance().GetMM(), 0.04, 1e-12);
    }
    // Values were compared above; from here on it is identity. Whoever holds a pointer to an
    // operation of the first set-up must still hold the live one after an edit.
    EXPECT_EQ(Ops(0)[0], rough) << "the first set-up keeps the edited object";
    EXPECT_EQ(Ops(0)[1], face);
    EXPECT_NE(Ops(1)[1], face) << "the second holds a copy";
    EXPECT_EQ(Ops(0)[2], edge);
    EXPECT_NE(Ops(1)[2], edge);
    EXPECT_EQ(Json(Defaults("stockEdgePrepDefaults")), Json(edge->ToJSON()));
    EXPECT_EQ(Json(Defaults("faceDefaults")), Json(face->ToJSON())) << "an edit saves the defaults too";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, ANewFacingGetsTheDefaultToolForAnInvalidSavedOneAndTheHeavySuggestion)
{
    // Saved defaults whose tool has no diameter.
    rvOpFace saved;
    saved.SetTool(MakeTool());
    FacingParameters block = saved.GetParameters();
    // Depth and distance are set so that the test can tell which part of the defaults survives
    // when only the tool is unusable.
    block.maxDepth = 4.0;
    block.extraDistance = 6.0;
    saved.SetParameters(block);
    SaveOperationDefaults(app->GetPreferences(), saved);
    // The display is switched to inches, but the values handed to the dialog stay in millimetres.
    // The depth of 4.0 is therefore expected unchanged below.
    SetDisplayMM(app->GetPreferences(), false);

    FacingDialogValues shown;
    ui.AnswerFacingDialog([&](FacingDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("facing_toolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"Facing Toolpath");
    const FacingParameters& p = shown.parameters;
    ASSERT_TRUE(p.tool);
    EXPECT_EQ(p.tool->GetToolNumber(), 102) << "the default operation tool";
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), p.tool, false);
    // With the default tool in place, feed, plunge, steps and speed come from the suggestion for
    // it and not from the saved block.
    EXPECT_DOUBLE_EQ(p.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(p.plungerate, cut.plungerate);
    EXPECT_DOUBLE_EQ(p.stepdown, cut.stepdown);
    EXPECT_DOUBLE_EQ(p.stepover, cut.stepover);
    EXPECT_EQ(p.rpm, static_cast<int>(cut.rpm));
    EXPECT_EQ(p.maxDepth, 4.0) << "from the saved defaults";
    EXPECT_EQ(p.extraDistance, 6.0);
    EXPECT_FALSE(shown.displayMM);

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpFace>(Ops(0)[0]);
    ASSERT_TRUE(op);
    // The defaults were saved with an id of their own, which the new operation must not take over.
    EXPECT_NE(op->GetId(), saved.GetId());
    EXPECT_EQ(Json(Defaults("faceDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathCommands, ANewStockPrepGetsTheDefaultToolForAnInvalidSavedOneAndTheHeavySuggestion)
{
    // Saved defaults whose tool has no diameter, with margins of their own.
    rvOpStockEdgePrep saved;
    saved.SetTool(MakeTool());
    StockPrepParameters block = saved.GetParameters();
    block.maxDepth = 4.0;
    // The two margins differ on purpose, so that a mix-up of x and y or a merge into a single
    // distance would show.
    block.xMargin = 6.0;
    block.yMargin = 7.0;
    saved.SetParameters(block);
    // The defaults are saved as disabled, so an operation that simply took them over would come
    // out disabled too.
    saved.SetEnabled(false);
    SaveOperationDefaults(app->GetPreferences(), saved);
    SetDisplayMM(app->GetPreferences(), false);

    StockPrepDialogValues shown;
    ui.AnswerStockPrepDialog([&](StockPrepDialogValues& values, const ToolChoiceServices&) {
        shown = values;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("StockPrepToolpath"));
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).at(0).caption, L"Stock Prep Toolpath");
    const StockPrepParameters& p = shown.parameters;
    ASSERT_TRUE(p.tool);
    EXPECT_EQ(p.tool->GetToolNumber(), 102) << "the default operation tool";
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), p.tool, false);
    EXPECT_DOUBLE_EQ(p.feedrate, cut.feedrate);
    EXPECT_DOUBLE_EQ(p.plungerate, cut.plungerate);
    EXPECT_DOUBLE_EQ(p.stepdown, cut.stepdown);
    EXPECT_DOUBLE_EQ(p.stepover, cut.stepover);
    EXPECT_EQ(p.rpm, static_cast<int>(cut.rpm));
    EXPECT_EQ(p.maxDepth, 4.0) << "from the saved defaults";
    EXPECT_EQ(p.xMargin, 6.0);
    EXPECT_EQ(p.yMargin, 7.0);
    EXPECT_FALSE(shown.displayMM);

    ASSERT_EQ(Ops(0).size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpStockEdgePrep>(Ops(0)[0]);
    ASSERT_TRUE(op);
    EXPECT_NE(op->GetId(), saved.GetId());
    EXPECT_TRUE(op->IsEnabled()) << "a new operation is enabled whatever the defaults say";
    // The new operation replaces the defaults it started from, so the usable tool and the enabled
    // state are what the next one will find.
    EXPECT_EQ(Json(Defaults("stockEdgePrepDefaults")), Json(op->ToJSON()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace toolpath_commands_test
