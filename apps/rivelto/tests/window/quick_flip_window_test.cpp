// A quick-flip job from the main window, as a user makes it: a 90 × 70 × 20
// box opened from an STL in millimetres; "Set Job Type", Quick Flip, Yes to
// the warning; a block of 100 × 80 × 30; the facing tool added in the tool
// picker and the same tool picked for the edges; a roughing. Both set-ups'
// blocks, zeros, depths and the preparation cuts are checked, the command
// run again opens on them, and both set-ups' programs, saved through
// LinuxCNC's millimetre configuration, are read by rs274: every cut, in its
// set-up's frame, stays within that set-up's block grown by the margin and
// the tool's radius, and no deeper than the set-up's depth.
#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialogs/rough_dialog.h"
#include "dialogs/select_job_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace rivelto::test;

// rs274 prints millimetres with 4 decimals; our program has 3.
constexpr double kPrinted = 0.0006;
// Box corners are sums of a few millimetre values.
constexpr double kTolerance = 1e-6;

void ExpectBox(const BoundingBox& box, const Point& min, const Point& max)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], min[axis], kTolerance) << "min, axis " << axis;
        EXPECT_NEAR(box.max[axis], max[axis], kTolerance) << "max, axis " << axis;
    }
}

std::string Label(wxWindow& dialog, const char* name)
{
    return static_cast<wxStaticText*>(FindControl(dialog, name))->GetLabel().utf8_string();
}

class QuickFlipInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path();
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled() && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    bool Settled() const { return rivelto::test::Settled(*start.app); }
    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    // The paths in order, the save dialogs' with LinuxCNC's millimetre kind.
    int AnswerFile(wxFileDialog& files)
    {
        EXPECT_FALSE(nextFiles.empty());
        if (nextFiles.empty()) return wxID_CANCEL;
        const std::string path = nextFiles.front();
        nextFiles.pop_front();
        return AnswerFileDialog(files, path, saving ? "LinuxCNC (mm)" : "");
    }

    // The stock dialog: shown texts recorded; on the first run the block's
    // size typed.
    int AnswerFlipStock(wxDialog& dialog)
    {
        return DriveModal(dialog, [&] {
            stockShown.clear();
            for (const char* name : {"ID_STOCK_WIDTH", "ID_STOCK_HEIGHT", "ID_STOCK_THICKNESS"})
                stockShown.push_back(FindField(dialog, name)->GetValue().utf8_string());
            if (flipRuns == 0) {
                TypeInto(*FindField(dialog, "ID_STOCK_WIDTH"), "100");
                TypeInto(*FindField(dialog, "ID_STOCK_HEIGHT"), "80");
                TypeInto(*FindField(dialog, "ID_STOCK_THICKNESS"), "30");
            }
            Click(dialog, wxID_OK);
        });
    }

    // The set-up dialog: shown texts and tool labels recorded; on the first
    // run both tools picked (the first added in the picker).
    int AnswerFlipOperations(wxDialog& dialog)
    {
        return DriveModal(dialog, [&] {
            opsShown.clear();
            for (const char* name : {"ID_BOTTOM_OFFSET", "ID_FACE_DEPTH", "ID_EDGE_DISTANCE", "ID_EDGE_DEPTH"})
                opsShown.push_back(FindField(dialog, name)->GetValue().utf8_string());
            opsShown.push_back(Label(dialog, "ID_FACE_TOOL_NAME"));
            opsShown.push_back(Label(dialog, "ID_EDGE_TOOL_NAME"));
            if (flipRuns == 0) {
                Click(dialog, "ID_FACE_TOOL");
                pickExisting = 0;
                Click(dialog, "ID_EDGE_TOOL");
            }
            ++flipRuns;
            Click(dialog, wxID_OK);
        });
    }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFile(*files);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (dynamic_cast<SelectJobDialog*>(&dialog))
            return DriveModal(dialog, [&dialog] { Click(dialog, "ID_QUICK_FLIP"); });
        if (dynamic_cast<dlgFlipStock*>(&dialog)) return AnswerFlipStock(dialog);
        if (dynamic_cast<dlgFlipOp2*>(&dialog)) return AnswerFlipOperations(dialog);
        if (dynamic_cast<RoughDialog*>(&dialog)) return wxID_NONE;
        if (pickExisting >= 0 && PickRowInPicker(dialog, pickExisting)) return wxID_NONE;
        if (AddToolInPicker(dialog, FlatTool10mm())) return wxID_NONE;
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) {
            questions.push_back(box->GetMessage().ToStdWstring());
            return wxID_YES;  // the quick-flip warning, the margin question
        }
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    AppWithWindow start;
    BuiltImageFolder images;
    std::filesystem::path folder;
    std::deque<std::string> nextFiles;
    bool saving = false;
    int pickExisting = -1;
    int flipRuns = 0;
    std::vector<std::string> stockShown;
    std::vector<std::string> opsShown;
    std::vector<std::wstring> questions;
};

TEST_F(QuickFlipInTheWindow, FromTheStlToTwoProgramsThatLinuxCncReads)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();

    const std::string stl = start.dir.File("box.stl");
    {
        std::ofstream out(stl, std::ios::binary);
        out << BinaryStl(BoxFaces(Point(0, 0, 0), Point(90, 70, 20)));
    }
    nextFiles = {stl};
    Run("Open");
    const BoundingBox part = doc.GetGeometry()->GetBoundsFiltered(true);
    ExpectBox(part, Point(0, 0, 0), Point(90, 70, 20));

    // Set Job Type, Quick Flip, Yes; the block; the tools.
    ASSERT_TRUE(Run("SetJobType"));
    ASSERT_EQ(flipRuns, 1) << "QuickFlip ran from the job-type dialog";
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0], L"All existing toolpaths and setup will be deleted.  Continue?");
    EXPECT_EQ(opsShown, (std::vector<std::string>{"2.000", "2.000", "2.000", "8.000", "No Tool Selected",
                                                  "No Tool Selected"}));
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);

    // Roughing with the same tool, through its own command.
    WhenShown<RoughDialog>([](RoughDialog& dialog) {
        Press(dialog, "idToolButton");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("roughing_toolpath"));

    // The blocks: the first centred with its bottom 2 below the part's, the
    // second 2 in from each side and 2 lower, on the same bottom.
    ExpectBox(top->GetStock()->GetBounds(), Point(-5, -5, -2), Point(95, 75, 28));
    ExpectBox(bottom->GetStock()->GetBounds(), Point(-3, -3, -2), Point(93, 73, 26));
    EXPECT_EQ(top->GetFrame().GetOrigin(), Point(45, 35, 28)) << "the centre of the block's top";
    EXPECT_EQ(bottom->GetFrame().GetOrigin(), Point(-3, 73, 26));
    const RigidTransform bottomFrame = bottom->GetFrame().GetTransform();
    ExpectBox(bottom->GetStock()->GetBoundsIn(bottomFrame), Point(0, 0, 0), Point(96, 76, 28));
    EXPECT_NEAR(bottomFrame.Apply(Point(0, 0, 1)).z, 25, kTolerance) << "turned over: its z points down";
    EXPECT_NEAR(top->GetMaxDepth(), 28, kTolerance);
    EXPECT_NEAR(bottom->GetMaxDepth(), 28, kTolerance);
    std::shared_ptr<rvOpFace> face;
    std::shared_ptr<rvOpStockEdgePrep> edges;
    for (const auto& op : top->GetOperations()) {
        if (!face) face = std::dynamic_pointer_cast<rvOpFace>(op);
        if (!edges) edges = std::dynamic_pointer_cast<rvOpStockEdgePrep>(op);
    }
    ASSERT_TRUE(face && edges);
    ASSERT_TRUE(face->CopyTool() && edges->CopyTool());
    const std::shared_ptr<CTool> tool = face->CopyTool();
    EXPECT_EQ(tool->GetDescription(), L"Flat 10 mm");
    EXPECT_TRUE(edges->CopyTool()->IsSame(*tool));
    EXPECT_EQ(face->GetParameters().maxDepth, 2.0);
    EXPECT_EQ(edges->GetParameters().maxDepth, 8.0);
    EXPECT_NEAR(edges->GetParameters().xMargin, 2.0, kTolerance);
    EXPECT_NEAR(edges->GetParameters().yMargin, 2.0, kTolerance);
    EXPECT_EQ(job->GetMachineMargin(), 5.0);
    EXPECT_FALSE(job->GetMachineWholeStock());
    EXPECT_EQ(top->GetOperations().size(), 3u) << "facing, edges, roughing";
    EXPECT_EQ(bottom->GetOperations().size(), 1u) << "the roughing";

    // Run again: the dialogs open on the job, OK without edits keeps it.
    pickExisting = -1;
    ASSERT_TRUE(Run("QuickFlip"));
    EXPECT_EQ(flipRuns, 2);
    EXPECT_EQ(stockShown, (std::vector<std::string>{"100.000", "80.000", "30.000"}));
    const std::string toolName = wxString(tool->GetShortName()).utf8_string();
    EXPECT_EQ(opsShown, (std::vector<std::string>{"2.000", "2.000", "2.000", "8.000", toolName, toolName}));
    ExpectBox(bottom->GetStock()->GetBounds(), Point(-3, -3, -2), Point(93, 73, 26));
    EXPECT_EQ(top->GetOperations().size(), 3u);
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Calculate, then save both set-ups' programs.
    const std::string programs[2] = {start.dir.File("top"), start.dir.File("bottom")};
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      nextFiles = {programs[0], programs[1]};
                                      saving = true;
                                      SendControlEvent(*FindControl(dialog, "idSave"), wxEVT_BUTTON);
                                      saving = false;
                                  }));
    EXPECT_TRUE(ErrorMessages(answers).empty());

    const double grow = job->GetMachineMargin() + tool->GetDiameterMM() / 2.0 + kPrinted;
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "top" : "bottom");
        const auto setup = job->GetSetup(static_cast<unsigned>(i));
        const std::string text = FileText(programs[i] + ".nc");
        ASSERT_FALSE(text.empty());
        const Rs274Run run = RunRs274(text, options);
        ASSERT_TRUE(RunsCleanly(run));
        // The block in the set-up's frame, where the program's coordinates are.
        const BoundingBox block = setup->GetStock()->GetBoundsIn(setup->GetFrame().GetTransform());
        const double floor = block.max.z - setup->GetMaxDepth() - kPrinted;
        std::size_t cuts = 0;
        for (const Rs274Call& move : run.Moves()) {
            if (move.kind == Rs274Call::Kind::Traverse) continue;
            ++cuts;
            for (const Point& p : {move.start, move.end}) {
                ASSERT_GE(p.x, block.min.x - grow) << move.name << " " << move.args;
                ASSERT_LE(p.x, block.max.x + grow) << move.name << " " << move.args;
                ASSERT_GE(p.y, block.min.y - grow) << move.name << " " << move.args;
                ASSERT_LE(p.y, block.max.y + grow) << move.name << " " << move.args;
                ASSERT_GE(p.z, floor) << move.name << " " << move.args;
            }
        }
        EXPECT_GT(cuts, 10u);
    }
}

}  // namespace
