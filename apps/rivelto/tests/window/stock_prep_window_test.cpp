// "StockPrepToolpath" run by name over the window toolkit's UI host, its
// dialog driven through the controls: what the dialog shows after OK is
// what the operation and the saved defaults hold (millimetre and inch
// display), "EditToolpath" opens the same texts again, Cancel leaves job
// and config.json as they were, bad values are refused in the dialog's
// order while it stays open, and an edit in a two-sided job renews the copy
// in the second set-up. Then the whole job on the typical hemisphere: the
// operation made through the dialog, calculated by "InspectToolpath",
// saved through LinuxCNC (mm) and read by rs274, its moves checked against
// the stock and by the gouge oracle.
#include "dialogs/inspect_dialog.h"
#include "dialogs/stock_prep_toolpath_dialog.h"

#include "support/compact_json.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/flat_tool.h"
#include "support/inspect_job.h"
#include "support/inspect_window.h"
#include "support/job_state.h"
#include "support/path_gouge_oracle.h"
#include "support/recording_output.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/typical_job.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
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
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace stock_prep_window_test {

namespace {

using namespace rivelto::test;

// The dialog's text fields by name.
const char* const kFields[] = {"Feedrate", "Plunge Rate", "RPM",       "Stepover %",
                               "Step Down", "Distance to Remove", "Max Depth"};
using Texts = std::map<std::string, std::string>;
Texts TextsOf(wxWindow& dialog)
{
    Texts texts;
    for (const char* name : kFields) texts[name] = TextOf(dialog, name);
    return texts;
}

// A member of an operation's JSON as a double (the test fails without it).
double Number(const json_value& object, const char* key)
{
    double value = 0.0;
    EXPECT_TRUE(object.Get(key).GetDouble(value, true)) << key;
    return value;
}

// Message boxes answered OK; the stock-edge dialog shown for real.
int AnswerOthersOk(wxDialog& dialog)
{
    if (dynamic_cast<CdlgStockPrepToolpath*>(&dialog)) return wxID_NONE;
    return wxID_OK;
}

// A number as the field shows it: value in the display unit rounded to the
// field's decimals equals the text read as a number.
::testing::AssertionResult ShownAs(double value, const std::string& text, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double shown = std::stod(text);
    if (std::abs(std::round(value * scale) / scale - shown) < 0.5 / scale * 1e-3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " does not show as " << text;
}

class StockPrepWindow : public ::testing::Test {
protected:
    // A 60 × 60 × 5 plate as the part, stock 70 × 60 × 7, a flat Ø10 #1 in
    // the tool library and in the saved defaults, the preferences saved.
    void SetUp() override
    {
        EnsureDialogLayouts();
        app = &fx.MakeApp();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, BoxFaces(Point(-30, -30, 0), Point(30, 30, 5))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(-35, -30, 0), Point(35, 30, 7)));
        tool = FlatMM(1, 10.0);
        ASSERT_TRUE(doc->GetToolLibrary().Add(tool));
        rvOpStockEdgePrep defaults;
        defaults.SetTool(tool);
        SaveOperationDefaults(app->GetPreferences(), defaults);
        SetDisplayMM(app->GetPreferences(), true);
        ASSERT_TRUE(app->GetPreferences().Save());
    }

    // Every operation of every set-up with its recalculation flag.
    std::string JobState() const { return rivelto::test::JobState(*job); }

    // Runs "EditToolpath" for the operation and the command it queues.
    void Edit(const std::string& id)
    {
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(id);
        EXPECT_TRUE(app->ExecuteCommand("EditToolpath", params));
        EXPECT_EQ(app->QueuedCount(), 1);
        app->ProcessCommandQueue();
    }

    AppWithWindow fx;
    CRivelto* app = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> tool;
};

TEST_F(StockPrepWindow, OkStoresWhatTheDialogShowsEditShowsItAgainAndCancelChangesNothing)
{
    struct Case {
        bool displayMM;
        Texts typed;
        const char* units;
    };
    const Case cases[] = {
        {true,
         {{"Feedrate", "812.34"}, {"Plunge Rate", "123.45"}, {"RPM", "15000.7"}, {"Stepover %", "37.26"},
          {"Step Down", "1.23456"}, {"Distance to Remove", "3.14159"}, {"Max Depth", "4.5678"}},
         "All units are mm"},
        {false,
         {{"Feedrate", "31.97"}, {"Plunge Rate", "4.86"}, {"RPM", "9000"}, {"Stepover %", "62.5"},
          {"Step Down", "0.04567"}, {"Distance to Remove", "0.12349"}, {"Max Depth", "0.17995"}},
         "All units are in inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        Texts shown;
        std::string units, caption;
        WhenShown<CdlgStockPrepToolpath>([&](CdlgStockPrepToolpath& dialog) {
            caption = dialog.GetTitle().utf8_string();
            units = dynamic_cast<wxStaticText*>(Child(dialog, "UnitsLabel"))->GetLabel().utf8_string();
            for (const auto& [name, text] : c.typed) TypeInto(dialog, name, text);
            // What the dialog shows of the typed values, read back as OK reads them.
            ASSERT_TRUE(dialog.TransferFromControls(false));
            dialog.TransferToControls();
            shown = TextsOf(dialog);
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(app->ExecuteCommand("StockPrepToolpath"));
        EXPECT_TRUE(ErrorMessages(boxes).empty());
        EXPECT_EQ(caption, "Stock Prep Toolpath");
        EXPECT_EQ(units, c.units);
        const auto op = std::dynamic_pointer_cast<rvOpStockEdgePrep>(job->GetSetup(0)->GetOperations().back());
        ASSERT_TRUE(op);

        // The operation's JSON holds what was shown, to the last digit.
        const json_value saved = op->ToJSON();
        const double unit = c.displayMM ? 1.0 : 25.4;
        const int lengthDecimals = c.displayMM ? 3 : 4;
        EXPECT_TRUE(ShownAs(Number(saved, "feedrate") / unit, shown["Feedrate"], 1));
        EXPECT_TRUE(ShownAs(Number(saved, "plungerate") / unit, shown["Plunge Rate"], 1));
        EXPECT_EQ(std::to_string(static_cast<int>(Number(saved, "rpm"))), shown["RPM"]);
        EXPECT_TRUE(ShownAs(Number(saved, "stepover") / 10.0 * 100.0, shown["Stepover %"], 1));
        EXPECT_TRUE(ShownAs(Number(saved, "stepdown") / unit, shown["Step Down"], lengthDecimals));
        EXPECT_TRUE(ShownAs(Number(saved, "xMargin") / unit, shown["Distance to Remove"], lengthDecimals));
        EXPECT_EQ(Number(saved, "yMargin"), Number(saved, "xMargin"));
        EXPECT_TRUE(ShownAs(Number(saved, "maxDepth") / unit, shown["Max Depth"], lengthDecimals));
        EXPECT_EQ(shown["RPM"], c.displayMM ? "15000" : "9000");
        EXPECT_EQ(Json(app->GetPreferences().MarkDirty().Get("stockEdgePrepDefaults")), Json(saved));
        ASSERT_TRUE(app->GetPreferences().Save());

        // "EditToolpath" opens the same texts; Cancel, after typing, changes
        // neither the job nor config.json.
        op->MarkClean();
        job->ClearModified();
        const std::string jobBefore = JobState();
        const std::string jobJsonBefore = Json(job->ToJSON());
        const std::string configBefore = FileText(fx.DataFile("config.json"));
        Texts reopened;
        WhenShown<CdlgStockPrepToolpath>([&](CdlgStockPrepToolpath& dialog) {
            reopened = TextsOf(dialog);
            TypeInto(dialog, "Max Depth", "1");
            TypeInto(dialog, "Distance to Remove", "1");
            Press(dialog, wxID_CANCEL);
        });
        Edit(op->GetId());
        EXPECT_EQ(reopened, shown);
        EXPECT_EQ(JobState(), jobBefore);
        EXPECT_EQ(Json(job->ToJSON()), jobJsonBefore) << "byte for byte";
        EXPECT_EQ(Json(op->ToJSON()), Json(saved));
        ASSERT_TRUE(app->GetPreferences().Save());
        EXPECT_EQ(FileText(fx.DataFile("config.json")), configBefore);
    }
}

TEST_F(StockPrepWindow, BadValuesAreRefusedInOrderWhileTheDialogStaysOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        Texts typed;
        const char* field;     // the field selected; null: accepted
        std::wstring message;  // the one message shown
    };
    const Case cases[] = {
        {"RPM 99 before Stepover 0", true, {{"RPM", "99"}, {"Stepover %", "0"}}, "RPM",
         L"RPM must be between '100' and '100000'"},
        {"Stepover 100.5 before Step Down 0", true, {{"Stepover %", "100.5"}, {"Step Down", "0"}}, "Stepover %",
         L"Stepover must be between '1.0' and '100.0'"},
        {"Step Down 0 before Feedrate 0", true, {{"Step Down", "0"}, {"Feedrate", "0"}}, "Step Down",
         L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down 0.0009 in", false, {{"Step Down", "0.0009"}}, "Step Down",
         L"Step Down must be between '0.0010' and '2.0000'"},
        {"Feedrate 0.5 mm/min before Plunge Rate 0", true, {{"Feedrate", "0.5"}, {"Plunge Rate", "0"}}, "Feedrate",
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0.9 before a negative distance", true, {{"Plunge Rate", "0.9"}, {"Distance to Remove", "-1"}},
         "Plunge Rate", L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0.09 in/min", false, {{"Plunge Rate", "0.09"}}, "Plunge Rate",
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Distance 200.001 mm before Max Depth 80", true, {{"Distance to Remove", "200.001"}, {"Max Depth", "80"}},
         "Distance to Remove", L"Distance to Remove must be between '0.000' and '200.000'"},
        {"Distance 8.0001 in", false, {{"Distance to Remove", "8.0001"}}, "Distance to Remove",
         L"Distance to Remove must be between '0.0000' and '8.0000'"},
        {"Max Depth 75.001 mm", true, {{"Max Depth", "75.001"}}, "Max Depth",
         L"Max Depth must be between '0.000' and '75.000'"},
        {"Max Depth 3.0001 in", false, {{"Max Depth", "3.0001"}}, "Max Depth",
         L"Max Depth must be between '0.0000' and '3.0000'"},
        {"the upper limits in mm", true,
         {{"RPM", "100000"}, {"Stepover %", "100"}, {"Step Down", "50"}, {"Feedrate", "10000"},
          {"Plunge Rate", "10000"}, {"Distance to Remove", "200"}, {"Max Depth", "75"}},
         nullptr, L""},
        {"the lower limits in inches", false,
         {{"RPM", "100"}, {"Stepover %", "1"}, {"Step Down", "0.001"}, {"Feedrate", "0.1"}, {"Plunge Rate", "0.1"},
          {"Distance to Remove", "0"}, {"Max Depth", "0"}},
         nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        bool openAfterOk = false;
        std::string selected;
        WhenShown<CdlgStockPrepToolpath>([&](CdlgStockPrepToolpath& dialog) {
            for (const auto& [name, text] : c.typed) TypeInto(dialog, name, text);
            Press(dialog, wxID_OK);
            openAfterOk = dialog.IsShown() && dialog.IsModal();
            if (c.field) {
                auto* field = dynamic_cast<wxTextCtrl*>(Child(dialog, c.field));
                WaitForWholeSelection(*field);
                long from = -1, to = -1;
                field->GetSelection(&from, &to);
                if (from == 0 && to == field->GetLastPosition()) selected = c.field;
            }
            if (openAfterOk) Press(dialog, wxID_CANCEL);
        });
        const std::size_t before = job->GetSetup(0)->GetOperations().size();
        EXPECT_EQ(app->ExecuteCommand("StockPrepToolpath"), c.field == nullptr);
        if (c.field) {
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message});
            EXPECT_EQ(selected, c.field) << "the whole text selected";
            EXPECT_EQ(job->GetSetup(0)->GetOperations().size(), before);
        } else {
            EXPECT_FALSE(openAfterOk);
            EXPECT_TRUE(ErrorMessages(boxes).empty());
            EXPECT_EQ(job->GetSetup(0)->GetOperations().size(), before + 1);
        }
    }
}

TEST_F(StockPrepWindow, AnEditInATwoSidedJobRenewsTheCopyInTheSecondSetUp)
{
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(-35, -30, 0), Point(35, 30, 7)));
    DialogAnswers boxes(AnswerOthersOk);
    WhenShown<CdlgStockPrepToolpath>([](CdlgStockPrepToolpath& dialog) { Press(dialog, wxID_OK); });
    ASSERT_TRUE(app->ExecuteCommand("StockPrepToolpath"));
    ASSERT_EQ(job->GetSetup(1)->GetOperations().size(), 1u);
    const auto op = job->GetSetup(0)->GetOperations()[0];
    const std::string copyBefore = Json(job->GetSetup(1)->GetOperations()[0]->ToJSON());

    WhenShown<CdlgStockPrepToolpath>([](CdlgStockPrepToolpath& dialog) {
        TypeInto(dialog, "Max Depth", "3.5");
        TypeInto(dialog, "Distance to Remove", "1.25");
        Press(dialog, wxID_OK);
    });
    Edit(op->GetId());
    EXPECT_TRUE(ErrorMessages(boxes).empty());
    for (unsigned setup : {0u, 1u}) {
        SCOPED_TRACE(setup);
        const auto ops = job->GetSetup(setup)->GetOperations();
        ASSERT_EQ(ops.size(), 1u) << "renewed, not added";
        const auto edited = std::dynamic_pointer_cast<rvOpStockEdgePrep>(ops[0]);
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->GetParameters().maxDepth, 3.5);
        EXPECT_EQ(edited->GetParameters().xMargin, 1.25);
        EXPECT_EQ(edited->GetParameters().yMargin, 1.25);
    }
    EXPECT_NE(Json(job->GetSetup(1)->GetOperations()[0]->ToJSON()), copyBefore);
    EXPECT_EQ(Json(job->GetSetup(1)->GetOperations()[0]->ToJSON()), Json(op->ToJSON()));
    EXPECT_NE(job->GetSetup(1)->GetOperations()[0], op) << "a copy";
}

// The whole job on the typical hemisphere, from the main window.
class StockPrepTypicalJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDialogLayouts();  // the inspection window's among them
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app) && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        base = std::make_unique<ScopedBaseFolder>(start.dir.Path());
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override
    {
        base.reset();
        // The save dialog makes the chosen file's folder the current one.
        std::filesystem::current_path(folder);
    }

    AppWithWindow start;
    CMainFrame* frame = nullptr;
    std::unique_ptr<ScopedBaseFolder> base;
    std::filesystem::path folder;
};

TEST_F(StockPrepTypicalJob, MadeInTheDialogCalculatedAndSavedItCutsOnlyTheStocksEdges)
{
    CRiveltoDoc& doc = *start.app->GetDocument();
    // The typical job's part, stock (x ±35, y ±30, z 0 to 27), program zero
    // at the stock's top centre and Ø10, without its two operations.
    const TypicalJob typical = SetUpTypicalJob(start.app->GetDocumentPtr());
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->RemoveOperation(typical.rough));
    ASSERT_TRUE(job->RemoveOperation(typical.face));
    ASSERT_TRUE(doc.GetToolLibrary().Add(typical.tool));
    rvOpStockEdgePrep defaults;
    defaults.SetTool(typical.tool);
    SaveOperationDefaults(start.app->GetPreferences(), defaults);

    const std::string program = start.dir.File("edges");
    DialogAnswers answers([&](wxDialog& dialog) {
        if (dynamic_cast<CdlgStockPrepToolpath*>(&dialog)) return static_cast<int>(wxID_NONE);
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, program, "LinuxCNC (mm)");
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return static_cast<int>(wxID_YES);  // the margin question
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return static_cast<int>(wxID_CANCEL);
    });
    WhenShown<CdlgStockPrepToolpath>([](CdlgStockPrepToolpath& dialog) {
        TypeInto(dialog, "Step Down", "1");
        TypeInto(dialog, "Distance to Remove", "2");
        TypeInto(dialog, "Max Depth", "2");
        TypeInto(dialog, "Feedrate", "900");
        TypeInto(dialog, "Plunge Rate", "250");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunUntilSettled(*start.app, "StockPrepToolpath"));
    ASSERT_EQ(job->GetSetup(0)->GetOperations().size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOpStockEdgePrep>(job->GetSetup(0)->GetOperations()[0]);
    ASSERT_TRUE(op && op->CopyTool());

    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      auto* save = dynamic_cast<wxButton*>(Child(dialog, "idSave"));
                                      ASSERT_NE(save, nullptr);
                                      SendControlEvent(*save, wxEVT_BUTTON);
                                  }));
    EXPECT_FALSE(op->IsDirty());
    const double margin = job->GetMachineMargin();

    // rs274 reads the program; in program zero's frame the stock spans x
    // ±35, y ±30 and z -27 to 0.
    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    Rs274Options options;
    options.tools = {typical.tool->GetToolNumber()};
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double safeZ = 2.54;
    EXPECT_TRUE(TraversesInXYAtSafeHeight(run, safeZ, kPrinted));
    EXPECT_TRUE(FeedsCarryRates(run, {900.0, 250.0}, 0.05));
    EXPECT_TRUE(NothingBelow(run, -2.0, kPrinted)) << "above the maximum depth";
    const double grow = margin + 5.0 + kPrinted;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {move.start, move.end}) {
            ASSERT_LE(std::abs(p.x), 35.0 + grow) << move.name << " " << move.args;
            ASSERT_LE(std::abs(p.y), 30.0 + grow) << move.name << " " << move.args;
            ASSERT_GE(p.z, -2.0 - kPrinted) << move.name << " " << move.args;
            ASSERT_LE(p.z, safeZ + kPrinted) << move.name << " " << move.args;
        }
    }
    EXPECT_GE(cuts, 8u) << "two laps of four sides";

    // The gouge oracle over the hemisphere and its plate, on every plunge,
    // feed and link of the calculated moves, which the top set-up keeps in
    // program zero's frame (the world moved by the stock's top centre).
    const Point zero = job->GetProgramZero();
    EXPECT_NEAR(zero.z, 27.0, 1e-9);
    std::vector<camlib::test::Triangle> triangles;
    for (const CFace& f : HemispherePlateFaces()) {
        triangles.push_back({Point(f.p1.x, f.p1.y, f.p1.z) - zero, Point(f.p2.x, f.p2.y, f.p2.z) - zero,
                             Point(f.p3.x, f.p3.y, f.p3.z) - zero});
    }
    constexpr double kAllowance = 0.01;
    const camlib::test::ContactOracle oracle(triangles, typical.tool->MakeDropCutter(1, 0.0), kAllowance,
                                             -28.0);
    // It sees the plate under the laps' front side: the cutter there, taken
    // down to 1 mm below the plate's top, sinks in.
    const Point front(0.0, -30.0 + 2.0 - 5.0, 4.0 - zero.z);
    EXPECT_GT(camlib::test::SinkDepth(oracle, front, Point(1, 0, 0), kAllowance), 0.5);
    camlib::test::RecordingOutput out;
    ASSERT_TRUE(op->Output(&out, std::make_shared<rv::progress>()));
    long feeds = 0;
    const camlib::test::SinkReport worst =
        camlib::test::FollowCalls(out.calls, oracle, 0.5, kAllowance, safeZ, &feeds);
    EXPECT_GT(feeds, 8);
    EXPECT_LE(worst.depth, kAllowance) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ")";
    std::vector<Point> feedPoints = out.FeedPoints();
    ASSERT_FALSE(feedPoints.empty());
    for (const Point& p : feedPoints) EXPECT_GE(p.z, -2.0 - 1e-9) << "no deeper than the maximum depth";
}

}  // namespace

}  // namespace stock_prep_window_test
