// The image settings dialog driven through its controls in millimetre and
// inch display: what it shows at first, the linked fields while typing
// (an X of 0 or no number leaves them alone), unticking Allow Resize, and
// OK's checks: a density not above 0 and a relief of 90000 pixels refused
// with the dialog kept open, the density question at its boundaries (No
// keeps the dialog open, a stored "DPITooHigh" answers it unseen), and a
// picture without pixels never shown.
#include "dialogs/image_settings_dialog.h"

#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace image_settings_dialog_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::TypeInto;
using Dlg = CdlgImageSettings;

// The defaults disagree on purpose-built numbers: 1000 pixels over 200 mm is 5 per mm, while perMM
// is 150 / 25.4, about 5.9. A row that shows 5.9 therefore kept the stored density, and one that
// shows 5.0 had it worked out from the size.
struct Start {
    int w = 1000;
    int h = 500;
    double x = 200.0;
    double perMM = 150.0 / 25.4;
    bool resize = true;
    bool blackIsLow = true;
};

// Each test calls Make, then Run, then reads the dialog's getters and `shown`. The dialog outlives
// ShowModal, so the values it hands back can still be read after it has closed.
class ImageSettingsDialog : public ::testing::Test {
protected:
    // The app has to exist before Make, which points the dialog at the app's preferences.
    void SetUp() override { fx.MakeApp(); }
    void TearDown() override
    {
        // Destroy may only queue a top-level window for deletion, so the pending work is pumped
        // afterwards, while the app in `fx` is still alive.
        if (dialog) dialog->Destroy();
        rivelto::test::PumpPending();
    }

    // The dialog as the image command makes it.
    void Make(bool displayMM, const Start& s = {})
    {
        // The table tests call Make once per row, so the dialog of the row before goes first.
        if (dialog) dialog->Destroy();
        dialog = new Dlg(nullptr, Dlg::kDialogId, "Image Settings", wxDefaultPosition, wxSize(400, 300), Dlg::kStyle);
        dialog->SetImageWidth(s.w);
        dialog->SetImageHeight(s.h);
        dialog->SetXSize(s.x);
        // Y follows the picture's proportions: 200 * 500 / 1000 gives 100 mm. A width of 0 gives Y
        // 0 instead of dividing by zero.
        dialog->SetYSize(s.w > 0 ? s.x * s.h / s.w : 0.0);
        dialog->SetZSize(10.0);
        dialog->SetPixelsPerMM(s.perMM);
        dialog->SetAllowResize(s.resize);
        dialog->SetBlackIsLow(s.blackIsLow);
        dialog->displayMM = displayMM;
        dialog->preferences = &fx.app->GetPreferences();
    }
    // ShowModal with the steps run inside its loop; message boxes and
    // questions answered with `others`.
    int Run(const std::function<void()>& steps, int others = wxID_OK)
    {
        // Every dialog that opens during ShowModal comes through this one callback. The dialog
        // under test is told from the message boxes by its address; it gets the steps, the others
        // get the fixed answer.
        DialogAnswers answers([&](wxDialog& d) {
            if (&d != dialog) return others;
            return DriveModal(d, steps);
        });
        const int result = dialog->ShowModal();
        // Copied out because `answers` ends with this function. The dialog under test is in the
        // list too when it was shown, so a run without messages leaves one entry.
        shown = answers.Dialogs();
        return result;
    }

    std::string Text(int id) { return FindField(*dialog, id)->GetValue().utf8_string(); }
    // Looks exactly two levels down, at the children of the dialog's children, and returns the
    // first text with this beginning. No match gives an empty string, which then fails the
    // caller's comparison.
    std::string Label(const wxString& start)
    {
        for (wxWindow* child : dialog->GetChildren())
            for (wxWindow* inner : child->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(inner); text && text->GetLabel().StartsWith(start))
                    return text->GetLabel().utf8_string();
        return {};
    }
    void Type(int id, const char* text) { TypeInto(*FindField(*dialog, id), text); }
    // SetValue sends no checkbox event, so the dialog doesn't react to the tick until IdleUpdate
    // runs.
    void Tick(bool ticked) { dynamic_cast<wxCheckBox*>(dialog->FindWindow(Dlg::kAllowResizeId))->SetValue(ticked); }
    // Sends the density field its update event at once, so a test need not wait for the event loop
    // to become idle.
    void IdleUpdate() { FindField(*dialog, Dlg::kDensityId)->UpdateWindowUI(); }
    std::vector<std::wstring> Titles() const
    {
        std::vector<std::wstring> titles;
        for (const auto& s : shown) titles.push_back(s.title);
        return titles;
    }

    AppWithWindow fx;
    // Freed through Destroy, never deleted directly.
    Dlg* dialog = nullptr;
    std::vector<DialogAnswers::Shown> shown;
};

TEST_F(ImageSettingsDialog, ShowsTheValuesInEitherUnitAndHandsThemBackAsTheyWere)
{
    struct Case {
        const char* why;
        bool displayMM;
        const char *x, *y, *z, *density, *densityLabel, *unitsLabel;
        // In millimetres whatever the display unit.
        double xBack;
    };
    // In inches 200 mm is 7.874 and shows as 7.87. Reading that text back would give 199.898 mm,
    // far outside the 1e-9 tolerance below, so an untouched field must return its stored value.
    const Case cases[] = {
        {"millimetres", true, "200.00", "100.00", "10.00", "5.9", "Pixels/MM", "Units are MM", 200.0},
        {"inches: the values shown rounded come back as they were", false, "7.87", "3.94", "0.39", "150.0",
         "Pixels/Inch", "Units are Inch", 200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Make(c.displayMM);
        std::vector<std::string> fields;
        bool ticked = false;
        EXPECT_EQ(Run([&] {
                      fields = {Text(Dlg::kXSizeId), Text(Dlg::kYSizeId), Text(Dlg::kZSizeId), Text(Dlg::kDensityId),
                                Label("Pixels/"), Label("Units are")};
                      ticked = dynamic_cast<wxCheckBox*>(dialog->FindWindow(Dlg::kAllowResizeId))->GetValue();
                      Click(*dialog, wxID_OK);
                  }),
                  wxID_OK);
        EXPECT_EQ(fields, (std::vector<std::string>{c.x, c.y, c.z, c.density, c.densityLabel, c.unitsLabel}));
        EXPECT_TRUE(ticked);
        EXPECT_NEAR(dialog->GetXSize(), c.xBack, 1e-9);
        EXPECT_TRUE(dialog->GetAllowResize());
        EXPECT_TRUE(dialog->GetBlackIsLow());
        EXPECT_TRUE(shown.size() == 1u) << "no message, no question";
    }
}

TEST_F(ImageSettingsDialog, LinkedFieldsFollowTheTypingAndZeroLeavesThemAlone)
{
    struct Case {
        const char* why;
        bool displayMM;
        bool resize;
        int field;
        const char* typed;
        const char *x, *y, *density;
    };
    // With 1000 by 500 pixels, X 100 gives Y 50 and 1000 / 100 = 10 per mm; a density of 20 gives
    // 1000 / 20 = 50 by 25. The typed field keeps its text as typed, "100" and not "100.00". Rows
    // with resize unticked start at 5.0 per mm, or 127.0 per inch, not at the stored 5.9.
    const Case cases[] = {
        {"X with resize unticked sets Y and the density", true, false, Dlg::kXSizeId, "100", "100", "50.00", "10.0"},
        {"X with resize ticked sets Y only", true, true, Dlg::kXSizeId, "100", "100", "50.00", "5.9"},
        {"Y sets X", true, false, Dlg::kYSizeId, "25", "50.00", "25", "20.0"},
        {"the density sets X and Y with 3 decimals", true, false, Dlg::kDensityId, "20", "50.000", "25.000", "20"},
        {"the density is free with resize ticked", true, true, Dlg::kDensityId, "20", "200.00", "100.00", "20"},
        {"inch: 508 per inch is 20 per mm", false, false, Dlg::kDensityId, "508", "1.969", "0.984", "508"},
        {"inch: X 2 in gives 500 per inch", false, false, Dlg::kXSizeId, "2", "2", "1.00", "500.0"},
        {"X of 0 leaves Y and the density", true, false, Dlg::kXSizeId, "0", "0", "100.00", "5.0"},
        {"X that is no number leaves Y and the density", true, false, Dlg::kXSizeId, "abc", "abc", "100.00", "5.0"},
        {"Y of 0 leaves X", false, false, Dlg::kYSizeId, "0", "7.87", "0", "127.0"},
        {"a density of 0 leaves the sizes", true, false, Dlg::kDensityId, "0", "200.00", "100.00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Start s;
        s.resize = c.resize;
        Make(c.displayMM, s);
        std::vector<std::string> fields;
        Run([&] {
            Type(c.field, c.typed);
            fields = {Text(Dlg::kXSizeId), Text(Dlg::kYSizeId), Text(Dlg::kDensityId)};
            // Cancel ends the loop without OK's checks, which would refuse a row such as the
            // density of 0.
            Click(*dialog, wxID_CANCEL);
        });
        EXPECT_EQ(fields, (std::vector<std::string>{c.x, c.y, c.density}));
    }
}

TEST_F(ImageSettingsDialog, UntickingAllowResizeSetsTheDensityAtTheNextIdleUpdate)
{
    Make(true);
    std::vector<std::string> densities;
    Run([&] {
        Type(Dlg::kXSizeId, "100");
        densities.push_back(Text(Dlg::kDensityId));  // ticked: still the start density
        Tick(false);
        IdleUpdate();
        densities.push_back(Text(Dlg::kDensityId));  // 1000 / 100
        // Typed without decimals, so that a rewrite of the field on ticking would show as a
        // different text in the last comparison.
        Type(Dlg::kDensityId, "7");
        Tick(true);
        IdleUpdate();
        densities.push_back(Text(Dlg::kDensityId));  // ticking changes nothing
        Click(*dialog, wxID_CANCEL);
    });
    EXPECT_EQ(densities, (std::vector<std::string>{"5.9", "10.0", "7"}));
}

TEST_F(ImageSettingsDialog, OkRefusesAndQuestionsAtTheBoundaries)
{
    struct Case {
        const char* why;
        bool displayMM;
        Start start;
        const char* density;         // typed, or null
        const char* x;               // typed, or null
        int answer;                  // to every message and question
        int stored;                  // dontask_DPITooHigh, -1 none
        int result;                  // what ShowModal returns (Cancel: the steps left it open)
        std::vector<std::wstring> titles;  // the dialog, then the boxes
        // Compared only in rows that end with OK; in the others it just records the density
        // entered.
        double perMMBack;
    };
    const std::wstring kDlg = L"Image Settings";
    // 304.8 per inch equals 12 per mm, which passes in millimetre display but asks in inch
    // display. Rows with a stored Yes answer No to any box, so a question that did appear would
    // keep the dialog open. 450 per mm over 200 mm makes 90000 pixels: the refusal comes alone,
    // without the density question, and even a Yes can't close the dialog.
    const Case cases[] = {
        {"density 0 is refused", true, {}, "0", nullptr, wxID_OK, -1, wxID_CANCEL, {kDlg, L"Open Bitmap"}, 0},
        {"X no number with resize unticked leaves the density: accepted (the caller raises X)", true,
         {.resize = false}, nullptr, "abc", wxID_OK, -1, wxID_OK, {kDlg}, 5},
        {"exactly 12 per mm asks nothing", true, {}, "12", nullptr, wxID_NO, -1, wxID_OK, {kDlg}, 12},
        {"above 12 per mm, No keeps it open", true, {}, "12.1", nullptr, wxID_NO, -1, wxID_CANCEL, {kDlg, L"Warning"},
         12.1},
        {"above 12 per mm, Yes closes", true, {}, "12.1", nullptr, wxID_YES, -1, wxID_OK, {kDlg, L"Warning"}, 12.1},
        {"exactly 300 per inch asks nothing", false, {}, "300", nullptr, wxID_NO, -1, wxID_OK, {kDlg}, 300 / 25.4},
        {"304.8 per inch asks", false, {}, "304.8", nullptr, wxID_NO, -1, wxID_CANCEL, {kDlg, L"Warning"}, 12},
        {"a stored Yes answers unseen (mm)", true, {}, "40", nullptr, wxID_NO, 1, wxID_OK, {kDlg}, 40},
        {"a stored Yes answers unseen (inch)", false, {}, "400", nullptr, wxID_NO, 1, wxID_OK, {kDlg}, 400 / 25.4},
        {"a stored No is no answer", true, {}, "40", nullptr, wxID_NO, 0, wxID_CANCEL, {kDlg, L"Warning"}, 40},
        {"4000 pixels over 100 mm kept whole asks", true, {.w = 4000, .h = 2000, .resize = false}, nullptr, "100",
         wxID_NO, -1, wxID_CANCEL, {kDlg, L"Warning"}, 40},
        {"a target of 90000 pixels is refused", true, {}, "450", nullptr, wxID_YES, -1, wxID_CANCEL,
         {kDlg, L"Open Bitmap"}, 450},
        {"a density under 1 comes back as 1", true, {}, "0.5", nullptr, wxID_OK, -1, wxID_OK, {kDlg}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Preferences& prefs = fx.app->GetPreferences();
        // Written for every row, -1 included, because all rows share one app and would otherwise
        // inherit the stored answer of the row before.
        prefs.SetUInt("dontask_DPITooHigh", c.stored);
        Make(c.displayMM, c.start);
        const int result = Run(
            [&] {
                // No row types both fields, so the order of these two lines decides nothing.
                if (c.x) Type(Dlg::kXSizeId, c.x);
                if (c.density) Type(Dlg::kDensityId, c.density);
                Click(*dialog, wxID_OK);
            },
            c.answer);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Titles(), c.titles);
        if (c.result == wxID_OK) {
            EXPECT_NEAR(dialog->GetPixelsPerMM(), c.perMMBack, 1e-9);
        }
    }
}

TEST_F(ImageSettingsDialog, APictureWithoutPixelsIsNeverShown)
{
    // Each start has one dimension at 0 and keeps the other at its default, so either alone must
    // be enough to stop the dialog.
    for (const Start s : {Start{.w = 0}, Start{.h = 0}}) {
        Make(true, s);
        // Boxes are answered with OK here, so the Cancel is ShowModal's own result. The single
        // entry in `shown` is the message box; the dialog itself would have added a second one.
        EXPECT_EQ(Run([] {}), wxID_CANCEL);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, L"Open Bitmap");
        EXPECT_EQ(shown[0].message, L"Image dimensions must be greater than zero");
    }
}

TEST_F(ImageSettingsDialog, BlackIsZPlusIsHandedBack)
{
    Start s;
    // The opposite of the default in Start, so a dialog that ignored the setter would fail the
    // check on the first radio button.
    s.blackIsLow = false;
    Make(true, s);
    bool plusSelected = false;
    Run([&] {
        plusSelected = dynamic_cast<wxRadioButton*>(dialog->FindWindow(Dlg::kBlackHighId))->GetValue();
        // Selecting this button clears the other one of its group. OK must then hand back true,
        // although false was set before.
        dynamic_cast<wxRadioButton*>(dialog->FindWindow(Dlg::kBlackLowId))->SetValue(true);
        Click(*dialog, wxID_OK);
    });
    EXPECT_TRUE(plusSelected);
    EXPECT_TRUE(dialog->GetBlackIsLow());
}

}  // namespace

}  // namespace image_settings_dialog_test
