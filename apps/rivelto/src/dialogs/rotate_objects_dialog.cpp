/*
 * Lays out an axis choice, an angle field and two buttons, and lets wxDialog end the loop. Both
 * button handlers pass their event on, so the result codes come from the default handling. No
 * validator is attached to a control, so that handling has no text to check here.
 */
#include "dialogs/rotate_objects_dialog.h"

#include "gui/dialog_window.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgRotateObjects, wxDialog);

wxBEGIN_EVENT_TABLE(dlgRotateObjects, wxDialog)
    EVT_BUTTON(wxID_OK, dlgRotateObjects::OnOk)
    EVT_BUTTON(wxID_CANCEL, dlgRotateObjects::OnCancel)
wxEND_EVENT_TABLE()

dlgRotateObjects::dlgRotateObjects() = default;

dlgRotateObjects::dlgRotateObjects(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgRotateObjects::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    // Cleared first, so the pointer is null, not left over, until CreateControls has made the
    // choice.
    axisChoice = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void dlgRotateObjects::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, Translated("Rotation Axis")), 0,
              wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    axisChoice = new wxChoice(this, wxID_ANY);
    grid->Add(axisChoice, 0, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, Translated("Angle (degrees)")), 0,
              wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxTextCtrl(this, wxID_ANY, wxString()), 0, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    row->Add(new wxButton(this, wxID_OK, Translated("OK")), 0, wxALL, 5);
    row->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALL, 5);
}

void dlgRotateObjects::OnOk(wxCommandEvent& event)
{
    // Skip lets the event reach wxDialog's own OK handling; without it the button would do
    // nothing.
    event.Skip();
}

void dlgRotateObjects::OnCancel(wxCommandEvent& event)
{
    // Likewise for Cancel: the default handling ends the loop only because the event goes on.
    event.Skip();
}
