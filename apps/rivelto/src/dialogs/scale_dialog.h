#pragma once
// CdlgScale: the modal "Scale" dialog in which the user enters a factor for
// the part along X, Y and Z, or one for all three ("Uniform", ticked as it
// opens: Y and Z then follow what is typed into X). It only collects the
// numbers; OK ends it with 1 (not wxID_OK) when each field holds a number
// and each factor is finite and above 0, else it stays open (a factor of 0
// or below is told in an error box). Cancel and the close box end it with
// wxID_CANCEL. GUI thread only.
#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CdlgScale : public wxDialog {
public:
    static constexpr int kFieldX = 20022;
    static constexpr int kFieldY = 20023;
    static constexpr int kFieldZ = 20029;
    static constexpr int kUniform = 20036;
    static constexpr int kLabel = 20003;

    explicit CdlgScale(wxWindow* parent);

    double scaleX = 1.0;
    double scaleY = 1.0;
    double scaleZ = 1.0;
    bool uniform = true;
    // False while one field's text is copied into the others, so that the
    // copies start no further copying.
    bool mirrorEnabled = false;

    void OnOK(wxCommandEvent& event);
    void OnUniform(wxCommandEvent& event);
    void OnTextX(wxCommandEvent& event);
    void OnTextY(wxCommandEvent& event);
    void OnTextZ(wxCommandEvent& event);

private:
    // Copies the text of `from` into the two others, in that order.
    void Mirror(wxTextCtrl* from, wxTextCtrl* first, wxTextCtrl* second);

    wxTextCtrl* x_ = nullptr;
    wxTextCtrl* y_ = nullptr;
    wxTextCtrl* z_ = nullptr;
    wxCheckBox* uniformBox_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Creates the dialog's controls as children of parent and returns the top
// sizer; with setSizer it becomes parent's sizer, and with callFit as well
// the parent is fitted to it and that size becomes its minimum.
wxSizer* ScaleDialogFunc(wxWindow* parent, bool callFit, bool setSizer);
