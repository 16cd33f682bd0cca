#pragma once
// CdlgSmoothBitmap ("Smooth Bitmap"): the smoothness level of a relief
// smoothing, one slider from 1 to 100 with its value shown beside it. The
// label follows the slider when the window is idle; it reads "000" until
// the first idle update after showing.
//
// Use: construct, SetLevel, ShowModal (showing puts the level into the
// slider), then on wxID_OK GetLevel (OK takes the slider's value back;
// Cancel leaves the level as it was). GUI thread only.
//
// Controls by id: kSliderId (wxSlider), the title and the value label (both
// wxID_STATIC; the label is named "idLevelLabel"), wxID_OK, wxID_CANCEL.
#include <wx/dialog.h>

#include <optional>

class wxSlider;
class wxStaticText;
class wxUpdateUIEvent;

class CdlgSmoothBitmap : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgSmoothBitmap);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10041;
    static constexpr int kSliderId = 10000;

    CdlgSmoothBitmap();
    // size in device-independent pixels.
    CdlgSmoothBitmap(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    // 1 to 100 for the slider.
    void SetLevel(int level) { level_ = level; }
    int GetLevel() const { return level_; }

private:
    void CreateControls();
    // The value label set to the slider's value when it shows another.
    void OnUpdateLevelLabel(wxUpdateUIEvent& event);

    wxSlider* slider_ = nullptr;
    wxStaticText* label_ = nullptr;
    int level_ = 50;  // the slider's validator reads and writes it
};

// The smoothing operation's edit step: the dialog over parent (may be null)
// as the operation shows it (id 10041, "Smooth Bitmap", 400 × 300, caption,
// system menu and close box), opening at level. The level chosen (1 to 100)
// on OK; nothing on Cancel or the close box.
std::optional<int> AskSmoothnessLevel(wxWindow* parent, int level);
