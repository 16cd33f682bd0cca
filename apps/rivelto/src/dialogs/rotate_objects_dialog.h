#pragma once
// dlgRotateObjects: a small dialog asking for a rotation axis (a choice,
// opening empty) and an angle in degrees (a plain field). Nothing in the
// program opens it yet and it keeps no value; OK and Cancel end it with
// wxID_OK and wxID_CANCEL whatever the fields hold. GUI thread only.
#include <wx/dialog.h>

class wxChoice;

class dlgRotateObjects : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgRotateObjects);
    wxDECLARE_EVENT_TABLE();

public:
    dlgRotateObjects();
    // size in pixels, used as given until the dialog is fitted.
    dlgRotateObjects(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxChoice* axisChoice = nullptr;  // owned by the window tree
};
