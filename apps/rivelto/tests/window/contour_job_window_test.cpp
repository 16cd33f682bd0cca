// Contours and pockets from the main window, as a user makes them: the
// dialog left with "Select Polylines", outlines clicked in the canvas where
// the view shows them, a row ticked to cut on the other side, the picker's
// OK, and the dialog's OK. On three pocket outlines: the pocket keeps them in
// the order clicked with their uuids and flips, and its edit starts with
// them chosen. On the feature part (an STL with a dome, a pocket and holes):
// a pocket in the pocket's outline and a contour round the plate's outline,
// calculated from the side panel and saved through LinuxCNC (mm); rs274
// reads each program, every feed carries its rate and stays in the stock
// grown by the margin and the tool's radius, none below the stock's bottom,
// and no move, rapid or feed, sinks the tool into the part.
#include "dialogs/contour_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/select_contours_dialog.h"

#include "support/compact_json.h"
#include "support/contour_pick_driver.h"
#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/feature_part.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/path_gouge_oracle.h"
#include "support/program_over_part.h"
#include "support/rs274_runner.h"
#include "support/square_loop.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "commands/contour_setup.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/op_pocket.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace contour_job_window_test {

namespace {

using namespace rivelto::test;

// A flat end mill of the diameter (mm) for the tool picker's editor.
NewToolEntry FlatTool(int diameter)
{
    NewToolEntry entry;
    entry.description = L"Flat " + std::to_wstring(diameter) + L" mm";
    entry.fluteDiameter = std::to_wstring(diameter);
    entry.fluteLength = std::to_wstring(3 * diameter);
    entry.shaftDiameter = std::to_wstring(diameter);
    entry.overallLength = L"60";
    return entry;
}

class ContourFromTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app) && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
        view = dynamic_cast<GLView*>(frame->GetCanvas());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        std::filesystem::current_path(folder);
        // A test that failed during a pick ends it, so that the next one
        // starts idle: the picker's Cancel, then the dialog's.
        if (TheContourSetup().IsActive()) {
            ADD_FAILURE() << "the test left a contour set-up open";
            DialogAnswers cancel([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
            if (SelectDialog* list = ShownSelectDialog()) PressButtonIn(*list, wxID_CANCEL);
            PumpUntil([] { return !TheContourSetup().IsActive(); }, std::chrono::seconds(10));
        }
    }

    // The view turned about X (0: from above, -90: from the front), fitted
    // to the box and centred on it, drawn once so that its projection is current.
    void Look(double angleX, const Point& min, const Point& max)
    {
        PumpPending();
        CGLEngine* engine = view->GetEngine();
        engine->SetRotation(0.0, angleX);
        engine->FitBox(min, max);
        engine->SetCenter((min + max) * 0.5);
        ASSERT_TRUE(view->MakeCurrent());
        view->RenderFrame();
    }
    void ClickAt(const Pointf& world) { ClickWorldPoint(*view, world); }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (IsStockDialog(dialog)) return FillStockDialog(dialog, {});
        if (dynamic_cast<ContourDialog*>(&dialog)) return wxID_NONE;
        if (AddToolInPicker(dialog, nextTool)) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    AppWithWindow start;
    BuiltImageFolder images;
    CMainFrame* frame = nullptr;
    GLView* view = nullptr;
    std::filesystem::path folder;
    std::string nextFile;
    std::string nextKind;
    NewToolEntry nextTool = FlatTool(6);
};

TEST_F(ContourFromTheWindow, ThePocketKeepsTheClickedOutlinesInOrderAndItsEditStartsWithThem)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObjectPtr(0, BoxFaces(Point(0, 0, 0), Point(100, 40, 6)), {},
                                          {SquareLoop(10, 10, 20, 10), SquareLoop(40, 10, 20, 10), SquareLoop(70, 10, 20, 10)}));
    doc.SetGeometry(model);
    ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(start.app->GetDocumentPtr(), Dimension(1, 2.54)));
    const auto uuid = [&](int i) { return (*model->GetObject(0)->GetEdges())[static_cast<std::size_t>(i)].uuid; };
    Look(0.0, Point(0, 0, 0), Point(100, 40, 10));

    WhenShown<ContourDialog>([](ContourDialog& dialog) { Press(dialog, "idSelectPolylines"); });
    ASSERT_TRUE(start.app->ExecuteCommand("toolpath_pocket"));
    ASSERT_TRUE(TheContourSetup().IsPicking()) << "the run returned with the picker open";
    SelectDialog* list = ShownSelectDialog();
    ASSERT_NE(list, nullptr);
    for (float x : {20.f, 50.f, 80.f}) ClickAt(Pointf(x, 10, 10));  // the lower edges of A, B, C
    EXPECT_EQ(RowsOf(*list), (std::vector<std::wstring>{L"Polyline 2 ", L"Polyline 1 ", L"Polyline 0 "}));
    TickRow(*list, 1);
    EXPECT_EQ(RowsOf(*list)[1], L"Polyline 1 (FLIPPED)");

    std::string count;
    WhenShown<ContourDialog>([&](ContourDialog& dialog) {
        count = static_cast<wxStaticText*>(Child(dialog, "idPolylineLabel"))->GetLabel().utf8_string();
        Press(dialog, wxID_OK);
    });
    PressButtonIn(*list, wxID_OK);
    ASSERT_TRUE(PumpUntil([] { return !TheContourSetup().IsActive(); }, std::chrono::seconds(20)));
    EXPECT_EQ(count, "3 Polylines Selected");
    const auto ops = doc.GetJob()->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 1u);
    const auto pocket = std::dynamic_pointer_cast<rvOpPocket>(ops[0]);
    ASSERT_TRUE(pocket);
    const std::vector<ContourSelection>& stored = *pocket->GetContours();
    ASSERT_EQ(stored.size(), 3u);
    const int order[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[static_cast<std::size_t>(i)].uuid, uuid(order[i]));
        EXPECT_EQ(stored[static_cast<std::size_t>(i)].flip, i == 1);
    }
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // The edit starts with the three chosen; Cancel in the picker and in the
    // dialog leaves the job as it was.
    const std::string jobBefore = Json(doc.GetJob()->ToJSON());
    WhenShown<ContourDialog>([](ContourDialog& dialog) { Press(dialog, "idSelectPolylines"); });
    json_value params = json_value::MakeObject();
    params["UUID"].SetString(pocket->GetId());
    ASSERT_TRUE(start.app->ExecuteCommand("toolpath_contour", params));
    list = ShownSelectDialog();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RowsOf(*list), (std::vector<std::wstring>{L"Polyline 0 ", L"Polyline 1 (FLIPPED)", L"Polyline 2 "}));
    std::string title;
    WhenShown<ContourDialog>([&](ContourDialog& dialog) {
        title = dialog.GetTitle().utf8_string();
        Press(dialog, wxID_CANCEL);
    });
    PressButtonIn(*list, wxID_CANCEL);
    ASSERT_TRUE(PumpUntil([] { return !TheContourSetup().IsActive(); }, std::chrono::seconds(20)));
    EXPECT_EQ(title, "Pocket Toolpath");
    EXPECT_EQ(Json(doc.GetJob()->ToJSON()), jobBefore);
}

TEST_F(ContourFromTheWindow, WhileAPickIsOpenARunIsRefusedAndANewGeometryEndsIt)
{
    int dialogs = 0;
    DialogAnswers answers([&](wxDialog& dialog) {
        if (auto* contour = dynamic_cast<ContourDialog*>(&dialog)) {
            // The first showing leaves for the picker; a second one would
            // be a fault, answered Cancel.
            if (++dialogs > 1) return static_cast<int>(wxID_CANCEL);
            return DriveModal(*contour, [contour] { Press(*contour, "idSelectPolylines"); });
        }
        return Answer(dialog);
    });
    CRiveltoDoc& doc = *start.app->GetDocument();
    const auto outlines = [] {
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObjectPtr(0, BoxFaces(Point(0, 0, 0), Point(100, 40, 6)), {},
                                              {SquareLoop(10, 10, 20, 10), SquareLoop(40, 10, 20, 10)}));
        return model;
    };
    doc.SetGeometry(outlines());
    ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(start.app->GetDocumentPtr(), Dimension(1, 2.54)));
    ASSERT_TRUE(start.app->ExecuteCommand("toolpath_contour"));
    ASSERT_TRUE(TheContourSetup().IsPicking());
    ASSERT_NE(ShownSelectDialog(), nullptr);

    for (const char* name : {"toolpath_pocket", "toolpath_contour"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(start.app->ExecuteCommand(name));
        EXPECT_EQ(ErrorMessages(answers).back(), ContourPickOpenMessage());
        EXPECT_NE(ShownSelectDialog(), nullptr) << "the open pick goes on";
    }
    EXPECT_EQ(dialogs, 1);

    doc.SetGeometry(outlines());
    ASSERT_TRUE(PumpUntil([] { return !TheContourSetup().IsActive(); }, std::chrono::seconds(10)));
    PumpPending();
    EXPECT_EQ(ShownSelectDialog(), nullptr) << "the picker's window went with it";
    EXPECT_EQ(dialogs, 1) << "the dialog does not come back";
    EXPECT_TRUE(doc.GetJob()->GetSetup(0)->GetOperations().empty());
}

// One whole job on the feature part: the operation made through the
// dialog and the picker, then calculated, saved and checked.
struct FeatureJob {
    const char* command;
    int toolDiameter;
    // The outline to click, in the front view: a point on it and the box
    // the view is fitted to.
    Point click, viewMin, viewMax;
    bool flip;  // tick its row: cut outside
};

void PrintTo(const FeatureJob& job, std::ostream* out)
{
    *out << job.command;
}

class ContourFeaturePartJob : public ContourFromTheWindow, public ::testing::WithParamInterface<FeatureJob> {};

TEST_P(ContourFeaturePartJob, FromTheStlToAProgramThatLinuxCncReadsWithoutAGouge)
{
    const FeatureJob& job = GetParam();
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    nextFile = start.dir.File("feature.stl");
    WriteFeaturePartStl(nextFile);
    RunUntilSettled(*start.app, "Open");
    ASSERT_TRUE(RunUntilSettled(*start.app, "definestock2"));
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();

    // The dialog: a new tool, then the pick.
    nextTool = FlatTool(job.toolDiameter);
    WhenShown<ContourDialog>([](ContourDialog& dialog) {
        Press(dialog, "idToolButton");
        Press(dialog, "idSelectPolylines");
    });
    ASSERT_TRUE(start.app->ExecuteCommand(job.command));
    ASSERT_TRUE(TheContourSetup().IsPicking());
    SelectDialog* list = ShownSelectDialog();
    ASSERT_NE(list, nullptr);
    Look(-90.0, job.viewMin, job.viewMax);
    ClickAt(Pointf(job.click));
    ASSERT_EQ(list->GetList()->GetCount(), 1u);
    if (job.flip) TickRow(*list, 0);
    WhenShown<ContourDialog>([](ContourDialog& dialog) { Press(dialog, wxID_OK); });
    PressButtonIn(*list, wxID_OK);
    ASSERT_TRUE(PumpUntil([] { return !TheContourSetup().IsActive(); }, std::chrono::seconds(20)));
    const auto setup = doc.GetJob()->GetSetup(0);
    ASSERT_EQ(setup->GetOperations().size(), 1u);
    const auto op = AsMachineOp2D(setup->GetOperations()[0]);
    ASSERT_TRUE(op && op->CopyTool());
    const std::shared_ptr<CTool> tool = op->CopyTool();
    EXPECT_NEAR(tool->GetDiameterMM(), job.toolDiameter, 1e-9);
    // The clicked outline: level at the click's height.
    ASSERT_EQ(op->GetContours()->size(), 1u);
    const ContourSelection& outline = op->GetContours()->at(0);
    EXPECT_EQ(outline.flip, job.flip);
    for (const Pointf& p : outline.path.points_) ASSERT_NEAR(p.z, job.click.z, 0.01);
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Calculate from the side panel and save through LinuxCNC (mm).
    const std::string program = start.dir.File("feature");
    ASSERT_TRUE(CalculateFromThePanel(
        *frame, [&] { return !op->IsDirty(); },
        [&](InspectDialog& dialog) { SaveProgram(dialog, program, "LinuxCNC (mm)", nextFile, nextKind); }));
    EXPECT_TRUE(ErrorMessages(answers).empty());

    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));

    const Point zero = doc.GetJob()->GetProgramZero();
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double grow = doc.GetJob()->GetMachineMargin() + tool->GetDiameterMM() / 2 + kPrinted;
    EXPECT_TRUE(NothingBelow(run, stock.min.z - zero.z, kPrinted)) << "no deeper than the stock's bottom";
    EXPECT_FALSE(NothingBelow(run, job.click.z - zero.z + 0.5, 0.0)) << "down to the outline";
    EXPECT_TRUE(FeedsCarryRates(run, {op->GetFeedrate().GetMM(), op->GetPlungerate().GetMM()}, 0.5));
    EXPECT_GT(op->GetPlungerate().GetMM(), 0.0);
    std::vector<Point> path;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        const Point from = move.start + zero;
        const Point to = move.end + zero;
        if (path.empty()) path.push_back(from);
        path.push_back(to);
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {from, to}) {
            ASSERT_GE(p.x, stock.min.x - grow) << move.name << " " << move.args;
            ASSERT_LE(p.x, stock.max.x + grow) << move.name << " " << move.args;
            ASSERT_GE(p.y, stock.min.y - grow) << move.name << " " << move.args;
            ASSERT_LE(p.y, stock.max.y + grow) << move.name << " " << move.args;
        }
    }
    EXPECT_GT(cuts, 4u);

    // No move, rapid or feed, sinks the tool into the part (beyond what
    // three printed decimals and the tolerance allow).
    const std::vector<camlib::test::Triangle> triangles = PartTriangles(doc);
    ASSERT_FALSE(triangles.empty());
    const camlib::test::ContactOracle oracle(triangles, tool->MakeDropCutter(1, 0.0), 0.001, stock.min.z - 10.0);
    const double allowance = op->GetTolerance().GetMM() + kPrinted;
    const camlib::test::SinkReport sink = camlib::test::FollowMoves(path, oracle, 0.25, allowance);
    EXPECT_LE(sink.depth, allowance) << "at " << sink.at.x << " " << sink.at.y << " " << sink.at.z;
}

// The pocket's floor outline (z 8, x 8 … 28) clicked on its front edge; the
// plate's bottom outline (z 0) on its front edge, flipped to cut outside.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContourFeaturePartJob,
    ::testing::Values(FeatureJob{"toolpath_pocket", 4, Point(18, 6, 8), Point(8, 6, 2), Point(28, 18, 14), false},
                      FeatureJob{"toolpath_contour", 6, Point(-20, -30, 0), Point(-35, -30, -6), Point(-5, 30, 6),
                                 true}),
    [](const ::testing::TestParamInfo<FeatureJob>& info) {
        return std::string(info.param.command) == "toolpath_pocket" ? "Pocket" : "Contour";
    });

}  // namespace

}  // namespace contour_job_window_test
