#pragma once
// dlgScaleHeight: chooses a new height range. A "Before" column shows the
// current highest Z, size and lowest Z as lengths with their unit; an
// "After" column holds the new values as three linked plain numbers
// (dialog_logic/height_scale_fields.h): typing a new Max Z or Min Z rewrites
// the Size, typing a new Size grows or shrinks the range about its middle.
//
// Use: construct, then RunModal. GUI thread only.
//
// Controls by id: kAfterMaxZId, kAfterSizeId, kAfterMinZId (text fields),
// wxID_OK, wxID_CANCEL; the Before texts are wxID_STATIC, named
// "idBeforeMaxZ", "idBeforeSize" and "idBeforeMinZ".
#include "rv/dimension.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class dlgScaleHeight : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgScaleHeight);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kAfterMaxZId = 10082;
    static constexpr int kAfterSizeId = 10083;
    static constexpr int kAfterMinZId = 10084;

    dlgScaleHeight();
    // size in device-independent pixels.
    dlgScaleHeight(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                   long style);
    ~dlgScaleHeight() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    // Shows the current range minZ to maxZ (both set) and the proposed range
    // newMin to newMax, modally. On wxID_OK newMax and newMin take the After
    // Max Z and Min Z typed (a field that starts with no number leaves its
    // value as it was); on Cancel both stay as given. Plain numbers in the
    // unit the caller chose. The ShowModal result (wxID_OK or wxID_CANCEL).
    int RunModal(Dimension minZ, Dimension maxZ, double& newMin, double& newMax);

private:
    void CreateControls();
    // The validators' transfer into the fields, with the links held off.
    bool TransferDataToWindow() override;
    void OnMaxZText(wxCommandEvent& event);
    void OnSizeText(wxCommandEvent& event);
    void OnMinZText(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // Size from Max Z and Min Z.
    void UpdateSize();

    wxStaticText* beforeMaxZ_ = nullptr;
    wxStaticText* beforeSize_ = nullptr;
    wxStaticText* beforeMinZ_ = nullptr;
    wxTextCtrl* afterMaxZ_ = nullptr;
    wxTextCtrl* afterSize_ = nullptr;
    wxTextCtrl* afterMinZ_ = nullptr;
    // The After texts, each bound to its field by a validator.
    wxString afterMinText_;
    wxString afterMaxText_;
    wxString afterSizeText_;
    bool updating_ = false;  // a handler is rewriting linked fields
};
