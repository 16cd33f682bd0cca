#pragma once
// dlgTriangulate: the tolerance dialog of the reduced relief export
// ("SaveRelief3d"). It is modeless: SetValues shows it, and a button that
// passes hides it again with its return code, which the command polls for:
// Preview (kPreviewId) and Save (wxID_OK) pass only with a tolerance within
// the limits, Cancel (wxID_CANCEL) always. Preview is enabled once the
// field has been edited. Lengths are shown in the tolerance's own units and
// compared as lengths (dialog_logic/triangulate_tolerance.h).
#include "rv/dimension.h"

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class dlgTriangulate : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgTriangulate);

public:
    static constexpr int kDialogId = 10058;
    static constexpr int kToleranceId = 10060;
    static constexpr int kPreviewId = 10063;
    // Caption, system menu and close box.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

    dlgTriangulate();
    // Creates the window (size in device-independent pixels), fitted to its
    // controls and centred; hidden.
    dlgTriangulate(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                   long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Stores the limits and the tolerance, disables Preview, fills the field
    // from the tolerance and shows the dialog (modeless).
    void SetValues(const Dimension& minimum, const Dimension& maximum, const Dimension& value);
    Dimension GetTolerance() const { return tolerance_; }

private:
    void CreateControls();
    // The field read into the tolerance and checked against the limits;
    // false, with the message shown and the focus in the field, otherwise.
    bool CheckRange();
    void EndWith(int code);

    wxTextCtrl* field_ = nullptr;
    wxButton* preview_ = nullptr;
    wxString filled_;  // the field's text as SetValues filled it
    Dimension tolerance_ = Dimension::MM(0.2);
    Dimension minimum_ = Dimension::MM(0.01);
    Dimension maximum_ = Dimension::MM(10.0);
};
