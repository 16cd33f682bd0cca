/*
 * Shows a vector of holes as coloured list rows and lets clicks and menu commands switch their
 * enabled flags. Fill builds one row for each hole in vector order, and from then on the list
 * index doubles as the index into holes. Double clicks change a flag directly, while a right click
 * notes the row and its diameter and opens a menu that leads to RunCommand. Both ways repaint just
 * the rows concerned, clear the selection, refresh the count and set changed for the opener to
 * see.
 */
#include "dialogs/hole_list_dialog.h"

#include "gui/dialog_window.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgHoles, wxDialog);

dlgHoles::dlgHoles(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                   long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgHoles::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    // The handlers below are bound after creation succeeds, because list_ is null until
    // CreateControls has run.
    if (!CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); })) return false;

    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &dlgHoles::OnSelected, this);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &dlgHoles::OnActivated, this);
    list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &dlgHoles::OnRightClick, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The code is set before hiding, so an opener that waits for the dialog to disappear finds
        // it already in place.
        SetReturnCode(wxID_OK);
        Hide();
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            Hide();
            return;
        }
        // Passes on every key but Escape; without this the list would lose its arrow keys and
        // Enter.
        event.Skip();
    });
    // A menu id turns back into its command by subtracting kFirstMenuId. The range ends at
    // Disable, so a HoleCommand with a higher value would not be handled here.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        RunCommand(static_cast<HoleCommand>(event.GetId() - kFirstMenuId));
    }, kFirstMenuId, kFirstMenuId + static_cast<int>(HoleCommand::Disable));
    return true;
}

void dlgHoles::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    list_ = new wxListCtrl(this, kListId, wxDefaultPosition, FromDIP(wxSize(430, 300)),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(list_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    count_ = new wxStaticText(this, kCountId, Translated("Static text"), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    count_->SetForegroundColour(wxColour(255, 0, 0));
    top->Add(count_, 0, wxGROW | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, Translated("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALL, 5);
}

int dlgHoles::ShowModal()
{
    Fill();
    // Show gives true, returned as 1, if the dialog was hidden before, and 0 if it was already on
    // screen. Neither is a button id; the user's choice is in the return code.
    return static_cast<int>(Show());
}

void dlgHoles::Fill()
{
    // Removes the columns as well as the rows, so showing the dialog again does not add a second
    // set of columns.
    list_->ClearAll();
    for (int c = 0; c < kHoleListColumns; ++c) {
        const HoleListColumn& column = GetHoleListColumn(c);
        list_->InsertColumn(c, Translated(column.heading), wxLIST_FORMAT_LEFT, FromDIP(column.width));
    }
    // Row i must stand for holes[i]: the event handlers index holes with the row number, so
    // neither the list may be sorted nor holes reordered while the dialog is shown.
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const std::vector<std::wstring> cells = HoleRowCells(holes[i], topZ, displayMM);
        const long row = list_->InsertItem(static_cast<long>(i), wxString(cells[0]));
        for (int c = 1; c < kHoleListColumns; ++c) list_->SetItem(row, c, wxString(cells[static_cast<std::size_t>(c)]));
        list_->SetItemData(row, static_cast<long>(i));
        ShowRowState(static_cast<int>(i));
    }
    // Every place and type whole, and the rows the list was made for at
    // every text size.
    FitColumnsToContent(*list_);
    FitListToRows(*list_);
    RefreshCount();
    FitToContent(this);
    currentRow = -1;
}

// Brings one row's colour and mark in line with its hole, so that a switch needs no refill of the
// list. The row must be a valid index into holes.
void dlgHoles::ShowRowState(int row)
{
    const hole& h = holes[static_cast<std::size_t>(row)];
    const HoleRowColour colour = GetHoleRowColour(h.enabled);
    list_->SetItemBackgroundColour(row, wxColour(colour.red, colour.green, colour.blue));
    list_->SetItem(row, 0, h.enabled ? "X" : "");
}

wxMenu* dlgHoles::BuildContextMenu()
{
    // Assigning the new menu frees the previous one, so a pointer from an earlier call is no
    // longer valid. The caller does not own the result.
    menu_ = std::make_shared<wxMenu>();
    for (const HoleMenuItem& item : HoleMenuItems(holes))
        menu_->Append(kFirstMenuId + static_cast<int>(item.command), Translated(item.label));
    return menu_.get();
}

void dlgHoles::RunCommand(HoleCommand command)
{
    // ApplyHoleCommand changes the enabled flags and gives back the rows to repaint. currentRow
    // must still be set here, as ClearSelection resets it to -1.
    for (const int row : ApplyHoleCommand(holes, command, currentRow, clickedDiameter, diameterTolerance))
        ShowRowState(row);
    changed = true;
    ClearSelection();
    RefreshCount();
}

wxString dlgHoles::CountText() const
{
    return count_->GetLabel();
}

void dlgHoles::ClearSelection()
{
    for (long row = 0; row < list_->GetItemCount(); ++row) list_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    currentRow = -1;
    changed = true;
}

void dlgHoles::RefreshCount()
{
    count_->SetLabel(wxString(HoleCountText(holes)));
}

void dlgHoles::OnSelected(wxListEvent& event)
{
    currentRow = static_cast<int>(event.GetIndex());
    changed = true;
}

void dlgHoles::OnActivated(wxListEvent& event)
{
    const int row = static_cast<int>(event.GetIndex());
    // The index is checked first, since it is used to read and write holes directly.
    if (row < 0 || static_cast<std::size_t>(row) >= holes.size()) return;
    currentRow = row;
    clickedDiameter = holes[static_cast<std::size_t>(row)].diameter;
    holes[static_cast<std::size_t>(row)].enabled = !holes[static_cast<std::size_t>(row)].enabled;
    ShowRowState(row);
    changed = true;
    ClearSelection();
    RefreshCount();
}

void dlgHoles::OnRightClick(wxListEvent& event)
{
    const int row = static_cast<int>(event.GetIndex());
    if (row < 0 || static_cast<std::size_t>(row) >= holes.size()) return;
    wxMenu* menu = BuildContextMenu();
    currentRow = row;
    changed = true;
    clickedDiameter = holes[static_cast<std::size_t>(row)].diameter;
    // PopupMenu returns after the menu closes, and a chosen command reaches RunCommand meanwhile,
    // so the row and diameter have to be stored before this call.
    PopupMenu(menu, ScreenToClient(wxGetMousePosition()));
}
