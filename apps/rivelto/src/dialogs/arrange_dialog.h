#pragma once
// dlgArrange: the modeless "Arrange Objects" dialog beside the 3-D view while
// the arrange command runs. It does no geometry: "Flip", "Align" and "Done"
// (and the close box, which acts as "Done") call the command through
// dlgArrangeTarget. The align choice and the offset preset each new dialog
// from the values the last "Align" remembered (dialog_logic/arrange_target.h);
// the offset is shown and read in the display units and handed on in
// millimetres.
//
// The dialog never ends or destroys itself: the command destroys it when the
// arrangement ends.
#include <wx/dialog.h>

class dlgArrangeTarget;
class wxChoice;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class dlgArrange : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgArrange);

public:
    static constexpr int kDialogId = 10000;
    static constexpr int kDoneId = 10002;
    static constexpr int kAlignId = 10003;
    static constexpr int kOffsetId = 10004;
    static constexpr int kAlignToId = 10005;
    static constexpr int kFlipId = 10009;

    dlgArrange();
    // Creates the controls, sized to fit and centred on parent, and shows
    // the remembered values; displayMM chooses the offset's unit.
    dlgArrange(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
               long style, bool displayMM);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void SetTarget(dlgArrangeTarget* target) { target_ = target; }
    // Both groups, and every control in them, enabled when count > 0.
    void EnableActions(int count);

private:
    void Init();
    void CreateControls();
    void OnCloseWindow(wxCloseEvent& event);
    void OnFlip(wxCommandEvent& event);
    void OnAlign(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);

    wxStaticBox* transformBox_ = nullptr;
    wxStaticBox* alignBox_ = nullptr;
    wxChoice* alignTo_ = nullptr;
    wxTextCtrl* offset_ = nullptr;
    wxStaticText* offsetUnit_ = nullptr;
    dlgArrangeTarget* target_ = nullptr;  // not owned
    bool displayMM_ = true;
};
