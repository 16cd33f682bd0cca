/*
 * Shows the display preferences and writes them back on OK. The constructor builds the controls,
 * reads the store into values_ and ties three check boxes to it by validators, while the units
 * choice is copied by hand in both directions. OnOK gathers the controls into values_ and stores
 * them in one call, so nothing reaches the store before that, except the reset of remembered
 * answers, which acts at once.
 */
#include "dialogs/prefs_dialog.h"

#include "app/preferences.h"
#include "dialog_logic/remembered_answers.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

wxBEGIN_EVENT_TABLE(CdlgPrefs, wxDialog)
    EVT_BUTTON(CdlgPrefs::kOkId, CdlgPrefs::OnOK)
    EVT_BUTTON(CdlgPrefs::kResetDontAskId, CdlgPrefs::OnResetDontAsk)
wxEND_EVENT_TABLE()

CdlgPrefs::CdlgPrefs(wxWindow* parent, Preferences& prefs)
    : wxDialog(parent, wxID_ANY, Translated("Preferences"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      prefs_(prefs)
{
    // The controls must exist before the binding below, which looks them up by id.
    CreateControls(true, true);
    Centre(wxBOTH);

    values_ = ReadDisplayPreferences(prefs_);
    // The controls are this dialog's own children, found here by id.
    const auto bind = [this](int id, bool* value) {
        // The validator holds the address of a member of values_, not its value, so values_ has to
        // stay at that address while the dialog is open.
        if (auto* box = wxDynamicCast(FindWindow(id), wxCheckBox)) box->SetValidator(wxGenericValidator(value));
    };
    bind(kGeometryEdgesId, &values_.showGeometryEdges);
    bind(kThickLinesId, &values_.showThickLines);
    bind(kFullProgramZeroId, &values_.showFullProgramZero);
    // The choice deals in item indexes and displayMM is a bool, so it has no validator here: true
    // selects item 1, false item 0.
    if (auto* units = wxDynamicCast(FindWindow(kUnitsChoiceId), wxChoice))
        units->SetSelection(values_.displayMM ? kUnitsMM : kUnitsInch);
}

wxSizer* CdlgPrefs::CreateControls(bool setSizer, bool fit)
{
    const int border = FromDIP(5);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* graphics = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Graphics Preferences"));
    column->Add(graphics, 0, wxEXPAND | wxALL, border);
    graphics->Add(new wxCheckBox(graphics->GetStaticBox(), kGeometryEdgesId, Translated("Show Geometry Edges")), 0,
                  wxEXPAND | wxALL, border);
    graphics->Add(new wxCheckBox(graphics->GetStaticBox(), kThickLinesId, Translated("Show Thick Lines")), 0,
                  wxEXPAND | wxALL, border);

    auto* geometry = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Geometry Preferences"));
    column->Add(geometry, 0, wxEXPAND | wxALL, border);
    geometry->Add(new wxCheckBox(geometry->GetStaticBox(), kFullProgramZeroId, Translated("Show Full Program Zero")),
                  0, wxALL, border);

    auto* global = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Global Preferences"));
    column->Add(global, 0, wxEXPAND | wxALL, border);
    auto* unitsRow = new wxBoxSizer(wxHORIZONTAL);
    global->Add(unitsRow, 0, wxEXPAND | wxALL, border);
    unitsRow->Add(new wxStaticText(global->GetStaticBox(), kUnitsLabelId, Translated("User Interface Units")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, border);
    wxArrayString units;
    units.Add(Translated("Inch"));
    units.Add(Translated("mm"));
    unitsRow->Add(new wxChoice(global->GetStaticBox(), kUnitsChoiceId, wxDefaultPosition, wxDefaultSize, units), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, border);
    global->Add(new wxButton(global->GetStaticBox(), kResetDontAskId,
                             Translated("Reset \"Don't Ask Again\" settings")),
                0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    buttons->Add(new wxButton(this, kOkId, Translated("OK")), 0, wxALL, border);
    // Cancel needs no entry in the event table: wxDialog itself answers a button with wxID_CANCEL
    // by ending the modal loop with that id.
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALL, border);

    // SetSizer hands the column to the dialog, which then deletes it; with setSizer false the
    // caller owns the returned sizer.
    if (setSizer) SetSizer(column);
    if (fit) column->SetSizeHints(this);
    return column;
}

void CdlgPrefs::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    // With mm selected the index is 1 and 1 > 0 gives true; Inch (0) and no selection
    // (wxNOT_FOUND, -1) both give false.
    if (auto* units = wxDynamicCast(FindWindow(kUnitsChoiceId), wxChoice))
        values_.displayMM = units->GetSelection() > kUnitsInch;
    StoreDisplayPreferences(prefs_, values_);
    EndModal(wxID_OK);
}

void CdlgPrefs::OnResetDontAsk(wxCommandEvent&)
{
    ResetDontAskAnswers(prefs_);
    // The greyed button shows that the click was carried out; it stays so until the dialog is
    // built again.
    if (wxWindow* button = FindWindow(kResetDontAskId)) button->Disable();
}
