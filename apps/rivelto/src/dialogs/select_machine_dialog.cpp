/*
 * Shows rows supplied by the opener and turns each action into a modal return code, without
 * changing the rows itself. The opener sets the public rows and selection on a created dialog and
 * calls Execute, which loads the list, runs the loop and writes the final row back to selection.
 * The code and that row together tell the opener what to do.
 */
#include "dialogs/select_machine_dialog.h"

#include "gui/dialog_window.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgSelectMachine, wxDialog);

dlgSelectMachine::dlgSelectMachine(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgSelectMachine::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    // Leaves before the Bind calls, which dereference the controls that the callback makes.
    if (!CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); })) return false;

    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_ADD); });
    edit_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_EDIT); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    select_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    return true;
}

void dlgSelectMachine::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // Tall enough for a few rows before the list is filled.
    list_ = new wxListBox(this, kListId, wxDefaultPosition, wxSize(-1, 150), 0, nullptr, wxLB_SINGLE);
    top->Add(list_, 0, wxGROW | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    add_ = new wxButton(this, kAddId, Translated("Add"));
    edit_ = new wxButton(this, kEditId, Translated("Edit"));
    delete_ = new wxButton(this, kDeleteId, Translated("Delete"));
    select_ = new wxButton(this, kSelectId, Translated("Select"));
    for (wxButton* button : {add_, edit_, delete_, select_}) buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

int dlgSelectMachine::Execute()
{
    // Set replaces the earlier items, so a repeated Execute shows the current rows without
    // duplicates.
    list_->Set(rows);
    // An index outside the list selects nothing: with 3 rows, 0 to 2 are accepted while 3 and -1
    // are passed over.
    if (selection >= 0 && static_cast<unsigned>(selection) < list_->GetCount()) list_->SetSelection(selection);
    // Selecting a row from code sends no list event, so the buttons are brought up to date by
    // hand.
    UpdateButtons();
    // The list holds its rows only now: fit the dialog once the loop runs.
    CallAfter([this] { Fit(); });
    const int code = ShowModal();
    // Read whatever code ended the loop, so a cancelled run also updates selection.
    selection = list_->GetSelection();
    return code;
}

void dlgSelectMachine::UpdateButtons()
{
    const int row = list_->GetSelection();
    if (row == wxNOT_FOUND || static_cast<unsigned>(row) >= list_->GetCount()) return;
    const bool preset = list_->GetString(row).StartsWith("*");
    edit_->Enable(!preset);
    delete_->Enable(!preset);
}

void dlgSelectMachine::OnDelete()
{
    wxMessageDialog question(this, Translated("Are you sure you want to delete this machine?"), Translated("Confirm"),
                             wxYES_NO);
    // Any other answer leaves the dialog running with the same row selected.
    if (question.ShowModal() == wxID_YES) EndModal(wxID_DELETE);
}
