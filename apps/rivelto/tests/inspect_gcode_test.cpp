// Save in the inspection: the typical job (roughing and facing on the
// hemisphere) written through the LinuxCNC millimetre configuration and read
// back by LinuxCNC's rs274, its time from the program against the window's
// minutes; the per-set-up questions; and the faults: a cancelled or failed
// write leaves no finished-looking file and says so, a file that cannot be
// opened is named, a missing or empty configuration folder is reported.
#include "commands/inspect_toolpath.h"

#include "app/app_folders.h"
#include "app/application.h"
#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "dialog_logic/post_list.h"
#include "output/calc_time_output.h"
#include "output/post.h"
#include "output/post_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"

#include "rv/coordinate_frame.h"
#include "rv/progress.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/narrow_dome.h"
#include "support/program_minutes.h"
#include "support/rs274_runner.h"
#include "support/typical_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

namespace inspect_gcode_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Rs274Call;
using rivelto::test::Rs274Run;
using rivelto::test::ScopedBaseFolder;

// A facing that, while it writes a program, holds the worker until the
// progress tree is cancelled (at most 20 s), then writes on: its first
// step sees the cancellation.
class FacingHeldInTheProgram : public rvOpFace {
public:
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override
    {
        if (dynamic_cast<CPostOutput*>(out) && progress) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!progress->IsCancelled() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return rvOpFace::Output(out, progress);
    }
};

class InspectionSave : public AppFixture {
protected:
    void SetUp() override
    {
        base = std::make_unique<ScopedBaseFolder>(dir.Path());
        out = dir.Path() + "/out/";
        std::filesystem::create_directory(out);
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        SetInspectWindowOpener([this](CCMDInspectToolpath& command) {
            ui.CallAfter([this, &command] {
                if (whileOpen) whileOpen(command);
                if (command.IsDialogOpen()) command.InspectDone();
            });
        });
    }
    void TearDown() override
    {
        SetInspectWindowOpener(nullptr);
        base.reset();
    }

    std::shared_ptr<CRiveltoDoc> Doc() { return app->GetDocumentPtr(); }
    std::shared_ptr<CJob> Job() { return app->GetDocument()->GetJob(); }
    // The place of a configuration in the save dialog's kinds.
    int Kind(const std::wstring& description)
    {
        PostList list(ui, app->GetPreferences());
        list.Scan(ToWide(base->Posts()));
        for (std::size_t i = 0; i < list.GetPosts().size(); ++i)
            if (list.GetPosts()[i].description == description) return static_cast<int>(i);
        ADD_FAILURE() << "no configuration " << ToNarrow(description);
        return -1;
    }
    // Runs the inspection with Save pressed once in its window.
    bool InspectAndSave()
    {
        whileOpen = [](CCMDInspectToolpath& command) {
            command.InspectWriteGcode(command.GetDocument(), command.GetJob());
        };
        return app->ExecuteCommand("InspectToolpath");
    }
    // The names in the output folder.
    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<ScopedBaseFolder> base;
    std::string out;
    std::function<void(CCMDInspectToolpath&)> whileOpen;
};

TEST_F(InspectionSave, TheTypicalJobsProgramRunsInRs274WithinTheStockAndTakesTheEstimatedTime)
{
    const rivelto::test::TypicalJob typical = rivelto::test::SetUpTypicalJob(Doc());
    // A narrow dome in place of the wide one: the calculation traces the
    // part's outline on a seventh of the cells.
    Doc()->SetGeometry(rivelto::test::PartModel(rivelto::test::NarrowDomeFaces()));
    const std::string path = out + "hemisphere";
    ui.AnswerYesNo(true);  // the margin question: 10 > 8 mm
    std::vector<std::vector<double>> times;
    std::vector<InspectRow> rows;
    whileOpen = [&](CCMDInspectToolpath& command) {
        times = command.GetMachiningTimes();
        rows = InspectOperationRows(command, 0);
        ui.AnswerFileOfKind(ToWide(path), Kind(L"LinuxCNC (mm)"));
        command.InspectWriteGcode(command.GetDocument(), command.GetJob());
    };
    ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
    EXPECT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().at(0));
    EXPECT_TRUE(ui.ScriptErrors().empty()) << ui.ScriptErrors().at(0);
    EXPECT_DOUBLE_EQ(Job()->GetMachineMargin(), 10.0);
    const std::wstring question = ui.CallsOf(UiCallKind::YesNo).at(0).text;
    EXPECT_EQ(question.substr(question.size() - 11), L" 10.000 mm?");

    // Each operation's minutes are the time estimate's.
    const auto setup = Job()->GetSetup(0);
    ASSERT_EQ(times.size(), 1u);
    ASSERT_EQ(times[0].size(), 2u);
    const std::shared_ptr<CMachineOp> ops[2] = {typical.rough, typical.face};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CCalcTimeOutput timer;
        timer.SetSafeZ(Job()->GetRetractHeightAt(setup->GetFrame()));
        timer.Retract();
        timer.SetFeedRate(typical.feed);
        timer.SetPlungeRate(typical.plunge);
        ASSERT_TRUE(ops[i]->Output(&timer, MakeProgress()));
        EXPECT_GT(timer.GetTime(), 0.0);
        EXPECT_DOUBLE_EQ(times[0][i], timer.GetTime());
        EXPECT_EQ(rows.at(i).text, InspectRowText(ops[i]->GetName(), timer.GetTime()));
    }

    // The file, with the configuration's extension, read by rs274 with the
    // tool in its table.
    const std::string file = path + ".nc";
    ASSERT_EQ(OutputFiles(), std::vector<std::string>{"hemisphere.nc"});
    std::wstring lastSave;
    app->GetPreferences().GetWString("LastSavePath", lastSave);
    EXPECT_EQ(lastSave, ToWide(dir.Path() + "/out"));
    rivelto::test::Rs274Options options;
    options.tools = {1};
    const Rs274Run run = rivelto::test::RunRs274File(file, options);
    ASSERT_TRUE(rivelto::test::RunsCleanly(run));

    // Program zero at the stock's top centre: the stock spans x ±35, y ±30,
    // z -27 to 0 there; the retract is 2.54 above its top.
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double safeZ = 2.54;
    EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, safeZ, kPrinted));
    EXPECT_TRUE(rivelto::test::NothingBelow(run, -27.0, kPrinted));
    EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {typical.feed, typical.plunge}, 0.5));
    // Cuts stay in the stock box grown by the margin (10) and the tool's
    // radius (5), and below the retract height.
    const double grow = 10.0 + 5.0 + kPrinted;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {move.start, move.end}) {
            ASSERT_LE(std::abs(p.x), 35.0 + grow) << move.name << " " << move.args;
            ASSERT_LE(std::abs(p.y), 30.0 + grow) << move.name << " " << move.args;
            ASSERT_LE(p.z, safeZ + kPrinted) << move.name << " " << move.args;
        }
    }
    EXPECT_GT(cuts, 100u);
    EXPECT_EQ(run.Calls(Rs274Call::Kind::ChangeTool).size(), 1u);  // one tool for both

    // The program's time as the estimate counts it: the sum of the window's
    // minutes within 1 % (the printed coordinates and the first retract from
    // the machine's start), and each row's one decimal within its rounding.
    const double program = rivelto::test::ProgramMinutes(run, typical.feed);
    const double estimate = times[0][0] + times[0][1];
    EXPECT_NEAR(program, estimate, 0.01 * estimate);
    double shown = 0.0;
    for (const InspectRow& row : rows) shown += rivelto::test::RowMinutes(row.text);
    EXPECT_NEAR(program, shown, 0.05 * rows.size() + 0.01 * estimate);
}

// "ListTools" runs beside the open window; the facing's tool, shared with
// the library, is edited there into a Ø3 number 5. Its moves were made for
// the Ø6 number 2: neither Save nor Simulate may use them until the
// operation is calculated again.
TEST_F(InspectionSave, AToolEditedWhileTheWindowIsOpenStopsSaveAndSimulateUntilCalculatedAgain)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    const std::shared_ptr<CTool> tool = face->CopyTool();
    ASSERT_TRUE(app->GetDocument()->GetToolLibrary().Add(tool));
    ui.AnswerTool(
        [&](CToolLibrary&) {
            tool->SetDiameterMM(3.0);
            tool->SetToolNumber(5);
        },
        -1);
    bool simulated = true;
    whileOpen = [&](CCMDInspectToolpath& command) {
        ASSERT_FALSE(face->IsDirty());
        ASSERT_TRUE(app->ExecuteCommand("ListTools"));
        EXPECT_TRUE(face->IsDirty());
        command.InspectWriteGcode(command.GetDocument(), command.GetJob());
        simulated = command.InspectToggleSimulation();
        EXPECT_EQ(command.GetSimulatedStock(), -1);
    };
    ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
    EXPECT_FALSE(simulated);
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::wstring>{
                  L"Error|Toolpath 'Face' has changed: calculate it again before saving G-code.",
                  L"Error|Toolpath 'Face' has changed: calculate it again before simulating."}));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFileOfKind).empty()) << "refused before the save dialog";
    for (const auto& progress : ui.CallsOf(UiCallKind::ProgressDialog))
        EXPECT_NE(progress.caption, L"Simulating Toolpath");
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());

    // The next inspection calculates it again: the program then has the new
    // tool only.
    ui.ClearCalls();
    ui.AnswerFileOfKind(ToWide(out + "edited"), Kind(L"LinuxCNC (mm)"));
    ASSERT_TRUE(InspectAndSave());
    EXPECT_FALSE(face->IsDirty());
    EXPECT_TRUE(ui.Messages().empty());
    const std::string program = rv::test::ScratchDir::Read(out + "edited.nc");
    EXPECT_NE(program.find("T5"), std::string::npos);
    EXPECT_EQ(program.find("T2"), std::string::npos);
    rivelto::test::Rs274Options options;
    options.tools = {5};
    EXPECT_TRUE(rivelto::test::RunsCleanly(rivelto::test::RunRs274File(out + "edited.nc", options)));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The window's ticks choose what Save writes: with nothing ticked it writes
// nothing and says so; an unticked toolpath stays out of the program, whose
// header names it.
TEST_F(InspectionSave, UntickedToolpathsStayOutAndAreNamedNothingTickedSavesNothing)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    auto second = std::make_shared<rvOpFace>();
    FacingParameters facing = face->GetParameters();
    facing.tool = rivelto::test::FlatMillMM(3, 4.0);
    second->SetParameters(facing);
    second->SetName(L"Second Face");
    Job()->AddOperation(second);
    // Two lists tick the toolpaths: the side panel's enable them, the
    // window's choose what is drawn and written. The refusal names the list
    // that has no tick, so that the user ticks the right one.
    struct Unticked {
        const char* why;
        bool panelTicks;   // the operations stay enabled
        bool windowTicks;  // the operations stay shown
        const wchar_t* message;
    };
    const Unticked unticked[] = {
        {"nothing ticked in the window, both ticked in the side panel", true, false,
         L"Error|No toolpath of Top Setup is ticked in the Inspect Toolpaths list, whose ticks choose the toolpaths "
         L"drawn and saved: no G-code was saved for it."},
        {"nothing enabled in the side panel", false, true,
         L"Error|No toolpath of Top Setup is enabled (ticked in the side panel's toolpath list): no G-code was saved "
         L"for it."},
    };
    for (const Unticked& c : unticked) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        whileOpen = [&](CCMDInspectToolpath& command) {
            for (const auto& op : {std::shared_ptr<CMachineOp>(face), std::shared_ptr<CMachineOp>(second)}) {
                op->SetVisible(c.windowTicks);
                op->SetEnabled(c.panelTicks);
            }
            command.InspectWriteGcode(command.GetDocument(), command.GetJob());
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFileOfKind).empty());
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
        face->SetEnabled(true);
        second->SetEnabled(true);
    }
    {
        SCOPED_TRACE("one unticked");
        ui.ClearCalls();
        ui.AnswerFileOfKind(ToWide(out + "first"), Kind(L"LinuxCNC (mm)"));
        // A name longer than a program line: told, shortened to fit it.
        std::wstring longName = L"Second Face";
        while (longName.size() < 300) longName += L" along the wall (outer) ; 100% \u00d8 6\n";
        second->SetName(longName);
        whileOpen = [&](CCMDInspectToolpath& command) {
            second->SetVisible(false);
            command.InspectWriteGcode(command.GetDocument(), command.GetJob());
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_TRUE(ui.Messages().empty());
        const std::string program = rv::test::ScratchDir::Read(out + "first.nc");
        const std::size_t named = program.find("Left out, not ticked: Second Face along the wall (outer) ; 100% ? 6?");
        EXPECT_NE(named, std::string::npos) << program.substr(0, 400);
        const std::string told = program.substr(named, program.find('\r', named) - named);
        EXPECT_TRUE(told.ends_with("...")) << told;
        std::istringstream lines(program);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), Post::MaxProgramLineLength + 1) << "with its CR: " << line;
        EXPECT_LT(named, program.find("T2")) << "named in the header, before the first tool";
        EXPECT_EQ(program.find("T3"), std::string::npos) << "the unticked toolpath stays out";
        rivelto::test::Rs274Options options;
        options.tools = {2};
        EXPECT_TRUE(rivelto::test::RunsCleanly(rivelto::test::RunRs274File(out + "first.nc", options)));
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(InspectionSave, EverySetUpIsAskedForItsOwnFileAndACancelSkipsOnlyThatOne)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    Job()->CreateTwoSidedSetups();
    // 2 mm of stock under the part as well, which the bottom set-up faces.
    Job()->SetStock(MakeRectStock(Point(0, 0, -2), Point(40, 30, 12)));
    Job()->AddOperation(face);
    ui.AnswerFileOfKind(L"", 0);  // Top Setup: cancelled
    ui.AnswerFileOfKind(ToWide(out + "bottom"), Kind(L"LinuxCNC (mm)"));
    ASSERT_TRUE(InspectAndSave());
    const auto dialogs = ui.CallsOf(UiCallKind::SaveFileOfKind);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, L"Top Setup");
    EXPECT_EQ(dialogs[1].text, L"Bottom Setup");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"bottom.nc"});
    EXPECT_TRUE(rivelto::test::RunsCleanly(rivelto::test::RunRs274File(out + "bottom.nc", {{2}})));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// A second facing whose Ø4 tool also has number 2: Save asks before it
// writes the program, naming the number; No writes nothing for the set-up,
// Yes writes it as it is; with a number each nothing is asked.
TEST_F(InspectionSave, AProgramGivingOneNumberToTwoToolsIsSavedOnlyWhenTheUserSaysSo)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    auto second = std::make_shared<rvOpFace>();
    FacingParameters facing = face->GetParameters();
    facing.tool = rivelto::test::FlatMillMM(2, 4.0);
    second->SetParameters(facing);
    second->SetName(L"Second Face");
    Job()->AddOperation(second);
    const std::wstring question = L"Tool number 2 stands for different tools in the program of Top Setup:\n"
                                  L"    Face: End 6.000 mm, #2, flutes 25.000 mm long, 60.000 mm overall, 2 flutes\n"
                                  L"    Second Face: End 4.000 mm, #2, flutes 25.000 mm long, 60.000 mm overall, 2 "
                                  L"flutes\n"
                                  L"The machine cannot tell them apart. Save this program all the same?";
    {
        SCOPED_TRACE("No: nothing is written for the set-up");
        ui.AnswerYesNo(false);
        ASSERT_TRUE(InspectAndSave());
        const auto asked = ui.CallsOf(UiCallKind::YesNo);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, L"Warning");
        EXPECT_EQ(asked[0].text, question);
        EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFileOfKind).empty()) << "asked before the save dialog";
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
    {
        SCOPED_TRACE("Yes: the program is written as it is");
        ui.ClearCalls();
        ui.AnswerYesNo(true);
        ui.AnswerFileOfKind(ToWide(out + "both"), Kind(L"LinuxCNC (mm)"));
        ASSERT_TRUE(InspectAndSave());
        EXPECT_EQ(ui.CallsOf(UiCallKind::YesNo).size(), 1u);
        EXPECT_TRUE(ui.Messages().empty());
        rivelto::test::Rs274Options options;
        options.tools = {2};
        const Rs274Run run = rivelto::test::RunRs274File(out + "both.nc", options);
        EXPECT_TRUE(rivelto::test::RunsCleanly(run));
        EXPECT_EQ(run.Calls(Rs274Call::Kind::ChangeTool).size(), 2u);
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
    {
        SCOPED_TRACE("a number each: nothing is asked");
        ui.ClearCalls();
        facing.tool = rivelto::test::FlatMillMM(3, 4.0);
        second->SetParameters(facing);
        ui.AnswerFileOfKind(ToWide(out + "apart"), Kind(L"LinuxCNC (mm)"));
        ASSERT_TRUE(InspectAndSave());
        EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
        EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"apart.nc", "both.nc"}));
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(InspectionSave, ACancelledWriteLeavesNoFinishedLookingFileAndSaysSo)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    auto held = std::make_shared<FacingHeldInTheProgram>();
    held->SetParameters(face->GetParameters());
    Job()->ClearOperations();
    Job()->AddOperation(held);
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier program" : "a new file");
        ui.ClearCalls();
        const std::string file = out + "held.nc";
        const std::string before = "G0 X0\nM30\n";
        if (earlier) dir.Write("out/held.nc", before);
        ui.AnswerFileOfKind(ToWide(out + "held"), Kind(L"LinuxCNC (mm)"));
        if (earlier) ui.AnswerOkCancel(true);  // replace it
        whileOpen = [&](CCMDInspectToolpath& command) {
            ui.PressCancel();
            command.InspectWriteGcode(command.GetDocument(), command.GetJob());
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_EQ(ui.CallsOf(UiCallKind::ProgressDialog).back().caption, L"Writing Toolpath");
        const std::wstring told =
            L"Warning|Writing the toolpath was cancelled; this file was not written:\n" + ToWide(file);
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{told});
        if (earlier) {
            EXPECT_EQ(OutputFiles(), std::vector<std::string>{"held.nc"});  // no temporary file left either
            EXPECT_EQ(rv::test::ScratchDir::Read(file), before);
        } else {
            EXPECT_TRUE(OutputFiles().empty());
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(InspectionSave, AWriteThatFailsLeavesNoFileAndSaysWhy)
{
    rivelto::test::SetUpFacingJob(Doc());
    // A retract height that is not a number cannot be printed.
    Job()->SetRetractHeight(std::numeric_limits<double>::quiet_NaN());
    ui.AnswerFileOfKind(ToWide(out + "broken"), Kind(L"LinuxCNC (mm)"));
    ASSERT_TRUE(InspectAndSave());
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::wstring lead = L"Error|The G-code file was not written:\n" + ToWide(out + "broken.nc") + L"\n";
    EXPECT_EQ(ui.Messages()[0].substr(0, lead.size()), lead);
    EXPECT_GT(ui.Messages()[0].size(), lead.size());  // the writer's reason
    EXPECT_TRUE(OutputFiles().empty());
}

// A rate is written at the nearest value the configuration's F word prints.
// One written as zero or more than 5 % off fails the program, and the user
// is told which toolpath and which of its rates, and what the program would
// have said; one written 1 to 5 % off is saved, and the warning after saving
// names it with its toolpath.
TEST_F(InspectionSave, ARateTheConfigurationCannotWriteIsToldWithItsToolpath)
{
    const struct {
        const char* why;
        double feed, plunge;  // mm/min
        const wchar_t* configuration;
        const wchar_t* told;  // after "Toolpath '<name>': its "
    } cases[] = {
        {"a feed in tenths of a millimetre, 14 % off", 0.35, 200, L"LinuxCNC (mm)",
         L"feed rate of 0.35 mm/min is written F0.3 (mm/min), 14.3 % slower."},
        {"a plunge written as zero", 600, 0.01, L"Mach3 (inch)",
         L"plunge rate of 0.01 mm/min is written F0.000 (in/min), a feed of zero, which a controller refuses."},
    };
    const std::shared_ptr<rvOpFace> face = rivelto::test::SetUpFacingJob(Doc());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        face->SetFeedrate(Dimension::MM(c.feed));
        face->SetPlungerate(Dimension::MM(c.plunge));
        ui.AnswerFileOfKind(ToWide(out + "part"), Kind(c.configuration));
        ASSERT_TRUE(InspectAndSave());
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::wstring told = L"Error|The G-code file was not written:\n" + ToWide(out + "part.nc") +
                                  L"\nToolpath '" + face->GetName() + L"': its " + c.told +
                                  L" Feed rates are written within 5 %: set a rate this post processor writes, or "
                                  L"choose one that writes more decimals.";
        EXPECT_EQ(ui.Messages()[0], told);
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
    // Rates written 1 to 5 % off: the program is saved, and the warning
    // names them, in the order the program first writes them; rates written
    // within 1 % are saved in silence.
    const struct {
        const char* why;
        double feed, plunge;  // mm/min
        const wchar_t* configuration;
        const wchar_t* told;  // the lines after the warning's head; empty: no warning
        const char* words[2]; // the F words of the plunge and the feed, as the program ends their lines
    } saved[] = {
        {"rates in tenths of a millimetre, 1 to 5 % off", 2.26, 1.24, L"LinuxCNC (mm)",
         L"its plunge rate of 1.24 mm/min is written F1.2 (mm/min), 3.2 % slower.\nToolpath '{}': its feed rate of "
         L"2.26 mm/min is written F2.3 (mm/min), 1.8 % faster.",
         {"F1.2", "F2.3"}},
        {"a brass preset's plunge and an inch a minute", 25.4, 22.64, L"LinuxCNC (mm)", L"", {"F22.6", "F25.4"}},
        {"the same in inches", 25.4, 22.64, L"LinuxCNC (inch)", L"", {"F0.891", "F1.000"}},
        {"a new drilling's 10 mm/min, once written F0.4 in/min", 600, 10, L"Mach3 (inch)", L"", {"F0.394", "F23.622"}},
    };
    for (const auto& c : saved) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        std::filesystem::remove(out + "part.nc");
        face->SetFeedrate(Dimension::MM(c.feed));
        face->SetPlungerate(Dimension::MM(c.plunge));
        ui.AnswerFileOfKind(ToWide(out + "part"), Kind(c.configuration));
        ASSERT_TRUE(InspectAndSave());
        ASSERT_EQ(OutputFiles(), std::vector<std::string>{"part.nc"}) << ToNarrow(ui.Messages().at(0));
        const std::string program = rv::test::ScratchDir::Read(out + "part.nc");
        for (const char* word : c.words) EXPECT_NE(program.find(std::string(word) + "\r\n"), std::string::npos) << word;
        if (std::wstring(c.told).empty()) {
            EXPECT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().at(0));
            continue;
        }
        std::wstring lines = c.told;
        const std::size_t slot = lines.find(L"{}");
        if (slot != std::wstring::npos) lines.replace(slot, 2, face->GetName());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0], L"Warning|The G-code file was written:\n" + ToWide(out + "part.nc") +
                                        L"\nThese feed rates are written more than 1 % off, at the nearest value "
                                        L"this post processor writes:\nToolpath '" +
                                        face->GetName() + L"': " + lines);
    }
}

TEST_F(InspectionSave, FaultsBeforeWritingAreToldAndWriteNothing)
{
    const std::string missingFolder = out + "no/such/folder/part";
    struct Case {
        const char* what;
        std::function<void()> prepare;  // the configurations and the answers
        std::function<std::wstring()> message;  // "caption|text"; empty for none
        bool asked;  // the save dialog was shown
    } const cases[] = {
        {"no configuration folder",
         [this] { std::filesystem::remove_all(base->Posts()); },
         [] { return L"Error|Cannot open post processor directory " + GetPostsFolder(); }, false},
        {"a configuration folder without configurations",
         [this] {
             std::filesystem::remove_all(base->Posts());
             std::filesystem::create_directory(base->Posts());
             dir.Write("base/Posts/readme.txt", "no configurations here");
         },
         [] {
             return L"Error|There are no post processor configurations (*.con) in " + GetPostsFolder();
         },
         false},
        {"a file that cannot be opened",
         [&] { ui.AnswerFileOfKind(ToWide(missingFolder), Kind(L"LinuxCNC (mm)")); },
         [&] { return L"Error|Error opening output file: " + ToWide(missingFolder + ".nc"); },
         true},
        {"the save dialog cancelled",
         [this] { ui.AnswerFileOfKind(L"", 0); },
         [] { return std::wstring(); }, true},
        {"a configuration with a fault: not offered, and the list says why",
         [this] {
             dir.Write("base/Posts/broken.con", "DESCRIPTION = \"Broken\"\nFILE_EXTENSION = \"nc\"\nUNITS = mm\n");
             ui.AnswerFileOfKind(L"", 0);
         },
         [] {
             return std::wstring(L"Warning|These post processor configurations have faults and are not offered:\n\n"
                                 L"broken.con: Post Processor Error: FEED_RATE_MOVE not defined.");
         },
         true},
        {"a configuration folder whose only configuration has a fault",
         [this] {
             std::filesystem::remove_all(base->Posts());
             std::filesystem::create_directory(base->Posts());
             dir.Write("base/Posts/twice.con", "UNITS = mm\nFEED_RATE_MOVE = G1 [X]\nUNITS = inch\n");
         },
         [] {
             return L"Error|There are no post processor configurations (*.con) in " + GetPostsFolder() +
                    L"\n\nThese post processor configurations have faults and are not offered:\n\ntwice.con: Post "
                    L"Processor Error in line 3: UNITS is given a second time; line 1 gives it first.";
         },
         false},
    };
    rivelto::test::SetUpFacingJob(Doc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base.reset();
        base = std::make_unique<ScopedBaseFolder>(dir.Path());
        ui.ClearCalls();
        app->GetPreferences().SetWString("LastSavePath", L"/before");
        c.prepare();
        ASSERT_TRUE(InspectAndSave());
        const std::wstring message = c.message();
        EXPECT_EQ(ui.Messages(), message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{message});
        EXPECT_EQ(ui.CallsOf(UiCallKind::SaveFileOfKind).size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(OutputFiles().empty());
        std::wstring lastSave;
        app->GetPreferences().GetWString("LastSavePath", lastSave);
        EXPECT_EQ(lastSave, L"/before");  // changed only for a file really opened
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// The route of a caller that names the configuration and the file: no save
// dialog, the file as given, the last save folder untouched, and each
// fault told by its name.
TEST_F(InspectionSave, ANamedConfigurationWritesToTheGivenPathOrTellsWhatFailed)
{
    const std::string missingFolder = out + "no/such/folder/part.ngc";
    struct Case {
        const char* what;
        std::wstring post;
        std::string path;
        std::wstring message;  // "caption|text"; empty for none
        std::vector<std::string> files;
    } const cases[] = {
        {"written", L"linuxcnc_mm.con", out + "named.ngc", L"", {"named.ngc"}},
        {"no configuration of that name", L"nosuch.con", out + "named.ngc",
         L"Error|Error opening post processor: nosuch.con\nPost Processor Error: Couldn't open configuration file \"" +
             GetPostsFolder() + L"nosuch.con\" for read.",
         {}},
        {"a file that cannot be opened", L"linuxcnc_mm.con", missingFolder,
         L"Error|Error opening output file: " + ToWide(missingFolder), {}},
    };
    rivelto::test::SetUpFacingJob(Doc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        app->GetPreferences().SetWString("LastSavePath", L"/before");
        whileOpen = [&](CCMDInspectToolpath& command) {
            command.InspectWriteGcode(command.GetDocument(), command.GetJob(), c.post, ToWide(c.path));
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_EQ(ui.Messages(), c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFileOfKind).empty());
        EXPECT_EQ(OutputFiles(), c.files);
        std::wstring lastSave;
        app->GetPreferences().GetWString("LastSavePath", lastSave);
        EXPECT_EQ(lastSave, L"/before");
        if (!c.files.empty()) {
            EXPECT_TRUE(rivelto::test::RunsCleanly(rivelto::test::RunRs274File(c.path, {{2}})));
            std::filesystem::remove(c.path);
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// Two set-ups and one path: the second program goes beside the first
// rather than over it.
TEST_F(InspectionSave, ANamedConfigurationWritesEachSetUpToItsOwnFile)
{
    const auto face = rivelto::test::SetUpFacingJob(Doc());
    Job()->CreateTwoSidedSetups();
    // 2 mm of stock under the part as well, which the bottom set-up faces.
    Job()->SetStock(MakeRectStock(Point(0, 0, -2), Point(40, 30, 12)));
    Job()->AddOperation(face);
    whileOpen = [&](CCMDInspectToolpath& command) {
        command.InspectWriteGcode(command.GetDocument(), command.GetJob(), L"linuxcnc_mm.con", ToWide(out + "two.nc"));
    };
    ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"two.nc", "two_2.nc"}));
    for (const char* name : {"two.nc", "two_2.nc"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rivelto::test::RunsCleanly(rivelto::test::RunRs274File(out + name, {{2}})));
    }
}

// A set-up turned a quarter turn about X by hand is machined on a rotary
// axis: a configuration without one refuses it on both routes and leaves
// no file; one whose formats drive an A axis writes it.
TEST_F(InspectionSave, ASetUpTurnedAboutXIsRefusedByAConfigurationWithoutARotaryAxis)
{
    rivelto::test::SetUpFacingJob(Doc());
    // Stock 5 round the box on every side: the facing of its side stays off
    // the box.
    Job()->SetStock(MakeRectStock(Point(-5, -5, -5), Point(45, 35, 15)));
    const std::shared_ptr<cam_setup> setup = Job()->GetSetup(0);
    setup->SetFrame(CoordinateFrame::FromAngleX(90.0, setup->GetFrame().GetOrigin()));
    ASSERT_NE(Job()->GetSetup(0)->GetFrame().Angle(), 0.0);
    const std::wstring refusal =
        L"Error|The selected post processor doesn't support 4-axis output.\n  Please choose another post processor";
    {
        SCOPED_TRACE("named, no rotary axis");
        whileOpen = [&](CCMDInspectToolpath& command) {
            command.InspectWriteGcode(command.GetDocument(), command.GetJob(), L"linuxcnc_mm.con",
                                      ToWide(out + "turned.nc"));
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{refusal});
        EXPECT_TRUE(OutputFiles().empty());
    }
    {
        SCOPED_TRACE("chosen in the save dialog, no rotary axis");
        ui.ClearCalls();
        ui.AnswerFileOfKind(ToWide(out + "turned"), Kind(L"LinuxCNC (mm)"));
        ASSERT_TRUE(InspectAndSave());
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{refusal});
        EXPECT_TRUE(OutputFiles().empty());
    }
    {
        SCOPED_TRACE("named, an A axis");
        ui.ClearCalls();
        std::string rotary = rv::test::ScratchDir::Read(base->Posts() + "linuxcnc_mm.con");
        rotary.replace(rotary.find("DESCRIPTION = \"LinuxCNC (mm)\""), 29, "DESCRIPTION = \"LinuxCNC A (mm)\"");
        rotary += "FORMAT = [R|@| A|1.3]\n";
        dir.Write("base/Posts/linuxcnc_a_mm.con", rotary);
        whileOpen = [&](CCMDInspectToolpath& command) {
            command.InspectWriteGcode(command.GetDocument(), command.GetJob(), L"linuxcnc_a_mm.con",
                                      ToWide(out + "turned.nc"));
        };
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        EXPECT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().at(0));
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{"turned.nc"});
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace inspect_gcode_test
