#pragma once
// CdlgPrefs ("Preferences"): the display settings (geometry edges, thick
// lines, the full program-zero marker, the units of the user interface) and
// a button that forgets every remembered "Don't ask again" answer.
//
// The dialog reads the settings from the preferences store when it is
// built and stores them itself when "OK" (kOkId, not wxID_OK) is pressed,
// then ends with wxID_OK; "Cancel" and the close box end it with
// wxID_CANCEL and store nothing. The reset takes effect at the click, even
// when the dialog is then cancelled. The opener constructs it, runs
// ShowModal and reads nothing back. GUI thread only; prefs must outlive
// the dialog.
//
// Controls by id: kGeometryEdgesId, kThickLinesId, kFullProgramZeroId
// (wxCheckBox), kUnitsLabelId (wxStaticText), kUnitsChoiceId (wxChoice:
// "Inch" 0, "mm" 1), kResetDontAskId, kOkId and wxID_CANCEL (wxButton).
#include "dialog_logic/display_preferences.h"

#include <wx/dialog.h>

class Preferences;
class wxSizer;

class CdlgPrefs : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kUnitsLabelId = 20007;
    static constexpr int kFullProgramZeroId = 20009;
    static constexpr int kUnitsChoiceId = 20010;
    static constexpr int kResetDontAskId = 20011;
    static constexpr int kOkId = 20012;
    static constexpr int kGeometryEdgesId = 20013;
    static constexpr int kThickLinesId = 20014;
    static constexpr int kUnitsInch = 0;  // items of the units choice
    static constexpr int kUnitsMM = 1;

    // Builds the dialog over parent (may be null), fitted to its controls
    // and centred, showing the settings of prefs.
    CdlgPrefs(wxWindow* parent, Preferences& prefs);

    // The layout in a vertical box: the three groups and the button row.
    // setSizer puts it on the dialog, fit fits the dialog to it; returns it.
    wxSizer* CreateControls(bool setSizer, bool fit);

private:
    void OnOK(wxCommandEvent& event);
    void OnResetDontAsk(wxCommandEvent& event);

    Preferences& prefs_;
    // The settings as the dialog holds them: the check boxes' validators
    // copy them in when the dialog is shown and back on "OK".
    DisplayPreferences values_;
};
