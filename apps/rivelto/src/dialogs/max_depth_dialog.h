#pragma once
// dlgSetMaxDepth3 ("Set Max Depth"): the job's maximum cutting depth, typed
// or taken from the stock by two picture buttons: "Use Middle of Stock"
// (half the stock's height) and "Use Bottom of Stock" (all of it). It works
// in the display unit its opener passes and hands the depth back in
// millimetres (the arithmetic: dialog_logic/max_depth_values.h).
//
// Use: construct, SetValues (fills the dialog and runs it modally), then on
// wxID_OK GetMaxDepth.
//
// The field (window name "tcDepth_") shows the depth with at most 3
// decimals, trailing zeros dropped, through the toolkit's floating-point
// validator: OK refuses a text that is no number, says so in a
// "Validation conflict" box and stays open. Pictures
// from the image folder: "maxdepth.png", "maxdepthmid.png",
// "maxdepthbot.png"; a missing one leaves its control without a picture.
// GUI thread only.
#include "dialog_logic/max_depth_values.h"

#include <wx/dialog.h>

class wxBitmapButton;
class wxBoxSizer;
class wxCommandEvent;
class wxStaticBitmap;
class wxStaticText;

class dlgSetMaxDepth3 : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgSetMaxDepth3);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10157;
    static constexpr int kMiddleButtonId = 10158;
    static constexpr int kBottomButtonId = 10159;
    // Caption, system menu, close box, tab traversal.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    dlgSetMaxDepth3();
    dlgSetMaxDepth3(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                    long style);
    ~dlgSetMaxDepth3() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    // units 1 millimetres, 0 inches; the stock's box and the depth in
    // millimetres. Fills the dialog, runs it modally and returns the result
    // (wxID_OK or wxID_CANCEL).
    int SetValues(int units, BoundingBox box, double depthMM);
    // The depth in millimetres.
    double GetMaxDepth() const { return MaxDepthMM(values_); }
    // The values in the display unit, as the dialog holds them now.
    const MaxDepthValues& Values() const { return values_; }

private:
    void CreateControls();
    void OnMiddleOfStock(wxCommandEvent& event);
    void OnBottomOfStock(wxCommandEvent& event);

    wxBoxSizer* topSizer_ = nullptr;
    wxStaticBitmap* picture_ = nullptr;
    wxStaticText* unitsLabel_ = nullptr;
    wxBitmapButton* middleButton_ = nullptr;
    wxBitmapButton* bottomButton_ = nullptr;
    MaxDepthValues values_;  // the field's validator reads and writes values_.depth
};
