// The maximum-depth dialog ("Set Max Depth") and the retract-height dialog
// ("Set Retract Height") under a display, opened by their commands run by
// name with the window UI host: the controls and captions, the values shown
// in either display unit, typed values and the stock buttons reaching the
// job, a refused value keeping the dialog open with its message, and
// Cancel leaving the job (and the preference) alone. Then the older
// retract-height form, which hands its length back in the unit it came in,
// and the area to machine switched to the whole stock and back, which
// keeps the distance around the geometry the user set.
#include "support/dialog_driver.h"
#include "support/setup_job.h"
#include "support/window_test_support.h"

#include "dialogs/max_depth_dialog.h"
#include "dialogs/retract_height_dialog.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace job_value_dialogs_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::TypeAndLeave;
using rivelto::test::TypeInto;

// The setup job's stock is 24 mm high.
constexpr double kStockHeight = 24.0;
constexpr double kExact = 1e-9;

// The depth field, found by its window name.
wxTextCtrl* DepthField(wxWindow& dialog)
{
    // The search stays inside the given dialog. The result is null when no window has the name or
    // when the one found is not a text field.
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("tcDepth_", &dialog));
}

// Gives each test a fresh program whose job has two set-ups, a block of stock and one facing
// operation that starts clean, so a dirty mark found later comes from what the test did.
class JobValueDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRivelto& app = start.MakeApp();
        rivelto::test::GiveSetupJob(*app.GetDocument());
        job = app.GetDocument()->GetJob();
        // Two set-ups, so that a value written to the first one alone is caught by the tests that
        // read the depth of both.
        job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(rivelto::test::kSetupStock.min, rivelto::test::kSetupStock.max));
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        // Adding the operation may leave it marked for calculation, so the mark is cleared last.
        op->MarkClean();
    }
    // Called before the command runs, so that the dialog is filled in the unit the case asks for.
    void SetDisplay(bool mm) { SetDisplayMM(start.app->GetPreferences(), mm); }
    // One depth for each set-up, in the job's order and in millimetres whatever the display shows.
    std::vector<double> Depths() const
    {
        std::vector<double> depths;
        for (const auto& setup : job->GetSetups()) depths.push_back(setup->GetMaxDepth());
        return depths;
    }

    // Declared before the program, so the image folder is there before a dialog looks for its
    // pictures and goes away after the program does.
    rivelto::test::ProgramImageFolder images;
    rivelto::test::AppWithWindow start;
    // Shared with the document, so the tests read the job directly instead of through the dialog.
    // Members are destroyed in reverse order, so these two references are dropped before the
    // program closes.
    std::shared_ptr<CJob> job;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(JobValueDialogs, TheMaximumDepthDialogsControls)
{
    // The test sets no depth, so the field shows the one the job has after the set-up: 24 / 25.4 =
    // 0.94488, rounded to 0.945.
    SetDisplay(false);
    // The expectations sit in a callback. Without this flag the test would pass if the dialog
    // never opened.
    bool seen = false;
    DialogAnswers answers([&](wxDialog& d) {
        auto* dialog = dynamic_cast<dlgSetMaxDepth3*>(&d);
        // Another dialog, such as a message box, is answered with OK so that it can't hold up the
        // test.
        if (!dialog) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&] {
            seen = true;
            EXPECT_EQ(d.GetId(), dlgSetMaxDepth3::kDialogId);
            EXPECT_EQ(d.GetTitle(), "Set Max Depth");
            wxTextCtrl* field = DepthField(d);
            // A failed ASSERT leaves just this lambda, not the test, which is why the flag above
            // is set first.
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetValue(), "0.945") << "24 mm in inches, 3 decimals";
            for (const auto& [id, tip] : {std::pair{dlgSetMaxDepth3::kMiddleButtonId, "Use Middle of Stock"},
                                          std::pair{dlgSetMaxDepth3::kBottomButtonId, "Use Bottom of Stock"}}) {
                auto* button = dynamic_cast<wxBitmapButton*>(d.FindWindow(id));
                ASSERT_NE(button, nullptr) << tip;
                EXPECT_EQ(button->GetToolTipText(), tip);
                EXPECT_TRUE(button->GetBitmapLabel().IsOk()) << "its picture, from the image folder";
            }
            // Counts pictures that really loaded. The two picture buttons are of another class and
            // don't add to the number.
            int pictures = 0;
            for (wxWindow* child : d.GetChildren())
                if (auto* picture = dynamic_cast<wxStaticBitmap*>(child); picture && picture->GetBitmap().IsOk())
                    ++pictures;
            EXPECT_EQ(pictures, 1) << "maxdepth.png";
            // The label is looked for by its text among the dialog's direct children, since the
            // test has no id for it.
            bool inches = false;
            for (wxWindow* child : d.GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == "(Inches)")
                    inches = true;
            EXPECT_TRUE(inches) << "the units label";
            EXPECT_NE(d.FindWindow(wxID_OK), nullptr);
            EXPECT_NE(d.FindWindow(wxID_CANCEL), nullptr);
            Click(d, wxID_CANCEL);
        });
    });
    // The command reports success although the dialog was cancelled; the retract-height command
    // further down reports a cancel as false.
    EXPECT_TRUE(start.app->ExecuteCommand("setmaxdepth"));
    EXPECT_TRUE(seen);
}

// Runs the dialog once for each case from the same starting depth and checks the text in the
// field, the depth in both set-ups and the operation's dirty mark.
TEST_F(JobValueDialogs, TheMaximumDepthTypedOrTakenFromTheStockReachesEverySetup)
{
    struct Case {
        const char* why;
        bool mm;
        std::function<void(wxDialog&)> steps;
        // In millimetres for the inch cases too, because the job keeps its depths in that unit.
        double expectedMM;
        double tolerance;
        std::wstring shownAfter;  // the field before OK
    };
    const auto ok = [](wxDialog& d) { Click(d, wxID_OK); };
    // The inch case without edits needs the exact value: 17.25 mm is shown as 0.679 in, and
    // reading that text back would give 0.679 * 25.4 = 17.2466 mm. The dialog has to keep the
    // unrounded depth while the field is untouched.
    const Case cases[] = {
        {"OK without edits, mm", true, ok, 17.25, kExact, L"17.25"},
        // The depth shown rounded comes back as it was, not as shown.
        {"OK without edits, in", false, ok, 17.25, 0.0, L"0.679"},
        {"typed in mm", true,
         [](wxDialog& d) {
             TypeInto(*DepthField(d), "10");
             Click(d, wxID_OK);
         },
         10.0, kExact, L"10"},
        {"typed in inches", false,
         [](wxDialog& d) {
             // A bare number is taken in the display unit: 0.5 in is 12.7 mm.
             TypeInto(*DepthField(d), "0.5");
             Click(d, wxID_OK);
         },
         12.7, kExact, L"0.5"},
        {"the middle of the stock", true,
         [](wxDialog& d) {
             // The button fills the field with half the stock's height, 24 / 2 = 12, and OK then
             // takes it to the job.
             Click(d, dlgSetMaxDepth3::kMiddleButtonId);
             Click(d, wxID_OK);
         },
         kStockHeight / 2, kExact, L"12"},
        {"the bottom of the stock in inches", false,
         [](wxDialog& d) {
             // The field shows 0.945, which read back would be 24.003 mm. The expected 24 within
             // 1e-9 means that the button's unrounded height reaches the job.
             Click(d, dlgSetMaxDepth3::kBottomButtonId);
             Click(d, wxID_OK);
         },
         kStockHeight, kExact, L"0.945"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplay(c.mm);
        // Each case starts again from 17.25, which differs from the typed depths and the stock's,
        // so a depth left by the case before can't pass for a new one.
        job->SetMaxDepth(17.25);
        // Cleared after the depth is set, so the dirty mark checked below is the command's doing.
        op->MarkClean();
        std::wstring before;
        DialogAnswers answers([&](wxDialog& d) {
            if (!dynamic_cast<dlgSetMaxDepth3*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                c.steps(d);
                // Read once the steps are through, so OK has been clicked by now. The dialog
                // object still exists here, and its field holds the text that was confirmed.
                before = DepthField(d)->GetValue().ToStdWstring();
            });
        });
        EXPECT_TRUE(start.app->ExecuteCommand("setmaxdepth"));
        EXPECT_EQ(answers.Dialogs().size(), 1u) << "no box beside the dialog";
        EXPECT_EQ(before, c.shownAfter);
        // The number is checked first, since the loop below would pass on an empty list.
        ASSERT_EQ(Depths().size(), 2u);
        // With a tolerance of 0.0 this holds just for an identical value.
        for (double depth : Depths()) EXPECT_NEAR(depth, c.expectedMM, c.tolerance);
        // Holds for OK without edits as well: confirming the dialog marks the operation even when
        // the depth stays the same.
        EXPECT_TRUE(op->IsDirty());
    }
}

// Covers the ways out that must not change the depth: Cancel, the close box, and an OK refused
// because the text is no number. After a refusal the steps cancel the dialog themselves, so that
// the command can return.
TEST_F(JobValueDialogs, TheMaximumDepthCancelledOrRefusedKeepsTheDepth)
{
    struct Case {
        const char* why;
        std::function<void(wxDialog&)> steps;
        std::size_t dialogs;    // shown, the dialog included
        const wchar_t* refusal;  // the message of the second, if any
    };
    const Case cases[] = {
        {"typed, then Cancel",
         [](wxDialog& d) {
             TypeInto(*DepthField(d), "3");
             Click(d, wxID_CANCEL);
         },
         1, nullptr},
        {"the bottom button, then the close box",
         [](wxDialog& d) {
             Click(d, dlgSetMaxDepth3::kBottomButtonId);
             // The close box must act like Cancel, even though the button has already put another
             // depth in the field.
             d.Close();
         },
         1, nullptr},
        {"no number: OK refused, the dialog stays",
         [](wxDialog& d) {
             TypeInto(*DepthField(d), "abc");
             Click(d, wxID_OK);
             // Still modal after the click on OK: the message box has been answered by then and
             // the dialog waits for another try.
             EXPECT_TRUE(d.IsModal());
             Click(d, wxID_CANCEL);
         },
         2, L"'abc' is not a number"},
        {"empty: OK refused, the dialog stays",
         [](wxDialog& d) {
             TypeInto(*DepthField(d), "");
             Click(d, wxID_OK);
             EXPECT_TRUE(d.IsModal());
             Click(d, wxID_CANCEL);
         },
         2, L"'' is not a number"},
    };
    SetDisplay(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Neither the typed 3 nor the stock's 24, so a depth that slipped through would show.
        job->SetMaxDepth(9.0);
        op->MarkClean();
        DialogAnswers answers([&](wxDialog& d) {
            // The depth dialog is driven by the case's steps. The refusal's message box comes
            // through this same callback, while OK is being clicked, and is answered with OK.
            if (dynamic_cast<dlgSetMaxDepth3*>(&d)) return DriveModal(d, [&] { c.steps(d); });
            return static_cast<int>(wxID_OK);
        });
        EXPECT_TRUE(start.app->ExecuteCommand("setmaxdepth")) << "done, not cancelled";
        // Asserted before the second entry is read below.
        ASSERT_EQ(answers.Dialogs().size(), c.dialogs);
        if (c.refusal) {
            EXPECT_EQ(answers.Dialogs()[1].title, L"Validation conflict");
            EXPECT_EQ(answers.Dialogs()[1].message, c.refusal);
        }
        // Compared exactly, as an untouched depth goes through no conversion.
        EXPECT_EQ(Depths(), (std::vector<double>{9.0, 9.0}));
        EXPECT_TRUE(op->IsDirty()) << "marked whether confirmed or not";
    }
}

// Checks two results of one OK: the job gets the height in millimetres, while the preference
// remembers the number and the unit as entered.
TEST_F(JobValueDialogs, TheRetractHeightShownTypedAndRemembered)
{
    struct Case {
        const char* why;
        bool mm;
        double startMM;
        const char* shown;
        // A number without a unit counts in the display unit; a unit typed after it wins over the
        // display, as in the case of half an inch under millimetres.
        const char* typed;  // null: OK without edits
        double expectedMM;
        double tolerance;
        // 1 stands for millimetres and 0 for inches.
        int preferenceUnits;
        double preferenceValue;
    };
    // 2.5 mm is 0.098425 in, shown as 0.0984. With no edit the job keeps exactly 2.5, not the
    // 2.49936 that the text would give, but the preference stores the rounded 0.0984.
    const Case cases[] = {
        {"as it is, mm", true, 2.5, "2.500 mm", nullptr, 2.5, kExact, 1, 2.5},
        // The clearance shown rounded comes back as it was.
        {"as it is, in", false, 2.5, "0.0984 in", nullptr, 2.5, 0.0, 0, 0.0984},
        {"10 typed in mm", true, 2.5, "2.500 mm", "10", 10.0, kExact, 1, 10.0},
        {"half an inch typed in mm display", true, 2.5, "2.500 mm", "0.5 in", 12.7, kExact, 0, 0.5},
        {"1000 mm: no upper limit", false, 2.5, "0.0984 in", "1000 mm", 1000.0, kExact, 1, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplay(c.mm);
        // Set again for each case, since the one before may have stored another height.
        job->SetRetractHeight(c.startMM);
        std::string shown;
        DialogAnswers answers([&](wxDialog& d) {
            if (!dynamic_cast<CdlgRetractHeight2*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                EXPECT_EQ(d.GetId(), CdlgRetractHeight2::kDialogId);
                EXPECT_EQ(d.GetTitle(), "Set Retract Height");
                wxTextCtrl* field = FindField(d, CdlgRetractHeight2::kFieldId);
                shown = field->GetValue().utf8_string();
                if (c.typed) TypeAndLeave(*field, c.typed);
                Click(d, wxID_OK);
            });
        });
        EXPECT_TRUE(start.app->ExecuteCommand("RetractHeight"));
        EXPECT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(shown, c.shown);
        EXPECT_NEAR(job->GetRetractHeightSetting(), c.expectedMM, c.tolerance);
        Dimension remembered;
        // Asserted, because the checks below mean nothing if the preference was never written.
        ASSERT_TRUE(start.app->GetPreferences().GetDimension("RetractHeight", remembered));
        EXPECT_EQ(remembered.GetUnits(), c.preferenceUnits);
        EXPECT_NEAR(remembered.GetValue(), c.preferenceValue, kExact);
        // Unlike the maximum depth, a new retract height leaves the operation clean. The mark is
        // not cleared between cases, so a case that sets it fails this check.
        EXPECT_FALSE(op->IsDirty());
    }
}

TEST_F(JobValueDialogs, ARetractHeightNotAboveZeroIsRefusedWithItsMessageAndCancelKeepsTheJob)
{
    struct Case {
        const char* typed;
        const wchar_t* message;  // the first failure only
    };
    const Case cases[] = {
        {"0", L"\"0\" value must be greater than zero."},
        {"-2 mm", L"\"-2 mm\" value must be greater than zero."},
        {"1-2", L"\"1-2\" value must be greater than zero."},
    };
    SetDisplay(true);
    job->SetRetractHeight(2.5);
    // 0.1 in is 2.54 mm, close to the job's 2.5 but not equal, and in the other unit than the
    // display. A dialog that wrote its own value on Cancel would change the unit or the number.
    start.app->GetPreferences().SetDimension("RetractHeight", Dimension(0, 0.1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool stayedOpen = false;
        DialogAnswers answers([&](wxDialog& d) {
            if (!dynamic_cast<CdlgRetractHeight2*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                TypeInto(*FindField(d, CdlgRetractHeight2::kFieldId), c.typed);
                Click(d, wxID_OK);
                // Noted before Cancel, after which the dialog is no longer modal in any case.
                stayedOpen = d.IsModal();
                Click(d, wxID_CANCEL);
            });
        });
        // A cancel makes this command report false, where "setmaxdepth" reports true.
        EXPECT_FALSE(start.app->ExecuteCommand("RetractHeight")) << "cancelled";
        EXPECT_TRUE(stayedOpen);
        // The dialog itself and one message box.
        ASSERT_EQ(answers.Dialogs().size(), 2u);
        EXPECT_EQ(answers.Dialogs()[1].title, L"Validation conflict");
        EXPECT_EQ(answers.Dialogs()[1].message, c.message);
        EXPECT_DOUBLE_EQ(job->GetRetractHeightSetting(), 2.5);
        Dimension remembered;
        ASSERT_TRUE(start.app->GetPreferences().GetDimension("RetractHeight", remembered));
        EXPECT_EQ(remembered.GetUnits(), 0);
        EXPECT_DOUBLE_EQ(remembered.GetValue(), 0.1);
    }
}

// Answers the choice dialogs of two commands in turn, noting for each its title and the item
// selected when it opened, which must follow the current setting.
TEST_F(JobValueDialogs, TheUnitsAndAreaQuestionsAreChoiceDialogs)
{
    struct Answer {
        std::wstring title;
        std::wstring message;
        int preselected = -1;
    };
    std::vector<Answer> asked;
    // The callback reads this by reference, so it is set before each command. A negative value
    // cancels the dialog.
    int choose = 0;
    DialogAnswers answers([&](wxDialog& d) {
        auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(&d);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        // The selection is noted before it is changed below, so it is the one the command offered.
        asked.push_back({d.GetTitle().ToStdWstring(), L"", dialog->GetSelection()});
        if (choose < 0) return static_cast<int>(wxID_CANCEL);
        dialog->SetSelection(choose);
        return static_cast<int>(wxID_OK);
    });
    Preferences& prefs = start.app->GetPreferences();
    // Cleared first, so that the true found afterwards can come from the command alone.
    prefs.SetBool("DID_SET_DEFAULT_UNITS", false);
    choose = 1;  // "Inch"
    // Starts in millimetres, the first item, so that choosing inches has to change something.
    SetDisplay(true);
    EXPECT_TRUE(start.app->ExecuteCommand("SetDefaultUnits"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, L"Select Units");
    EXPECT_EQ(asked[0].preselected, 0);
    EXPECT_FALSE(GetDisplayMM(prefs));
    bool answered = false;
    EXPECT_TRUE(prefs.GetBool("DID_SET_DEFAULT_UNITS", answered));
    EXPECT_TRUE(answered);

    choose = 1;  // "Machine Whole Stock"
    EXPECT_TRUE(start.app->ExecuteCommand("SetAreaToMachine"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].preselected, 0);
    EXPECT_TRUE(job->GetMachineWholeStock());
    // With the whole stock chosen the margin reads 0.
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 0.0);
    choose = -1;  // Cancel
    // Cancel still counts as done. The second item is now preselected and the whole stock stays
    // chosen.
    EXPECT_TRUE(start.app->ExecuteCommand("SetAreaToMachine"));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].preselected, 1);
    EXPECT_TRUE(job->GetMachineWholeStock());
}

// The Distance Around Geometry typed in its prompt, then Area to Machine
// switched to the whole stock and back, each in its choice dialog: the
// distance the user set comes back, in the job and in its file.
TEST_F(JobValueDialogs, TheAreaSwitchedToTheWholeStockAndBackKeepsTheDistanceAroundGeometry)
{
    // Makes the bare 7 typed in the prompt mean 7 mm.
    SetDisplay(true);
    int choose = 0;
    DialogAnswers answers([&](wxDialog& d) {
        if (auto* prompt = dynamic_cast<wxTextEntryDialog*>(&d)) {
            prompt->SetValue("7");
            return static_cast<int>(wxID_OK);
        }
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&d);
        if (!choice) return static_cast<int>(wxID_CANCEL);
        choice->SetSelection(choose);
        return static_cast<int>(wxID_OK);
    });
    // A distance other than 0 is set first, otherwise the 0 read under the whole stock could not
    // be told from a lost value.
    ASSERT_TRUE(start.app->ExecuteCommand("setmachiningmargin"));
    ASSERT_DOUBLE_EQ(job->GetMachineMargin(), 7.0);
    choose = 1;  // "Machine Whole Stock"
    ASSERT_TRUE(start.app->ExecuteCommand("SetAreaToMachine"));
    EXPECT_TRUE(job->GetMachineWholeStock());
    // The margin reads 0 while the whole stock is chosen, yet the 7 must be kept somewhere to come
    // back below.
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 0.0);
    choose = 0;  // "Machine Geometry Only"
    ASSERT_TRUE(start.app->ExecuteCommand("SetAreaToMachine"));
    EXPECT_FALSE(job->GetMachineWholeStock());
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 7.0);
    // The set-ups carry a margin of their own, so the job's value alone would not be enough.
    for (const auto& setup : job->GetSetups()) EXPECT_DOUBLE_EQ(setup->GetMachineMargin(), 7.0);
    ASSERT_EQ(answers.Dialogs().size(), 3u) << "the prompt and two choices, no box beside them";

    const std::string path = start.dir.File("area.rvf");
    std::wstring error;
    ASSERT_TRUE(SaveJobFile(start.app->GetDocument(), ToWide(path), error)) << ToNarrow(error);
    // A second document, so that the 7 checked below comes from the file and not from the job in
    // memory.
    auto reopened = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(LoadJobFile(reopened.get(), ToWide(path), error)) << ToNarrow(error);
    EXPECT_DOUBLE_EQ(reopened->GetJob()->GetMachineMargin(), 7.0);
}

TEST_F(JobValueDialogs, TheOlderRetractHeightFormHandsTheLengthBackInItsOwnUnit)
{
    // Made before the form is shown, since it has to answer the form's ShowModal. The form is
    // built directly here, without a command.
    DialogAnswers answers([](wxDialog& d) {
        if (!dynamic_cast<CdlgRetractHeight*>(&d)) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] {
            wxTextCtrl* field = FindField(d, CdlgRetractHeight::kFieldId);
            EXPECT_EQ(field->GetValue(), "0.1000 in");
            // 5.08 / 25.4 = 0.2, so the form should return 0.2 with the inch unit it was given,
            // not 5.08 in millimetres.
            TypeInto(*field, "5.08 mm");
            Click(d, wxID_OK);
        });
    });
    CdlgRetractHeight dialog(nullptr, Dimension(0, 0.1));
    EXPECT_EQ(dialog.GetTitle(), "Set Retract Height");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetHeight().GetUnits(), 0);
    EXPECT_NEAR(dialog.GetHeight().GetValue(), 0.2, kExact);
}

}  // namespace

}  // namespace job_value_dialogs_test
