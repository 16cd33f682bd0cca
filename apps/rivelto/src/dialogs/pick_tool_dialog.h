#pragma once
// CdlgPickTool2: the modal "Select Tool" dialog over the document's tool
// library. A list of the tools (row N is library entry N, in each tool's
// own units) with Add, Delete, Copy and Edit beside it, and Done below.
//
// The dialog works on the library itself: each Add, Delete, Copy and Edit
// is in force as soon as its button's handler returns, however the dialog
// is closed, and Add, Delete and Edit save the library file (a Copy reaches
// it at the next save). Add and Edit open the tool editor of the layout
// "ID_EDIT_TOOL_DIALOG" (dialogs/edit_tool_dialog.h), which chooses the
// automatic feeds and speeds for the services' machine and material, Copy
// the "Edit Tool" dialog (dialogs/dlg_edit_tool.h), which checks the tool
// against the machine. Delete first asks the services' confirmDelete.
//
// The opener runs ShowModal and then reads m_selectedIndex: the library
// index the user picked with Done or by activating a row (the modal result
// is then 1), or, after the close box (wxID_CANCEL), the index remembered
// from the preselection, kept on the same tool when rows are deleted; -1
// for none. GUI thread only.
#include "ui/tool_library_services.h"

#include <wx/dialog.h>

class CToolLibrary;
class wxCloseEvent;
class wxListCtrl;
class wxListEvent;

class CdlgPickTool2 : public wxDialog {
public:
    // The library must outlive the dialog. preselected: the row selected at
    // first (-1, or an index beyond the list, for none).
    CdlgPickTool2(wxWindow* parent, CToolLibrary& library, int preselected, const ToolLibraryServices& services);

    // Refills the list from the library and selects the remembered row; a
    // remembered index that is no library index becomes -1.
    void FillList();
    // Selects row n and deselects every other row (no scrolling, no focus).
    void SelectItem(int n);
    // The first selected row, or -1.
    int GetSelectedItem() const;

    wxListCtrl* GetList() const { return list_; }

    int m_selectedIndex = -1;

private:
    void CreateControls();
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnClose(wxCloseEvent& event);
    // After a tool was appended: the list refilled with the new last row
    // selected.
    void ShowAppended();

    CToolLibrary& library_;
    ToolLibraryServices services_;
    wxListCtrl* list_ = nullptr;
};
