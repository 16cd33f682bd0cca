/*
 * Lets the user place a job's program zero on its stock, by Z buttons, by spots on an XY picture
 * or by typed lengths. Three offsets and three mode codes hold the answer. SetValues has to run
 * before InitFromJob, since it sets the display units and the stock limits that the later steps
 * use. Buttons and spots read the fields, replace offsets, write the fields back and set modes; a
 * text event that is a real edit makes the mode custom. The opener takes the result from GetOffset
 * and GetZeroModes after wxID_OK.
 */
#include "dialogs/program_zero_dialog.h"

#include "gui/dialog_window.h"
#include "gui/dimension_validator.h"
#include "gui/image_resource.h"
#include "gui/translation.h"

#include "rivelto/job.h"

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// An image that failed to load counts as 0 wide, because wxImage::GetWidth must not be asked of an
// invalid image.
int Width(const wxImage& image)
{
    return image.IsOk() ? image.GetWidth() : 0;
}

int Height(const wxImage& image)
{
    return image.IsOk() ? image.GetHeight() : 0;
}

}  // namespace

// Creation by class name goes through the default constructor, and such an object has no window
// until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(CdlgProgramZero3A, wxDialog);

wxBEGIN_EVENT_TABLE(CdlgProgramZero3A, wxDialog)
    EVT_INIT_DIALOG(CdlgProgramZero3A::OnInitDialog)
    EVT_BUTTON(CdlgProgramZero3A::kZTopId, CdlgProgramZero3A::OnZTop)
    EVT_BUTTON(CdlgProgramZero3A::kZMiddleId, CdlgProgramZero3A::OnZMiddle)
    EVT_BUTTON(CdlgProgramZero3A::kZBottomId, CdlgProgramZero3A::OnZBottom)
    EVT_BUTTON(CdlgProgramZero3A::kGeometryZeroId, CdlgProgramZero3A::OnSetToGeometryZero)
    EVT_BUTTON(wxID_OK, CdlgProgramZero3A::OnOK)
    EVT_BUTTON(wxID_CANCEL, CdlgProgramZero3A::OnCancel)
wxEND_EVENT_TABLE()

CdlgProgramZero3A::CdlgProgramZero3A() = default;

CdlgProgramZero3A::CdlgProgramZero3A(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
{
    // The static FromDIP takes its scale from parent, as this dialog has no window of its own yet.
    Create(parent, id, caption, pos, wxWindow::FromDIP(size, parent), style);
}

CdlgProgramZero3A::~CdlgProgramZero3A()
{
    // The fields' validators write into the offsets: the fields go while
    // the offsets still live.
    DestroyChildren();
}

bool CdlgProgramZero3A::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    // CreateControls sets these pointers again; until it runs they are null.
    zTop_ = zMiddle_ = zBottom_ = nullptr;
    zField_ = xField_ = yField_ = nullptr;
    xyColumn_ = nullptr;
    picture_ = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgProgramZero3A::CreateControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    auto* zGroup = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Z Position"));
    column->Add(zGroup, 0, wxGROW | wxALL, 5);
    wxWindow* zBox = zGroup->GetStaticBox();
    auto* zButtons = new wxBoxSizer(wxHORIZONTAL);
    zGroup->Add(zButtons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const auto zButton = [&](int id, const char* picture, const char* tip) {
        const wxImage image = LoadImageResource(picture);
        // A picture that can't be loaded leaves a button with an empty bitmap, which still works
        // by its id.
        auto* button = new wxBitmapButton(zBox, id, image.IsOk() ? wxBitmap(image) : wxNullBitmap,
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
        if (ShowToolTips()) button->SetToolTip(Translated(tip));
        zButtons->Add(button, 0, wxALL, 5);
        return button;
    };
    zTop_ = zButton(kZTopId, "program_zero_top.png", "Top of stock");
    zMiddle_ = zButton(kZMiddleId, "program_zero_mid.png", "Middle of stock");
    zBottom_ = zButton(kZBottomId, "program_zero_bottom.png", "Bottom of stock");
    auto* zRow = new wxBoxSizer(wxHORIZONTAL);
    zGroup->Add(zRow, 0, wxALIGN_CENTER_HORIZONTAL | wxRIGHT | wxBOTTOM, 5);
    zRow->Add(new wxStaticText(zBox, wxID_STATIC, Translated("Z")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    zField_ = new wxTextCtrl(zBox, kZFieldId, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(80), -1));
    zRow->Add(zField_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* xyGroup = new wxStaticBoxSizer(wxVERTICAL, this, Translated("XY Position"));
    column->Add(xyGroup, 0, wxGROW | wxALL, 5);
    wxWindow* xyBox = xyGroup->GetStaticBox();
    xyColumn_ = new wxBoxSizer(wxVERTICAL);
    xyGroup->Add(xyColumn_, 0, wxGROW | wxALL, 5);
    picture_ = new wxPanel(xyBox, kPictureId, wxDefaultPosition, FromDIP(wxSize(200, 120)), wxNO_BORDER);
    xyColumn_->Add(picture_, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    auto* grid = new wxFlexGridSizer(4);
    xyColumn_->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    grid->Add(new wxStaticText(xyBox, wxID_STATIC, Translated("X"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
              0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    xField_ = new wxTextCtrl(xyBox, kXFieldId, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(90), -1));
    grid->Add(xField_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(xyBox, wxID_STATIC, Translated("Y"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
              0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    yField_ = new wxTextCtrl(xyBox, kYFieldId, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(90), -1));
    grid->Add(yField_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* zeroRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(zeroRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    zeroRow->Add(new wxButton(this, kGeometryZeroId, Translated("Set to Geometry Zero")), 0, wxALL, 5);
    AddOkCancelRow(*this, *column, 5);

    // Each validator is given the address of an offset member, so transfers move lengths directly
    // between a field and that offset.
    xField_->SetValidator(CDimensionValidator(&xOffset_));
    yField_->SetValidator(CDimensionValidator(&yOffset_));
    zField_->SetValidator(CDimensionValidator(&zOffset_));
    picture_->Bind(wxEVT_PAINT, &CdlgProgramZero3A::OnPaintPicture, this);
    picture_->Bind(wxEVT_LEFT_DOWN, &CdlgProgramZero3A::OnPictureClick, this);
    // Every change of a field's text is an edit, whether typed, deleted
    // with Backspace or Delete, or pasted with the keyboard or the mouse.
    xField_->Bind(wxEVT_TEXT, &CdlgProgramZero3A::OnXYText, this);
    yField_->Bind(wxEVT_TEXT, &CdlgProgramZero3A::OnXYText, this);
    zField_->Bind(wxEVT_TEXT, &CdlgProgramZero3A::OnZText, this);

    // Run here rather than left to ShowModal, because InitFromJob marks a spot before it shows the
    // dialog and spots_ must be placed by then. When ShowModal sends its own init event,
    // initialised_ makes the handler return early, so the mark is not overwritten by freshly
    // placed spots.
    wxInitDialogEvent init(GetId());
    OnInitDialog(init);
}

void CdlgProgramZero3A::OnInitDialog(wxInitDialogEvent&)
{
    // Not skipped: the toolkit's own transfer to the fields does not run
    // (InitFromJob fills them).
    if (initialised_) return;
    spotImage_ = LoadImageResource("rb_unchecked.png");
    selectedSpotImage_ = LoadImageResource("rb_checked.png");
    xyImage_ = LoadImageResource("program_zero_xy.png");
    // The spots are placed for exactly this panel size, so the panel is held to it. Where pixels
    // are scaled by 150 percent it is 300 by 180.
    const wxSize panel = FromDIP(wxSize(200, 120));
    picture_->SetMinSize(panel);
    picture_->SetSize(panel);
    xyColumn_->Layout();
    spots_ = PlaceSpots(CentredPictureOffset(panel.x, Width(xyImage_)),
                        CentredPictureOffset(panel.y, Height(xyImage_)));
    initialised_ = true;
}

void CdlgProgramZero3A::SetValues(const Point& min, const Point& max, int units, bool displayMM)
{
    // Unit code 1 is millimetres and 0 inches; units tells what min and max are in, units_ what
    // the dialog shows. With units 1 and displayMM false, a max.z of 25.4 is kept as 1 inch.
    units_ = displayMM ? 1 : 0;
    const auto inDisplay = [&](double value) {
        Dimension length(units, value);
        length.ConvertTo(units_);
        return length;
    };
    stockMaxX_ = inDisplay(max.x);
    stockMaxY_ = inDisplay(max.y);
    stockMaxZ_ = inDisplay(max.z);
    stockMinX_ = inDisplay(min.x);
    stockMinY_ = inDisplay(min.y);
    stockMinZ_ = inDisplay(min.z);
    // The starting offset is the stock's minimum X and Y corner at its maximum Z, until
    // InitFromJob puts the job's own zero in its place.
    xOffset_ = stockMinX_;
    yOffset_ = stockMinY_;
    zOffset_ = stockMaxZ_;
}

// The job must not be null. Old marks are cleared first, so the dialog can be run again for
// another job.
int CdlgProgramZero3A::InitFromJob(std::shared_ptr<CJob> job)
{
    UnmarkZButtons();
    DeselectSpots();
    job->GetProgramZeroCodes(xMode_, yMode_, zMode_);
    const Point zero = job->GetProgramZero();
    // The job gives its zero in millimetres; converting it to units_ puts it in the same units as
    // the stock limits.
    xOffset_ = Dimension::MM(zero.x);
    yOffset_ = Dimension::MM(zero.y);
    zOffset_ = Dimension::MM(zero.z);
    for (Dimension* offset : {&xOffset_, &yOffset_, &zOffset_}) offset->ConvertTo(units_);
    WriteFields();
    // A code other than these three, such as kZeroCustom, leaves all Z buttons unmarked.
    switch (zMode_) {
    case kZeroAtCentre: MarkZButton(zMiddle_); break;
    case kZeroAtMaximum: MarkZButton(zTop_); break;
    case kZeroAtMinimum: MarkZButton(zBottom_); break;
    default: break;
    }
    // A spot stands for an X code and a Y code together; a pair that matches none gives a negative
    // index and no spot is selected.
    if (const int spot = SpotOfCodes(xMode_, yMode_); spot >= 0) spots_[static_cast<std::size_t>(spot)].selected = true;
    return ShowModal();
}

// The result is in millimetres whatever units the fields show.
Point CdlgProgramZero3A::GetOffset() const
{
    return Point(xOffset_.GetMM(), yOffset_.GetMM(), zOffset_.GetMM());
}

void CdlgProgramZero3A::GetZeroModes(int& x, int& y, int& z) const
{
    x = xMode_;
    y = yMode_;
    z = zMode_;
}

int CdlgProgramZero3A::GetSelectedSpot() const
{
    for (std::size_t i = 0; i < spots_.size(); ++i)
        if (spots_[i].selected) return static_cast<int>(i);
    return -1;
}

void CdlgProgramZero3A::SelectSpot(int i)
{
    // The index i means the same spot in this table and in spots_. It is not checked here, so a
    // caller has to rule out a miss first, as OnPictureClick does, which also repaints afterwards.
    const SpotPlace& place = ProgramZeroSpotPlaces()[static_cast<std::size_t>(i)];
    ReadFields();  // a typed Z stays what was typed
    xOffset_ = CodedCoordinate(place.xCode, stockMinX_, stockMaxX_);
    yOffset_ = CodedCoordinate(place.yCode, stockMinY_, stockMaxY_);
    WriteFields();
    DeselectSpots();
    spots_[static_cast<std::size_t>(i)].selected = true;
    xMode_ = place.xCode;
    yMode_ = place.yCode;
}

void CdlgProgramZero3A::OnZTop(wxCommandEvent&)
{
    ChooseZ(kZeroAtMaximum, zTop_);
}

void CdlgProgramZero3A::OnZMiddle(wxCommandEvent&)
{
    ChooseZ(kZeroAtCentre, zMiddle_);
}

void CdlgProgramZero3A::OnZBottom(wxCommandEvent&)
{
    ChooseZ(kZeroAtMinimum, zBottom_);
}

void CdlgProgramZero3A::ChooseZ(int code, wxBitmapButton* button)
{
    // Has to come before WriteFields, which rewrites all three fields from the offsets and would
    // otherwise put old X and Y values over typed ones.
    ReadFields();  // a typed X or Y stays what was typed
    UnmarkZButtons();
    zOffset_ = CodedCoordinate(code, stockMinZ_, stockMaxZ_);
    WriteFields();
    MarkZButton(button);
    zMode_ = code;
}

void CdlgProgramZero3A::OnPaintPicture(wxPaintEvent&)
{
    // The picture is centred by halving the spare room: a client width of 200 and an image width
    // of 160 give x = 20. A wider image gets a negative x and is cut on both sides. The spots come
    // last so that they lie on top.
    wxPaintDC dc(picture_);
    const wxSize client = picture_->GetClientSize();
    if (Width(xyImage_) > 0 && Height(xyImage_) > 0)
        dc.DrawBitmap(wxBitmap(xyImage_), (client.x - Width(xyImage_)) / 2, (client.y - Height(xyImage_)) / 2, false);
    if (!spotImage_.IsOk() || !selectedSpotImage_.IsOk()) return;
    const wxBitmap plain(spotImage_);
    const wxBitmap selected(selectedSpotImage_);
    for (const PictureSpot& spot : spots_) dc.DrawBitmap(spot.selected ? selected : plain, spot.x, spot.y, false);
}

void CdlgProgramZero3A::OnPictureClick(wxMouseEvent& event)
{
    // The click is not passed on.
    const int hit = HitSpot(spots_, event.GetX(), event.GetY());
    if (hit < 0) return;
    SelectSpot(hit);
    RepaintPicture();
}

bool CdlgProgramZero3A::IsEdit(const wxCommandEvent& event) const
{
    // Writing to a text control sends wxEVT_TEXT as well, so without this flag WriteFields would
    // turn the modes to custom by itself.
    if (writingFields_) return false;
    const auto* field = dynamic_cast<const wxTextCtrl*>(event.GetEventObject());
    if (!field) return false;
    // A field given back the text the dialog wrote (leaving it rewrites
    // its length in the length's own form) has not been edited.
    const std::size_t axis = field == xField_ ? 0 : field == yField_ ? 1 : 2;
    // If the dialog wrote "1.5", typing "1.50" is an edit, and a rewrite back to "1.5" is not. The
    // index follows the X, Y, Z order in which WriteFields stores the texts.
    return field->GetValue() != writtenText_[axis];
}

void CdlgProgramZero3A::OnXYText(wxCommandEvent& event)
{
    event.Skip();
    if (!IsEdit(event)) return;
    DeselectSpots();
    // Editing either field makes both modes custom, since a spot fixes X and Y as a pair and no
    // longer applies once one of them differs.
    xMode_ = kZeroCustom;
    yMode_ = kZeroCustom;
    RepaintPicture();
}

void CdlgProgramZero3A::OnZText(wxCommandEvent& event)
{
    event.Skip();
    if (!IsEdit(event)) return;
    zMode_ = kZeroCustom;
    // The offsets follow each Z edit at once, whereas OnXYText leaves typed X and Y in the fields
    // until the next ReadFields or OK.
    ReadFields();
    UnmarkZButtons();
}

void CdlgProgramZero3A::OnSetToGeometryZero(wxCommandEvent&)
{
    ReadFields();
    for (Dimension* offset : {&xOffset_, &yOffset_, &zOffset_}) offset->SetValue(0.0);
    WriteFields();
    DeselectSpots();
    UnmarkZButtons();
    // The modes become custom even where 0 happens to be a stock limit: the zero is tied to the
    // geometry's origin, not to a place on the stock.
    xMode_ = yMode_ = zMode_ = kZeroCustom;
    RepaintPicture();
}

void CdlgProgramZero3A::OnOK(wxCommandEvent&)
{
    // A field that fails its check keeps the dialog open. The transfer after it brings X and Y
    // typed since the last read into the offsets.
    if (!Validate()) return;
    TransferDataFromWindow();
    EndModal(wxID_OK);
}

void CdlgProgramZero3A::OnCancel(wxCommandEvent&)
{
    // Nothing is rolled back: offsets and modes keep what buttons, spots and typing put there, and
    // just the result code tells the opener that they were not accepted.
    EndModal(wxID_CANCEL);
}

void CdlgProgramZero3A::ReadFields()
{
    // The validators are called one by one, so a field that fails to transfer does not hold back
    // the others, while TransferDataFromWindow would stop at the first failure.
    for (wxTextCtrl* field : {xField_, yField_, zField_})
        if (wxValidator* validator = field->GetValidator()) validator->TransferFromWindow();
}

void CdlgProgramZero3A::WriteFields()
{
    writingFields_ = true;
    TransferDataToWindow();
    writingFields_ = false;
    // Taken after the transfer, so IsEdit compares with the text the fields really show, not with
    // the offsets.
    writtenText_ = {xField_->GetValue(), yField_->GetValue(), zField_->GetValue()};
}

void CdlgProgramZero3A::UnmarkZButtons()
{
    for (wxBitmapButton* button : {zTop_, zMiddle_, zBottom_}) button->SetForegroundColour(defaultColour_);
}

void CdlgProgramZero3A::MarkZButton(wxBitmapButton* button)
{
    // Marks this button without clearing the other two; ChooseZ and InitFromJob call
    // UnmarkZButtons first.
    button->SetForegroundColour(*wxBLUE);
}

void CdlgProgramZero3A::DeselectSpots()
{
    for (PictureSpot& spot : spots_) spot.selected = false;
}

void CdlgProgramZero3A::RepaintPicture()
{
    picture_->Refresh();
    // Refresh just invalidates the panel; Update makes it paint now instead of at a later paint
    // event.
    picture_->Update();
}
