#pragma once
// dlgSelectMachine ("Select Machine"): the list of machine definitions, one
// row each, with "Add", "Edit", "Delete" and "Select". It shows the rows its
// opener gives and reports which button ended it and which row was
// selected; the opener does the work.
//
// A row beginning with "*" is a preset: it can be selected but "Edit" and
// "Delete" are disabled while it is the selected row. "Delete" asks "Are
// you sure you want to delete this machine?" first and ends the dialog only
// on Yes. The buttons end it with wxID_ADD, wxID_EDIT, wxID_DELETE and
// wxID_OK (also a double click on a row); the close box with wxID_CANCEL.
//
// Controls by id: kListId (the list box), kAddId, kEditId, kDeleteId,
// kSelectId. GUI thread only.
#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxButton;
class wxListBox;

class dlgSelectMachine : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgSelectMachine);

public:
    static constexpr int kDialogId = 10000;
    static constexpr int kListId = 10001;
    static constexpr int kAddId = 10002;
    static constexpr int kEditId = 10003;
    static constexpr int kDeleteId = 10004;
    static constexpr int kSelectId = 10005;
    // Caption, resizable border, system menu, close box, tab traversal.
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    dlgSelectMachine() = default;
    dlgSelectMachine(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // The rows into the list, the row at `selection` selected, the buttons
    // set for it, then the modal loop; afterwards `selection` is the row
    // selected then (-1 for none). The code that ended the dialog.
    int Execute();
    // "Edit" and "Delete" disabled for a preset's row, enabled for another;
    // nothing changes while no row is selected.
    void UpdateButtons();

    static bool ShowToolTips() { return true; }

    wxArrayString rows;
    int selection = 0;

private:
    void CreateControls();
    void OnDelete();

    wxListBox* list_ = nullptr;
    wxButton* add_ = nullptr;
    wxButton* edit_ = nullptr;
    wxButton* delete_ = nullptr;
    wxButton* select_ = nullptr;
};
