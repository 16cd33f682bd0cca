#include "dialogs/pick_tool_dialog.h"

#include "dialog_logic/tool_picking.h"
#include "dialogs/dlg_edit_tool.h"
#include "dialogs/edit_tool_dialog.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

// The id of the "Edit Tool" dialog that Copy opens.
constexpr wxWindowID kEditToolDialogId = 10091;
// The modal result of Done and of an activated row.
constexpr int kPicked = 1;

}  // namespace

CdlgPickTool2::CdlgPickTool2(wxWindow* parent, CToolLibrary& library, int preselected,
                             const ToolLibraryServices& services)
    : m_selectedIndex(preselected), library_(library), services_(services)
{
    Create(parent, wxID_ANY, Translated("Select Tool"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
           "dialog");
    CreateControls();
    FillList();
    // The columns' headings and the fields of numbers decide the width.
    FitToContent(this);
    Centre(wxBOTH);
}

void CdlgPickTool2::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    auto* doneRow = new wxBoxSizer(wxHORIZONTAL);
    const int border = FromDIP(5);
    const int flags = wxALIGN_CENTER_VERTICAL | wxALL;

    list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(600, 250)),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    listRow->Add(list_, 0, flags, border);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto addButton = [&](const char* label, void (CdlgPickTool2::*handler)(wxCommandEvent&)) {
        auto* button = new wxButton(this, wxID_ANY, Translated(label));
        buttons->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
        button->Bind(wxEVT_BUTTON, handler, this);
    };
    addButton("Add", &CdlgPickTool2::OnAdd);
    addButton("Delete", &CdlgPickTool2::OnDelete);
    addButton("Copy", &CdlgPickTool2::OnCopy);
    addButton("Edit", &CdlgPickTool2::OnEdit);
    listRow->Add(buttons, 0, flags, border);

    auto* done = new wxButton(this, wxID_OK, Translated("Done"));
    done->Bind(wxEVT_BUTTON, &CdlgPickTool2::OnDone, this);
    doneRow->Add(done, 0, flags, border);

    top->Add(listRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    top->Add(doneRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    SetSizerAndFit(top);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CdlgPickTool2::OnActivated, this);
    // The toolkit would answer the close box with the dialog's only button,
    // Done, picking whatever row is selected: the close box picks nothing.
    Bind(wxEVT_CLOSE_WINDOW, &CdlgPickTool2::OnClose, this);
}

void CdlgPickTool2::FillList()
{
    list_->ClearAll();
    const auto headings = ToolListHeadings();
    for (std::size_t c = 0; c < headings.size(); ++c)
        list_->InsertColumn(static_cast<long>(c), wxString(headings[c]), wxLIST_FORMAT_LEFT, FromDIP(95));
    for (int i = 0; i < library_.Count(); ++i) {
        const std::shared_ptr<CTool> tool = library_.GetTool(i);
        const auto cells = ToolListCells(*tool);
        list_->InsertItem(i, wxString(cells[0]));
        for (std::size_t c = 1; c < cells.size(); ++c) list_->SetItem(i, static_cast<int>(c), wxString(cells[c]));
    }
    FitColumnsToContent(*list_);
    FitListToRows(*list_);
    // A tool added, copied or edited may need more room than the dialog
    // has; the first fill is fitted by the constructor.
    if (IsShown()) FitToContent(this);
    if (library_.IsValidIndex(m_selectedIndex)) SelectItem(m_selectedIndex);
    else m_selectedIndex = -1;
}

void CdlgPickTool2::SelectItem(int n)
{
    for (long row = 0; row < list_->GetItemCount(); ++row)
        list_->SetItemState(row, row == n ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

int CdlgPickTool2::GetSelectedItem() const
{
    return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CdlgPickTool2::ShowAppended()
{
    FillList();
    if (list_->GetItemCount() > 0) SelectItem(list_->GetItemCount() - 1);
}

void CdlgPickTool2::OnAdd(wxCommandEvent&)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);  // a new tool is in millimetres, its numbers as they are
    if (!EditTool(tool, this, services_.machine, services_.material)) return;
    // A tool the library refuses is not added; selecting the last row then
    // would offer another tool as the new one.
    if (library_.Add(tool)) ShowAppended();
    library_.Save();
}

void CdlgPickTool2::OnDelete(wxCommandEvent&)
{
    const int row = GetSelectedItem();
    if (row < 0) return;
    // A tool that toolpaths use goes only when the user says so.
    if (services_.confirmDelete && !services_.confirmDelete(library_.GetTool(row))) return;
    library_.Remove(row);
    // The remembered index follows its tool, or is dropped with it.
    m_selectedIndex = RememberedIndexAfterRemoval(m_selectedIndex, row);
    FillList();
    library_.Save();
}

void CdlgPickTool2::OnCopy(wxCommandEvent&)
{
    const std::shared_ptr<CTool> source = library_.GetTool(GetSelectedItem());
    if (!source) return;
    // The copy gets an id and a number of its own: two library entries with
    // one id would be one tool to the job file and the operations. It shows
    // the feeds and speeds its tool runs with.
    std::shared_ptr<CTool> copy =
        CopyToolForLibrary(*source, library_, services_.machine, services_.material);
    CdlgEditTool editor(this, kEditToolDialogId, Translated("Edit Tool"), wxDefaultPosition, wxSize(400, 300),
                        wxDEFAULT_DIALOG_STYLE);
    if (editor.Execute(copy, false, services_.machine) && library_.Add(copy)) ShowAppended();
}

void CdlgPickTool2::OnEdit(wxCommandEvent&)
{
    const int row = GetSelectedItem();
    const std::shared_ptr<CTool> tool = library_.GetTool(row);
    if (!tool) return;
    if (!EditTool(tool, this, services_.machine, services_.material)) return;
    FillList();
    SelectItem(row);
    library_.Save();
}

void CdlgPickTool2::OnDone(wxCommandEvent&)
{
    m_selectedIndex = GetSelectedItem();
    EndModal(kPicked);
}

void CdlgPickTool2::OnClose(wxCloseEvent&)
{
    if (IsModal()) EndModal(wxID_CANCEL);
    else Hide();
}

void CdlgPickTool2::OnActivated(wxListEvent& event)
{
    if (event.GetIndex() >= 0) {
        m_selectedIndex = static_cast<int>(event.GetIndex());
        EndModal(kPicked);
    }
    event.Skip();
}
