#pragma once
// CdlgImageSettings ("Image Settings"): how a picture becomes a relief. The
// user sets the relief's X, Y and Z sizes, the pixel density the picture is
// sampled at, whether it may be resampled to it ("Allow Resize") and
// whether black is the low or the high end ("Black is Z-" / "Black is
// Z+"). The X and Y sizes keep the picture's proportions; with Allow Resize
// unticked, the density and the X size follow each other (the rules of
// dialog_logic/image_settings_fields.h). OK refuses a density that is not
// above 0 and a relief of 90000 pixels or more along a side, and asks
// (remembered as "DPITooHigh") before a density above 12 pixels per mm (300
// per inch in inch display).
//
// Use: construct, call every setter and set displayMM, ShowModal, then on
// wxID_OK read the getters. Lengths are millimetres, the density pixels per
// millimetre; the fields show them in the display units. The question on
// OK keeps its answer in `preferences`, or in the application object's
// (CRivelto::Get) when that is null. GUI thread only.
#include <wx/dialog.h>

class Preferences;
class wxCheckBox;
class wxCommandEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class CdlgImageSettings : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgImageSettings);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10038;
    static constexpr int kXSizeId = 10053;
    static constexpr int kYSizeId = 10054;
    static constexpr int kZSizeId = 10055;
    static constexpr int kDensityId = 10036;
    static constexpr int kAllowResizeId = 10000;
    static constexpr int kBlackLowId = 10061;
    static constexpr int kBlackHighId = 10062;
    // Caption, system menu and close box.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

    CdlgImageSettings();
    // size in device-independent pixels.
    CdlgImageSettings(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    void SetImageWidth(int pixels) { imageWidth_ = pixels; }
    void SetImageHeight(int pixels) { imageHeight_ = pixels; }
    void SetXSize(double mm) { xSize_ = mm; }
    void SetYSize(double mm) { ySize_ = mm; }
    void SetZSize(double mm) { zSize_ = mm; }
    void SetPixelsPerMM(double density) { pixelsPerMM_ = density; }
    void SetAllowResize(bool allow) { allowResize_ = allow; }
    void SetBlackIsLow(bool low) { blackIsLow_ = low; }

    double GetXSize() const { return xSize_; }
    double GetYSize() const { return ySize_; }
    double GetZSize() const { return zSize_; }
    double GetPixelsPerMM() const { return pixelsPerMM_; }
    bool GetAllowResize() const { return allowResize_; }
    bool GetBlackIsLow() const { return blackIsLow_; }
    // The picture's size, or the reduction target after OK with Allow Resize.
    int GetImageWidth() const { return imageWidth_; }
    int GetImageHeight() const { return imageHeight_; }

    // Fills the fields and runs the modal loop: wxID_OK or wxID_CANCEL. A
    // picture without pixels is told ("Image dimensions must be greater than
    // zero") and gives wxID_CANCEL without showing the dialog.
    int ShowModal() override;

    // Millimetre display; the fields are in inches otherwise.
    bool displayMM = true;
    // Where the density question's answer is remembered; not owned.
    Preferences* preferences = nullptr;

private:
    void CreateControls();
    void OnXSizeText(wxCommandEvent& event);
    void OnYSizeText(wxCommandEvent& event);
    void OnPixelsText(wxCommandEvent& event);
    void OnPixelsUpdateUI(wxUpdateUIEvent& event);
    void OnOK(wxCommandEvent& event);

    // The fields' values into the held values (density per mm).
    void ReadFields();
    void WriteDensity();
    bool ResizeTicked() const;

    int imageWidth_ = 0;
    int imageHeight_ = 0;
    double xSize_ = 0.0;
    double ySize_ = 0.0;
    double zSize_ = 0.0;
    double pixelsPerMM_ = 0.0;
    bool allowResize_ = false;
    bool blackIsLow_ = true;
    bool updating_ = false;  // set while the dialog writes into its own fields

    wxTextCtrl* xField_ = nullptr;
    wxTextCtrl* yField_ = nullptr;
    wxTextCtrl* zField_ = nullptr;
    wxStaticText* densityLabel_ = nullptr;
    wxTextCtrl* densityField_ = nullptr;
    wxStaticText* unitsLabel_ = nullptr;
    wxCheckBox* allowResizeBox_ = nullptr;
    wxRadioButton* blackLow_ = nullptr;
    wxRadioButton* blackHigh_ = nullptr;
};
