// The reduced relief export's tolerance dialog: its controls, Preview
// enabled by an edit, the range check at and beyond the limits with its
// message boxes, the buttons' return codes; and a whole reduced export
// through the program's own windows: the type question answered, the
// tolerance dialog driven while the command waits on it, the file dialog
// answered, the file written.
#include "dialogs/dlg_triangulate.h"

#include "app/preferences.h"
#include "rivelto/document.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/dimension.h"

#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dlg_triangulate_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::ButtonWithLabel;
using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::FindControl;
using rivelto::test::FindField;
using rivelto::test::PumpUntil;
using rivelto::test::TypeInto;

dlgTriangulate* MakeDialog()
{
    return new dlgTriangulate(nullptr, dlgTriangulate::kDialogId, "Save As 3D", wxDefaultPosition, wxSize(400, 300),
                              dlgTriangulate::kStyle);
}

TEST(TriangulateDialog, ControlsAndFirstShowing)
{
    dlgTriangulate* dialog = MakeDialog();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetName(), "dialog");
    wxTextCtrl* field = FindField(*dialog, dlgTriangulate::kToleranceId);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetName(), "text");
    auto* label = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dialog));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetLabel(), "Tolerance");
    wxWindow* preview = FindControl(*dialog, dlgTriangulate::kPreviewId);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetLabel(), "Preview");
    ASSERT_TRUE(FindControl(*dialog, wxID_OK));
    EXPECT_EQ(FindControl(*dialog, wxID_OK)->GetLabel(), "Save");
    ASSERT_TRUE(FindControl(*dialog, wxID_CANCEL));
    EXPECT_FALSE(preview->IsEnabled());

    dialog->SetValues(Dimension::MM(0.01), Dimension::MM(10), Dimension::MM(0.2));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(field->GetValue(), "0.200 mm");
    EXPECT_FALSE(preview->IsEnabled());
    TypeInto(*field, "0.5");
    EXPECT_TRUE(preview->IsEnabled());
    // Shown again: Preview disabled again, the field from the new value.
    dialog->SetValues(Dimension::MM(0.01), Dimension::MM(10), Dimension::Inch(0.01));
    EXPECT_EQ(field->GetValue(), "0.0100 in");
    EXPECT_FALSE(preview->IsEnabled());
    dialog->Destroy();
    rivelto::test::PumpPending();
}

TEST(TriangulateDialog, ButtonsPassWithinTheLimitsOnly)
{
    struct Case {
        const char* why;
        const char* typed;
        int button;
        bool hidden;           // the dialog ended
        Dimension tolerance;   // the tolerance read back when it ended
        std::wstring message;  // the range check's box, empty when none
    } const cases[] = {
        {"Preview at 0.5 mm", "0.5", dlgTriangulate::kPreviewId, true, Dimension::MM(0.5), L""},
        {"Save at the maximum", "10", wxID_OK, true, Dimension::MM(10), L""},
        {"Save at the minimum", "0.01", wxID_OK, true, Dimension::MM(0.01), L""},
        {"Save in inches, compared as a length", "0.001 in", wxID_OK, true, Dimension::Inch(0.001), L""},
        {"above the maximum", "10.0001", wxID_OK, false, {}, L"Tolerance must be less than 10.0000 mm"},
        {"below the minimum", "0.0099", dlgTriangulate::kPreviewId, false, {},
         L"Tolerance must be greater than 0.0100 mm"},
        {"0.4 in is above 10 mm", "0.4 in", wxID_OK, false, {}, L"Tolerance must be less than 10.0000 mm"},
        {"Cancel whatever the field holds", "99", wxID_CANCEL, true, Dimension::MM(0.2), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
        dlgTriangulate* dialog = MakeDialog();
        dialog->SetValues(Dimension::MM(0.01), Dimension::MM(10), Dimension::MM(0.2));
        TypeInto(*FindField(*dialog, dlgTriangulate::kToleranceId), c.typed);
        Click(*dialog, c.button);
        EXPECT_EQ(!dialog->IsShown(), c.hidden);
        if (c.hidden) {
            EXPECT_EQ(dialog->GetReturnCode(), c.button);
            if (c.button != wxID_CANCEL) {
                EXPECT_EQ(dialog->GetTolerance(), c.tolerance);
            }
        }
        if (c.message.empty()) {
            EXPECT_TRUE(answers.Dialogs().empty());
        } else {
            ASSERT_EQ(answers.Dialogs().size(), 1u);
            EXPECT_EQ(answers.Dialogs()[0].title, L"Error");
            EXPECT_EQ(answers.Dialogs()[0].message, c.message);
        }
        dialog->Destroy();
        rivelto::test::PumpPending();
    }
}

// The facets of a binary STL file by its header's count.
std::uint32_t StlFacets(const std::string& bytes)
{
    std::uint32_t count = 0;
    if (bytes.size() >= 84) std::memcpy(&count, bytes.data() + 80, 4);
    return count;
}

TEST(TriangulateDialog, ReducedExportThroughTheProgramsWindows)
{
    rivelto::test::PumpPending();  // the dialogs of the tests before are gone
    AppWithWindow start;
    CRivelto& app = start.MakeApp();
    SetDisplayMM(app.GetPreferences(), true);
    ReliefPicture picture(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto g = static_cast<unsigned char>((x * y * 37) % 256);
            picture.SetPixel(x, y, g, g, g);
        }
    auto relief = std::make_shared<rvReliefModel>();
    ASSERT_TRUE(relief->CreateFromImage(picture, 1.0, 3.0, false, nullptr));
    app.GetDocument()->SetGeometry(relief);
    const std::string target = start.dir.File("reduced.stl");

    std::vector<std::wstring> questions;
    DialogAnswers answers([&](wxDialog& dialog) {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
            files->SetPath(wxString::FromUTF8(target));
            PumpUntil([&] { return !files->GetPath().empty(); });
            return static_cast<int>(wxID_OK);
        }
        const int slower = ButtonWithLabel(dialog, L"Slower but Smaller");
        return slower != wxID_NONE ? slower : static_cast<int>(wxID_CANCEL);
    });

    // The tolerance dialog, each time it shows: first 0.5 mm and Preview,
    // then Save as it stands (no new reduction).
    std::vector<std::wstring> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int ticks = 0;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* dialog = dynamic_cast<dlgTriangulate*>(wxWindow::FindWindowById(dlgTriangulate::kDialogId));
        if (!dialog || !dialog->IsShown() || dialog->GetReturnCode() != 0) {
            ticks = 0;
            return;
        }
        // Let the window map before pressing, as a user would.
        if (++ticks < 3) return;
        ticks = 0;
        wxTextCtrl* field = FindField(*dialog, dlgTriangulate::kToleranceId);
        shown.push_back(field->GetValue().ToStdWstring());
        if (shown.size() > 2 || std::chrono::steady_clock::now() > deadline) {
            Click(*dialog, wxID_CANCEL);  // gone wrong: end the export
        } else if (shown.size() == 1) {
            TypeInto(*field, "0.5");
            Click(*dialog, dlgTriangulate::kPreviewId);
        } else {
            Click(*dialog, wxID_OK);
        }
    });
    poll.Start(20);
    EXPECT_TRUE(app.ExecuteCommand("SaveRelief3d"));
    poll.Stop();

    EXPECT_EQ(shown, (std::vector<std::wstring>{L"0.200 mm", L"0.500 mm"}));
    ASSERT_EQ(answers.Dialogs().size(), 2u);
    EXPECT_EQ(answers.Dialogs()[0].title, L"Save as 3D");
    EXPECT_EQ(answers.Dialogs()[0].message, L"Select type of file:");
    const std::string bytes = rv::test::ScratchDir::Read(target);
    ASSERT_GE(bytes.size(), 84u);
    EXPECT_GT(StlFacets(bytes), 2u);
    EXPECT_EQ(bytes.size(), 84u + 50u * StlFacets(bytes));
    // The dialog went with the command.
    rivelto::test::PumpPending();
    EXPECT_EQ(wxWindow::FindWindowById(dlgTriangulate::kDialogId), nullptr);
}

}  // namespace

}  // namespace dlg_triangulate_test
