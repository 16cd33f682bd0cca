// A quick-flip job whose part changes, from the main window as a user
// changes it. A dome on a plate (88 × 44 × 24) opened from an STL in
// millimetres, a quick flip out of a 100 × 60 × 30 block (faced 2, edges 2
// in and 8 deep, with a 10 mm flat end mill) and a roughing with the same
// tool:
// - Rotate Geometry by 90° about Z: the part no longer fits the block, the
//   job becomes a 3-Axis Job on the part's own box, and the facing and the
//   reference edges, laid out for the block, go with it; the warning names
//   them, and the box and its zero in place of the user's block. Saved through
//   LinuxCNC's millimetre configuration and read by rs274, the one program
//   left sinks the cutter into the part nowhere beyond the tolerance. Edit >
//   Undo gives the quick flip back whole.
// - Replace Geometry with occt-misc's screw, 42.3 mm high as the file has
//   it, more than the cut block holds: oriented (laid down, 19.8 high) it
//   fits, and the job stays a quick flip. The replacement is one undo step
//   that Edit > Undo offers and that gives back the part and the job, and
//   the job is marked changed.
#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/rough_dialog.h"
#include "gui/button_dialog.h"
#include "window/main_frame.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/inspect_window.h"
#include "support/panel_rows.h"
#include "support/path_gouge_oracle.h"
#include "support/program_over_part.h"
#include "support/quick_flip_window.h"
#include "support/recording_platform.h"
#include "support/rs274_runner.h"
#include "support/step_fixtures.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace quick_flip_one_sided_window_test {

namespace {

using namespace rivelto::test;

// rs274 prints millimetres with 4 decimals; our program has 3.
constexpr double kPrinted = 0.0006;
// The job's tolerance (mm): coarse, so that the roughing is quick under the
// sanitizers; the gouge check allows for it.
constexpr double kTolerance = 0.15;

// A hemisphere of radius 18 on an 88 × 44 × 6 plate centred on the origin:
// 88 × 44 × 24 in all.
std::vector<CFace> DomeOnPlateFaces()
{
    std::vector<CFace> faces = BoxFaces(Point(-44, -22, 0), Point(44, 22, 6));
    for (const CFace& face : SphereFaces(Point(0, 0, 6), 18.0, 24, 48)) {
        if (std::min({face.p1.z, face.p2.z, face.p3.z}) >= 6.0f - 1e-4f) faces.push_back(face);
    }
    return faces;
}

std::vector<std::wstring> Names(const cam_setup& setup)
{
    std::vector<std::wstring> names;
    for (const auto& op : setup.GetOperations()) names.push_back(op->GetName());
    return names;
}

// What the libraries tell the user (through the platform, which the
// program's application object is), as "caption|text".
std::vector<std::wstring>& LibraryMessages()
{
    return camlib::test::InstalledRecordingPlatform().messages;
}

// The warnings shown in the window since the first `from` dialogs.
std::vector<std::wstring> WarningsSince(const DialogAnswers& answers, std::size_t from)
{
    std::vector<std::wstring> warnings;
    const auto& shown = answers.Dialogs();
    for (std::size_t i = from; i < shown.size(); ++i)
        if (shown[i].title == L"Warning") warnings.push_back(shown[i].message);
    return warnings;
}

class QuickFlipMadeOneSided : public QuickFlipWindow {
protected:
    // The dome on its plate opened from an STL, quick-flipped out of the
    // block and roughed, all with one 10 mm flat end mill.
    void MakeQuickFlipJob()
    {
        nextFiles = {start.dir.Write("dome.stl", BinaryStl(DomeOnPlateFaces()))};
        ASSERT_TRUE(Run("Open"));
        ASSERT_TRUE(Run("QuickFlip"));
        const std::shared_ptr<CJob> job = start.app->GetDocument()->GetJob();
        ASSERT_TRUE(job->IsQuickFlip());
        job->SetTolerance(kTolerance);
        WhenShown<RoughDialog>([](RoughDialog& dialog) {
            Press(dialog, "idToolButton");
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(Run("roughing_toolpath"));
        ASSERT_EQ(Names(*job->GetSetup(0)).size(), 3u) << "facing, edges, roughing";
    }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog))
            return AnswerNextFile(*files, nextFiles, saving ? "LinuxCNC (mm)" : "");
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (dynamic_cast<dlgButtonDialog*>(&dialog)) return ButtonWithLabel(dialog, L"Don't Save");
        if (dynamic_cast<dlgFlipStock*>(&dialog)) {
            return DriveModal(dialog, [&dialog] {
                TypeFlipBlock(dialog, "100", "60", "30");
                Click(dialog, wxID_OK);
            });
        }
        // The dialog's own lengths (2, 2, 2 and 8); the tool added for the
        // facing is picked for the edges and the roughing.
        if (dynamic_cast<dlgFlipOp2*>(&dialog)) {
            return DriveModal(dialog, [this, &dialog] {
                tools.PressToolButtons(dialog);
                Click(dialog, wxID_OK);
            });
        }
        if (dynamic_cast<RoughDialog*>(&dialog)) return wxID_NONE;
        if (dynamic_cast<dlgRotateGeometry*>(&dialog)) return TurnAboutZ(dialog, "90");
        if (tools.AnswerPicker(dialog)) return wxID_NONE;
        // The quick flip's question, the margin question: Yes. The warning
        // of a part that no longer fits: OK.
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    bool saving = false;
    FlipToolChoice tools;
};

TEST_F(QuickFlipMadeOneSided, ATurnThatLeavesTheBlockTakesItsPreparationAwayAndTheProgramCutsNothingOfThePart)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlipJob());
    const std::shared_ptr<CJob> job = doc.GetJob();
    const std::vector<std::wstring> topNames = Names(*job->GetSetup(0));
    const std::vector<std::wstring> bottomNames = Names(*job->GetSetup(1));
    EXPECT_EQ(topNames[0], L"Face");
    EXPECT_EQ(topNames[1], L"Stock Edge Prep");
    const std::wstring roughName = topNames[2];
    const std::vector<std::wstring> flipRows = PanelToolpathRows(*frame);
    ASSERT_EQ(flipRows.size(), 4u);

    // A quarter turn about Z: 88 across Y, the cut block 56.
    LibraryMessages().clear();
    const std::size_t shownBefore = answers.Dialogs().size();
    ASSERT_TRUE(Run("RotateGeometry"));
    EXPECT_TRUE(job->IsThreeAxis());
    ASSERT_EQ(job->GetSetupCount(), 1u);
    EXPECT_EQ(Names(*job->GetSetup(0)), std::vector<std::wstring>{roughName});
    EXPECT_EQ(PanelToolpathRows(*frame).size(), 1u);
    // Told once, by the command: the document model shows no dialog.
    EXPECT_EQ(WarningsSince(answers, shownBefore),
              std::vector<std::wstring>{L"The part does not fit the Quick Flip block any more: the job is now a 3-Axis "
                                        L"Job with its Top Setup only.\nToolpaths laid out for the block or the "
                                        L"Bottom Setup, removed: \"Face\", \"Stock Edge Prep\", \"" +
                                        roughName +
                                        L" (Bottom Setup)\"\nThe programs are now laid out on the part's own box, "
                                        L"44.000 mm × 88.000 mm × 24.000 mm, not on your block of 100.000 mm × "
                                        L"60.000 mm × 30.000 mm: program zero is at the centre of the stock, Z 0 at "
                                        L"its top, the part's top. Give your block in Stock Dimensions before you cut "
                                        L"from it."});
    EXPECT_TRUE(LibraryMessages().empty());
    const BoundingBox stock = job->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Size().y, 88, 1e-3) << "flush with the turned part";

    // Calculated and saved through LinuxCNC (mm).
    const std::string program = start.dir.File("turned");
    ASSERT_TRUE(WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); },
                                  [&](InspectDialog& dialog) {
                                      nextFiles = {program};
                                      saving = true;
                                      SendControlEvent(*FindControl(dialog, "idSave"), wxEVT_BUTTON);
                                      saving = false;
                                  }));
    EXPECT_TRUE(ErrorMessages(answers).empty());
    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    const std::shared_ptr<CTool> tool = job->GetSetup(0)->GetOperation(0)->CopyTool();
    ASSERT_TRUE(tool);
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));

    // Back to the part's coordinates by adding program zero; every move,
    // rapids included, followed with the cutter over the part's triangles.
    const Point zero = job->GetProgramZero();
    constexpr double kSpacing = 0.25;  // mm between the oracle's samples
    const double allowance = kTolerance + kPrinted;
    const camlib::test::ContactOracle oracle(PartTriangles(doc), tool->MakeDropCutter(1, 0.0), 0.001,
                                             stock.min.z - 10.0);
    // It sees the part: the cutter 1 mm into the dome's top sinks in.
    EXPECT_GT(camlib::test::SinkDepth(oracle, Point(0, 0, 23), Point(1, 0, 0), allowance), 0.5);
    std::vector<Point> path;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        std::vector<Point> points = MovePoints(move, kSpacing);
        for (Point& p : points) p = p + zero;
        if (path.empty()) path.push_back(points.front());
        path.insert(path.end(), points.begin() + 1, points.end());
        if (move.kind != Rs274Call::Kind::Traverse) ++cuts;
    }
    EXPECT_GT(cuts, 10u);
    const camlib::test::SinkReport worst = camlib::test::FollowMoves(path, oracle, kSpacing, allowance);
    EXPECT_LE(worst.depth, allowance) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ")";

    // Edit > Undo: the quick flip as it was, with its preparation.
    ASSERT_TRUE(UndoEnabled());
    ASSERT_NO_FATAL_FAILURE(EditUndo());
    EXPECT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    EXPECT_EQ(Names(*job->GetSetup(0)), topNames);
    EXPECT_EQ(Names(*job->GetSetup(1)), bottomNames);
    EXPECT_EQ(PanelToolpathRows(*frame), flipRows);
    EXPECT_NEAR(job->GetStock()->GetBounds().Size().y, 60, 1e-9);
}

TEST_F(QuickFlipMadeOneSided, AStepPartThatFitsOnceOrientedKeepsTheQuickFlipAndUndoGivesTheOldPartBack)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlipJob());
    const std::shared_ptr<CJob> job = doc.GetJob();
    const std::shared_ptr<CGeometry> dome = doc.GetGeometry();
    const std::vector<std::wstring> topNames = Names(*job->GetSetup(0));
    const BoundingBox block = job->GetStock()->GetBounds();
    doc.ClearModified();  // as after Save
    const int orientedBefore = orientations;
    LibraryMessages().clear();
    const std::size_t shownBefore = answers.Dialogs().size();

    nextFiles = {std::string(kStepSamples) + "screw.step"};
    ASSERT_TRUE(Run("ReplaceGeometry"));
    EXPECT_EQ(orientations, orientedBefore + 1) << "Orient Geometry opened";
    EXPECT_NEAR(doc.GetGeometry()->GetBoundsFiltered(true).Size().z, 19.843, 5e-4) << "laid down";
    EXPECT_TRUE(LibraryMessages().empty()) << "no word of a part that does not fit";
    EXPECT_TRUE(WarningsSince(answers, shownBefore).empty()) << "no word of a part that does not fit";
    EXPECT_TRUE(ErrorMessages(answers).empty());
    EXPECT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    EXPECT_EQ(Names(*job->GetSetup(0)), topNames);
    EXPECT_NEAR(job->GetStock()->GetBounds().Size().x, 100, 1e-9) << "the block, around the screw";
    EXPECT_TRUE(doc.IsModified()) << "closing asks to save";
    EXPECT_TRUE(UndoEnabled());

    ASSERT_NO_FATAL_FAILURE(EditUndo());
    EXPECT_EQ(doc.GetGeometry(), dome);
    EXPECT_TRUE(job->IsQuickFlip());
    EXPECT_EQ(Names(*job->GetSetup(0)), topNames);
    EXPECT_EQ(job->GetStock()->GetBounds(), block);
}

}  // namespace

}  // namespace quick_flip_one_sided_window_test
