#include "dialogs/max_depth_dialog.h"

#include "gui/fit_to_content.h"
#include "gui/image_resource.h"
#include "gui/point_number_validator.h"
#include "gui/translation.h"
#include "view/dpi_scale.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

int Scaled(double pixels)
{
    return static_cast<int>(std::lround(ScaleByDPI(pixels)));
}

wxBitmap Picture(const char* name)
{
    const wxImage image = LoadImageResource(name);
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(dlgSetMaxDepth3, wxDialog);

wxBEGIN_EVENT_TABLE(dlgSetMaxDepth3, wxDialog)
    EVT_BUTTON(dlgSetMaxDepth3::kMiddleButtonId, dlgSetMaxDepth3::OnMiddleOfStock)
    EVT_BUTTON(dlgSetMaxDepth3::kBottomButtonId, dlgSetMaxDepth3::OnBottomOfStock)
wxEND_EVENT_TABLE()

dlgSetMaxDepth3::dlgSetMaxDepth3() = default;

dlgSetMaxDepth3::dlgSetMaxDepth3(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

dlgSetMaxDepth3::~dlgSetMaxDepth3()
{
    // The field's validator points into values_: the field goes first.
    DestroyChildren();
}

bool dlgSetMaxDepth3::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style)
{
    topSizer_ = nullptr;
    picture_ = nullptr;
    unitsLabel_ = nullptr;
    middleButton_ = bottomButton_ = nullptr;
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer()) GetSizer()->Fit(this);
    Centre();
    return true;
}

void dlgSetMaxDepth3::CreateControls()
{
    const int border = Scaled(5);
    const int centred = wxALIGN_CENTER_VERTICAL | wxALL;
    topSizer_ = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer_);

    auto* prompt = new wxBoxSizer(wxHORIZONTAL);
    topSizer_->Add(prompt, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    prompt->Add(Scaled(10), Scaled(5), 0, centred, border);
    prompt->Add(new wxStaticText(this, wxID_STATIC, Translated("Enter Maximum Cutting Depth")), 0, centred, border);
    prompt->Add(Scaled(10), Scaled(5), 0, centred, border);

    auto* depthRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer_->Add(depthRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    picture_ = new wxStaticBitmap(this, wxID_STATIC, Picture("maxdepth.png"), wxDefaultPosition,
                                  wxSize(-1, Scaled(50)));
    depthRow->Add(picture_, 0, centred, border);
    auto* field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(Scaled(80), -1), 0,
                                 wxDefaultValidator, "tcDepth_");
    field->SetValidator(PointNumberValidator(&values_.depth, 3));
    depthRow->Add(field, 0, centred, border);
    unitsLabel_ = new wxStaticText(this, wxID_STATIC, Translated("(Inch)"));
    depthRow->Add(unitsLabel_, 0, centred, border);

    auto* stockRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer_->Add(stockRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    stockRow->Add(new wxStaticText(this, wxID_STATIC, Translated("Or..")), 0, centred, border);
    middleButton_ = new wxBitmapButton(this, kMiddleButtonId, Picture("maxdepthmid.png"), wxDefaultPosition,
                                       wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips()) middleButton_->SetToolTip(Translated("Use Middle of Stock"));
    stockRow->Add(middleButton_, 0, centred, border);
    bottomButton_ = new wxBitmapButton(this, kBottomButtonId, Picture("maxdepthbot.png"), wxDefaultPosition,
                                       wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips()) bottomButton_->SetToolTip(Translated("Use Bottom of Stock"));
    stockRow->Add(bottomButton_, 0, centred, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    topSizer_->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    buttons->Add(new wxButton(this, wxID_OK, Translated("OK")), 0, centred, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, centred, border);
}

int dlgSetMaxDepth3::SetValues(int units, BoundingBox box, double depthMM)
{
    values_ = MakeMaxDepthValues(units, box, depthMM);
    unitsLabel_->SetLabel(wxString(MaxDepthUnitsLabel(units)));
    FitToContent(this, {unitsLabel_});
    return ShowModal();
}

void dlgSetMaxDepth3::OnMiddleOfStock(wxCommandEvent&)
{
    UseMiddleOfStock(values_);
    TransferDataToWindow();
}

void dlgSetMaxDepth3::OnBottomOfStock(wxCommandEvent&)
{
    UseBottomOfStock(values_);
    TransferDataToWindow();
}
