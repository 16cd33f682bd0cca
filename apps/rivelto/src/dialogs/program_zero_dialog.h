#pragma once
// CdlgProgramZero3A ("Program Zero"): places the program zero of a 3-axis
// job. The zero's height comes from three picture buttons (top, middle or
// bottom of the stock), its X/Y position from one of nine spots on a
// picture of the stock's top face (the corners, the edge middles and the
// centre), or all three coordinates are typed. Each axis carries a position
// code (dialog_logic/program_zero_choice.h) and a coordinate. The dialog
// edits its own copies; the opener changes the job.
//
// Use: construct, SetValues (the stock box), InitFromJob (fills the dialog
// from the job and shows it modally), then on wxID_OK GetOffset and
// GetZeroModes.
//
// An edited field makes its axis custom (X and Y together), whatever made
// the change: a typed key, Backspace, Delete, or a paste by keyboard or
// mouse; keys that only move the caret do not. Typed coordinates count: a
// Z button or a spot first reads the three fields back, so a typed value it
// does not replace is kept. The fields hold lengths with their unit
// ("12.700 mm"); OK refuses a field that is no length in a "Validation
// conflict" box and stays open.
//
// Controls by id: kZTopId, kZMiddleId, kZBottomId (bitmap buttons), kZFieldId,
// kXFieldId, kYFieldId (text fields), kPictureId (the spot panel),
// kGeometryZeroId ("Set to Geometry Zero"), wxID_OK, wxID_CANCEL. Pictures
// from the image folder: "program_zero_top.png", "program_zero_mid.png",
// "program_zero_bottom.png", "program_zero_xy.png", "rb_unchecked.png",
// "rb_checked.png"; a missing one leaves its place empty. GUI thread only.
#include "dialog_logic/program_zero_choice.h"

#include "rv/dimension.h"

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class CJob;
class wxBitmapButton;
class wxBoxSizer;
class wxCommandEvent;
class wxInitDialogEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxPanel;
class wxTextCtrl;

class CdlgProgramZero3A : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgProgramZero3A);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10088;
    static constexpr int kZTopId = 10178;
    static constexpr int kZMiddleId = 10179;
    static constexpr int kZBottomId = 10180;
    static constexpr int kZFieldId = 10003;
    static constexpr int kPictureId = 10190;
    static constexpr int kXFieldId = 10013;
    static constexpr int kYFieldId = 10014;
    static constexpr int kGeometryZeroId = 10015;
    // Caption, system menu, close box, stay on top.
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP;

    CdlgProgramZero3A();
    // size in device-independent pixels.
    CdlgProgramZero3A(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style);
    ~CdlgProgramZero3A() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    // The stock box (its corners in `units`: 0 inch, 1 millimetre), shown in
    // millimetres when displayMM, else inches; the zero starts at the
    // stock's minimum X and Y and maximum Z.
    void SetValues(const Point& min, const Point& max, int units, bool displayMM);
    // The job's codes and zero point (millimetres) into the dialog, the Z
    // button and the spot of the codes marked, then the modal loop; its
    // result.
    int InitFromJob(std::shared_ptr<CJob> job);
    // The zero point in millimetres.
    Point GetOffset() const;
    void GetZeroModes(int& x, int& y, int& z) const;

    // The spots of the picture, in panel pixels.
    const std::vector<PictureSpot>& GetSpots() const { return spots_; }
    // The selected spot; -1 when none is.
    int GetSelectedSpot() const;
    // Selects spot i (0 to 8): its X and Y offsets and codes; Z untouched.
    void SelectSpot(int i);

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnZTop(wxCommandEvent& event);
    void OnZMiddle(wxCommandEvent& event);
    void OnZBottom(wxCommandEvent& event);
    void OnPaintPicture(wxPaintEvent& event);
    void OnPictureClick(wxMouseEvent& event);
    // A change of the X or Y text turns both axes custom; of the Z text,
    // Z.
    void OnXYText(wxCommandEvent& event);
    void OnZText(wxCommandEvent& event);
    void OnSetToGeometryZero(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    // Z offset at the code's place, the fields rewritten, the button marked.
    void ChooseZ(int code, wxBitmapButton* button);
    // True when the text event is the user's change of a field, not the
    // dialog writing it or a field given back the text last written.
    bool IsEdit(const wxCommandEvent& event) const;
    // The validators' transfers of the three fields, each on its own; a
    // field that holds no length leaves its offset as it was.
    void ReadFields();
    void WriteFields();
    void UnmarkZButtons();
    void MarkZButton(wxBitmapButton* button);
    void DeselectSpots();
    void RepaintPicture();

    wxBitmapButton* zTop_ = nullptr;
    wxBitmapButton* zMiddle_ = nullptr;
    wxBitmapButton* zBottom_ = nullptr;
    wxTextCtrl* zField_ = nullptr;
    wxBoxSizer* xyColumn_ = nullptr;
    wxPanel* picture_ = nullptr;
    wxTextCtrl* xField_ = nullptr;
    wxTextCtrl* yField_ = nullptr;

    // The zero point, in the display unit unless a typed length carried
    // another.
    Dimension xOffset_;
    Dimension yOffset_;
    Dimension zOffset_;

    std::vector<PictureSpot> spots_;
    wxImage xyImage_;
    wxImage spotImage_;
    wxImage selectedSpotImage_;

    int units_ = 1;  // 1 millimetres, 0 inches: the display unit
    // The stock box in the display unit.
    Dimension stockMaxX_;
    Dimension stockMaxY_;
    Dimension stockMaxZ_;
    Dimension stockMinX_;
    Dimension stockMinY_;
    Dimension stockMinZ_;
    wxColour defaultColour_;  // unset: the buttons' own colour

    int xMode_ = kZeroCustom;
    int yMode_ = kZeroCustom;
    int zMode_ = kZeroCustom;
    bool initialised_ = false;
    bool writingFields_ = false;
    // The fields' texts (X, Y, Z) as WriteFields last wrote them.
    std::array<wxString, 3> writtenText_;
};
