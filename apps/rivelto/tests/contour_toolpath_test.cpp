// The contour and pocket commands "toolpath_contour" and "toolpath_pocket"
// headless (the dialog and the picker played by the scripted UI host), and
// the values of their dialog: what opens, what OK writes, the checks on OK
// and the picker's preview distance. The set-up goes on after a pick, on
// the GUI thread's next turn (RunPendingCalls).
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/dialog_values_cases.h"
#include "support/relief_stand_in.h"
#include "support/square_loop.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/preferences.h"
#include "commands/command.h"
#include "commands/contour_setup.h"
#include "dialog_logic/contour_values.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/feeds_speeds.h"
#include "camlib/op_contour.h"
#include "camlib/op_pocket.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace contour_toolpath_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::FlatMM;
using rivelto::test::Json;
using rivelto::test::WithId;

// A closed square of side s (mm) at the corner (x, y), height z, with a uuid.
ContourSelection Square(double x, double y, double s, double z, const std::string& uuid, bool flip = false)
{
    // The loop is built from floats, so the doubles are narrowed here.
    ContourSelection contour(rivelto::test::SquareLoop(static_cast<float>(x), static_cast<float>(y),
                                                       static_cast<float>(s), static_cast<float>(z)));
    contour.uuid = uuid;
    contour.flip = flip;
    return contour;
}

// ---- The dialog's values -----------------------------------------------------------

ContourDialogValues Passing(bool displayMM)
{
    // The baseline that passes every check. It is a pocket because the stepover is checked only
    // for pockets. Lengths and rates are in mm whatever displayMM says; the flag selects the
    // limits and the wording of the messages.
    ContourDialogValues values;
    values.tool = FlatMM(6.0);
    values.stepoverPercent = 40.0;
    values.depthPerPass = 1.0;
    values.feedrate = 500.0;
    values.plungerate = 200.0;
    values.rpm = 12000;
    values.contourCount = 1;
    values.isPocket = true;
    values.displayMM = displayMM;
    return values;
}

// Most rows that break two values at once pin the order of the checks: tool, contours, RPM,
// stepover, step down, feed, plunge. The inch rows still set mm: 50.8 mm is exactly the 2 in limit
// and passes. A feed of 0.05 in/min is 1.27 mm/min, which would pass the mm limit of 1 but fails
// the inch limit of 0.1.
TEST(ContourValues, LimitsAreInclusiveAndTheFirstFailureIsReportedInTheDialogsOrder)
{
    using F = ContourField;
    using V = ContourDialogValues;
    // An empty field with an empty message means that every check passes. The change is a plain
    // function pointer, so the rows' lambdas capture nothing.
    struct Case {
        const char* why;
        bool displayMM;
        void (*change)(V&);
        std::optional<F> field;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"all pass", true, [](V&) {}, std::nullopt, L""},
        {"no tool before no contour", true, [](V& v) { v.tool = nullptr; v.contourCount = 0; }, F::Tool,
         L"No tool selected"},
        {"no contour before a bad RPM", true, [](V& v) { v.contourCount = 0; v.rpm = 99; }, F::Polylines,
         L"No polylines selected"},
        {"RPM 99 before a bad stepover", true, [](V& v) { v.rpm = 99; v.stepoverPercent = 0.5; }, F::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM 100", true, [](V& v) { v.rpm = 100; }, std::nullopt, L""},
        {"stepover 0.9 % before a bad step", true, [](V& v) { v.stepoverPercent = 0.9; v.depthPerPass = 0; },
         F::Stepover, L"Stepover must be between '1.0' and '100.0'"},
        {"stepover 100 %", true, [](V& v) { v.stepoverPercent = 100.0; }, std::nullopt, L""},
        {"stepover 100.1 %", true, [](V& v) { v.stepoverPercent = 100.1; }, F::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"a contour's hidden stepover is not checked", true,
         [](V& v) { v.isPocket = false; v.stepoverPercent = -5.0; }, std::nullopt, L""},
        {"step 0 mm would never reach the floor", true, [](V& v) { v.depthPerPass = 0.0; }, F::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"step 0.001 mm", true, [](V& v) { v.depthPerPass = 0.001; }, std::nullopt, L""},
        {"step 50.01 mm before a bad feed", true, [](V& v) { v.depthPerPass = 50.01; v.feedrate = 0; },
         F::StepDown, L"Step Down must be between '0.001' and '50.000'"},
        {"step 0 in", false, [](V& v) { v.depthPerPass = 0.0; }, F::StepDown,
         L"Step Down must be between '0.0010' and '2.0000'"},
        {"step 2 in", false, [](V& v) { v.depthPerPass = 50.8; }, std::nullopt, L""},
        {"feed 0.5 mm/min before a bad plunge", true, [](V& v) { v.feedrate = 0.5; v.plungerate = 0.0; },
         F::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        {"feed 0.05 in/min", false, [](V& v) { v.feedrate = 0.05 * 25.4; }, F::Feedrate,
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"plunge 0 mm/min would stall every entry", true, [](V& v) { v.plungerate = 0.0; }, F::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"plunge 1 mm/min", true, [](V& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"plunge 0.05 in/min", false, [](V& v) { v.plungerate = 0.05 * 25.4; }, F::PlungeRate,
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"plunge 0.1 in/min", false, [](V& v) { v.plungerate = 2.54; }, std::nullopt, L""},
    };
    rivelto::test::ExpectFirstFailures(cases, Passing, CheckContourValues);
}

// The stepover is shown as a percentage of the tool's diameter and held between 10 and 100: 3 of 6
// mm gives 50, 9 of 6 would give 150 and opens at 100, 0.3 of 6 would give 5 and opens at 10. The
// step down is raised to the smallest value the dialog accepts in the display unit, 0.001 mm or
// 0.001 in = 0.0254 mm.
TEST(ContourValues, TheDialogOpensWithTheOperationsValuesWithinItsOpeningLimits)
{
    struct Case {
        const char* why;
        bool displayMM;
        double toolDiameter;
        std::optional<double> stepoverMM;
        std::optional<double> stepdownMM;
        double percent;
        double depth;  // mm
    };
    const Case cases[] = {
        {"half the diameter", true, 6.0, 3.0, 2.0, 50.0, 2.0},
        {"wider than the tool", true, 6.0, 9.0, 2.0, 100.0, 2.0},
        {"below 10 % opens at 10", true, 6.0, 0.3, 2.0, 10.0, 2.0},
        {"an accepted 0.001 mm reopens as it is", true, 6.0, 3.0, 0.001, 50.0, 0.001},
        {"an unset stepdown (one lap) opens at 0.001 mm", true, 6.0, 3.0, std::nullopt, 50.0, 0.001},
        {"in inches 0.01 mm would show 0.0004 and fail: 0.001 in", false, 6.0, 3.0, 0.01, 50.0, 0.0254},
        {"in inches an unset stepdown opens at 0.001 in", false, 6.0, 3.0, std::nullopt, 50.0, 0.0254},
        {"in inches 0.0625 in stays", false, 6.0, 3.0, 1.5875, 50.0, 1.5875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rvOpPocket op;
        op.SetTool(FlatMM(c.toolDiameter));
        if (c.stepoverMM) op.SetStepover(Dimension::MM(*c.stepoverMM));
        // Without a value the setter is not called, so the operation's stepdown stays unset, which
        // is a different case from a stepdown of zero.
        if (c.stepdownMM) op.SetStepdown(Dimension::MM(*c.stepdownMM));
        op.SetFeedrate(Dimension::MM(640.0));
        // Set in inches on purpose: 4 in/min must arrive as 101.6, since the dialog's values are
        // in mm even when the operation was given inches.
        op.SetPlungerate(Dimension::Inch(4.0));
        op.SetRPM(14000);
        const ContourDialogValues values = ContourValuesOf(op, true, c.displayMM);
        EXPECT_NEAR(values.stepoverPercent, c.percent, 1e-9);
        EXPECT_NEAR(values.depthPerPass, c.depth, 1e-9);
        EXPECT_NEAR(values.feedrate, 640.0, 1e-9);
        EXPECT_NEAR(values.plungerate, 101.6, 1e-9);
        EXPECT_EQ(values.rpm, 14000);
        EXPECT_TRUE(values.isPocket);
        EXPECT_EQ(values.displayMM, c.displayMM);
        // The opening values must satisfy the check made on OK, otherwise a user who changed
        // nothing would be refused.
        EXPECT_FALSE(CheckStepDown(values.depthPerPass, c.displayMM)) << "an untouched dialog passes";
    }
}

TEST(ContourValues, OkWritesTheValuesAndTheChosenContoursInOrder)
{
    rvOpPocket op;
    // An earlier contour that must be gone afterwards: writing replaces the operation's contours
    // and does not add to them.
    op.AddContour(Square(0, 0, 5, 0, "OLD"));
    ContourDialogValues values = Passing(true);
    values.tool = FlatMM(8.0);
    values.stepoverPercent = 25.0;
    values.depthPerPass = 1.5;
    values.rpm = 9000;
    // The uuids are not in alphabetical order, so a sorted result would show. B also carries a
    // flip that has to survive.
    const std::vector<ContourSelection> chosen{Square(10, 0, 5, 0, "C"), Square(0, 10, 5, 0, "B", true)};
    WriteContourValues(values, chosen, op);
    EXPECT_EQ(op.CopyTool(), values.tool);
    // The percentage is taken of the newly chosen tool: 25 % of 8 mm is 2 mm. With the 6 mm tool
    // from Passing it would be 1.5.
    EXPECT_NEAR(op.GetStepover().GetMM(), 2.0, 1e-9);
    EXPECT_NEAR(op.GetStepdown().GetMM(), 1.5, 1e-9);
    EXPECT_NEAR(op.GetFeedrate().GetMM(), 500.0, 1e-9);
    EXPECT_NEAR(op.GetPlungerate().GetMM(), 200.0, 1e-9);
    EXPECT_EQ(op.GetRPM(), 9000) << "the typed speed overrides the tool's";
    ASSERT_EQ(op.GetContours()->size(), 2u);
    EXPECT_EQ(op.GetContours()->at(0).uuid, "C");
    EXPECT_EQ(op.GetContours()->at(1).uuid, "B");
    EXPECT_TRUE(op.GetContours()->at(1).flip);
}

// The expected rates, speed and depth all differ from those in Passing (500, 200, 12000 and 1.0),
// so a field that the tool choice left alone would show.
TEST(ContourValues, AToolChoiceReplacesTheCuttingValues)
{
    ContourDialogValues values = Passing(true);
    const std::shared_ptr<CTool> tool = FlatMM(10.0);
    ApplyContourToolChoice(values, tool, rivelto::test::Suggested());
    EXPECT_EQ(values.tool, tool);
    EXPECT_DOUBLE_EQ(values.feedrate, 1234.0);
    EXPECT_DOUBLE_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    EXPECT_DOUBLE_EQ(values.depthPerPass, 7.5);
    EXPECT_DOUBLE_EQ(values.stepoverPercent, 40.0);
    // The contours picked so far do not depend on the tool, so their count stays.
    EXPECT_EQ(values.contourCount, 1);
}

TEST(ContourValues, ThePickPreviewLiesAtTheToolRadiusAndShowsForATinyTool)
{
    struct Case {
        const char* why;
        double diameter;  // below 0: no tool
        double radius;
    };
    const Case cases[] = {
        {"no tool", -1.0, 3.0},
        {"6 mm", 6.0, 3.0},
        {"0.05 mm: radius 0.025", 0.05, 0.025},
        {"0.04 mm: radius below 0.025", 0.04, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A negative diameter in the table stands for a null tool, which the function has to
        // accept.
        const std::shared_ptr<CTool> tool = c.diameter < 0 ? nullptr : FlatMM(c.diameter);
        EXPECT_NEAR(ContourPickRadius(tool.get()), c.radius, 1e-12);
    }
    EXPECT_EQ(PolylinesSelectedLabel(3), L"3 Polylines Selected");
}

// ---- The commands -------------------------------------------------------------------

class ContourCommand : public AppFixture {
protected:
    void SetUp() override
    {
        // The application has to run before its document and preferences can be read. Each test
        // starts from a 10 mm high plate in 12 mm high stock, with mm as the display unit, on
        // which the preview text "3.000" depends.
        Start();
        doc = app->GetDocument();
        doc->SetGeometry(Plate());
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        SetDisplayMM(app->GetPreferences(), true);
    }
    void TearDown() override
    {
        // The set-up outlives a run: no test leaves a pick to the next.
        ui.FinishContourPick({}, false);
        // The end of a pick is handled on the next turn, so without this the set-up could still be
        // active at the check below.
        ui.RunPendingCalls();
        // The set-up is reached through a free function and not through the fixture, so one left
        // open would refuse the first command of the next test.
        EXPECT_FALSE(TheContourSetup().IsActive());
    }

    // Static, so that the captureless lambdas in the table of geometry changes can call it. Each
    // call builds a new part.
    static std::shared_ptr<CPolygonModel2> Plate()
    {
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        return part;
    }
    // Reads through the cached job pointer. A test that opens another document must fetch doc and
    // job again before it uses this.
    std::vector<std::shared_ptr<CMachineOp>> Ops() const { return job->GetSetup(0)->GetOperations(); }
    // Gives the stored defaults as JSON text, so that two states can be compared as strings.
    std::string Defaults(const char* key) { return Json(app->GetPreferences().MarkDirty().Get(key)); }

    // Plays one showing of the dialog: keeps what it showed, lets edit
    // change it, ends with `end`.
    void Answer(ContourDialogEnd end, std::function<void(ContourDialogValues&)> edit = {})
    {
        // Each call scripts one showing, and the showings use the answers in the order they were
        // given. The edit is captured by copy because the dialog appears only after this method
        // has returned.
        ui.AnswerContourDialog([this, end, edit](ContourDialogValues& values, const ToolChoiceServices&) {
            // Recorded before the edit, so shown holds what the command put into the dialog and
            // not what the test typed.
            shown.push_back(values);
            // Calling an empty std::function throws, and an answer without an edit is the normal
            // case.
            if (edit) edit(values);
            return end;
        });
    }

    // Not owned. Opening a job puts another document in place, after which this pointer has to be
    // read again.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::vector<ContourDialogValues> shown;
};

// A mask of 9 for both, the same value the command table expects. Not concurrent means that
// neither is meant to run beside another command.
TEST_F(ContourCommand, BothAreRegisteredExclusiveForAThreeAxisJobWithAPolygonModel)
{
    for (const char* name : {"toolpath_contour", "toolpath_pocket"}) {
        SCOPED_TRACE(name);
        CCAMCommand* command = app->FindCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), 9);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

TEST_F(ContourCommand, PickingThenOkStoresTheChosenContoursInOrderWithTheTypedValues)
{
    // Saved defaults with a 6 mm tool fix the preview distance: the new pocket opens with this
    // tool, and half its diameter gives the "3.000" checked below.
    rvOpPocket saved;
    saved.SetTool(FlatMM(6.0));
    SaveOperationDefaults(app->GetPreferences(), saved);
    // The first showing types two values and goes to the picker. They have to come back in the
    // second showing, since the dialog is closed during the pick.
    Answer(ContourDialogEnd::Pick, [](ContourDialogValues& v) {
        v.feedrate = 777.0;
        v.stepoverPercent = 30.0;
    });
    // Taken before the command, to show that an open pick has put nothing into the job.
    const std::string jobBefore = Json(job->ToJSON());
    ASSERT_TRUE(app->ExecuteCommand("toolpath_pocket"));
    // The run has returned with the picker open and nothing in the job.
    ASSERT_EQ(ui.OpenContourPicks(), 1);
    EXPECT_TRUE(TheContourSetup().IsPicking());
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
    const auto picks = ui.CallsOf(UiCallKind::ContourPick);
    ASSERT_EQ(picks.size(), 1u);
    ASSERT_TRUE(shown.at(0).tool);
    EXPECT_EQ(picks[0].text, L"3.000") << "the preview at the tool's radius";
    EXPECT_TRUE(picks[0].choices.empty());

    const std::vector<ContourSelection> chosen{Square(20, 10, 5, 0, "C"), Square(10, 10, 5, 0, "B", true),
                                               Square(0, 10, 5, 0, "A")};
    // Queued before the pick is finished, because the dialog reappears during RunPendingCalls and
    // needs its answer by then.
    Answer(ContourDialogEnd::Ok);
    const int listsBefore = window.lists;
    // Accepting the pick only schedules the rest. The picker is still alive inside its own
    // handler, so it goes away, and the dialog returns, on the next turn.
    ASSERT_TRUE(ui.FinishContourPick(chosen, true));
    EXPECT_EQ(ui.OpenContourPicks(), 1) << "deleted on the next turn, not inside its own handler";
    ui.RunPendingCalls();
    EXPECT_EQ(ui.OpenContourPicks(), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].contourCount, 3);
    EXPECT_DOUBLE_EQ(shown[1].feedrate, 777.0) << "typed before the pick, kept";
    EXPECT_DOUBLE_EQ(shown[1].stepoverPercent, 30.0);

    ASSERT_EQ(Ops().size(), 1u);
    auto op = std::dynamic_pointer_cast<rvOpPocket>(Ops()[0]);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->GetContours()->size(), 3u);
    const char* order[] = {"C", "B", "A"};
    // The order of the clicks, C, B, A, is stored as it is. Sorting by uuid would reverse it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(op->GetContours()->at(i).uuid, order[i]);
    EXPECT_TRUE(op->GetContours()->at(1).flip);
    EXPECT_NEAR(op->GetFeedrate().GetMM(), 777.0, 1e-9);
    // OK stores the accepted operation as the new defaults of its kind, so the two JSON texts have
    // to be identical.
    EXPECT_EQ(Defaults("pocketDefaults"), Json(op->ToJSON()));
    EXPECT_GT(window.lists, listsBefore) << "the side panel shows the new operation";
    EXPECT_FALSE(TheContourSetup().IsActive());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// A new toolpath starts from the tool, rates and speed of the last one of
// its kind the user accepted, but with nothing picked: the contours picked
// for that one (on this part, or on the part of another job) would be cut
// again without a word. So after a toolpath accepted with a pick on the
// part's own edge, after that job was saved and opened again, and from
// defaults that hold a contour of this part and one of another.
TEST_F(ContourCommand, ANewOperationStartsFromTheLastAcceptedOfItsKindWithNothingPicked)
{
    // A real edge of the plate with its own uuid, so the picker could match it if it were wrongly
    // carried over. The reference points into the model, which opening a job replaces; after that
    // only onThePart is used.
    const PolygonEdge& edge =
        (*std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry())->GetObject(0)->GetEdges()).at(0);
    ContourSelection onThePart(edge.polyline);
    onThePart.uuid = edge.uuid;
    // The second pass runs on the job reopened by the first, so it already holds a contour
    // operation. That is why the new operation is looked for at the back of the list.
    for (const char* command : {"toolpath_contour", "toolpath_pocket"}) {
        SCOPED_TRACE(command);
        const bool pocket = std::string(command) == "toolpath_pocket";
        shown.clear();
        // Accepted with a tool, a feed and the part's edge picked.
        Answer(ContourDialogEnd::Pick, [](ContourDialogValues& v) {
            v.tool = FlatMM(4.0);
            v.feedrate = 432.0;
        });
        Answer(ContourDialogEnd::Ok);
        ASSERT_TRUE(app->ExecuteCommand(command));
        ASSERT_TRUE(ui.FinishContourPick({onThePart}, true));
        ui.RunPendingCalls();
        ASSERT_FALSE(Ops().empty());
        ASSERT_EQ(AsMachineOp2D(Ops().back())->GetContours()->size(), 1u);

        // Starts a new operation, looks at the dialog and the picker, then cancels both. Nothing
        // is accepted, so the last accepted values stay as they were and the check can be
        // repeated. A failed ASSERT in here leaves only the lambda, not the whole test.
        const auto startsEmpty = [&](const char* when) {
            SCOPED_TRACE(when);
            ui.ClearCalls();
            shown.clear();
            Answer(ContourDialogEnd::Pick);
            ASSERT_TRUE(app->ExecuteCommand(command));
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].isPocket, pocket);
            EXPECT_EQ(shown[0].contourCount, 0);
            EXPECT_NEAR(shown[0].feedrate, 432.0, 1e-9) << "the last one's feed";
            ASSERT_TRUE(shown[0].tool);
            EXPECT_NEAR(shown[0].tool->GetDiameterMM(), 4.0, 1e-9) << "and tool";
            const auto picks = ui.CallsOf(UiCallKind::ContourPick);
            ASSERT_EQ(picks.size(), 1u);
            EXPECT_TRUE(picks[0].choices.empty()) << "the picker starts with nothing chosen";
            EXPECT_TRUE(ui.ContourPickStart().empty());
            // Cancelling the picker brings the dialog back once more, so that showing needs an
            // answer of its own to end the set-up.
            Answer(ContourDialogEnd::Cancel);
            ui.FinishContourPick({}, false);
            ui.RunPendingCalls();
        };
        startsEmpty("the next one in the same job");

        const std::string path = dir.File(std::string(command) + ".rvf");
        ASSERT_TRUE(SaveJobFile(doc, ToWide(path)));
        json_value params;
        params["filename"].SetString(path);
        ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", params));
        // Both the pending calls and the command queue are worked off before the document is read,
        // so that what the opening left to them is finished.
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        // The cached pointers belong to the document that was open before; from here on the test
        // has to use the reopened one.
        doc = app->GetDocument();
        job = doc->GetJob();
        startsEmpty("the next one once the job was opened again");
    }

    // Defaults saved with contours: one of this part's edges, one of
    // another part's.
    rvOpContour saved;
    saved.SetTool(FlatMM(4.0));
    saved.SetFeedrate(Dimension::MM(432.0));
    // This uuid belongs to no edge of the plate, while the next contour does. Both have to be
    // dropped, so a mere match against the current part would not be enough.
    saved.AddContour(Square(0, 0, 5, 0, "OTHER-PART"));
    saved.AddContour(onThePart);
    SaveOperationDefaults(app->GetPreferences(), saved);
    shown.clear();
    ui.ClearCalls();
    Answer(ContourDialogEnd::Pick);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_contour"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].contourCount, 0);
    EXPECT_TRUE(ui.ContourPickStart().empty());
    // Cancelling the picker's own window still takes its choice back.
    Answer(ContourDialogEnd::Cancel);
    ui.FinishContourPick({Square(1, 1, 2, 0, "OTHER")}, false);
    ui.RunPendingCalls();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].contourCount, 1);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ContourCommand, CancelLeavesTheJobAndTheDefaultsByteForByte)
{
    // Accepts one pocket first, so there is an operation to edit and there are stored pocket
    // defaults that a cancelled run could damage.
    Answer(ContourDialogEnd::Ok);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_pocket"));
    ASSERT_EQ(Ops().size(), 1u);
    const std::string id = Ops()[0]->GetId();
    const std::string jobBefore = Json(job->ToJSON());
    const std::string pocketDefaults = Defaults("pocketDefaults");
    const std::string contourDefaults = Defaults("contourDefaults");

    struct Case {
        const char* why;
        const char* command;
        // Empty parameters start a new operation; an id makes the command edit that operation.
        json_value params;
        bool pick;
    };
    const Case cases[] = {
        {"a new contour", "toolpath_contour", json_value(), false},
        {"an edit", "toolpath_pocket", WithId(id), false},
        {"an edit after a pick", "toolpath_contour", WithId(id), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The values typed before the pick and before Cancel differ from the stored ones, so a
        // value that leaked into the job or the defaults would change the JSON compared below.
        if (c.pick) Answer(ContourDialogEnd::Pick, [](ContourDialogValues& v) { v.rpm = 101; });
        Answer(ContourDialogEnd::Cancel, [](ContourDialogValues& v) { v.feedrate = 1.0; });
        EXPECT_TRUE(app->ExecuteCommand(c.command, c.params)) << "Cancel is no failure of the command";
        if (c.pick) {
            // Here the picker is accepted, with nothing chosen, and it is the dialog that returns
            // afterwards which is cancelled.
            ui.FinishContourPick({}, true);
            ui.RunPendingCalls();
        }
        EXPECT_FALSE(TheContourSetup().IsActive());
        EXPECT_EQ(Json(job->ToJSON()), jobBefore);
        EXPECT_EQ(Defaults("pocketDefaults"), pocketDefaults);
        EXPECT_EQ(Defaults("contourDefaults"), contourDefaults);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The kind of the edited operation decides the form: the contour command run on a pocket's id
// shows the pocket dialog. The operation's own contours, flips included, are the picker's starting
// choice.
TEST_F(ContourCommand, AnEditShowsTheOperationsFormWhicheverCommandRunsAndStartsWithItsContours)
{
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetTool(FlatMM(6.0));
    pocket->AddContour(Square(0, 0, 5, 0, "A"));
    pocket->AddContour(Square(10, 0, 5, 0, "B", true));
    // Added directly and not through a command, so no pick or dialog comes before the edit.
    job->AddOperation(pocket);

    Answer(ContourDialogEnd::Pick);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_contour", WithId(pocket->GetId())));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].isPocket);
    EXPECT_EQ(shown[0].contourCount, 2);
    ASSERT_EQ(ui.ContourPickStart().size(), 2u);
    EXPECT_EQ(ui.ContourPickStart()[0].uuid, "A");
    EXPECT_TRUE(ui.ContourPickStart()[1].flip);

    Answer(ContourDialogEnd::Ok, [](ContourDialogValues& v) { v.depthPerPass = 0.75; });
    // The same loop B, now without its flip. The pick replaces the old selections completely, so A
    // disappears and the earlier flip of B is not kept.
    ui.FinishContourPick({Square(10, 0, 5, 0, "B")}, true);
    ui.RunPendingCalls();
    ASSERT_EQ(Ops().size(), 1u) << "changed in place";
    // Pointer equality: the edit writes into the existing object and does not swap in a copy, so
    // the test's own pocket pointer sees the new values.
    EXPECT_EQ(Ops()[0], pocket);
    ASSERT_EQ(pocket->GetContours()->size(), 1u);
    EXPECT_FALSE(pocket->GetContours()->at(0).flip);
    EXPECT_NEAR(pocket->GetStepdown().GetMM(), 0.75, 1e-9);
}

// Only one set-up can exist at a time. A second run fails with a message before it shows a dialog,
// whichever of the two commands holds the pick.
TEST_F(ContourCommand, ARunWhileAPickIsOpenIsRefusedAndTheOpenPickGoesOn)
{
    Answer(ContourDialogEnd::Pick);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_pocket"));
    ASSERT_TRUE(TheContourSetup().IsPicking());
    for (const char* name : {"toolpath_pocket", "toolpath_contour"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app->ExecuteCommand(name));
        EXPECT_EQ(ui.Messages().back(), L"Error|" + ContourPickOpenMessage());
        EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).size(), 1u) << "no second dialog";
        EXPECT_EQ(ui.OpenContourPicks(), 1);
    }
    // The refused runs must not have used up or disturbed the first set-up: finishing its pick
    // still gives exactly one operation.
    Answer(ContourDialogEnd::Ok);
    ui.FinishContourPick({Square(0, 0, 5, 0, "A")}, true);
    ui.RunPendingCalls();
    EXPECT_EQ(Ops().size(), 1u);
    // Once the set-up ended, the commands run again.
    Answer(ContourDialogEnd::Cancel);
    EXPECT_TRUE(app->ExecuteCommand("toolpath_contour"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// Picked contours refer to edges of the part as it was when the picker opened. Once the part is
// replaced or moved they no longer fit, so the whole set-up is dropped, not just the picker.
TEST_F(ContourCommand, ANewOrMovedGeometryEndsThePickAndDropsTheSetUp)
{
    struct Case {
        const char* why;
        void (*change)(CRiveltoDoc&);
    };
    const Case cases[] = {
        {"a new part", [](CRiveltoDoc& d) { d.SetGeometry(Plate()); }},
        {"the part moved", [](CRiveltoDoc& d) { d.GetGeometry()->TranslateAndNotify(Point(5, 0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Answer(ContourDialogEnd::Pick);
        ASSERT_TRUE(app->ExecuteCommand("toolpath_pocket"));
        ASSERT_EQ(ui.OpenContourPicks(), 1);
        // Counted afresh in each round, because the calls of the first round are still in the log
        // during the second.
        const std::size_t dialogs = ui.CallsOf(UiCallKind::ToolpathDialog).size();
        c.change(*doc);
        // The picker closes on the GUI thread's next turn, not inside the change of the geometry.
        ui.RunPendingCalls();
        EXPECT_EQ(ui.OpenContourPicks(), 0);
        EXPECT_FALSE(TheContourSetup().IsActive());
        EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).size(), dialogs) << "the dialog does not come back";
        EXPECT_TRUE(Ops().empty());
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ContourCommand, AnEditedOperationDeletedDuringThePickStaysDeleted)
{
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetTool(FlatMM(6.0));
    pocket->AddContour(Square(0, 0, 5, 0, "A"));
    job->AddOperation(pocket);
    Answer(ContourDialogEnd::Pick);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_pocket", WithId(pocket->GetId())));
    // The test's shared pointer keeps the object alive after its removal. That the operation still
    // exists in memory therefore says nothing; what counts is whether the job still holds it.
    ASSERT_TRUE(job->RemoveOperation(pocket));
    // The user still presses OK with a changed feed, the case in which the edit might otherwise
    // write the operation back into the job.
    Answer(ContourDialogEnd::Ok, [](ContourDialogValues& v) { v.feedrate = 555.0; });
    ui.FinishContourPick({Square(1, 1, 2, 0, "B")}, true);
    ui.RunPendingCalls();
    EXPECT_TRUE(Ops().empty()) << "not brought back";
    EXPECT_FALSE(TheContourSetup().IsActive());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ContourCommand, ClosingTheMainWindowDropsAnOpenPick)
{
    Answer(ContourDialogEnd::Pick);
    ASSERT_TRUE(app->ExecuteCommand("toolpath_contour"));
    ASSERT_EQ(ui.OpenContourPicks(), 1);
    // Shutting down the commands has to end the set-up too. No second answer is scripted, because
    // the dialog is not expected again.
    app->ShutdownCommands();
    ui.RunPendingCalls();
    EXPECT_EQ(ui.OpenContourPicks(), 0);
    EXPECT_FALSE(TheContourSetup().IsActive());
    EXPECT_EQ(ui.CallsOf(UiCallKind::ToolpathDialog).size(), 1u) << "the dialog does not come back";
    EXPECT_TRUE(Ops().empty());
}

TEST_F(ContourCommand, FailuresAreErrorsThatChangeNothing)
{
    // An operation that exists but is not 2-D, so its row tests the check of the kind and not the
    // lookup of the id.
    auto rough = std::make_shared<rvOpRough>();
    job->AddOperation(rough);
    struct Case {
        const char* why;
        const char* command;
        json_value params;
        bool relief;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"no such operation", "toolpath_pocket", WithId("MOP-none"), false, L"Error|Invalid machine operation."},
        {"not a 2-D operation", "toolpath_contour", WithId(rough->GetId()), false,
         L"Error|Machine operation is not a 2D op."},
        {"a relief", "toolpath_contour", json_value(), true, L"Error|Contour toolpaths require a polygon geometry."},
    };
    // Taken after the roughing operation was added, so it is part of the state that the failures
    // must leave alone.
    const std::string jobBefore = Json(job->ToJSON());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The relief replaces the plate for good, so its row has to come last; a later row would
        // run on the relief too.
        if (c.relief) doc->SetGeometry(std::make_shared<rivelto::test::ReliefStandIn>());
        // Clearing the log lets the check below demand exactly one message for each row.
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand(c.command, c.params));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ToolpathDialog).empty());
        EXPECT_FALSE(TheContourSetup().IsActive());
    }
    // Puts a plate back before the comparison, so that the relief of the last row plays no part in
    // it.
    doc->SetGeometry(Plate());
    EXPECT_EQ(Json(job->ToJSON()), jobBefore);
}

}  // namespace

}  // namespace contour_toolpath_test
