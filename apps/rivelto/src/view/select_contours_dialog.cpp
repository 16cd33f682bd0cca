#include "view/select_contours_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "view/polyline_picker.h"

#include "rv/assert.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/xrc/xmlres.h>

SelectDialog::SelectDialog(wxWindow* parent, PolylinePicker* picker) : m_picker(picker)
{
    LoadLayout(this, parent, "SELECT_CONTOURS", "select_contours.xrc");
    m_list = FindLayoutControl<wxCheckListBox>(this, "idList", "m_list");
    auto* flip = FindLayoutControl<wxButton>(this, "idFlip", "flipButton");
    auto* remove = FindLayoutControl<wxButton>(this, "idDelete", "deleteButton");
    auto* ok = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancel = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");
    m_list->Bind(wxEVT_CHECKLISTBOX, &SelectDialog::OnTick, this);
    flip->Bind(wxEVT_BUTTON, &SelectDialog::OnFlip, this);
    remove->Bind(wxEVT_BUTTON, &SelectDialog::OnDelete, this);
    ok->Bind(wxEVT_BUTTON, &SelectDialog::OnOK, this);
    cancel->Bind(wxEVT_BUTTON, &SelectDialog::OnCancel, this);
}

void SelectDialog::UpdateList(const std::vector<ContourPickList::Row>& rows)
{
    const int selected = m_list->GetSelection();
    m_list->Clear();
    for (const ContourPickList::Row& row : rows) {
        const int at = m_list->Append(wxString(row.text));
        m_list->Check(static_cast<unsigned>(at), row.ticked);
    }
    const int count = static_cast<int>(rows.size());
    if (count > 0 && selected != wxNOT_FOUND) m_list->SetSelection(selected < count ? selected : count - 1);
    SetFocus();
}

void SelectDialog::OnTick(wxCommandEvent& event)
{
    const int row = event.GetInt();
    m_picker->SetFlip(row, m_list->IsChecked(static_cast<unsigned>(row)));
}

void SelectDialog::OnFlip(wxCommandEvent&)
{
    m_picker->ToggleFlip(m_list->GetSelection());
}

void SelectDialog::OnDelete(wxCommandEvent&)
{
    m_picker->Deselect(m_list->GetSelection());
}

void SelectDialog::OnOK(wxCommandEvent&)
{
    Hide();
    m_picker->Close(true);
}

void SelectDialog::OnCancel(wxCommandEvent&)
{
    Hide();
    m_picker->Close(false);
}
