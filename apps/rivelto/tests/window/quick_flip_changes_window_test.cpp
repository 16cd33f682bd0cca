// A quick-flip job changed from the main window as a user changes it, each
// change told in one message that says what changed, and its result checked
// in the document. A 90 × 70 × 20 box opened from an STL in millimetres,
// quick-flipped out of a 100 × 80 × 30 block (the dialog's own 2 mm offset,
// facing and distance to remove, 8 mm cut depth, a 10 mm flat end mill):
// - Define Stock, width 110: the second dialog opens on the 2 mm typed, the
//   blocks are named; width 92: 2 mm off each side leaves 88 for the 90 wide
//   part, which the dialog refuses by its own field's name; Edit > Undo
//   gives the job back as it was.
// - Max Depth 25 typed, then Set Geometry Size X 120, 140 and 45: the depth
//   stays while the block is that deep, the part 2 mm above the block's
//   bottom, and each size names the block, the last one the depth too.
// - Replace Geometry with a box 98 long, which the cut block (96) cannot
//   hold once oriented, on a job whose Contour follows the old box's top:
//   one warning, which names the job made one-sided, the part's box it is
//   left on in place of the block, and the picked contour not on the new
//   part.
// - Rotate Z 90° and Replace Geometry with toolpaths of both sides: every
//   toolpath removed named once, the Bottom Setup's copies too, with true
//   counts; Edit > Undo gives the job back.
#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/max_depth_dialog.h"
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/select_job_dialog.h"
#include "gui/button_dialog.h"
#include "window/main_frame.h"

#include "support/both_sides_toolpaths.h"
#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/inspect_job.h"
#include "support/job_text.h"
#include "support/quick_flip_resizes.h"
#include "support/quick_flip_window.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quick_flip_changes_window_test {

namespace {

using namespace rivelto::test;

// Lengths within this of the worked values: sums of millimetre values,
// scale factors of thirds and sevenths, boxes of float corners.
constexpr double kWorked = 1e-3;

// The warning's line that names the block a quick flip out of the 100 ×
// 80 × 30 block is left on once made one-sided: the part's own box, zero
// at the centre of its top.
std::wstring OnThePartsBox(const std::wstring& size)
{
    return L"\nThe programs are now laid out on the part's own box, " + size +
           L", not on your block of 100.000 mm × 80.000 mm × 30.000 mm: program zero is at the centre of the stock, "
           L"Z 0 at its top, the part's top. Give your block in Stock Dimensions before you cut from it.";
}

class QuickFlipChanges : public QuickFlipWindow {
protected:
    // The box opened and quick-flipped out of the 100 × 80 × 30 block.
    void MakeQuickFlip()
    {
        nextFiles = {start.dir.Write("box.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(90, 70, 20))))};
        ASSERT_TRUE(Run("Open"));
        ASSERT_TRUE(Run("SetJobType"));
        const std::shared_ptr<CJob> job = start.app->GetDocument()->GetJob();
        ASSERT_TRUE(job->IsQuickFlip());
        ASSERT_EQ(job->GetSetupCount(), 2u);
        start.app->GetDocument()->ClearUndo();
        box = std::dynamic_pointer_cast<CPolygonModel2>(start.app->GetDocument()->GetGeometry());
        ASSERT_TRUE(box);
    }

    // The flip's dialogs: the block's width from blockWidth (all three on
    // the first run), the distance to remove shown recorded; the flip's
    // second dialog pressed OK until it closes or refuses (then Cancel).
    int AnswerFlipStock(wxDialog& dialog)
    {
        return DriveModal(dialog, [this, &dialog] {
            const bool first = flipRuns == 0;
            TypeFlipBlock(dialog, blockWidth, first ? "80" : nullptr, first ? "30" : nullptr);
            Click(dialog, wxID_OK);
        });
    }
    int AnswerFlipOperations(wxDialog& dialog)
    {
        return DriveModal(dialog, [this, &dialog] {
            distanceShown = FindField(dialog, "ID_EDGE_DISTANCE")->GetValue().utf8_string();
            if (flipRuns == 0) tools.PressToolButtons(dialog);
            ++flipRuns;
            Click(dialog, wxID_OK);
            refusedStaysOpen = dialog.IsModal();
            if (refusedStaysOpen) Click(dialog, wxID_CANCEL);
        });
    }

    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerNextFile(*files, nextFiles);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (dynamic_cast<SelectJobDialog*>(&dialog))
            return DriveModal(dialog, [&dialog] { Click(dialog, "ID_QUICK_FLIP"); });
        if (dynamic_cast<dlgFlipStock*>(&dialog)) return AnswerFlipStock(dialog);
        if (dynamic_cast<dlgFlipOp2*>(&dialog)) return AnswerFlipOperations(dialog);
        if (dynamic_cast<dlgSetMaxDepth3*>(&dialog)) {
            return DriveModal(dialog, [this, &dialog] {
                TypeInto(*dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("tcDepth_", &dialog)), maxDepth);
                Click(dialog, wxID_OK);
            });
        }
        // Rotate Geometry: a quarter turn about Z.
        if (dynamic_cast<dlgRotateGeometry*>(&dialog)) return TurnAboutZ(dialog, "90");
        // Set Geometry Size: the axis, then the length.
        if (dynamic_cast<dlgButtonDialog*>(&dialog)) return ButtonWithLabel(dialog, L"X");
        if (auto* text = dynamic_cast<wxTextEntryDialog*>(&dialog)) {
            text->SetValue(wxString::FromUTF8(newSize));
            return wxID_OK;
        }
        if (tools.AnswerPicker(dialog)) return wxID_NONE;
        // The quick flip's question; the warnings and errors: OK.
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    // The boxes titled "Warning" and "Error" shown since the first `from`
    // dialogs, as "title|text".
    std::vector<std::wstring> ToldSince(const DialogAnswers& answers, std::size_t from) const
    {
        std::vector<std::wstring> told;
        const auto& shown = answers.Dialogs();
        for (std::size_t i = from; i < shown.size(); ++i)
            if (shown[i].title == L"Warning" || shown[i].title == L"Error")
                told.push_back(shown[i].title + L"|" + shown[i].message);
        return told;
    }

    std::shared_ptr<CPolygonModel2> box;  // the part opened for the quick flip
    int flipRuns = 0;
    FlipToolChoice tools;
    const char* blockWidth = "100";
    std::string distanceShown;
    bool refusedStaysOpen = false;
    const char* maxDepth = "25";
    const char* newSize = "120";
};

TEST_F(QuickFlipChanges, DefineStockKeepsTheDistanceTypedRefusesANarrowSecondBlockAndUndoes)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc.GetJob();
    const std::string before = JobText(&doc);
    EXPECT_FALSE(UndoEnabled());

    struct Step {
        const char* width;
        bool refused;
        const wchar_t* told;
        double block;   // the first block's width after it
        double second;  // the second block's
    };
    const Step steps[] = {
        {"110", false,
         L"Warning|The Quick Flip block is now 110.000 mm × 80.000 mm × 30.000 mm; the block held for the Bottom "
         L"Setup, once faced and cut at its edges, 106.000 mm × 76.000 mm × 28.000 mm.",
         110, 106},
        {"92", true,
         L"Error|Distance to Remove must not be more than '1.000 mm': the block held for the Bottom Setup would be "
         L"narrower than the part",
         110, 106},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        blockWidth = step.width;
        const std::size_t shown = answers.Dialogs().size();
        ASSERT_TRUE(Run("definestock2"));
        EXPECT_EQ(distanceShown, "2.000") << "the distance to remove as typed";
        EXPECT_EQ(refusedStaysOpen, step.refused);
        EXPECT_EQ(ToldSince(answers, shown), std::vector<std::wstring>{step.told});
        EXPECT_NEAR(job->GetSetup(0)->GetStock()->GetBounds().Size().x, step.block, kWorked);
        EXPECT_NEAR(job->GetSetup(1)->GetStock()->GetBounds().Size().x, step.second, kWorked);
        EXPECT_NEAR(job->GetSetup(1)->GetStock()->GetBounds().Size().y, 76, kWorked);
        EXPECT_TRUE(UndoEnabled());
    }

    ASSERT_NO_FATAL_FAILURE(EditUndo());
    EXPECT_FALSE(UndoEnabled()) << "one step";
    EXPECT_TRUE(JobText(&doc) == before) << "the job as it was";
    EXPECT_NEAR(job->GetSetup(1)->GetStock()->GetBounds().Size().x, 96, kWorked);
}

TEST_F(QuickFlipChanges, SetGeometrySizeKeepsATypedDepthAndThePartsPlaceInTheBlock)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    ASSERT_TRUE(Run("setmaxdepth"));
    ASSERT_TRUE(doc.GetJob()->IsMaxDepthChosen());
    ASSERT_NEAR(doc.GetJob()->GetMaxDepth(), 25, kWorked);

    for (const QuickFlipResize& step : kQuickFlipResizes) {
        SCOPED_TRACE(step.size);
        newSize = step.size;
        const std::size_t shown = answers.Dialogs().size();
        ASSERT_TRUE(Run("SetGeometrySize"));
        EXPECT_EQ(ToldSince(answers, shown), std::vector<std::wstring>{step.told});
        const std::shared_ptr<CJob> job = doc.GetJob();
        ASSERT_TRUE(job->IsQuickFlip());
        const BoundingBox block = job->GetStock()->GetBounds();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(block.Size()[axis], step.block[axis], kWorked) << axis;
        EXPECT_NEAR(doc.GetGeometry()->GetBoundsFiltered(true).min.z - block.min.z, 2.0, kWorked);
        EXPECT_NEAR(job->GetMaxDepth(), step.depth, kWorked);
        EXPECT_EQ(job->IsMaxDepthChosen(), step.typed);
    }
}

TEST_F(QuickFlipChanges, ReplaceGeometryTellsOneWarningOfTheNewPart)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc.GetJob();
    // A Contour on the box's top loop, added as the contour command adds
    // it: to both set-ups.
    auto contour = std::make_shared<rvOpContour>();
    contour->SetTool(FlatMillMM(3, 6));
    contour->AddContour(BoxLoopAt(*box, 20));
    job->AddOperation(contour);
    const std::wstring contourName = contour->GetName();

    const std::size_t shown = answers.Dialogs().size();
    nextFiles = {start.dir.Write("long.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(98, 20, 5))))};
    ASSERT_TRUE(Run("ReplaceGeometry"));
    EXPECT_EQ(ToldSince(answers, shown),
              std::vector<std::wstring>{
                  L"Warning|The part does not fit the Quick Flip block any more: the job is now a 3-Axis Job with "
                  L"its Top Setup only.\nToolpaths laid out for the block or the Bottom Setup, removed: \"Face\", "
                  L"\"Stock Edge Prep\", \"" +
                  contourName + L" (Bottom Setup)\"" + OnThePartsBox(L"98.000 mm × 20.000 mm × 5.000 mm") +
                  L"\nSome selections made on the part you replaced are not on the new part and "
                  L"were removed:\n1 picked contour(s)\nToolpaths to set up again: \"" +
                  contourName + L"\""});
    EXPECT_TRUE(job->IsThreeAxis());
    ASSERT_EQ(job->GetSetupCount(), 1u);
    EXPECT_TRUE(contour->GetContours()->empty());
    EXPECT_NEAR(job->GetStock()->GetBounds().Size().x, 98, kWorked) << "the new part's own box";

    ASSERT_TRUE(UndoEnabled());
    ASSERT_NO_FATAL_FAILURE(EditUndo());
    EXPECT_EQ(doc.GetGeometry(), box);
    EXPECT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(contour->GetContours()->size(), 1u);
}

// Rotate Z 90° and Replace Geometry each leave the block of a quick flip
// whose toolpaths the user gave both sides: one warning names every
// toolpath the edit removes, each once, the Bottom Setup's copies by their
// set-up's name, and Replace counts what it takes out as the user made it
// (one loop that two toolpaths follow, two holes that two drills reach).
// Edit > Undo gives the job back as it was. Worked out by hand.
TEST_F(QuickFlipChanges, MadeOneSidedEveryToolpathTheBottomSetupLosesIsNamedOnce)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc.GetJob();
    // The Contour and the Pocket on the box's top loop.
    AddToolpathsOfBothSides(*job, BoxLoopAt(*box, 20), BoxLoopAt(*box, 20));
    ASSERT_EQ(job->GetSetup(0)->GetOperations().size(), 8u);
    ASSERT_EQ(job->GetSetup(1)->GetOperations().size(), 6u);
    const std::string before = JobText(&doc);

    const std::wstring oneSided = BothSidesMadeOneSided();
    struct Step {
        const char* command;
        const char* file;  // the new part's, for Replace Geometry
        std::wstring told;
    };
    const Step steps[] = {
        {"RotateGeometry", nullptr, oneSided + OnThePartsBox(L"70.000 mm × 90.000 mm × 20.000 mm")},
        {"ReplaceGeometry", "long.stl",
         oneSided + OnThePartsBox(L"98.000 mm × 20.000 mm × 5.000 mm") + L"\nSome selections made on the part you replaced are not on the new part and were removed:\n"
                    L"1 picked contour(s)\n2 drilling position(s)\nToolpaths to set up again: \"Contour\", "
                    L"\"Pocket\", \"Spot Drill\", \"Drill\""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        if (step.file)
            nextFiles = {start.dir.Write(step.file, BinaryStl(BoxFaces(Point(0, 0, 0), Point(98, 20, 5))))};
        const std::size_t shown = answers.Dialogs().size();
        ASSERT_TRUE(Run(step.command));
        const std::vector<std::wstring> told = ToldSince(answers, shown);
        EXPECT_EQ(told, std::vector<std::wstring>{step.told});
        // For the pictures at larger text sizes (RIVELTO_PRINT_WARNINGS).
        if (std::getenv("RIVELTO_PRINT_WARNINGS"))
            for (const std::wstring& text : told) std::printf("warning shown: %s\n", wxString(text).utf8_str().data());
        EXPECT_TRUE(job->IsThreeAxis());
        EXPECT_EQ(job->GetSetup(0)->GetOperations().size(), 4u) << "the Contour, Pocket and drills";

        ASSERT_TRUE(UndoEnabled());
        ASSERT_NO_FATAL_FAILURE(EditUndo());
        EXPECT_TRUE(job->IsQuickFlip());
        EXPECT_TRUE(JobText(&doc) == before) << "the job as it was";
    }
}

}  // namespace

}  // namespace quick_flip_changes_window_test
