#pragma once
// CdlgSupportDimensions ("Support Dimensions"): the size of the holding
// tabs (height and width, each above zero) and where their centre sits in
// Z: at the top, the middle or the bottom of the part, or at a height the
// user types ("Other"). SetValues fills it, runs it modally and on OK hands
// back the accepted lengths (dialog_logic/support_dimensions.h holds the
// arithmetic). The chosen position is remembered in the preference
// "SupportAlignment". It edits values only.
#include "dialog_logic/support_dimensions.h"

#include <wx/dialog.h>

class Preferences;
class wxCommandEvent;
class wxRadioButton;
class wxTextCtrl;
class wxUpdateUIEvent;

class CdlgSupportDimensions : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgSupportDimensions);

public:
    static constexpr int kDialogId = 10018;
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    // The controls' names.
    static constexpr const char* kHeightName = "idSupportHeight";
    static constexpr const char* kWidthName = "idSupportWidth";
    static constexpr const char* kZName = "idSupportZ";
    static constexpr const char* kRadioNames[4] = {"idTopOfGeometry", "idMiddleOfGeometry", "idBottomOfGeometry",
                                                   "idOtherZ"};

    CdlgSupportDimensions();
    // size in device-independent pixels (the dialog then fits its contents).
    CdlgSupportDimensions(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // The store of "SupportAlignment" (not owned); without one the dialog
    // opens on "Middle of Geometry" and stores nothing.
    void SetPreferences(Preferences* prefs) { prefs_ = prefs; }

    // Fills the dialog (width, height and z each in its own unit; top and
    // bottom the part's highest and lowest Z), shows it modally and on
    // wxID_OK writes the accepted width, height and centre height back and
    // stores the alignment. The modal result.
    int SetValues(Dimension& width, Dimension& height, Dimension& z, Dimension top, Dimension bottom);

    Dimension ComputeZ(int alignment) const;
    Dimension GetHeight() const { return height_; }
    Dimension GetWidth() const { return width_; }
    void SetHeight(const Dimension& height) { height_ = height; }
    void SetWidth(const Dimension& width) { width_ = width; }
    void SetZ(const Dimension& z) { z_ = z; }
    int GetAlignment() const { return alignment_; }

    // Writes the lengths into the fields, the Z field keeping the text that
    // the vertical position gave it.
    bool TransferDataToWindow() override;

private:
    void CreateControls();
    void OnPosition(int alignment);
    void OnZUpdate(wxUpdateUIEvent& event);

    wxRadioButton* radios_[4] = {};
    wxTextCtrl* zField_ = nullptr;
    Dimension height_;
    Dimension width_;
    Dimension z_;
    Dimension top_;
    Dimension bottom_;
    int alignment_ = 1;
    wxString zText_;
    Preferences* prefs_ = nullptr;
};
