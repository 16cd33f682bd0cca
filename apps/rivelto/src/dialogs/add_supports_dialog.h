#pragma once
// CdlgAddSupports ("Add Supports"): the instruction panel that floats over
// the main window while the user places holding tabs by clicking in the
// 3-D view. Its one button, "Done", hides it (as does its close box); the
// placing command waits until it was dismissed.
#include <wx/dialog.h>

class CdlgAddSupports : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgAddSupports);

public:
    static constexpr int kDialogId = 10016;
    static constexpr int kDoneId = 10017;
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP;

    CdlgAddSupports();
    // size in device-independent pixels (the dialog then fits its contents).
    CdlgAddSupports(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // True once "Done" or the close box hid it. Unlike IsShown this stays
    // true when the X server maps the window only after it was hidden (wxGTK
    // then marks it shown again although nothing is on screen).
    bool WasDismissed() const { return dismissed_; }

private:
    void CreateControls();
    void OnDone(wxCommandEvent& event);
    void Dismiss();

    bool dismissed_ = false;
};
