// "InspectToolpath" run by name through the executor with the scripted UI
// host; a stand-in for the inspection window calls the command's operations
// once the command waits on it, as the window's handlers do. What the
// command checks and asks before it calculates, the calculation and its
// cancellation, the machining times, the drawn toolpaths and the simulated
// stock in the buffer-object scene, and the end of the inspection.
#include "commands/inspect_toolpath.h"

#include "app/application.h"
#include "camlib/cam_setup.h"
#include "camlib/move.h"
#include "camlib/op_cutout.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "output/calc_time_output.h"
#include "output/cutsim_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "view_core/program_zero_marker.h"
#include "view_core/scene2.h"

#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/captured_log.h"
#include "support/comma_locale.h"
#include "support/inspect_job.h"
#include "support/loader_checks.h"
#include "support/sanitized_build.h"
#include "support/step_fixtures.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace inspect_toolpath_test {

namespace {

using rivelto::test::AppFixture;

// A facing that holds the worker in its calculation, or while it writes
// into a simulation, until the progress tree is cancelled (at most 20 s),
// so that a Cancel pressed in the progress dialog always lands in the work.
class WaitingFace : public rvOpFace {
public:
    enum class WaitIn {
        Nothing,
        Calculation,
        Simulation,
    };
    WaitIn waitIn = WaitIn::Nothing;

    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override
    {
        if (waitIn != WaitIn::Calculation) return rvOpFace::Calculate(box, frame, progress);
        WaitForCancel(*progress);
        return false;
    }
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override
    {
        if (waitIn == WaitIn::Simulation && dynamic_cast<CCutsimOutput*>(out) && progress) WaitForCancel(*progress);
        return rvOpFace::Output(out, progress);
    }

private:
    static void WaitForCancel(rv::progress& progress)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!progress.IsCancelled() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

class Inspection : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        SetInspectWindowOpener([this](CCMDInspectToolpath& command) {
            ++windowsOpened;
            ui.CallAfter([this, &command] {
                if (whileOpen) whileOpen(command);
                if (command.IsDialogOpen()) command.InspectDone();
            });
        });
    }
    void TearDown() override { SetInspectWindowOpener(nullptr); }

    std::shared_ptr<CRiveltoDoc> Doc() { return app->GetDocumentPtr(); }
    std::shared_ptr<CJob> Job() { return app->GetDocument()->GetJob(); }
    bool Inspect() { return app->ExecuteCommand("InspectToolpath"); }
    // A facing job whose operation is a WaitingFace.
    std::shared_ptr<WaitingFace> WaitingFacingJob()
    {
        const auto face = rivelto::test::SetUpFacingJob(Doc());
        auto waiting = std::make_shared<WaitingFace>();
        waiting->SetParameters(face->GetParameters());
        Job()->ClearOperations();
        Job()->AddOperation(waiting);
        return waiting;
    }

    // What the stand-in window does while the command waits on it; the
    // window is closed with Done afterwards when it is still open.
    std::function<void(CCMDInspectToolpath&)> whileOpen;
    int windowsOpened = 0;
};

TEST_F(Inspection, NothingToMachineIsAFailureBeforeAnythingIsAsked)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const wchar_t* message;
    } const cases[] = {
        {"no part", [] {}, L"Error|No file loaded."},
        {"no operation",
         [this] {
             rivelto::test::SetUpFacingJob(Doc());
             Job()->ClearOperations();
         },
         L"Error|Job has no machine operations"},
        {"a two-sided job with operations in its second set-up only",
         [this] {
             const auto face = rivelto::test::SetUpFacingJob(Doc());
             Job()->CreateTwoSidedSetups();
             Job()->GetSetup(1)->AddOperation(face);
         },
         L"Error|Job has no machine operations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        c.prepare();
        EXPECT_FALSE(Inspect());
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ProgressDialog).empty());
        EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
        EXPECT_EQ(windowsOpened, 0);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Inspection, TheMarginQuestionOffersTheLargestToolWhenItIsWiderThanTheMargin)
{
    const std::wstring lead =
        L"It is recommended that the \"Distance Around Geometry\" is set to the diameter of your biggest tool.  "
        L"Would you like to change it to";
    struct Case {
        const char* what;
        double margin;     // mm
        double diameter;   // mm
        bool wholeStock;
        bool displayMM;
        const wchar_t* offer;  // the question's end; null when nothing is asked
        bool yes;
        double marginAfter;  // mm
    } const cases[] = {
        {"a tool as wide as the margin", 8.0, 8.0, false, true, nullptr, false, 8.0},
        {"a tool 0.001 wider, No", 8.0, 8.001, false, true, L" 8.001 mm?", false, 8.0},
        {"the typical 10 mm tool over 8 mm, Yes", 8.0, 10.0, false, true, L" 10.000 mm?", true, 10.0},
        {"inches: a quarter-inch tool over 3 mm, Yes", 3.0, 6.35, false, false, L" 0.250 in?", true, 6.35},
        {"the whole stock machined", 8.0, 20.0, true, true, nullptr, false, 0.0},
        // The largest distance the job (and its file) can hold is offered.
        {"a face mill wider than any distance around the geometry", 8.0, 63.0, false, true, L" 50.800 mm?", true,
         50.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        const auto face = rivelto::test::SetUpFacingJob(Doc());
        FacingParameters parameters = face->GetParameters();
        parameters.tool = rivelto::test::FlatMillMM(2, c.diameter);
        face->SetParameters(parameters);
        Job()->SetMachineWholeStock(c.wholeStock);
        if (!c.wholeStock) Job()->SetMachineMargin(c.margin);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        if (c.offer) ui.AnswerYesNo(c.yes);
        const int summaries = window.summaries;
        const int lists = window.lists;

        EXPECT_TRUE(Inspect());
        const auto questions = ui.CallsOf(UiCallKind::YesNo);
        ASSERT_EQ(questions.size(), c.offer ? 1u : 0u);
        if (c.offer) {
            EXPECT_EQ(questions[0].caption, L"Warning");
            EXPECT_EQ(questions[0].text, lead + c.offer);
        }
        EXPECT_DOUBLE_EQ(Job()->GetMachineMargin(), c.marginAfter);
        // The executor refreshes the side panel after every command; a Yes
        // refreshes it once more at once.
        const int refreshes = c.offer && c.yes ? 2 : 1;
        EXPECT_EQ(window.summaries - summaries, refreshes);
        EXPECT_EQ(window.lists - lists, refreshes);
        EXPECT_FALSE(face->IsDirty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(Inspection, WhenNothingNeedsCalculatingTheWindowOpensAtOnceWithFreshTimes)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    std::vector<double> before, after;
    whileOpen = [&](CCMDInspectToolpath& command) { before = command.GetMachiningTimes().at(0); };
    ASSERT_TRUE(Inspect());
    ASSERT_EQ(ui.CallsOf(UiCallKind::ProgressDialog).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::ProgressDialog)[0].caption, L"Calculate Setup");

    // A slower feed leaves the toolpath as it is: nothing is asked,
    // calculated or logged, but the times are estimated afresh.
    face->SetFeedrateMM(300.0);
    ASSERT_FALSE(face->IsDirty());
    ui.ClearCalls();
    whileOpen = [&](CCMDInspectToolpath& command) { after = command.GetMachiningTimes().at(0); };
    rv::test::CapturedLog log;
    ASSERT_TRUE(Inspect());
    EXPECT_EQ(log.Text(), "");
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ProgressDialog).empty());
    EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
    ASSERT_EQ(ui.CallsOf(UiCallKind::BusyBox).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox)[0].text, L"Calculating Machining Time");
    EXPECT_EQ(windowsOpened, 2);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_GT(before[0], 0.0);
    EXPECT_GT(after[0], before[0] * 1.5);  // the passes at half the feed; plunges and retracts as they were
}

TEST_F(Inspection, CancellingTheCalculationEndsQuietlyAndLeavesTheOperationsMarked)
{
    const auto face = WaitingFacingJob();
    face->waitIn = WaitingFace::WaitIn::Calculation;
    rv::test::CapturedLog log;
    ui.PressCancel();
    EXPECT_FALSE(Inspect());
    EXPECT_TRUE(face->IsDirty());
    EXPECT_TRUE(ui.Messages().empty());  // no error box, not even an empty one
    EXPECT_EQ(windowsOpened, 0);
    ASSERT_EQ(ui.CallsOf(UiCallKind::ProgressDialog).size(), 1u);
    EXPECT_NE(log.Text().find("CCMDInspectToolpath::Run\n"), std::string::npos);
    EXPECT_EQ(log.Text().find("completed in"), std::string::npos);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Inspection, ACalculationThatFailsShowsItsMessageOnceAndOpensNothing)
{
    // A two-sided job whose second set-up is empty passes the checks; the
    // job's calculation then fails with its message. Only the first set-up's
    // operation was calculated.
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    Job()->CreateTwoSidedSetups();
    Job()->GetSetup(0)->AddOperation(face);
    EXPECT_FALSE(Inspect());
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No machine operations enabled"});
    EXPECT_EQ(windowsOpened, 0);
}

// An enabled operation whose moves feed nowhere below the top of its set-up's
// stock is named, with why; its moves go and it must be calculated again, so
// that no program of it can be written. A disabled one is not looked at.
TEST_F(Inspection, AnOperationThatCutsNothingIsNamedWithWhyAndLosesItsMoves)
{
    rivelto::test::SetUpFacingJob(Doc());
    Job()->ClearOperations();
    const std::shared_ptr<cam_setup> setup = Job()->GetSetup(0);
    const double top = setup->GetStock()->GetBoundsIn(setup->GetFrame().GetTransform()).max.z;
    struct Case {
        const char* why;
        CMachineOp::MoveList moves;
        bool enabled;
        const wchar_t* told;  // empty: it cuts, or is not looked at
    };
    const Case cases[] = {
        {"a plunge a tenth below the top: it cuts",
         {std::make_shared<CPlungeMove>(top - 0.1)}, true, L""},
        {"rapids only",
         {std::make_shared<CRapidMove>(Pointf(0, 0, static_cast<float>(top - 5))), std::make_shared<CRetractMove>()},
         true,
         L"Test Operation (Top Setup) cuts nothing: its calculation left no cutting move, so no program was made for "
         L"it."},
        {"every feed at the top (within a micron)",
         {std::make_shared<CPlungeMove>(top - 0.0005),
          std::make_shared<CMultiLinearMove>(Pointf(5, 5, static_cast<float>(top)))},
         true,
         L"Test Operation (Top Setup) cuts nothing: every cutting move it made lies at the top of the stock or above "
         L"it, so no program was made for it."},
        {"disabled: not looked at", {}, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Job()->ClearOperations();
        auto op = std::make_shared<camlib::test::TestOperation>();
        op->SetMoves(c.moves);
        op->SetEnabled(c.enabled);
        Job()->AddOperation(op);
        op->MarkClean();  // calculated
        EXPECT_EQ(DropOperationCuttingNothing(*Job()), c.told);
        const bool dropped = std::wstring(c.told).size() > 0;
        EXPECT_EQ(op->IsDirty(), dropped);
        EXPECT_EQ(op->Moves().empty(), dropped || c.moves.empty());
    }
}

// A cut-out whose cutter does not fit some of the part's openings cuts the
// rest; the user is told how many it left, naming the toolpath, once the job
// is calculated, and the window opens as usual. One that cuts every opening
// says nothing.
TEST_F(Inspection, ACutOutNamesTheOpeningsItLeavesUncutAndNothingElse)
{
    // A plate 40 x 30 x 4 with through holes of 8 and 6.
    const std::vector<rivelto::test::StepHole> holes{{10, 15, 8, 4}, {30, 15, 6, 4}};
    const std::string path = dir.File("plate.step");
    ASSERT_NO_FATAL_FAILURE(rivelto::test::WriteStepHoledPlate(path, 40, 30, 4, holes));
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", rivelto::test::LoaderParams(path)));
    ui.RunPendingCalls();
    struct Case {
        double cutter;  // mm
        const wchar_t* told;  // empty: no message at all
    };
    const Case cases[] = {
        {3.175, L""},
        {7.0, L"Warning|2D Cutout (Top Setup): 1 opening is too small for the cutter and is not cut"},
    };
    const Case shippedCases[] = {
        {10.0, L"Warning|2D Cutout (Top Setup): 2 openings are too small for the cutter and are not cut"},
    };
    for (const Case& c : rv::test::CasesOfThisBuild(cases, shippedCases)) {
        SCOPED_TRACE(c.cutter);
        ui.ClearCalls();
        Job()->ClearOperations();
        Job()->SetMachineMargin(12.0);  // wider than every cutter: no margin question
        auto op = std::make_shared<rvOp2D>();
        const std::shared_ptr<CTool> tool = MakeDefaultOperationTool();
        tool->SetDiameterMM(c.cutter);
        op->SetTool(tool);
        op->SetStepdown(Dimension::MM(2.0));
        Job()->AddOperation(op);
        const int opened = windowsOpened;
        EXPECT_TRUE(Inspect());
        EXPECT_EQ(windowsOpened, opened + 1);
        const std::wstring told = c.told;
        EXPECT_EQ(ui.Messages(), told.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{told});
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(Inspection, EveryOperationIsTimedAsTheTimeEstimateTimesIt)
{
    // Two facings, the first disabled: both get their time (the disabled one
    // 0), and the list shows the enabled one with its own.
    const auto first = rivelto::test::SetUpFacingJob(Doc());
    auto second = std::make_shared<rvOpFace>();
    FacingParameters parameters = first->GetParameters();
    parameters.feedrate = 450.0;
    second->SetParameters(parameters);
    second->SetName(L"Second pass");
    Job()->AddOperation(second);
    first->SetEnabled(false);

    std::vector<std::vector<double>> times;
    std::vector<InspectRow> rows;
    whileOpen = [&](CCMDInspectToolpath& command) {
        times = command.GetMachiningTimes();
        rows = InspectOperationRows(command, 0);
        EXPECT_TRUE(InspectOperationRows(command, 1).empty());
        EXPECT_TRUE(InspectOperationRows(command, -1).empty());
    };
    ASSERT_TRUE(Inspect());
    ASSERT_EQ(times.size(), 1u);
    ASSERT_EQ(times[0].size(), 2u);
    EXPECT_EQ(times[0][0], 0.0);

    // The estimate of the second operation, made here as the time estimate
    // is meant to be driven.
    const auto setup = Job()->GetSetup(0);
    CCalcTimeOutput timer;
    timer.SetSafeZ(Job()->GetRetractHeightAt(setup->GetFrame()));
    timer.Retract();
    timer.SetFeedRate(450.0);
    timer.SetPlungeRate(parameters.plungerate);
    ASSERT_TRUE(second->Output(&timer, MakeProgress()));
    EXPECT_GT(timer.GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(times[0][1], timer.GetTime());

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].op, second);
    EXPECT_EQ(rows[0].text, InspectRowText(L"Second pass", timer.GetTime()));
    EXPECT_TRUE(rows[0].ticked);
}

TEST_F(Inspection, AHiddenOperationIsListedWithNoTimeWhenTheWindowOpens)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    face->SetVisible(false);
    std::vector<InspectRow> rows;
    whileOpen = [&](CCMDInspectToolpath& command) { rows = InspectOperationRows(command, 0); };
    ASSERT_TRUE(Inspect());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, L"Face (0.0 minutes)");
    EXPECT_TRUE(rows[0].ticked);  // shown again before the window opened
}

TEST(InspectRows, MinutesHaveOneDecimalAndAPointWhateverTheLocale)
{
    rvtest::CommaLocale comma;
    const struct Case {
        double minutes;
        const wchar_t* text;
    } cases[] = {
        {7.26, L"Rough (7.3 minutes)"},
        {7.3, L"Rough (7.3 minutes)"},
        {0.0, L"Rough (0.0 minutes)"},
        {0.04, L"Rough (0.0 minutes)"},
        {1234.56, L"Rough (1234.6 minutes)"},  // no thousands separator either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(InspectRowText(L"Rough", c.minutes), c.text);
    }
}

TEST_F(Inspection, TheSetUpsToolpathsAreDrawnGreenAndRedInItsFrame)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    scene2::scene& scene = *scene2::scene::Get();
    std::vector<int> cutting, rapid;
    whileOpen = [&](CCMDInspectToolpath& command) {
        cutting = command.GetCuttingLines();
        rapid = command.GetRapidLines();
        ASSERT_EQ(cutting.size(), 1u);
        ASSERT_EQ(rapid.size(), 1u);
        scene2::object lines;
        ASSERT_TRUE(scene.Inspect(cutting[0], lines));
        EXPECT_EQ(lines.kind, scene2::object::Kind::Polylines);
        EXPECT_EQ(lines.color.g, 1.0f);
        EXPECT_EQ(lines.color.r, 0.0f);
        EXPECT_GT(lines.VertexCount(), 10);
        EXPECT_TRUE(lines.matrix == FrameToWorld(Job()->GetSetup(0)->GetFrame()));
        // Moves in the set-up's frame: zero at the stock top, faced 2 deep.
        EXPECT_NEAR(lines.GetBounds().min.z, -2.0, 1e-4);
        ASSERT_TRUE(scene.Inspect(rapid[0], lines));
        EXPECT_EQ(lines.color.r, 1.0f);
        EXPECT_EQ(lines.color.g, 0.0f);

        command.InspectShowRapids(false);
        EXPECT_EQ(command.GetCuttingLines().size(), 1u);
        EXPECT_TRUE(command.GetRapidLines().empty());
        EXPECT_FALSE(scene.Inspect(rapid[0], lines));  // the old objects are gone
        EXPECT_FALSE(scene.Inspect(cutting[0], lines));
        command.InspectShowRapids(true);
        EXPECT_EQ(command.GetRapidLines().size(), 1u);

        // A hidden operation draws nothing.
        face->SetVisible(false);
        command.InspectShowToolpaths();
        EXPECT_TRUE(command.GetCuttingLines().empty());
        EXPECT_TRUE(command.GetRapidLines().empty());
        face->SetVisible(true);
        command.InspectShowToolpaths();
        cutting = command.GetCuttingLines();
        rapid = command.GetRapidLines();
    };
    ASSERT_TRUE(Inspect());
    // Done removed every drawing.
    scene2::object lines;
    EXPECT_FALSE(scene.Inspect(cutting[0], lines));
    EXPECT_FALSE(scene.Inspect(rapid[0], lines));
}

TEST_F(Inspection, SimulateShowsTheMachinedStockInDarkGreyInPlaceOfThePart)
{
    rivelto::test::SetUpFacingJob(Doc());
    scene2::scene& scene = *scene2::scene::Get();
    int stock = -1;
    whileOpen = [&](CCMDInspectToolpath& command) {
        ASSERT_FALSE(command.OwnsView());
        ASSERT_TRUE(command.InspectToggleSimulation());
        stock = command.GetSimulatedStock();
        ASSERT_GE(stock, 0);
        EXPECT_TRUE(command.OwnsView());  // the part is not drawn
        scene2::object mesh;
        ASSERT_TRUE(scene.Inspect(stock, mesh));
        EXPECT_EQ(mesh.kind, scene2::object::Kind::Mesh);
        EXPECT_EQ(mesh.color.r, 0.25f);
        EXPECT_EQ(mesh.color.g, 0.25f);
        EXPECT_EQ(mesh.color.b, 0.25f);
        EXPECT_TRUE(mesh.visible);
        EXPECT_TRUE(mesh.matrix == FrameToWorld(Job()->GetSetup(0)->GetFrame()));
        // The stock box in the frame (zero at its top) from x 0 to 40, faced
        // from 0 down to -2 all over, in the grid's cells of 40/512 mm.
        const BoundingBox box = mesh.GetBounds();
        EXPECT_NEAR(box.min.x, 0.0, 0.08);
        EXPECT_NEAR(box.max.x, 40.0, 0.08);
        EXPECT_NEAR(box.min.z, -12.0, 0.01);
        EXPECT_NEAR(box.max.z, -2.0, 0.01);

        // Show Geometry unticked: the stock hides, the part stays hidden.
        command.InspectShowGeometry(false);
        ASSERT_TRUE(scene.Inspect(stock, mesh));
        EXPECT_FALSE(mesh.visible);
        EXPECT_TRUE(command.OwnsView());
        command.InspectShowGeometry(true);

        // Simulate again: the stock goes and the part comes back.
        EXPECT_FALSE(command.InspectToggleSimulation());
        EXPECT_EQ(command.GetSimulatedStock(), -1);
        EXPECT_FALSE(scene.Inspect(stock, mesh));
        EXPECT_FALSE(command.OwnsView());

        // Without a simulated stock, Show Geometry shows and hides the part.
        command.InspectShowGeometry(false);
        EXPECT_TRUE(command.OwnsView());
        command.InspectShowGeometry(true);
        EXPECT_FALSE(command.OwnsView());

        // Another set-up chosen while simulated: the stock goes, the part
        // is drawn whatever Show Geometry says.
        ASSERT_TRUE(command.InspectToggleSimulation());
        stock = command.GetSimulatedStock();
        command.InspectShowGeometry(false);
        command.InspectSelectSetup(0);
        EXPECT_EQ(command.GetSimulatedStock(), -1);
        EXPECT_FALSE(scene.Inspect(stock, mesh));
        EXPECT_FALSE(command.OwnsView());
        EXPECT_EQ(command.GetCuttingLines().size(), 1u);

        ASSERT_TRUE(command.InspectToggleSimulation());
        stock = command.GetSimulatedStock();
    };
    ASSERT_TRUE(Inspect());
    scene2::object mesh;
    EXPECT_FALSE(scene.Inspect(stock, mesh));  // Done removed it
    EXPECT_EQ(ui.CallsOf(UiCallKind::ProgressDialog).back().caption, L"Simulating Toolpath");
}

TEST_F(Inspection, ACancelledSimulationLeavesNoStockAndThePartDrawn)
{
    const auto face = WaitingFacingJob();
    whileOpen = [&](CCMDInspectToolpath& command) {
        face->waitIn = WaitingFace::WaitIn::Simulation;
        ui.PressCancel();
        EXPECT_FALSE(command.InspectToggleSimulation());
        EXPECT_EQ(command.GetSimulatedStock(), -1);
        EXPECT_FALSE(command.OwnsView());
        face->waitIn = WaitingFace::WaitIn::Nothing;
    };
    const int objects = scene2::scene::Get()->Count();
    ASSERT_TRUE(Inspect());
    EXPECT_EQ(scene2::scene::Get()->Count(), objects);
}

TEST_F(Inspection, DoneShowsEveryOperationAgainAndReleasesTheJob)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    whileOpen = [&](CCMDInspectToolpath& command) {
        EXPECT_EQ(command.GetJob(), Job());
        EXPECT_EQ(command.GetDocument(), app->GetDocument());
        face->SetVisible(false);
        command.InspectDone();
        EXPECT_FALSE(command.IsDialogOpen());
    };
    ASSERT_TRUE(Inspect());
    EXPECT_TRUE(face->IsVisible());
    EXPECT_EQ(GetInspectCommand().GetJob(), nullptr);
    EXPECT_EQ(GetInspectCommand().GetDocument(), nullptr);
    EXPECT_TRUE(GetInspectCommand().GetCuttingLines().empty());
}

TEST_F(Inspection, TheWindowsCloseBoxOrTheProgramsShutdownEndsTheWaitOnly)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    for (const bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown ? "shutdown" : "close box");
        std::vector<int> lines;
        whileOpen = [&](CCMDInspectToolpath& command) {
            face->SetVisible(false);
            lines = command.GetCuttingLines();
            if (shutdown) command.OnShutdown();
            else command.OnWindowClosed();
        };
        EXPECT_TRUE(Inspect());
        // The lines stay in the view and the operation stays hidden.
        scene2::object drawn;
        EXPECT_TRUE(scene2::scene::Get()->Inspect(lines.at(0), drawn));
        EXPECT_FALSE(face->IsVisible());
        face->SetVisible(true);
    }
    // The next inspection replaces them.
    std::vector<int> old = GetInspectCommand().GetCuttingLines();
    whileOpen = nullptr;
    ASSERT_TRUE(Inspect());
    scene2::object drawn;
    EXPECT_FALSE(scene2::scene::Get()->Inspect(old.at(0), drawn));
}

}  // namespace

}  // namespace inspect_toolpath_test
