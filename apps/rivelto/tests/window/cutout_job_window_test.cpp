// A cut-out job from the main window, as a user does it: open a binary STL
// of a plate with a rectangular opening in millimetres, accept the stock
// the dialog proposes, add a cut-out whose tool picker adds a flat Ø10
// (Depth per Pass 2), calculate from the side panel (Yes to the margin
// question) and save the program through the LinuxCNC millimetre
// configuration. LinuxCNC's rs274 reads it; its cuts stay in the stock
// grown by the margin and the tool's radius, none below the stock's bottom,
// and no move sinks the tool into the plate.
#include "dialogs/cutout_dialog.h"
#include "dialogs/inspect_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/path_gouge_oracle.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include "camlib/cam_setup.h"
#include "camlib/op_cutout.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace cutout_job_window_test {

namespace {

using namespace rivelto::test;

// The plate: x -35 … 35, y -25 … 25, z 0 … 6, with an opening x -15 … 15,
// y -10 … 10 through it, as four closed boxes round the opening.
const Point kBoxes[][2] = {
    {Point(-35, -25, 0), Point(-15, 25, 6)},
    {Point(15, -25, 0), Point(35, 25, 6)},
    {Point(-15, -25, 0), Point(15, -10, 6)},
    {Point(-15, 10, 0), Point(15, 25, 6)},
};

std::vector<CFace> PlateFaces()
{
    std::vector<CFace> faces;
    for (const auto& box : kBoxes) {
        const std::vector<CFace> some = BoxFaces(box[0], box[1]);
        faces.insert(faces.end(), some.begin(), some.end());
    }
    return faces;
}

std::vector<camlib::test::Triangle> PlateTriangles()
{
    std::vector<camlib::test::Triangle> triangles;
    const auto point = [](const Pointf& p) { return Point(p.x, p.y, p.z); };
    for (const CFace& face : PlateFaces()) triangles.push_back({point(face.p1), point(face.p2), point(face.p3)});
    return triangles;
}

class CutoutJobInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled() && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    bool Settled() const { return rivelto::test::Settled(*start.app); }
    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (IsStockDialog(dialog)) return FillStockDialog(dialog, {});
        if (dynamic_cast<CutoutDialog*>(&dialog)) return wxID_NONE;
        if (AddToolInPicker(dialog, FlatTool10mm())) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    AppWithWindow start;
    BuiltImageFolder images;
    CMainFrame* frame = nullptr;
    std::filesystem::path folder;
    std::string nextFile;
    std::string nextKind;
};

TEST_F(CutoutJobInTheWindow, FromTheStlToAProgramThatLinuxCncReadsWithoutAGouge)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();

    const std::string stl = start.dir.Write("plate.stl", BinaryStl(PlateFaces()));
    nextFile = stl;
    Run("Open");
    ASSERT_TRUE(Run("definestock2"));
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();
    EXPECT_LE(stock.min.x, -35.0 + 1e-4);
    EXPECT_GE(stock.max.x, 35.0 - 1e-4);

    // The cut-out: the picker adds the Ø10 through the editor; Depth per Pass 2.
    WhenShown<CutoutDialog>([](CutoutDialog& dialog) {
        Press(dialog, "idToolButton");
        TypeInto(dialog, "idDepthPerPass", "2");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("cutout_toolpath"));
    const auto setup = doc.GetJob()->GetSetup(0);
    ASSERT_EQ(setup->GetOperations().size(), 1u);
    const auto op = std::dynamic_pointer_cast<rvOp2D>(setup->GetOperations()[0]);
    ASSERT_TRUE(op && op->CopyTool());
    const std::shared_ptr<CTool> tool = op->CopyTool();
    EXPECT_EQ(tool->GetDiameter(), 10.0);
    EXPECT_NEAR(op->GetStepdown().GetMM(), 2.0, 1e-9);
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Calculate from the side panel and save through LinuxCNC (mm).
    const std::string program = start.dir.File("plate");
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

    // Program zero at the stock's minimum x and y and its top: back to the
    // world by adding it.
    const Point zero = doc.GetJob()->GetProgramZero();
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double margin = doc.GetJob()->GetMachineMargin();
    const double grow = margin + 5.0 + kPrinted;
    const double bottom = stock.min.z - zero.z;
    EXPECT_TRUE(NothingBelow(run, bottom, kPrinted)) << "no deeper than the stock's bottom";
    EXPECT_FALSE(NothingBelow(run, bottom + 0.5, 0.0)) << "cut through";
    EXPECT_TRUE(FeedsCarryRates(run, {op->GetFeedrate().GetMM(), op->GetPlungerate().GetMM()}, 0.5));
    std::vector<Point> path;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        const Point start = move.start + zero;
        const Point end = move.end + zero;
        if (path.empty()) path.push_back(start);
        path.push_back(end);
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {start, end}) {
            ASSERT_GE(p.x, stock.min.x - grow) << move.name << " " << move.args;
            ASSERT_LE(p.x, stock.max.x + grow) << move.name << " " << move.args;
            ASSERT_GE(p.y, stock.min.y - grow) << move.name << " " << move.args;
            ASSERT_LE(p.y, stock.max.y + grow) << move.name << " " << move.args;
        }
    }
    EXPECT_GT(cuts, 10u);

    // No move, rapid or feed, sinks the Ø10 into the plate (beyond what
    // three printed decimals and the tolerance allow).
    const camlib::test::ContactOracle oracle(PlateTriangles(), tool->MakeDropCutter(1, 0.0), 0.001,
                                             stock.min.z - 10.0);
    const double allowance = op->GetTolerance().GetMM() + kPrinted;
    const camlib::test::SinkReport sink = camlib::test::FollowMoves(path, oracle, 0.25, allowance);
    EXPECT_LE(sink.depth, allowance) << "at " << sink.at.x << " " << sink.at.y << " " << sink.at.z;
}

}  // namespace

}  // namespace cutout_job_window_test
