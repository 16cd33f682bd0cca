// The preferences dialog: its controls with their texts, filled from the
// preferences; opened from the main window's Preferences item, OK stores
// every setting (config.json, the view's and the edge-finding switches),
// Cancel stores nothing, the reset forgets the remembered answers at once
// and greys its button; the units chosen reach the side panel when the
// dialog closes and the next dialog opened, whose lengths then read
// millimetres / 25.4 with four decimals.
#include "dialogs/prefs_dialog.h"

#include "support/dialog_driver.h"
#include "support/display_switches_kept.h"
#include "support/setup_job.h"
#include "support/window_test_support.h"

#include "app/app_version.h"
#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"
#include "view_core/shape_builders.h"
#include "window/left_pane.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace prefs_dialog_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::PumpPending;

// Checks the preferences dialog both alone, over stores built in the test, and as the main window
// opens it from a menu event. An Entry is the user's view of the settings: Enter writes it into
// the controls and Shown reads it back. Modal dialogs are played by a DialogAnswers object that
// must exist before the dialog is shown; its handler passes the expected dialog to DriveModal,
// whose steps end by clicking a button, and answers other dialogs with OK. Results are then read
// from the store, the display switches, config.json or the side panel.
template <class C>
C& Control(wxWindow& dialog, int id)
{
    auto* control = dynamic_cast<C*>(dialog.FindWindow(id));
    // A missing id and a control of another class both end here, as the cast gives null for
    // either; callers can use the reference without a check.
    if (!control) throw std::runtime_error("no control " + std::to_string(id) + " of the expected kind");
    return *control;
}

// The user's settings in the dialog.
struct Entry {
    bool edges;
    bool thickLines;
    bool fullZero;
    int units;  // CdlgPrefs::kUnitsInch or kUnitsMM
};

void Enter(wxDialog& dialog, const Entry& entry)
{
    // These setters send no wx events, so the dialog learns of the values only by reading its
    // controls, and nothing is stored until OK is clicked.
    Control<wxCheckBox>(dialog, CdlgPrefs::kGeometryEdgesId).SetValue(entry.edges);
    Control<wxCheckBox>(dialog, CdlgPrefs::kThickLinesId).SetValue(entry.thickLines);
    Control<wxCheckBox>(dialog, CdlgPrefs::kFullProgramZeroId).SetValue(entry.fullZero);
    Control<wxChoice>(dialog, CdlgPrefs::kUnitsChoiceId).SetSelection(entry.units);
}

Entry Shown(wxDialog& dialog)
{
    // The values fill Entry in the order of its members, so a member added or moved there has to
    // be moved here too.
    return {Control<wxCheckBox>(dialog, CdlgPrefs::kGeometryEdgesId).GetValue(),
            Control<wxCheckBox>(dialog, CdlgPrefs::kThickLinesId).GetValue(),
            Control<wxCheckBox>(dialog, CdlgPrefs::kFullProgramZeroId).GetValue(),
            Control<wxChoice>(dialog, CdlgPrefs::kUnitsChoiceId).GetSelection()};
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so two readings can be compared exactly. A file
    // that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// mm in inches with four decimals, as the dialogs and the side panel show it.
std::string Inches(double mm)
{
    char text[64];
    // For example 104 mm gives 4.0945 and 8 mm gives 0.3150.
    std::snprintf(text, sizeof text, "%.4f", mm / 25.4);
    return text;
}

TEST(PrefsDialog, TheControlsCarryTheirTextsAndShowTheStoredUnits)
{
    ScriptedUiHost ui;
    Preferences prefs(ui);
    {
        CdlgPrefs dialog(nullptr, prefs);
        EXPECT_EQ(dialog.GetTitle(), "Preferences");
        EXPECT_EQ(Control<wxCheckBox>(dialog, CdlgPrefs::kGeometryEdgesId).GetLabel(), "Show Geometry Edges");
        EXPECT_EQ(Control<wxCheckBox>(dialog, CdlgPrefs::kThickLinesId).GetLabel(), "Show Thick Lines");
        EXPECT_EQ(Control<wxCheckBox>(dialog, CdlgPrefs::kFullProgramZeroId).GetLabel(), "Show Full Program Zero");
        EXPECT_EQ(Control<wxStaticText>(dialog, CdlgPrefs::kUnitsLabelId).GetLabel(), "User Interface Units");
        auto& units = Control<wxChoice>(dialog, CdlgPrefs::kUnitsChoiceId);
        ASSERT_EQ(units.GetCount(), 2u);
        EXPECT_EQ(units.GetString(0), "Inch");
        EXPECT_EQ(units.GetString(1), "mm");
        EXPECT_EQ(units.GetSelection(), CdlgPrefs::kUnitsInch) << "DisplayMM missing: inches";
        EXPECT_EQ(Control<wxButton>(dialog, CdlgPrefs::kResetDontAskId).GetLabel(),
                  "Reset \"Don't Ask Again\" settings");
        EXPECT_EQ(Control<wxButton>(dialog, CdlgPrefs::kOkId).GetLabel(), "OK");
        EXPECT_EQ(Control<wxButton>(dialog, wxID_CANCEL).GetLabel(), "Cancel");
        // The toolkit's built-in OK handling goes by wxID_OK, so it does not apply to this button;
        // tests have to click kOkId.
        EXPECT_EQ(dialog.FindWindow(wxID_OK), nullptr) << "OK has an id of its own";
    }
    // A dialog built after the change already shows millimetres without being opened: the units
    // are read on construction.
    SetDisplayMM(prefs, true);
    CdlgPrefs dialog(nullptr, prefs);
    EXPECT_EQ(Control<wxChoice>(dialog, CdlgPrefs::kUnitsChoiceId).GetSelection(), CdlgPrefs::kUnitsMM);
}

TEST(PrefsDialog, EachDialogReadsAndWritesItsOwnControlsAndStore)
{
    // A first dialog stays open (not modal) with every box ticked and
    // millimetres; a second, over another store, is run modally beside it.
    ScriptedUiHost ui;
    Preferences firstStore(ui), secondStore(ui);
    SetDisplayMM(firstStore, true);
    firstStore.SetUInt("dontask_DPITooHigh", 1);
    secondStore.SetUInt("dontask_DPITooHigh", 1);
    rivelto::test::DisplaySwitchesKept kept;
    auto* first = new CdlgPrefs(nullptr, firstStore);
    first->Show();
    // Filling the controls comes before Enter, as it would otherwise overwrite what the user is
    // supposed to have ticked.
    first->TransferDataToWindow();
    Enter(*first, {true, true, true, CdlgPrefs::kUnitsMM});

    CdlgPrefs second(nullptr, secondStore);
    DialogAnswers answers([&](wxDialog& d) {
        // The dialog is recognised by its address, since both dialogs here are of the same class.
        // Another one, such as a message box, is just answered OK.
        if (&d != &second) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] {
            // The reset takes effect at the click, while the entries wait for OK.
            Click(d, CdlgPrefs::kResetDontAskId);
            Enter(d, {false, false, false, CdlgPrefs::kUnitsInch});
            Click(d, CdlgPrefs::kOkId);
        });
    });
    // The result is wxID_OK although the button that was clicked has the id kOkId.
    EXPECT_EQ(second.ShowModal(), wxID_OK);
    const DisplayPreferences stored = ReadDisplayPreferences(secondStore);
    EXPECT_FALSE(stored.displayMM);
    EXPECT_FALSE(stored.showThickLines);
    EXPECT_FALSE(stored.showFullProgramZero);
    EXPECT_FALSE(stored.showGeometryEdges);
    EXPECT_FALSE(secondStore.HasPref("dontask_DPITooHigh"));

    // Both dialogs use the same control ids, so a lookup that is not limited to the dialog's own
    // children would grey or read the wrong one.
    EXPECT_TRUE(first->FindWindow(CdlgPrefs::kResetDontAskId)->IsEnabled()) << "the other dialog's button";
    EXPECT_TRUE(firstStore.HasPref("dontask_DPITooHigh"));
    EXPECT_TRUE(GetDisplayMM(firstStore));
    EXPECT_FALSE(firstStore.HasPref("DisplayThickLines")) << "the first store is not written";
    // Destroy only queues the deletion. Pumping carries it out while firstStore, which the dialog
    // was built on, still exists.
    first->Destroy();
    PumpPending();
}

// The main window on a scratch data folder, the typical set-up job given to
// its document once the first activation is over, the side panel in
// millimetres.
class PrefsFromTheMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rivelto::test::ProgramImageFolder::Loaded()) << "the layouts beside the test program";
        frame = &start.OpenWindow();
        PumpPending();
        prefs = &start.app->GetPreferences();
        doc = start.app->GetDocument();
        rivelto::test::GiveSetupJob(*doc);
        // The margin is what the side panel's link shows, so the job is taken off machining the
        // whole stock and given a margin of its own.
        doc->GetJob()->SetMachineWholeStock(false);
        doc->GetJob()->SetMachineMargin(8.0);
        SetDisplayMM(*prefs, true);
        // The job and the units were changed directly, not through the dialog that refreshes the
        // panel on closing, so the panel is brought up to date by hand.
        frame->RefreshJobSummary();
    }

    // Chooses Edit > Preferences; answer plays the user in the dialog.
    // What ShowModal returned.
    int OpenPreferences(const std::function<void(wxDialog&)>& answer)
    {
        // Stays wxID_NONE if the steps leave the dialog open, which matches neither OK nor Cancel.
        int result = wxID_NONE;
        DialogAnswers answers([&](wxDialog& d) {
            if (!dynamic_cast<CdlgPrefs*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&d, &answer, &result] {
                answer(d);
                // A click that ends the modal loop makes IsModal false at once, and the return
                // code is then already set.
                if (!d.IsModal()) result = d.GetReturnCode();
            });
        });
        wxCommandEvent chosen(wxEVT_MENU, wxID_PREFERENCES);
        // ProcessEvent runs the handler synchronously: the dialog has been opened, played and
        // closed by the time it returns, so result is final.
        frame->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(answers.Dialogs().size(), 1u) << "the dialog alone, no message";
        return result;
    }

    // Runs "definestock2" and cancels its dialog: the texts of some of its
    // fields by name, and its units label.
    std::map<std::string, std::string> StockDialogFields(std::wstring& unitsLabel)
    {
        std::map<std::string, std::string> shown;
        DialogAnswers answers([&](wxDialog& d) {
            if (!rivelto::test::IsStockDialog(d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                for (const char* name : {"idXSize", "idYSize", "idZSize", "idLeftMargin", "idBottomMargin"})
                    shown[name] = rivelto::test::FindField(d, name)->GetValue().utf8_string();
                auto* units = static_cast<wxStaticText*>(rivelto::test::FindControl(d, "idUnitsText"));
                unitsLabel = units->GetLabel().ToStdWstring();
                // Cancelled so that reading the fields does not change the job.
                Click(d, wxID_CANCEL);
            });
        });
        // The command counts as executed even though its dialog was cancelled.
        EXPECT_TRUE(start.app->ExecuteCommand("definestock2"));
        return shown;
    }

    std::string MarginLink()
    {
        auto* link = dynamic_cast<wxHyperlinkCtrl*>(frame->GetLeftPane()->FindWindow(LeftPane::kMarginLinkId));
        // A missing link gives a text of its own, so a comparison fails with a readable message
        // instead of a null pointer.
        return link ? link->GetLabel().utf8_string() : std::string("no link");
    }

    // Members are built in this order and destroyed in reverse: the image folder is there before
    // the application opens its window, and both the folder and the kept switches outlast it. The
    // three pointers below refer to objects that belong to start.
    rivelto::test::DisplaySwitchesKept switches;
    rivelto::test::ProgramImageFolder images;
    AppWithWindow start;
    CMainFrame* frame = nullptr;
    Preferences* prefs = nullptr;
    CRiveltoDoc* doc = nullptr;
};

TEST_F(PrefsFromTheMainWindow, TheEditMenuOffersTheItem)
{
    wxMenuItem* item = frame->GetMenus()->FindItem(wxID_PREFERENCES);
    // FindItem returns null for an id that is in no menu, so the label is read only after this
    // check.
    ASSERT_NE(item, nullptr);
    // GetItemLabelText leaves out the mnemonic mark and the accelerator, so only the visible words
    // are compared.
    EXPECT_EQ(item->GetItemLabelText(), "Preferences");
}

TEST_F(PrefsFromTheMainWindow, OKStoresEverySettingInConfigJsonAndTheSwitches)
{
    struct Case {
        const char* why;
        Entry entry;
    };
    const Case cases[] = {
        {"everything off, inches", {false, false, false, CdlgPrefs::kUnitsInch}},
        {"everything on, millimetres", {true, true, true, CdlgPrefs::kUnitsMM}},
        {"edges and the full zero only, inches", {true, false, true, CdlgPrefs::kUnitsInch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The dialog opens on the opposite of what the user enters.
        prefs->SetBool("DisplayThickLines", !c.entry.thickLines);
        prefs->SetBool("ShowFullProgramZero", !c.entry.fullZero);
        // An entry in inches makes the dialog open in millimetres and the other way round. Because
        // each setting starts as the opposite, a control that is never filled or never stored
        // fails in at least one check.
        SetDisplayMM(*prefs, c.entry.units != CdlgPrefs::kUnitsMM);
        SetShowGeometryEdges(!c.entry.edges);
        Entry opened{};
        EXPECT_EQ(OpenPreferences([&](wxDialog& d) {
                      opened = Shown(d);
                      Enter(d, c.entry);
                      Click(d, CdlgPrefs::kOkId);
                  }),
                  wxID_OK);
        EXPECT_EQ(opened.edges, !c.entry.edges);
        EXPECT_EQ(opened.thickLines, !c.entry.thickLines);
        EXPECT_EQ(opened.fullZero, !c.entry.fullZero);
        EXPECT_NE(opened.units, c.entry.units);

        // The edges setting is checked through its switch alone; the three others are also looked
        // up in the file below.
        EXPECT_EQ(GetShowGeometryEdges(), c.entry.edges);
        EXPECT_EQ(GetShowFullProgramZero(), c.entry.fullZero);
        ASSERT_TRUE(prefs->Save());
        json_value config;
        ASSERT_TRUE(config.Parse(ReadFile(start.DataFile("config.json"))));
        const json_value& global = config.Get("GLOBAL_PREFS");
        // Each variable starts at the wrong value, so a read that leaves it untouched is noticed.
        // In the first case thick starts true and has to become false.
        bool thick = !c.entry.thickLines, zero = !c.entry.fullZero, mm = c.entry.units != CdlgPrefs::kUnitsMM;
        ASSERT_TRUE(global.Get("DisplayThickLines").GetBool(thick, false));
        ASSERT_TRUE(global.Get("ShowFullProgramZero").GetBool(zero, false));
        ASSERT_TRUE(global.Get("DisplayMM").GetBool(mm, false));
        EXPECT_EQ(thick, c.entry.thickLines);
        EXPECT_EQ(zero, c.entry.fullZero);
        EXPECT_EQ(mm, c.entry.units == CdlgPrefs::kUnitsMM);
    }
}

TEST_F(PrefsFromTheMainWindow, CancelStoresNothingButTheResetStaysMade)
{
    // Two remembered answers, one of them stored as 0: the reset has to remove the entries, not
    // merely set them to zero.
    prefs->SetUInt("dontask_DPITooHigh", 1);
    prefs->SetUInt("dontask_SaveChanges", 0);
    // Saving first gives IsModified a known start and the file a content to compare with after
    // Cancel.
    ASSERT_TRUE(prefs->Save());
    const std::string before = ReadFile(start.DataFile("config.json"));
    const std::string marginBefore = MarginLink();

    // Every control changed, then Cancel.
    EXPECT_EQ(OpenPreferences([](wxDialog& d) {
                  Enter(d, {false, false, false, CdlgPrefs::kUnitsInch});
                  Click(d, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_FALSE(prefs->IsModified());
    EXPECT_TRUE(GetShowGeometryEdges());
    EXPECT_TRUE(GetShowFullProgramZero());
    EXPECT_EQ(MarginLink(), marginBefore) << "still millimetres";
    // Saved again so that a change still held in memory would reach the file and show in the
    // comparison.
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(ReadFile(start.DataFile("config.json")), before);

    // The reset, then Cancel: the answers are forgotten all the same.
    bool enabledBefore = false, enabledAfter = true;
    OpenPreferences([&](wxDialog& d) {
        enabledBefore = d.FindWindow(CdlgPrefs::kResetDontAskId)->IsEnabled();
        Click(d, CdlgPrefs::kResetDontAskId);
        enabledAfter = d.FindWindow(CdlgPrefs::kResetDontAskId)->IsEnabled();
        Click(d, wxID_CANCEL);
    });
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledAfter) << "greyed out after the click";
    EXPECT_FALSE(prefs->HasPref("dontask_DPITooHigh"));
    EXPECT_FALSE(prefs->HasPref("dontask_SaveChanges"));
    // The reset is limited to the remembered answers; an ordinary setting in the same store
    // survives it.
    EXPECT_TRUE(prefs->HasPref("DisplayMM"));

    // Opened again, the button is back.
    OpenPreferences([&](wxDialog& d) {
        enabledBefore = d.FindWindow(CdlgPrefs::kResetDontAskId)->IsEnabled();
        Click(d, wxID_CANCEL);
    });
    EXPECT_TRUE(enabledBefore);
}

TEST_F(PrefsFromTheMainWindow, InchesReachTheSidePanelAndTheNextDialog)
{
    ASSERT_EQ(MarginLink(), "8.0000 mm");
    OpenPreferences([](wxDialog& d) {
        Control<wxChoice>(d, CdlgPrefs::kUnitsChoiceId).SetSelection(CdlgPrefs::kUnitsInch);
        Click(d, CdlgPrefs::kOkId);
    });
    EXPECT_FALSE(GetDisplayMM(*prefs));
    // The 8 mm margin becomes "0.3150 in".
    EXPECT_EQ(MarginLink(), Inches(8.0) + " in") << "refreshed as the dialog closed";

    // The stock dialog opened next shows the stock's sizes and margins in
    // inches (the set-up job: 104 x 84 x 24 mm, margins 2 mm, 3 below).
    std::wstring unitsLabel;
    const std::map<std::string, std::string> shown = StockDialogFields(unitsLabel);
    const std::map<std::string, std::string> inches = {
        {"idXSize", Inches(104)},     {"idYSize", Inches(84)},        {"idZSize", Inches(24)},
        {"idLeftMargin", Inches(2)},  {"idBottomMargin", Inches(3)},
    };
    EXPECT_EQ(shown, inches);
    // Fixes one value as a literal, 104 / 25.4 rounded to four decimals, so a mistake in Inches
    // cannot pass by agreeing with the same mistake in the dialog.
    EXPECT_EQ(inches.at("idXSize"), "4.0945") << "the oracle itself";
    EXPECT_EQ(unitsLabel, L"All units are in inches");

    // And back to millimetres.
    OpenPreferences([](wxDialog& d) {
        Control<wxChoice>(d, CdlgPrefs::kUnitsChoiceId).SetSelection(CdlgPrefs::kUnitsMM);
        Click(d, CdlgPrefs::kOkId);
    });
    EXPECT_EQ(MarginLink(), "8.0000 mm");
    // In millimetres the stock dialog shows three decimals, while the side panel keeps four. This
    // call also refills unitsLabel, so the label is checked after it.
    EXPECT_EQ(StockDialogFields(unitsLabel).at("idXSize"), "104.000");
    EXPECT_EQ(unitsLabel, L"All units are mm");
}

}  // namespace

}  // namespace prefs_dialog_test
