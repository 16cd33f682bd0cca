// Every toolpath kind as a whole job on the feature part (a plate with a
// dome, a pocket, two through holes and a blind hole), from the main window
// as a user does it: open the binary STL in millimetres, make the stock 5 mm
// wider than the part on every side and 2 mm above it, create the toolpath through its dialog (the tool
// picker adds a flat Ø10 through the tool editor), calculate with
// "InspectToolpath" (Yes to the margin question) and save the program
// through the LinuxCNC millimetre configuration. LinuxCNC's rs274, given the
// job's tools, reads the program without an error; no rapid meets the part;
// every feed has a rate; every cut lies in the stock grown by the margin and
// the tool's radius and no deeper than the maximum depth (but for a
// cut-through); and the gouge oracle finds no feed, plunge or link that
// sinks the tool into the part. One case per kind, each its own test.
#include "dialogs/cutout_dialog.h"
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/finish_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/parallel_dialog.h"
#include "dialogs/pencil_dialog.h"
#include "dialogs/rough_dialog.h"
#include "dialogs/stock_prep_toolpath_dialog.h"
#include "dialogs/waterline_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/feature_part.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/path_gouge_oracle.h"
#include "support/program_over_part.h"
#include "support/rs274_runner.h"
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace feature_part_jobs_window_test {

namespace {

using namespace rivelto::test;

// One toolpath kind: its command, its dialog and what the user types in it.
struct KindCase {
    const char* name;     // the test's name
    const char* command;  // run by name
    bool (*isDialog)(const wxDialog&);
    const char* toolButton;  // the dialog's Select Tool button
    std::vector<std::pair<std::string, std::string>> typed;  // field name, text; coarse values keep it quick
    // How far a cut may go below the maximum depth (mm): the cut-through of
    // the kinds that cut the part free.
    double belowMaxDepth;
    // How deep below the stock's top the lowest cut lies (mm), for the kinds
    // whose depth the values typed fix; 0: not checked.
    double lowestCut = 0.0;
};

template <class D>
bool Is(const wxDialog& dialog)
{
    return dynamic_cast<const D*>(&dialog) != nullptr;
}

// The kind by name in test messages.
void PrintTo(const KindCase& kind, std::ostream* out)
{
    *out << kind.name;
}

const KindCase kKinds[] = {
    {"Roughing", "roughing_toolpath", &Is<RoughDialog>, "idToolButton", {{"idDepthPerPass", "4"}}, 0.0},
    {"Facing", "facing_toolpath", &Is<CdlgFacingToolpath>, "Select Tool", {{"Max Depth", "1"}}, 0.0, 1.0},
    {"ParallelFinish",
     "parallel_finish_toolpath",
     &Is<ParallelDialog>,
     "idToolButton",
     {{"idStepover", "40"}},
     0.0},
    {"Waterline", "waterline_finish_toolpath", &Is<WaterlineDialog>, "idToolButton", {{"idStepdown", "3"}}, 0.0},
    {"Pencil", "pencil_finish_toolpath", &Is<PencilDialog>, "idToolButton", {}, 0.0},
    {"Finish3d",
     "finishing3d_toolpath",
     &Is<FinishDialog>,
     "idToolButton",
     {{"idStepover", "40"}, {"idStepdown", "3"}},
     0.0},
    // Through the whole stock, 29 high.
    {"Cutout", "cutout_toolpath", &Is<CutoutDialog>, "idToolButton", {{"idDepthPerPass", "4"}}, 0.0, 29.0},
    {"StockEdgePrep",
     "StockPrepToolpath",
     &Is<CdlgStockPrepToolpath>,
     "Select Tool",
     {{"Step Down", "2"}, {"Distance to Remove", "2"}, {"Max Depth", "4"}},
     0.0,
     4.0},
};

// The job's tolerance (mm): the largest a user can set.
constexpr double kTolerance = 0.15;

class FeaturePartJob : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    // The save dialog makes the chosen file's folder the current one.
    void TearDown() override { std::filesystem::current_path(folder); }

    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    // What the user answers in every dialog of the job.
    int Answer(wxDialog& dialog)
    {
        const KindCase& kind = GetParam();
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (IsStockDialog(dialog))
            return FillStockDialog(dialog, {{"idXSize", "90"}, {"idYSize", "70"}, {"idTopMargin", "2"}});
        if (kind.isDialog(dialog)) {
            return DriveModal(dialog, [&dialog, &kind] {
                Press(dialog, kind.toolButton);
                for (const auto& [field, text] : kind.typed) TypeInto(dialog, field, text);
                Press(dialog, wxID_OK);
            });
        }
        if (AddToolInPicker(dialog, FlatTool10mm())) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    AppWithWindow start;
    BuiltImageFolder images;  // the program's folders: layouts and posts
    CMainFrame* frame = nullptr;
    std::filesystem::path folder;
    std::string nextFile;
    std::string nextKind;
};

TEST_P(FeaturePartJob, FromTheStlToAProgramLinuxCncReadsThatStaysInTheStockAndGougesNothing)
{
    const KindCase& kind = GetParam();
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();

    // Open, then the stock: 5 mm round the part's sides (room for the
    // stock-edge passes) and 2 above it (for the facing).
    const std::string stl = start.dir.File("feature.stl");
    const FeaturePart part = WriteFeaturePartStl(stl);
    nextFile = stl;
    Run("Open");
    ASSERT_TRUE(doc.GetGeometry() && !doc.GetGeometry()->IsEmpty());
    ASSERT_TRUE(Run("definestock2"));
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.min.x, part.minX - 5.0, 1e-3);
    EXPECT_NEAR(stock.max.y, part.maxY + 5.0, 1e-3);
    EXPECT_NEAR(stock.max.z, part.topZ() + 2.0, 0.02);

    // A coarse tolerance keeps the calculation quick under the sanitizers;
    // the checks below allow for it. Then the toolpath through its dialog.
    const std::shared_ptr<CJob> job = doc.GetJob();
    job->SetTolerance(kTolerance);
    ASSERT_TRUE(Run(kind.command));
    ASSERT_EQ(job->GetSetup(0)->GetOperations().size(), 1u);
    const std::shared_ptr<CMachineOp> op = job->GetSetup(0)->GetOperations()[0];
    ASSERT_TRUE(op && op->CopyTool());
    const std::shared_ptr<CTool> tool = op->CopyTool();
    EXPECT_EQ(tool->GetDiameterMM(), 10.0);
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Calculated and saved through LinuxCNC (mm).
    const std::string program = start.dir.File("feature");
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      nextFile = program;
                                      nextKind = "LinuxCNC (mm)";
                                      auto* save = dynamic_cast<wxButton*>(Child(dialog, "idSave"));
                                      ASSERT_NE(save, nullptr);
                                      SendControlEvent(*save, wxEVT_BUTTON);
                                      nextKind.clear();
                                  }));
    EXPECT_TRUE(ErrorMessages(answers).empty());
    EXPECT_FALSE(op->IsDirty());

    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));

    // Back to the world by adding program zero. Cuts stay in the stock grown
    // by the margin and the tool's radius, no deeper than the maximum depth
    // below the stock's top (but for a cut-through).
    const Point zero = job->GetProgramZero();
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double grow = job->GetMachineMargin() + tool->GetDiameterMM() / 2.0 + kPrinted;
    const double deepest = stock.max.z - job->GetSetup(0)->GetMaxDepth() - kind.belowMaxDepth - kPrinted;
    EXPECT_DOUBLE_EQ(op->GetTolerance().GetMM(), kTolerance) << "the job's";
    const double allowance = kTolerance + kPrinted;
    const camlib::test::ContactOracle oracle(PartTriangles(doc), tool->MakeDropCutter(1, 0.0), 0.001,
                                             stock.min.z - 10.0);
    // It sees the part: the tool on the dome's axis, 1 mm below its top,
    // sinks in.
    const Point inDome(part.domeX, part.domeY, part.topZ() - 1.0);
    EXPECT_GT(camlib::test::SinkDepth(oracle, inDome, Point(1, 0, 0), allowance), 0.5);
    constexpr double kSpacing = 0.25;  // mm between the oracle's samples
    std::vector<Point> path;  // every move in order, rapids included
    std::size_t cuts = 0;
    double lowest = stock.max.z;
    camlib::test::SinkReport worstRapid;
    for (const Rs274Call& move : run.Moves()) {
        std::vector<Point> points = MovePoints(move, kSpacing);
        for (Point& p : points) p = p + zero;
        if (path.empty()) path.push_back(points.front());
        path.insert(path.end(), points.begin() + 1, points.end());
        if (move.kind == Rs274Call::Kind::Traverse) {
            // A retract starts where the last cut left the tool, which may
            // lie within the tolerance of the part; every other rapid stays
            // clear of it.
            const bool retract = move.end.z > move.start.z && std::abs(move.end.x - move.start.x) < 1e-9 &&
                                 std::abs(move.end.y - move.start.y) < 1e-9;
            camlib::test::SinkReport r = camlib::test::FollowMoves(points, oracle, kSpacing, allowance);
            if (retract) r.depth = std::max(0.0, r.depth - allowance);
            if (r.depth > worstRapid.depth) worstRapid = r;
            continue;
        }
        ++cuts;
        ASSERT_GT(move.feedRate, 0.0) << move.name << " " << move.args;
        for (const Point& p : points) {
            ASSERT_GE(p.x, stock.min.x - grow) << move.name << " " << move.args;
            ASSERT_LE(p.x, stock.max.x + grow) << move.name << " " << move.args;
            ASSERT_GE(p.y, stock.min.y - grow) << move.name << " " << move.args;
            ASSERT_LE(p.y, stock.max.y + grow) << move.name << " " << move.args;
            ASSERT_GE(p.z, deepest) << move.name << " " << move.args;
            lowest = std::min(lowest, p.z);
        }
    }
    EXPECT_GT(cuts, 4u);
    if (kind.lowestCut > 0.0) {
        EXPECT_NEAR(lowest, stock.max.z - kind.lowestCut, 0.01);
    }
    EXPECT_EQ(worstRapid.depth, 0.0) << "a rapid meets the part at (" << worstRapid.at.x << ", " << worstRapid.at.y
                                     << ", " << worstRapid.at.z << ")";

    // No feed, plunge or link sinks the tool into the part beyond the
    // tolerance and the printed digits.
    const camlib::test::SinkReport worst = camlib::test::FollowMoves(path, oracle, kSpacing, allowance);
    EXPECT_LE(worst.depth, allowance) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ")";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FeaturePartJob, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace feature_part_jobs_window_test
