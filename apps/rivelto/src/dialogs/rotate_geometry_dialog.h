#pragma once
// dlgRotateGeometry: the modal "Rotate Geometry" dialog. The user either
// presses a picture of the side of the part to machine (bottom, front,
// back, left, right), which sets the three angles and ends the dialog with
// wxID_OK at once (whatever was typed is ignored), or types three angles in
// degrees and presses OK (each field must hold a number). The opener reads
// the members afterwards; nothing moves while the dialog is open. Cancel
// and the close box end it with wxID_CANCEL. GUI thread only.
#include <wx/dialog.h>

class wxBitmapButton;

class dlgRotateGeometry : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgRotateGeometry);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10169;
    static constexpr int kBottomId = 10173;
    static constexpr int kFrontId = 10174;
    static constexpr int kBackId = 10175;
    static constexpr int kLeftId = 10176;
    static constexpr int kRightId = 10177;
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    dlgRotateGeometry();
    // size in device-independent pixels; the dialog is fitted to its
    // contents in the end.
    dlgRotateGeometry(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void Init();
    void CreateControls();

    void OnBottom(wxCommandEvent& event);
    void OnFront(wxCommandEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnLeft(wxCommandEvent& event);
    void OnRight(wxCommandEvent& event);

    wxBitmapButton* bottom = nullptr;
    wxBitmapButton* front = nullptr;
    wxBitmapButton* back = nullptr;
    wxBitmapButton* left = nullptr;
    wxBitmapButton* right = nullptr;
    bool rotateAboutCentre = true;
    double xAngle = 0.0;  // degrees
    double yAngle = 0.0;
    double zAngle = 0.0;

private:
    // Sets the angles of the side's picture and ends with wxID_OK.
    void Pick(int side);
};
