/*
 * Keeps a picture's relief sizes and pixel density consistent while the user types, and checks
 * them on OK. Each linked field has a text handler that reads its own value, works out the others
 * and writes them back under the updating_ flag, which stops those writes from starting further
 * handlers. Allow Resize has no handler of its own: OnPixelsUpdateUI polls it and compares it with
 * allowResize_. The held values are millimetres and pixels per millimetre, converted on the way to
 * and from the fields. The setters have to be called before ShowModal, which fills the controls
 * from them.
 */
#include "dialogs/image_settings_dialog.h"

#include "dialog_logic/image_settings_fields.h"
#include "gui/dialog_window.h"
#include "gui/field_helpers.h"
#include "gui/translation.h"
#include "gui/yes_no_dialogs.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Lengths with 2 decimals, the density with 1; sizes set from the density
// with 3.
constexpr int kLengthDecimals = 2;
constexpr int kDensityDecimals = 1;
constexpr int kSizeFromDensityDecimals = 3;

// Sets a flag for the life of the object and clears it after.
class Updating {
public:
    explicit Updating(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring its former value, so two guards on one flag must not be
    // nested: the inner one would end the outer one's protection.
    ~Updating() { flag_ = false; }
    Updating(const Updating&) = delete;
    Updating& operator=(const Updating&) = delete;

private:
    bool& flag_;
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CdlgImageSettings, wxDialog);

// The Z field has no entry, because no other value depends on it; ReadFields picks it up.
wxBEGIN_EVENT_TABLE(CdlgImageSettings, wxDialog)
    EVT_TEXT(CdlgImageSettings::kXSizeId, CdlgImageSettings::OnXSizeText)
    EVT_TEXT(CdlgImageSettings::kYSizeId, CdlgImageSettings::OnYSizeText)
    EVT_TEXT(CdlgImageSettings::kDensityId, CdlgImageSettings::OnPixelsText)
    EVT_UPDATE_UI(CdlgImageSettings::kDensityId, CdlgImageSettings::OnPixelsUpdateUI)
    EVT_BUTTON(wxID_OK, CdlgImageSettings::OnOK)
wxEND_EVENT_TABLE()

CdlgImageSettings::CdlgImageSettings() = default;

CdlgImageSettings::CdlgImageSettings(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
{
    // Only this path converts the size from device-independent pixels; a direct call of Create
    // passes its size on unchanged.
    Create(parent, id, caption, pos, wxWindow::FromDIP(size, parent), style);
}

bool CdlgImageSettings::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgImageSettings::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Size"));
    top->Add(sizeBox, 0, wxGROW | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    sizeBox->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxWindow* const inSize = sizeBox->GetStaticBox();
    // Adds a label and its field as one row of the two-column grid. labelOut, where given,
    // receives the label; the density needs this because its wording changes with the display
    // units.
    const auto addField = [this, grid, inSize](const char* label, int id, wxStaticText** labelOut) {
        auto* text = new wxStaticText(inSize, wxID_STATIC, Translated(label));
        grid->Add(text, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* field = new wxTextCtrl(inSize, id, wxEmptyString, wxDefaultPosition,
                                     FromDIP(wxSize(80, -1)));
        grid->Add(field, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        if (labelOut) *labelOut = text;
        return field;
    };
    xField_ = addField("X Size", kXSizeId, nullptr);
    yField_ = addField("Y Size", kYSizeId, nullptr);
    zField_ = addField("Z Size", kZSizeId, nullptr);
    densityField_ = addField("Pixels/Inch", kDensityId, &densityLabel_);
    unitsLabel_ = new wxStaticText(inSize, wxID_STATIC, Translated("Static text"));
    sizeBox->Add(unitsLabel_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizeBox->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    allowResizeBox_ = new wxCheckBox(inSize, kAllowResizeId, Translated("Allow Resize"));
    allowResizeBox_->SetValue(false);
    sizeBox->Add(allowResizeBox_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* mappingBox = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Height Mapping"));
    top->Add(mappingBox, 0, wxGROW | wxALL, 5);
    wxWindow* const inMapping = mappingBox->GetStaticBox();
    // wxRB_GROUP starts the group that the next radio button joins, so choosing one clears the
    // other.
    blackLow_ = new wxRadioButton(inMapping, kBlackLowId, Translated("Black is Z-"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    blackLow_->SetValue(true);
    mappingBox->Add(blackLow_, 0, wxALIGN_LEFT | wxALL, 5);
    blackHigh_ = new wxRadioButton(inMapping, kBlackHighId, Translated("Black is Z+"));
    blackHigh_->SetValue(false);
    mappingBox->Add(blackHigh_, 0, wxALIGN_LEFT | wxALL, 5);

    AddOkCancelRow(*this, *top, 5);
}

int CdlgImageSettings::ShowModal()
{
    {
        Updating guard(updating_);
        SetWindowLabelW(unitsLabel_, ImageUnitsLabel(displayMM));
        SetWindowLabelW(densityLabel_, ImageDensityLabel(displayMM));
        blackHigh_->SetValue(!blackIsLow_);
        blackLow_->SetValue(blackIsLow_);
        // Without resizing, the density follows from the width and replaces the one set by the
        // caller: 600 pixels over 50 mm give 12 pixels per mm. With an X of 0 the caller's density
        // stays, which avoids a division by zero.
        if (!allowResize_ && xSize_ > 0.0) pixelsPerMM_ = imageWidth_ / xSize_;
        allowResizeBox_->SetValue(allowResize_);
    }
    if (imageWidth_ == 0 || imageHeight_ == 0) {
        wxMessageBox(wxString(ImageDimensionsMessage()), wxString(ImageSettingsCaption()), wxOK | wxCENTRE, this);
        return wxID_CANCEL;
    }
    {
        // Setting a text field sends a text event. Without the guard, writing X would run
        // OnXSizeText, which would read back the rounded X and replace ySize_ before it was shown.
        Updating guard(updating_);
        SetLengthValue(xField_, xSize_, displayMM, kLengthDecimals);
        SetLengthValue(yField_, ySize_, displayMM, kLengthDecimals);
        SetLengthValue(zField_, zSize_, displayMM, kLengthDecimals);
        WriteDensity();
    }
    // Runs the update handler once by hand, so that the held values match the fields before the
    // loop starts. They take on the rounding shown: in millimetre display an X of 33.3333 becomes
    // 33.33.
    wxUpdateUIEvent update(kDensityId);
    update.SetEventObject(densityField_);
    OnPixelsUpdateUI(update);
    const int result = wxDialog::ShowModal();
    // Read after Cancel too, and the sizes have followed the fields while the dialog was open. The
    // getters therefore give a confirmed choice only after wxID_OK.
    blackIsLow_ = blackLow_->GetValue();
    return result;
}

// Callers hold an Updating guard; otherwise, with Allow Resize unticked, the new text would come
// back through OnPixelsText and change X and Y.
void CdlgImageSettings::WriteDensity()
{
    SetDoubleValue(densityField_, ImageDensityShown(pixelsPerMM_, displayMM), kDensityDecimals);
}

bool CdlgImageSettings::ResizeTicked() const
{
    return allowResizeBox_->GetValue();
}

void CdlgImageSettings::ReadFields()
{
    GetLengthValue(xField_, xSize_, displayMM);
    GetLengthValue(yField_, ySize_, displayMM);
    GetLengthValue(zField_, zSize_, displayMM);
    double shown = 0.0;
    GetDoubleValue(densityField_, shown);
    // The density is held at the field's precision from here on: in millimetre display 11.811 is
    // shown with one decimal and comes back as 11.8.
    pixelsPerMM_ = ImageDensityFromShown(shown, displayMM);
}

namespace {

// Carries just the pixel counts, which give the proportions; the other members keep their defaults
// until a caller such as OnOK fills them.
ImageSettingsValues PictureOf(int width, int height)
{
    ImageSettingsValues values;
    values.imageWidth = width;
    values.imageHeight = height;
    return values;
}

}  // namespace

// Y follows X by the picture's proportions, then the density follows X. A picture of 600 x 300
// pixels with X typed as 100 mm gets Y 50 mm and, with Allow Resize unticked, 6 pixels per mm.
void CdlgImageSettings::OnXSizeText(wxCommandEvent&)
{
    if (updating_) return;
    Updating guard(updating_);
    GetLengthValue(xField_, xSize_, displayMM);
    const ImageSettingsValues picture = PictureOf(imageWidth_, imageHeight_);
    // An X of 0 or no number leaves the linked fields as they are.
    if (const auto y = ImageYForX(picture, xSize_)) {
        ySize_ = *y;
        SetLengthValue(yField_, ySize_, displayMM, kLengthDecimals);
    }
    // With Allow Resize ticked the density is the user's own choice, so a new size leaves it
    // alone.
    if (!ResizeTicked()) {
        if (const auto density = ImageDensityForX(picture, xSize_)) {
            pixelsPerMM_ = *density;
            WriteDensity();
        }
    }
}

void CdlgImageSettings::OnYSizeText(wxCommandEvent&)
{
    if (updating_) return;
    Updating guard(updating_);
    GetLengthValue(yField_, ySize_, displayMM);
    const ImageSettingsValues picture = PictureOf(imageWidth_, imageHeight_);
    const auto x = ImageXForY(picture, ySize_);
    // Without a usable Y, neither X nor the density is touched, so a half-typed number does not
    // wipe them.
    if (!x) return;
    xSize_ = *x;
    SetLengthValue(xField_, xSize_, displayMM, kLengthDecimals);
    if (!ResizeTicked()) {
        if (const auto density = ImageDensityForX(picture, xSize_)) {
            pixelsPerMM_ = *density;
            WriteDensity();
        }
    }
}

void CdlgImageSettings::OnPixelsText(wxCommandEvent&)
{
    // With Allow Resize ticked the density is independent of the sizes, so typing one does not
    // alter X or Y.
    if (updating_ || ResizeTicked()) return;
    Updating guard(updating_);
    double shown = 0.0;
    GetDoubleValue(densityField_, shown);
    pixelsPerMM_ = ImageDensityFromShown(shown, displayMM);
    const auto sizes = ImageSizesForDensity(PictureOf(imageWidth_, imageHeight_), pixelsPerMM_);
    if (!sizes) return;
    xSize_ = sizes->xSize;
    ySize_ = sizes->ySize;
    // Sizes worked out from a density get a third decimal: 600 pixels at 7 per mm show as 85.714
    // mm, where a typed size would lead to two decimals.
    SetLengthValue(xField_, xSize_, displayMM, kSizeFromDensityDecimals);
    SetLengthValue(yField_, ySize_, displayMM, kSizeFromDensityDecimals);
}

void CdlgImageSettings::OnPixelsUpdateUI(wxUpdateUIEvent&)
{
    ReadFields();
    const bool ticked = ResizeTicked();
    // True only at the moment the tick is removed: allowResize_ still holds the state of the
    // previous call. The density then returns to what the width dictates, replacing one typed
    // meanwhile; 600 pixels over 50 mm give 12 again.
    if (ticked != allowResize_ && !ticked && xSize_ > 0.0) {
        Updating guard(updating_);
        pixelsPerMM_ = imageWidth_ / xSize_;
        WriteDensity();
    }
    allowResize_ = ticked;
}

void CdlgImageSettings::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    // Reads every field afresh, so the check works on what is shown now, including Z.
    ReadFields();
    ImageSettingsValues values = PictureOf(imageWidth_, imageHeight_);
    values.xSize = xSize_;
    values.ySize = ySize_;
    values.zSize = zSize_;
    values.pixelsPerMM = pixelsPerMM_;
    values.displayMM = displayMM;
    const ImageSettingsCheck check = CheckImageSettings(values, ResizeTicked());
    // Leaves before anything from the check is stored, so the pixel counts stay as they were while
    // the user corrects the density.
    if (check.verdict == ImageSettingsVerdict::DensityNotPositive) {
        wxMessageBox(wxString(ImageDensityNotPositiveMessage()), wxString(ImageSettingsCaption()), wxOK | wxCENTRE,
                     this);
        return;
    }
    pixelsPerMM_ = check.values.pixelsPerMM;
    imageWidth_ = check.values.imageWidth;
    imageHeight_ = check.values.imageHeight;
    allowResize_ = check.values.allowResize;
    if (check.verdict == ImageSettingsVerdict::TooLarge) {
        wxMessageBox(wxString(ImageTooLargeMessage()), wxString(ImageSettingsCaption()), wxOK | wxCENTRE, this);
        return;
    }
    if (check.verdict == ImageSettingsVerdict::AskHighDensity) {
        const wxString title = Translated("Warning");
        const wxString question(ImageHighDensityQuestion(displayMM));
        const int answer = preferences ? AskYesNoRemembered(this, *preferences, RememberedAnswers::YesOnly, title,
                                                            question, kImageDensityQuestionName)
                                       : AskYesNoDontAskRememberYes(title, question, kImageDensityQuestionName);
        // Only an explicit No keeps the dialog open; every other answer accepts the density.
        if (answer == wxID_NO) return;
    }
    EndModal(wxID_OK);
}
