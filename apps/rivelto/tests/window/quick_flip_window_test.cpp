// A quick-flip job from the main window, as a user makes it: a 90 × 70 × 20
// box opened from an STL in millimetres; "Set Job Type", Quick Flip, Yes to
// the warning; a block of 100 × 80 × 30; the facing tool added in the tool
// picker and the same tool picked for the edges; a roughing. Both set-ups'
// blocks, zeros, depths and the preparation cuts are checked, the command
// run again opens on them, and both set-ups' programs, saved through
// LinuxCNC's millimetre configuration, are read by rs274: every cut, in its
// set-up's frame, stays within that set-up's block grown by the margin and
// the tool's radius, and no deeper than the set-up's depth.
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/image_settings_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialogs/rough_dialog.h"
#include "dialogs/select_job_dialog.h"
#include "dialogs/stock_prep_toolpath_dialog.h"
#include "gui/button_dialog.h"
#include "view/gl_view.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/operation_reach.h"
#include "support/panel_rows.h"
#include "support/picture_files.h"
#include "support/quick_flip_window.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/view_fit.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op.h"
#include "camlib/op_contour.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "commands/inspect_toolpath.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/coordinate_frame.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quick_flip_window_test {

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
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled() && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    bool Settled() const { return rivelto::test::Settled(*start.app); }
    // Presses Save in the inspection and gives the two set-ups' programs
    // these paths (without the extension).
    void SavePrograms(InspectDialog& dialog, const std::string& top, const std::string& bottom)
    {
        nextFiles = {top, bottom};
        saving = true;
        SendControlEvent(*FindControl(dialog, "idSave"), wxEVT_BUTTON);
        saving = false;
    }
    // Chooses set-up `index` in the inspection window: the rows its list
    // then shows.
    static std::vector<std::string> ChooseSetUp(InspectDialog& dialog, int index)
    {
        auto* setup = static_cast<wxChoice*>(FindControl(dialog, "idSetup"));
        setup->SetSelection(index);
        SendControlEvent(*setup, wxEVT_CHOICE);
        auto* list = static_cast<wxCheckListBox*>(FindControl(dialog, "idList"));
        std::vector<std::string> rows;
        for (unsigned r = 0; r < list->GetCount(); ++r) rows.push_back(list->GetString(r).utf8_string());
        return rows;
    }
    // Opens a 90 × 70 × 20 box from an STL in millimetres.
    void OpenBox()
    {
        nextFiles = {start.dir.Write("box.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(90, 70, 20))))};
        Run("Open");
    }
    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    // The paths in order, the save dialogs' with LinuxCNC's millimetre kind.
    int AnswerFile(wxFileDialog& files)
    {
        return AnswerNextFile(files, nextFiles, saving ? postKind : "");
    }

    // The stock dialog: shown texts recorded; on the first run the block's
    // size typed.
    int AnswerFlipStock(wxDialog& dialog)
    {
        return DriveModal(dialog, [&] {
            stockShown.clear();
            for (const char* name : {"ID_STOCK_WIDTH", "ID_STOCK_HEIGHT", "ID_STOCK_THICKNESS"})
                stockShown.push_back(FindField(dialog, name)->GetValue().utf8_string());
            if (flipRuns == 0) TypeFlipBlock(dialog, blockSize[0], blockSize[1], blockSize[2]);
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
            if (untickGroups) {
                static_cast<wxCheckBox*>(FindControl(dialog, "ID_FACE_ENABLE"))->SetValue(false);
                static_cast<wxCheckBox*>(FindControl(dialog, "ID_EDGE_ENABLE"))->SetValue(false);
            }
            ++flipRuns;
            Click(dialog, wxID_OK);
        });
    }

    // A picture as a relief 100 mm wide and 5 high, black low.
    static int AnswerImageSettings(CdlgImageSettings& dialog)
    {
        using Dlg = CdlgImageSettings;
        return DriveModal(dialog, [&dialog] {
            dynamic_cast<wxCheckBox*>(dialog.FindWindow(Dlg::kAllowResizeId))->SetValue(false);
            dialog.FindWindow(Dlg::kDensityId)->UpdateWindowUI();
            TypeInto(*FindField(dialog, Dlg::kXSizeId), "100");
            TypeInto(*FindField(dialog, Dlg::kZSizeId), "5");
            dynamic_cast<wxRadioButton*>(dialog.FindWindow(Dlg::kBlackLowId))->SetValue(true);
            Click(dialog, wxID_OK);
        });
    }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFile(*files);
        if (dynamic_cast<dlgButtonDialog*>(&dialog)) return ButtonWithLabel(dialog, L"Don't Save");
        if (auto* image = dynamic_cast<CdlgImageSettings*>(&dialog)) return AnswerImageSettings(*image);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (dynamic_cast<SelectJobDialog*>(&dialog))
            return DriveModal(dialog, [&dialog] { Click(dialog, "ID_QUICK_FLIP"); });
        if (dynamic_cast<dlgFlipStock*>(&dialog)) return AnswerFlipStock(dialog);
        if (dynamic_cast<dlgFlipOp2*>(&dialog)) return AnswerFlipOperations(dialog);
        if (dynamic_cast<RoughDialog*>(&dialog) || dynamic_cast<CdlgFacingToolpath*>(&dialog) ||
            dynamic_cast<CdlgStockPrepToolpath*>(&dialog))
            return wxID_NONE;
        if (auto* text = dynamic_cast<wxTextEntryDialog*>(&dialog)) {
            text->SetValue(wxString::FromUTF8(renameTo));
            return wxID_OK;
        }
        if (pickExisting >= 0 && PickRowInPicker(dialog, pickExisting)) return wxID_NONE;
        if (AddToolInPicker(dialog, FlatTool10mm())) return wxID_NONE;
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) {
            questions.push_back(box->GetMessage().ToStdWstring());
            return wxID_YES;  // the quick-flip warning, the margin question
        }
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    // The command on one toolpath ("EditToolpath" with the command it
    // hands over to, "rename_toolpath").
    bool RunOnToolpath(const char* command, const std::string& id)
    {
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(id);
        const bool done = start.app->ExecuteCommand(command, params);
        EXPECT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(60)));
        PumpPending();
        return done;
    }

    AppWithWindow start;
    BuiltImageFolder images;
    CMainFrame* frame = nullptr;
    std::filesystem::path folder;
    std::deque<std::string> nextFiles;
    bool saving = false;
    const char* postKind = "LinuxCNC (mm)";
    bool untickGroups = false;
    std::string renameTo;
    int pickExisting = -1;
    int flipRuns = 0;
    std::array<const char*, 3> blockSize = {"100", "80", "30"};  // typed on the first run, mm
    std::vector<std::string> stockShown;
    std::vector<std::string> opsShown;
    std::vector<std::wstring> questions;
};

TEST_F(QuickFlipInTheWindow, FromTheStlToTwoProgramsThatLinuxCncReads)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    OpenBox();
    const BoundingBox part = doc.GetGeometry()->GetBoundsFiltered(true);
    ExpectBox(part, Point(0, 0, 0), Point(90, 70, 20));

    // Set Job Type, Quick Flip (no question: the job has no toolpaths to
    // lose); the block; the tools.
    ASSERT_TRUE(Run("SetJobType"));
    ASSERT_EQ(flipRuns, 1) << "QuickFlip ran from the job-type dialog";
    EXPECT_TRUE(questions.empty());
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
                                      SavePrograms(dialog, programs[0], programs[1]);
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


// A block far larger than the part: the view fits it once the quick flip
// has placed it, as after any other stock change.
TEST_F(QuickFlipInTheWindow, TheViewFitsTheBlock)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    auto* view = dynamic_cast<GLView*>(frame->GetCanvas());
    ASSERT_NE(view, nullptr);
    OpenBox();
    blockSize = {"400", "300", "30"};
    ASSERT_TRUE(Run("SetJobType"));
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(10)));
    PumpPending();
    CRiveltoDoc& doc = *start.app->GetDocument();
    ExpectBox(doc.GetJob()->GetStock()->GetBounds(), Point(-155, -115, -2), Point(245, 185, 28));
    EXPECT_TRUE(FitsView(*view, PartAndStockBox(doc), 0.5));
}

// Every cut of a program, read by rs274, lies over the part it was written
// for: the program counts from the front left corner of the part's top (the
// stock spans the part exactly), so its cuts stay within the part's outline
// grown by grow and no deeper than the part is high.
void ExpectCutsOverPart(const std::string& program, const Point& part, double grow, int tool)
{
    Rs274Options options;
    options.tools = {tool};
    const Rs274Run run = RunRs274(program, options);
    ASSERT_TRUE(RunsCleanly(run));
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {move.start, move.end}) {
            ASSERT_GE(p.x, -grow - kPrinted) << move.name << " " << move.args;
            ASSERT_LE(p.x, part.x + grow + kPrinted) << move.name << " " << move.args;
            ASSERT_GE(p.y, -grow - kPrinted) << move.name << " " << move.args;
            ASSERT_LE(p.y, part.y + grow + kPrinted) << move.name << " " << move.args;
            ASSERT_GE(p.z, -part.z - kPrinted) << move.name << " " << move.args;
        }
    }
    EXPECT_GT(cuts, 10u);
}

// A saved quick-flip job on a 90 x 70 x 20 box, then a new part opened over
// it ("Don't Save" when asked): a 76.5 x 60 x 20 box standing elsewhere, and
// later a picture opened as a relief over a quick flip made for that box.
// Each new part gets a one-sided job with its zero at the front left corner
// of the new stock's top, which the panel names; a roughing calculated and
// saved through LinuxCNC's configuration gives one program per set-up, and
// rs274 reads each over the new part. The lines the first inspection left
// drawn (its window closed by its close box) go with the part they were for.
TEST_F(QuickFlipInTheWindow, ANewPartGetsAJobLaidOutForItAndEveryProgramLiesOverIt)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    OpenBox();
    ASSERT_TRUE(Run("SetJobType"));
    ASSERT_TRUE(doc.GetJob()->IsQuickFlip());
    const std::string jobFile = start.dir.File("flip.rvf");
    frame->SetCurrentFile(ToWide(jobFile));  // "SaveJob" writes there without asking
    ASSERT_TRUE(Run("SaveJob"));
    ASSERT_TRUE(std::filesystem::exists(jobFile));

    const auto roughAndSave = [&](bool closeBox) {
        WhenShown<RoughDialog>([](RoughDialog& dialog) {
            Press(dialog, "idToolButton");
            Press(dialog, wxID_OK);
        });
        EXPECT_TRUE(Run("roughing_toolpath"));
        nextFiles.clear();
        EXPECT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                      [&](InspectDialog& dialog) {
                                          SavePrograms(dialog, start.dir.File("top"), start.dir.File("bottom"));
                                          if (closeBox) dialog.Close(true);
                                      }));
        nextFiles.clear();
    };
    // Every program the job has, checked over the part of that size.
    const auto expectProgramsOverPart = [&](const Point& part) {
        const std::shared_ptr<CJob> job = doc.GetJob();
        const auto rough = job->GetSetup(0)->GetOperations().back()->CopyTool();
        ASSERT_TRUE(rough);
        const double grow = job->GetMachineMargin() + rough->GetDiameterMM() / 2.0;
        const std::string programs[2] = {start.dir.File("top") + ".nc", start.dir.File("bottom") + ".nc"};
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(programs[i]);
            const std::string text = FileText(programs[i]);
            EXPECT_EQ(!text.empty(), i < job->GetSetupCount()) << "one program for each set-up";
            if (!text.empty()) ExpectCutsOverPart(text, part, grow, rough->GetToolNumber());
            std::filesystem::remove(programs[i]);
        }
    };

    // A new STL away from the old part.
    nextFiles = {start.dir.Write("elsewhere.stl", BinaryStl(BoxFaces(Point(150, -60, 5), Point(226.5, 0, 25))))};
    ASSERT_TRUE(Run("Open"));
    ExpectBox(doc.GetGeometry()->GetBoundsFiltered(true), Point(150, -60, 5), Point(226.5, 0, 25));
    auto* jobType = dynamic_cast<wxHyperlinkCtrl*>(frame->GetLeftPane()->FindWindow(LeftPane::kJobTypeLinkId));
    ASSERT_NE(jobType, nullptr);
    EXPECT_EQ(jobType->GetLabel().utf8_string(), "3-Axis");
    roughAndSave(true);
    EXPECT_FALSE(GetInspectCommand().GetCuttingLines().empty()) << "the close box leaves the lines drawn";
    {
        SCOPED_TRACE("the STL");
        expectProgramsOverPart(Point(76.5, 60, 20));
    }

    // A quick flip for that box, then a picture opened over it.
    flipRuns = 0;
    ASSERT_TRUE(Run("QuickFlip"));
    ASSERT_TRUE(doc.GetJob()->IsQuickFlip());
    json_value params;
    params["filename"].SetString(start.dir.Write("cone.png", EncodePicture(ConeOnRamp(40, 30), PictureKind::Png)));
    ASSERT_TRUE(start.app->ExecuteCommand("Open", params));
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(60)));
    PumpPending();
    ASSERT_TRUE(doc.GetGeometry() && !doc.GetGeometry()->IsTriangleModel()) << "the relief is the part";
    EXPECT_TRUE(GetInspectCommand().GetCuttingLines().empty()) << "no line of the previous part stays drawn";
    roughAndSave(false);
    {
        SCOPED_TRACE("the picture");
        expectProgramsOverPart(doc.GetGeometry()->GetBoundsFiltered(true).Size());
    }
    for (const std::wstring& message : ErrorMessages(answers)) ADD_FAILURE() << wxString(message).utf8_string();
}

// A plate with a boss on its top at one end and another under its bottom at
// the other: x -30..30, y -20..20, z -4..12. Three boxes; the roughing reads
// the triangles as a surface, so the faces they share need no trimming.
std::vector<CFace> BossesBothSidesFaces()
{
    std::vector<CFace> faces = BoxFaces(Point(-30, -20, 0), Point(30, 20, 8));
    for (const auto& [lo, hi] : {std::pair{Point(-22, -10, 8), Point(-6, 10, 12)},
                                 std::pair{Point(6, -10, -4), Point(22, 10, 0)}}) {
        const std::vector<CFace> boss = BoxFaces(lo, hi);
        faces.insert(faces.end(), boss.begin(), boss.end());
    }
    return faces;
}

// Facing and edges unticked in the set-up dialog (tools chosen all the
// same), then a roughing and a second facing, each toolpath edited in its
// dialog and the second facing renamed: the first set-up holds the flip's
// facing and edges, the roughing and the facing, the second set-up the
// copies of the last two only; the panel, the inspection list and both
// programs (where the renamed facing is left out unticked) name them alike;
// both blocks are the whole 100 × 80 × 30 block (nothing faced, no edge
// cut), and every cut, mapped back through its set-up's frame, lies in that
// block grown by the margin and the tool's radius and above the set-up's
// depth.
TEST_F(QuickFlipInTheWindow, UntickedPreparationEditsAndARenameKeepEachSetUpsToolpathsAndCuts)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    const std::string stl = start.dir.Write("bosses.stl", BinaryStl(BossesBothSidesFaces()));
    nextFiles = {stl};
    Run("Open");
    ExpectBox(doc.GetGeometry()->GetBoundsFiltered(true), Point(-30, -20, -4), Point(30, 20, 12));

    untickGroups = true;
    ASSERT_TRUE(Run("SetJobType"));
    untickGroups = false;
    ASSERT_EQ(flipRuns, 1);
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);
    job->SetTolerance(0.2);  // coarse: the test looks at where the cuts lie
    pickExisting = 0;        // the flip's tool for the roughing and the facing
    WhenShown<RoughDialog>([](RoughDialog& dialog) {
        Press(dialog, "idToolButton");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("roughing_toolpath"));
    WhenShown<CdlgFacingToolpath>([](CdlgFacingToolpath& dialog) { Press(dialog, wxID_OK); });
    ASSERT_TRUE(Run("facing_toolpath"));
    ASSERT_EQ(top->GetOperations().size(), 4u);

    // Each toolpath edited in its own dialog; the second facing renamed.
    const auto face = top->GetOperation(0);
    const auto edges = top->GetOperation(1);
    const auto rough = top->GetOperation(2);
    const auto skim = top->GetOperation(3);
    EXPECT_FALSE(face->IsEnabled());
    EXPECT_FALSE(edges->IsEnabled());
    for (const auto& op : {face, skim}) {
        WhenShown<CdlgFacingToolpath>([](CdlgFacingToolpath& dialog) {
            TypeInto(dialog, "Max Depth", "1.5");
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(RunOnToolpath("EditToolpath", op->GetId()));
    }
    WhenShown<CdlgStockPrepToolpath>([](CdlgStockPrepToolpath& dialog) {
        TypeInto(dialog, "Max Depth", "6");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunOnToolpath("EditToolpath", edges->GetId()));
    WhenShown<RoughDialog>([](RoughDialog& dialog) {
        TypeInto(dialog, "idDepthPerPass", "7");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunOnToolpath("EditToolpath", rough->GetId()));
    renameTo = "Both sides skim";
    ASSERT_TRUE(RunOnToolpath("rename_toolpath", skim->GetId()));
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Exactly the toolpaths each set-up should hold, by kind, state, name
    // and the edited depths; the copies in the second set-up keep the ids.
    const auto held = [](const cam_setup& setup) {
        std::vector<std::string> kinds;
        for (const auto& op : setup.GetOperations()) {
            std::string depth;
            if (const auto f = std::dynamic_pointer_cast<rvOpFace>(op))
                depth = fmt::format(" {:g}", f->GetParameters().maxDepth);
            if (const auto e = std::dynamic_pointer_cast<rvOpStockEdgePrep>(op))
                depth = fmt::format(" {:g}", e->GetParameters().maxDepth);
            kinds.push_back(std::string(op->GetTypeName()) + (op->IsEnabled() ? " " : " off ") +
                            wxString(op->GetName()).utf8_string() + depth);
        }
        return kinds;
    };
    const std::string faceName = wxString(face->GetName()).utf8_string();
    const std::string edgeName = wxString(edges->GetName()).utf8_string();
    const std::string roughName = wxString(rough->GetName()).utf8_string();
    EXPECT_EQ(held(*top),
              (std::vector<std::string>{"face off " + faceName + " 1.5", "stockEdgePrep off " + edgeName + " 6",
                                        "parallelrough " + roughName, "face Both sides skim 1.5"}));
    EXPECT_EQ(held(*bottom), (std::vector<std::string>{"parallelrough " + roughName, "face Both sides skim 1.5"}));
    ASSERT_EQ(bottom->GetOperations().size(), 2u);
    EXPECT_EQ(bottom->GetOperation(0)->GetId(), rough->GetId());
    EXPECT_EQ(bottom->GetOperation(1)->GetId(), skim->GetId());
    const auto row = [](const char* setup, const std::string& name) {
        return wxString::FromUTF8(std::string(" [") + setup + "]   " + name).ToStdWstring();
    };
    EXPECT_EQ(PanelToolpathRows(*frame),
              (std::vector<std::wstring>{row("Top Setup", faceName), row("Top Setup", edgeName),
                                         row("Top Setup", roughName), row("Top Setup", "Both sides skim"),
                                         row("Bottom Setup", roughName), row("Bottom Setup", "Both sides skim")}));

    // The real block: 100 × 80 × 30 centred on the part, its bottom 2 below
    // the part's; nothing faced and no edge cut, so the turned block is the
    // same. Zeros at the top centre and, turned, at the corner over x min,
    // y max; depths to the part's bottom and through the whole block.
    const BoundingBox real(Point(-50, -40, -6), Point(50, 40, 24));
    ExpectBox(top->GetStock()->GetBounds(), real.min, real.max);
    ExpectBox(bottom->GetStock()->GetBounds(), real.min, real.max);
    const CoordinateFrame zeros[2] = {CoordinateFrame::FromOrigin(Point(0, 0, 24)),
                                      CoordinateFrame::FromAxes(Point(-50, 40, 24), Point(1, 0, 0), Point(0, -1, 0))};
    EXPECT_EQ(top->GetFrame().GetOrigin(), zeros[0].GetOrigin());
    EXPECT_EQ(bottom->GetFrame().GetOrigin(), zeros[1].GetOrigin());
    const double depths[2] = {28, 30};
    EXPECT_NEAR(top->GetMaxDepth(), depths[0], kTolerance);
    EXPECT_NEAR(bottom->GetMaxDepth(), depths[1], kTolerance);

    // Calculated and saved with the renamed facing unticked in each set-up's
    // inspection list. Machining the whole block spares the part's outline
    // from above, which is traced on a grid of 8000 cells whatever the
    // part's size (some 20 s a set-up under the sanitizers); the cuts stay
    // bound by the block grown by the margin all the same.
    job->SetMachineWholeStock(true);
    const std::string programs[2] = {start.dir.File("top"), start.dir.File("bottom")};
    std::vector<std::string> inspectRows;
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      auto* list = static_cast<wxCheckListBox*>(FindControl(dialog, "idList"));
                                      for (int i = 0; i < 2; ++i) {
                                          for (const std::string& row : ChooseSetUp(dialog, i))
                                              inspectRows.push_back(row);
                                          list->Check(1, false);
                                          SendControlEvent(*list, wxEVT_CHECKLISTBOX, 1);
                                      }
                                      SavePrograms(dialog, programs[0], programs[1]);
                                  }));
    for (const std::wstring& message : ErrorMessages(answers)) ADD_FAILURE() << wxString(message).utf8_string();
    ASSERT_EQ(inspectRows.size(), 4u) << "the enabled toolpaths of each set-up";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(inspectRows[2 * i].rfind(roughName + " (", 0), 0u) << inspectRows[2 * i];
        EXPECT_EQ(inspectRows[2 * i + 1].rfind("Both sides skim (", 0), 0u) << inspectRows[2 * i + 1];
    }

    const auto tool = rough->CopyTool();
    ASSERT_TRUE(tool);
    const double grow = job->GetMachineMargin() + tool->GetDiameterMM() / 2.0;
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    double worst = 1e9;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "top" : "bottom");
        const std::string text = FileText(programs[i] + ".nc");
        const std::string leftOut = "; Left out, not ticked: Both sides skim";
        const std::size_t at = text.find(leftOut);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
        EXPECT_TRUE(text.compare(at + leftOut.size(), 1, "\r") == 0 || text.compare(at + leftOut.size(), 1, "\n") == 0)
            << "the whole name and nothing after it";
        const Rs274Run run = RunRs274(text, options);
        ASSERT_TRUE(RunsCleanly(run));
        // Mapped back through the zero the machinist sets on the real block.
        // Heights measured along the set-up's z, which points down in the
        // turned one: the block's top that way less the depth is its floor.
        const RigidTransform frame = zeros[i].GetTransform();
        const double up = frame.Apply(Point(0, 0, 1)).z - frame.Apply(Point(0, 0, 0)).z;
        const double floor = (up > 0 ? real.max.z : -real.min.z) - depths[i];
        std::size_t cuts = 0;
        for (const Rs274Call& move : run.Moves()) {
            if (move.kind == Rs274Call::Kind::Traverse) continue;
            ++cuts;
            for (const Point& p : {move.start, move.end}) {
                const Point w = frame.Apply(p);
                const double clearance = std::min({w.x - (real.min.x - grow), real.max.x + grow - w.x,
                                                   w.y - (real.min.y - grow), real.max.y + grow - w.y,
                                                   w.z * up - floor});
                worst = std::min(worst, clearance);
                ASSERT_GE(clearance, -kPrinted) << "at (" << w.x << ", " << w.y << ", " << w.z << ") by "
                                                << move.name << " " << move.args;
            }
        }
        EXPECT_GT(cuts, 10u);
        RecordProperty(i == 0 ? "top_cuts" : "bottom_cuts", static_cast<int>(cuts));
    }
    RecordProperty("worst_clearance_um", static_cast<int>(std::lround(worst * 1000)));
}

// What the window says about program zero is where the programs count
// from. After the quick flip of a 90 × 70 × 20 box out of a 100 × 80 × 30
// block (faced 2, edges 2 in, 8 deep) and a second-side squaring added
// through its own command (1 in, 3 deep, left out of the top program): the
// panel names each set-up's zero, the program-zero link says where they are,
// and each program's header names its own. Read back by rs274, the top
// program faces 2 below its Z 0 and cuts the edges centred on its X 0, Y 0
// (the centre of the stock's top); the bottom program squares the block the
// top's cuts left, 1 in from the sides that meet at its X 0, Y 0 and down
// from its top at the block's faced height above its Z 0 (the front left
// corner of the turned stock, Z 0 at its bottom).
TEST_F(QuickFlipInTheWindow, ThePanelTheRefusalAndEachProgramsHeaderSayWhereItsZeroIs)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    OpenBox();
    ASSERT_TRUE(Run("SetJobType"));
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->IsQuickFlip());

    // The panel: a line for each set-up's zero beside its caption, the
    // caption clear of the link and the link inside the panel.
    LeftPane& pane = *frame->GetLeftPane();
    auto* link = dynamic_cast<wxHyperlinkCtrl*>(pane.FindWindow(LeftPane::kProgramZeroLinkId));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLabel().utf8_string(), "Center XY, Top Z\nSW Corner, Bottom Z");
    wxStaticText* caption = nullptr;
    for (wxWindow* child : pane.GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->GetLabel() == "Top Zero\nBottom Zero") caption = text;
    }
    ASSERT_NE(caption, nullptr) << "the caption names both set-ups";
    EXPECT_LE(caption->GetRect().GetRight(), link->GetRect().GetLeft());
    EXPECT_LE(link->GetRect().GetRight(), pane.GetClientSize().x);
    EXPECT_GE(link->GetSize().x, link->GetBestSize().x) << "the whole text shown";
    ASSERT_TRUE(ErrorMessages(answers).empty());
    wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
    EXPECT_TRUE(link->GetEventHandler()->ProcessEvent(click));
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(10)));
    PumpPending();
    const std::vector<std::wstring> refusals = ErrorMessages(answers);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(wxString(refusals[0]).utf8_string(),
              "Program Zero cannot be changed for Quick Flip jobs.\n"
              "Top Setup: the centre of the stock, Z 0 at its top (Center XY, Top Z).\n"
              "Bottom Setup: the front left corner of the turned stock, Z 0 at its bottom (SW Corner, Bottom Z).");

    // The second side's squaring, through its own command: in both set-ups.
    WhenShown<CdlgStockPrepToolpath>([](CdlgStockPrepToolpath& dialog) {
        TypeInto(dialog, "Distance to Remove", "1");
        TypeInto(dialog, "Max Depth", "3");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("StockPrepToolpath"));
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);
    ASSERT_EQ(top->GetOperations().size(), 3u);
    ASSERT_EQ(bottom->GetOperations().size(), 1u);

    // Calculated; the squaring left out of the top's program; both saved
    // with comments that rs274 reads.
    const std::string programs[2] = {start.dir.File("top"), start.dir.File("bottom")};
    postKind = "Generic RS-274 (mm)";
    const std::size_t refused = ErrorMessages(answers).size();
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      auto* list = static_cast<wxCheckListBox*>(FindControl(dialog, "idList"));
                                      auto* setup = static_cast<wxChoice*>(FindControl(dialog, "idSetup"));
                                      setup->SetSelection(0);
                                      SendControlEvent(*setup, wxEVT_CHOICE);
                                      ASSERT_EQ(list->GetCount(), 3u);
                                      list->Check(2, false);
                                      SendControlEvent(*list, wxEVT_CHECKLISTBOX, 2);
                                      SavePrograms(dialog, programs[0], programs[1]);
                                  }));
    const std::vector<std::wstring> errors = ErrorMessages(answers);
    for (std::size_t i = refused; i < errors.size(); ++i) ADD_FAILURE() << wxString(errors[i]).utf8_string();

    Rs274Options options;
    options.tools.clear();
    for (const auto& op : top->GetOperations()) options.tools.push_back(op->CopyTool()->GetToolNumber());
    const char* const headers[2] = {
        "Program zero: Center XY, Top Z - the centre of the stock, Z 0 at its top",
        "Program zero: SW Corner, Bottom Z - the front left corner of the turned stock, Z 0 at its bottom"};
    std::vector<OperationReach> cuts[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "top" : "bottom");
        const std::string text = FileText(programs[i] + ".nc");
        // The header: the start line, then where zero is.
        const std::size_t at = text.find(std::string("(") + headers[i] + ")");
        ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
        const std::string before = text.substr(0, at);
        EXPECT_TRUE(before.ends_with("G90 G94\r\n") || before.ends_with("G90 G94\n")) << before;
        const Rs274Run run = RunRs274(text, options);
        ASSERT_TRUE(RunsCleanly(run));
        ASSERT_FALSE(run.Comments().empty());
        EXPECT_EQ(run.Comments()[0], headers[i]) << "the first of the program's comments";
        cuts[i] = ReachByOperation(run, {"Facing", "Stock Edge Prep"});
    }
    // rs274 reads back three decimals with four: within 0.001 mm.
    constexpr double kRead = 0.001;
    ASSERT_EQ(cuts[0].size(), 2u);
    ASSERT_EQ(cuts[1].size(), 1u);
    const OperationReach& faced = cuts[0][0];
    const OperationReach& edges = cuts[0][1];
    ASSERT_EQ(faced.title, "Facing");
    // Z 0 on the stock's top, X 0 and Y 0 at its centre: faced 2 deep, the
    // edges 8 deep and 2 in from the 100 × 80 block's sides. The turned
    // block they leave is 96 × 76, its faced face 28 below its top: Z 0
    // there, X 0 and Y 0 on its left and front sides, squared 1 in from
    // them and 3 down from its top.
    ExpectFlipReaches(faced, edges, cuts[1][0],
                      {.facedZ = -2.0,
                       .edgeZ = -8.0,
                       .edgeHalfX = 48.0,
                       .edgeHalfY = 38.0,
                       .edgeRadius = top->GetOperation(1)->CopyTool()->GetDiameterMM() / 2.0,
                       .blockX = 96.0,
                       .blockY = 76.0,
                       .squareMargin = 1.0,
                       .squareZ = 28.0 - 3.0,
                       .squareRadius = bottom->GetOperation(0)->CopyTool()->GetDiameterMM() / 2.0},
                      kRead);
}


// A quick flip of a 90 × 70 × 20 box with a Ø20 hole 8 deep from its top at
// (25, 35) and another 8 deep from its bottom at (65, 35), each with a
// Contour (both "Contour") inside the rim of its flat end: the first is cut
// from the top and left out of the bottom program, where it would go
// through the box, the second the other way round. The calculation's one
// warning names each once, by its set-up and the loop it runs on; the
// inspection window's list says "(left out)" beside it in its set-up; Save
// writes both programs, each naming the one it leaves out and cutting the
// other, and never asks to calculate again.
TEST_F(QuickFlipInTheWindow, AToolpathLeftOutOfEachSetUpIsNamedOnceAndBothProgramsAreSaved)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    const Round fromTop{RoundKind::Blind, 25, 35, 20, 8};
    const Round fromBelow{RoundKind::Blind, 65, 35, 20, 8};
    const PlateOutline box{0, 0, 90, 70, 20};
    std::vector<CFace> faces;
    AddPlateFace(faces, box, 20.0, {Ring(fromTop, 20.0)}, true);
    AddPlateFace(faces, box, 0.0, {Ring(fromBelow, 0.0)}, false);
    AddPlateSides(faces, box);
    AddWall(faces, fromTop, 12.0, 20.0, true);
    AddDisc(faces, fromTop, 12.0);
    AddWall(faces, fromBelow, 0.0, 8.0, true);
    AddFlatFace(faces, 8.0, {Ring(fromBelow, 8.0)}, false);
    nextFiles = {start.dir.Write("holes.stl", BinaryStl(faces))};
    Run("Open");
    ASSERT_TRUE(Run("SetJobType"));
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->IsQuickFlip());

    // The two flat ends' rims, as the contour picker offers them.
    const auto part = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
    ASSERT_NE(part, nullptr);
    for (const double z : {12.0, 8.0}) {
        const PolygonEdge* rim = nullptr;
        for (const PolygonEdge& edge : *part->GetObject(0)->GetEdges()) {
            const BoundingBox b = edge.polyline.GetBoundingBox();
            if (b.Size().x > 19.9 && b.Size().x < 20.1 && std::fabs(b.min.z - z) < 1e-4 && std::fabs(b.max.z - z) < 1e-4)
                rim = &edge;
        }
        ASSERT_NE(rim, nullptr) << "the rim at z " << z;
        auto contour = std::make_shared<rvOpContour>();
        // The 10 mm end mill the quick flip's facing took.
        contour->SetTool(job->GetSetup(0)->GetOperation(0)->CopyTool());
        contour->SetStepdown(Dimension::MM(5));
        contour->SetFeedrate(Dimension::MM(600));
        contour->SetPlungerate(Dimension::MM(200));
        ContourSelection picked(rim->polyline);
        picked.uuid = rim->uuid;
        contour->AddContour(picked);
        job->AddOperation(contour);
    }
    job->SetMachineMargin(12.0);

    const std::string programs[2] = {start.dir.File("top"), start.dir.File("bottom")};
    postKind = "Generic RS-274 (mm)";
    questions.clear();
    std::vector<std::string> rows[2];
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      for (int i = 0; i < 2; ++i) rows[i] = ChooseSetUp(dialog, i);
                                      SavePrograms(dialog, programs[0], programs[1]);
                                  }));
    for (const std::wstring& error : ErrorMessages(answers)) ADD_FAILURE() << wxString(error).utf8_string();

    // One warning, a line for each, with the loop in its set-up's frame (on
    // top moved by its zero, the block's top centre).
    std::vector<std::wstring> leftOut;
    for (const std::wstring& question : questions)
        if (question.find(L"is left out of its program") != std::wstring::npos) leftOut.push_back(question);
    ASSERT_EQ(leftOut.size(), 1u);
    const std::string warning = wxString(leftOut[0]).utf8_string();
    const Point zero = job->GetSetup(0)->GetFrame().GetOrigin();
    const std::string topLine = fmt::format("Contour (Top Setup) on the loop X {:.3f} to {:.3f}, Y {:.3f} to {:.3f}, "
                                            "Z {:.3f} mm is left out of its program: it would cut into the part at X ",
                                            55 - zero.x, 75 - zero.x, 25 - zero.y, 45 - zero.y, 8 - zero.z);
    for (const std::string& line : {topLine, std::string("Contour (Bottom Setup) on the loop ")}) {
        const std::size_t at = warning.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << warning;
        EXPECT_EQ(warning.find(line, at + 1), std::string::npos) << "named once: " << line;
    }
    EXPECT_NE(warning.find("is left out of its program: from this side it would cut into the part at X "),
              std::string::npos)
        << warning;
    EXPECT_EQ(warning.find("calculate it again"), std::string::npos);

    // The list: the quick flip's own two and the Contours on top, the
    // Contours below, the one in the hole from the top first; in each the
    // one left out says so.
    ASSERT_EQ(rows[0].size(), 4u);
    ASSERT_EQ(rows[1].size(), 2u);
    EXPECT_NE(rows[0][2].find("minutes"), std::string::npos) << rows[0][2];
    EXPECT_EQ(rows[0][3], "Contour (left out)");
    EXPECT_EQ(rows[1][0], "Contour (left out)");
    EXPECT_NE(rows[1][1].find("minutes"), std::string::npos) << rows[1][1];

    Rs274Options options;
    options.tools.clear();
    for (const auto& op : job->GetSetup(0)->GetOperations()) options.tools.push_back(op->CopyTool()->GetToolNumber());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "top" : "bottom");
        const Rs274Run run = RunRs274(FileText(programs[i] + ".nc"), options);
        ASSERT_TRUE(RunsCleanly(run));
        const std::vector<std::string> comments = run.Comments();
        EXPECT_EQ(std::count(comments.begin(), comments.end(), "Left out: Contour"), 1);
        EXPECT_EQ(std::count(comments.begin(), comments.end(), "Contour"), 1) << "the other one cut";
    }
}

}  // namespace

}  // namespace quick_flip_window_test
