// A one-sided job's program zero at a named place, as the user sees it in
// the main window: a 40 × 30 × 12 box opened from an STL in millimetres,
// its zero put at the back right corner of the bottom through the side
// panel's link and the Program Zero dialog. The job is saved, opened again
// by File > Open, then scaled by 2 through Scale Geometry and given back by
// Edit > Undo: each time the panel names the place and the dialog, opened
// by the same link, marks its spot and Z button and holds the same values.
// A zero at the centre of the bottom keeps its place and name through Scale
// Geometry, and a corner typed as the dialog shows it is named.
#include "dialogs/program_zero_dialog.h"
#include "dialogs/scale_dialog.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/str.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

namespace program_zero_reopen_window_test {

namespace {

using namespace rivelto::test;
using Dlg = CdlgProgramZero3A;

constexpr int kBackRightSpot = 2;  // of the dialog's picture
constexpr int kCentreSpot = 4;
// The part's width, 40 mm scaled by 2 and back: exact but for rounding.
constexpr double kWidthTolerance = 1e-6;

// What the Program Zero dialog shows when it opens: the marked spot (-1
// none), the Z button marked blue (0 none) and the X, Y and Z fields.
struct ZeroShown {
    int spot = -2;
    int zButton = -2;
    std::array<std::string, 3> fields;

    bool operator==(const ZeroShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ZeroShown& shown)
{
    return out << "spot " << shown.spot << ", Z button " << shown.zButton << ", fields " << shown.fields[0] << " | "
               << shown.fields[1] << " | " << shown.fields[2];
}

class ProgramZeroInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
    }

    // The side panel's program-zero link.
    wxHyperlinkCtrl& Link()
    {
        auto* link = dynamic_cast<wxHyperlinkCtrl*>(frame->GetLeftPane()->FindWindow(LeftPane::kProgramZeroLinkId));
        EXPECT_NE(link, nullptr);
        return *link;
    }
    std::string PanelText() { return Link().GetLabel().utf8_string(); }
    // A click on the link, as the user's: its command runs, dialogs and all.
    void ClickLink()
    {
        wxHyperlinkEvent click(&Link(), Link().GetId(), Link().GetURL());
        EXPECT_TRUE(Link().GetEventHandler()->ProcessEvent(click));
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
    }
    // The Program Zero dialog opened by the link, read, then cancelled.
    ZeroShown DialogShows()
    {
        ZeroShown shown;
        int dialogs = 0;
        DialogAnswers answers([&](wxDialog& d) {
            if (!IsProgramZeroDialog(d)) return static_cast<int>(wxID_CANCEL);
            ++dialogs;
            return DriveModal(d, [&] {
                auto& dialog = static_cast<Dlg&>(d);
                shown.spot = dialog.GetSelectedSpot();
                shown.zButton = 0;
                for (int id : {Dlg::kZTopId, Dlg::kZMiddleId, Dlg::kZBottomId})
                    if (dialog.FindWindow(id)->GetForegroundColour() == *wxBLUE) shown.zButton = id;
                const std::array<int, 3> fields = {Dlg::kXFieldId, Dlg::kYFieldId, Dlg::kZFieldId};
                for (std::size_t axis = 0; axis < 3; ++axis)
                    shown.fields[axis] = FindField(dialog, fields[axis])->GetValue().utf8_string();
                Click(dialog, wxID_CANCEL);
            });
        });
        ClickLink();
        EXPECT_EQ(dialogs, 1);
        return shown;
    }
    // Runs a command whose file dialog is answered with path (the units
    // question of an STL with millimetres).
    bool RunWithFile(const char* command, const std::string& path)
    {
        DialogAnswers answers([&](wxDialog& d) {
            if (auto* files = dynamic_cast<wxFileDialog*>(&d)) return AnswerFileDialog(*files, path, "");
            if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&d)) return ChooseMillimetreUnits(*choice);
            ADD_FAILURE() << "an unexpected dialog: " << d.GetTitle().utf8_string();
            return static_cast<int>(wxID_CANCEL);
        });
        return RunUntilSettled(*start.app, command);
    }

    ProgramImageFolder images;
    AppWithWindow start;
    CMainFrame* frame = nullptr;
};

TEST_F(ProgramZeroInTheWindow, ANamedZeroIsShownByNameAfterReopeningAndAfterUndoOfAScale)
{
    CRiveltoDoc& doc = *start.app->GetDocument();
    const std::string part = start.dir.Write("box.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(40, 30, 12))));
    ASSERT_TRUE(RunWithFile("Open", part));
    EXPECT_EQ(PanelText(), " (SW Corner, Top Z)") << "a new part's zero";
    {
        DialogAnswers answers([](wxDialog& d) {
            if (IsProgramZeroDialog(d)) return ChooseProgramZero(d, kBackRightSpot, Dlg::kZBottomId);
            return static_cast<int>(wxID_CANCEL);
        });
        ClickLink();
        ASSERT_TRUE(ErrorMessages(answers).empty());
    }
    const std::string named = " (NE Corner, Bottom Z)";
    ASSERT_EQ(PanelText(), named);
    const ZeroShown placed = DialogShows();
    ASSERT_EQ(placed.spot, kBackRightSpot);
    ASSERT_EQ(placed.zButton, Dlg::kZBottomId);

    // Saved, then opened again as the user opens a job.
    const std::string jobFile = start.dir.File("box.rvf");
    frame->SetCurrentFile(ToWide(jobFile));  // "SaveJob" writes there without asking
    ASSERT_TRUE(RunUntilSettled(*start.app, "SaveJob"));
    ASSERT_TRUE(std::filesystem::exists(jobFile));
    ASSERT_FALSE(doc.IsModified()) << "no question before the job is opened";
    ASSERT_TRUE(RunWithFile("Open", jobFile));
    EXPECT_EQ(PanelText(), named) << "reopened";
    EXPECT_EQ(DialogShows(), placed) << "reopened";

    // Scaled by 2, then Edit > Undo.
    {
        DialogAnswers answers([](wxDialog& d) {
            if (dynamic_cast<wxMessageDialog*>(&d)) return static_cast<int>(wxID_YES);  // a machine too small
            if (!dynamic_cast<CdlgScale*>(&d)) return static_cast<int>(wxID_CANCEL);
            return DriveModal(d, [&d] {
                TypeInto(*FindField(d, CdlgScale::kFieldX), "2");
                Click(d, wxID_OK);
            });
        });
        ASSERT_TRUE(RunUntilSettled(*start.app, "ScaleGeometry"));
    }
    ASSERT_NEAR(doc.GetGeometry()->GetBoundsFiltered(true).Size().x, 80, kWidthTolerance);
    EXPECT_EQ(PanelText(), named) << "scaled";
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    ASSERT_TRUE(frame->GetEventHandler()->ProcessEvent(undo));
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
    PumpPending();
    ASSERT_NEAR(doc.GetGeometry()->GetBoundsFiltered(true).Size().x, 40, kWidthTolerance);
    EXPECT_EQ(PanelText(), named) << "after undo of the scale";
    EXPECT_EQ(DialogShows(), placed) << "after undo of the scale";
}

// The zero put at the centre of the stock's bottom, then the part scaled
// by 2 through Scale Geometry: the zero stays at the centre of the new
// stock's bottom, and the panel and the dialog name it so; nothing is said.
TEST_F(ProgramZeroInTheWindow, ACentredBottomZeroKeepsItsNameThroughScaleGeometry)
{
    CRiveltoDoc& doc = *start.app->GetDocument();
    const std::string part = start.dir.Write("box.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(40, 30, 12))));
    ASSERT_TRUE(RunWithFile("Open", part));
    {
        DialogAnswers answers([](wxDialog& d) {
            if (IsProgramZeroDialog(d)) return ChooseProgramZero(d, kCentreSpot, Dlg::kZBottomId);
            return static_cast<int>(wxID_CANCEL);
        });
        ClickLink();
        ASSERT_TRUE(ErrorMessages(answers).empty());
    }
    const std::string named = " (Center XY, Bottom Z)";
    ASSERT_EQ(PanelText(), named);
    {
        DialogAnswers answers([](wxDialog& d) {
            if (!dynamic_cast<CdlgScale*>(&d)) return static_cast<int>(wxID_YES);  // a machine too small
            return DriveModal(d, [&d] {
                TypeInto(*FindField(d, CdlgScale::kFieldX), "2");
                Click(d, wxID_OK);
            });
        });
        ASSERT_TRUE(RunUntilSettled(*start.app, "ScaleGeometry"));
        for (const auto& shown : answers.Dialogs())
            EXPECT_NE(shown.title, L"Warning") << ToNarrow(shown.message);
    }
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();
    ASSERT_NEAR(stock.Size().x, 80, kWidthTolerance);
    EXPECT_EQ(PanelText(), named) << "scaled";
    const Point zero = doc.GetJob()->GetProgramZero();
    EXPECT_NEAR(zero.x, (stock.min.x + stock.max.x) / 2, kWidthTolerance);
    EXPECT_NEAR(zero.y, (stock.min.y + stock.max.y) / 2, kWidthTolerance);
    EXPECT_EQ(zero.z, stock.min.z);
    const ZeroShown shown = DialogShows();
    EXPECT_EQ(shown.spot, kCentreSpot);
    EXPECT_EQ(shown.zButton, Dlg::kZBottomId);
}

// A corner typed into the Program Zero dialog as the dialog shows the
// stock's sides (3 decimals in millimetres, 4 in inches), not to the
// stock's own 0.0001 mm, is that corner: the panel names it.
TEST_F(ProgramZeroInTheWindow, ACornerTypedAsTheDialogShowsItIsNamed)
{
    CRiveltoDoc& doc = *start.app->GetDocument();
    const Point low(-39.0457, -20.12349, -19.8431);
    const Point high(39.0457, 20.12349, 0);
    const std::string part = start.dir.Write("box.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(40, 30, 12))));
    ASSERT_TRUE(RunWithFile("Open", part));
    doc.GetJob()->SetStock(MakeRectStock(low, high));
    struct Case {
        const char* why;
        bool mm;
        std::array<const char*, 3> typed;
        const char* shownX;  // the X field as the dialog opens on the stock's corner
        std::string named;
    };
    const Case cases[] = {
        {"front left bottom in millimetres", true, {"-39.046", "-20.123", "-19.843"}, "-39.046 mm",
         " (SW Corner, Bottom Z)"},
        {"back right top in inches", false, {"1.5372", "0.7923", "0"}, "1.5372 in", " (NE Corner, Top Z)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(start.app->GetPreferences(), c.mm);
        // The zero at the corner the case types, as a code places it.
        doc.GetJob()->SetProgramZero(c.mm ? 0 : 1, c.mm ? 0 : 1, c.mm ? 0 : 1);
        ASSERT_EQ(DialogShows().fields[0], c.shownX);
        // A point of the user's own, then the corner typed.
        doc.GetJob()->SetZeroPoint(Point(1, 2, -3));
        std::string panelBefore = PanelText();
        DialogAnswers answers([&](wxDialog& d) {
            if (!IsProgramZeroDialog(d)) return static_cast<int>(wxID_CANCEL);
            return DriveModal(d, [&] {
                const std::array<int, 3> fields = {Dlg::kXFieldId, Dlg::kYFieldId, Dlg::kZFieldId};
                for (std::size_t axis = 0; axis < 3; ++axis) TypeInto(*FindField(d, fields[axis]), c.typed[axis]);
                Click(d, wxID_OK);
            });
        });
        ClickLink();
        ASSERT_TRUE(ErrorMessages(answers).empty());
        EXPECT_EQ(PanelText(), c.named) << "was " << panelBefore;
    }
}

}  // namespace

}  // namespace program_zero_reopen_window_test
