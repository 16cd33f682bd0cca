/*
 * Asks for a support's width, height and vertical position in a modal dialog and hands them back
 * through the references given to SetValues. The window must exist before SetValues is called,
 * since it sets the radio buttons directly. Validators carry the three dimensions between members
 * and fields, while the Z text is worked out from the chosen alignment and kept in zText_. The
 * alignment is an index from 0 to 3 shared by the labels, the radio buttons and the stored
 * preference, with 3 meaning a Z typed by the user.
 */
#include "dialogs/support_dimensions_dialog.h"

#include "app/preferences.h"
#include "gui/dialog_window.h"
#include "gui/dimension_validator.h"
#include "gui/translation.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgSupportDimensions, wxDialog);

CdlgSupportDimensions::CdlgSupportDimensions() = default;

CdlgSupportDimensions::CdlgSupportDimensions(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style)
{
    // The parent does the scaling because this dialog has no window yet. Without a parent the size
    // is used as given.
    Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style);
}

bool CdlgSupportDimensions::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    // Cleared so that no pointer refers to a control until CreateControls has made it.
    for (auto*& radio : radios_) radio = nullptr;
    zField_ = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgSupportDimensions::CreateControls()
{
    const int border = 5;
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, Translated("Support Height")), 0,
              wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* heightField = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80, -1), 0,
                                       wxDefaultValidator, kHeightName);
    grid->Add(heightField, 0, wxEXPAND | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, Translated("Support Width")), 0,
              wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* widthField = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, kWidthName);
    grid->Add(widthField, 0, wxEXPAND | wxALL, border);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Vertical Position"));
    top->Add(group, 0, wxEXPAND | wxALL, border);
    wxStaticBox* box = group->GetStaticBox();
    const char* labels[4] = {"Top of Geometry", "Middle of Geometry", "Bottom of Geometry", "Other"};
    auto* otherRow = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 4; ++i) {
        // wxRB_GROUP on the first button alone starts one group for all four. "Other" sits in a
        // different sizer, but it has the same parent box and so stays in the group.
        radios_[i] = new wxRadioButton(box, wxID_ANY, Translated(labels[i]), wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0, wxDefaultValidator, kRadioNames[i]);
        // All start cleared; SetValues turns on the one for the current alignment before the
        // dialog is shown.
        radios_[i]->SetValue(false);
        if (i < 3) group->Add(radios_[i], 0, wxALIGN_LEFT | wxALL, border);
        else otherRow->Add(radios_[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        radios_[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnPosition(i); });
    }
    zField_ = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80, -1), 0, wxDefaultValidator,
                             kZName);
    otherRow->Add(zField_, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    group->Add(otherRow, 0, wxALIGN_CENTER_HORIZONTAL);
    zField_->Bind(wxEVT_UPDATE_UI, &CdlgSupportDimensions::OnZUpdate, this);

    AddOkCancelRow(*this, *top, border);

    // The validators are given the members' addresses: showing the dialog fills the fields from
    // them, and the standard OK handling checks the text and stores it back.
    heightField->SetValidator(MakePositiveDimValidator(&height_, Translated("Height")));
    widthField->SetValidator(MakePositiveDimValidator(&width_, Translated("Width")));
    zField_->SetValidator(CDimensionValidator(&z_));
}

Dimension CdlgSupportDimensions::ComputeZ(int alignment) const
{
    return ComputeSupportZ(ClampSupportAlignment(alignment), top_, bottom_, height_, z_);
}

void CdlgSupportDimensions::OnPosition(int alignment)
{
    // "Other" leaves the last computed Z in the field as a starting point for typing.
    if (alignment < 3) {
        zText_ = wxString(SupportZText(ComputeZ(alignment)));
        // ChangeValue sends no text event, unlike SetValue.
        zField_->ChangeValue(zText_);
    }
    alignment_ = alignment;
}

void CdlgSupportDimensions::OnZUpdate(wxUpdateUIEvent& event)
{
    const bool other = radios_[3]->GetValue();
    // Enable is called only on a difference; otherwise the event leaves the field's state alone.
    if (zField_->IsEnabled() != other) event.Enable(other);
}

bool CdlgSupportDimensions::TransferDataToWindow()
{
    const bool done = wxDialog::TransferDataToWindow();
    // Must follow the base call, whose validator has just written z_ into the field; the text for
    // the chosen alignment replaces it.
    zField_->ChangeValue(zText_);
    zField_->Enable(alignment_ == 3);
    return done;
}

int CdlgSupportDimensions::SetValues(Dimension& width, Dimension& height, Dimension& z, Dimension top,
                                     Dimension bottom)
{
    bottom_ = bottom;
    top_ = top;
    // 1, the middle of the geometry, is the choice when there are no preferences.
    alignment_ = 1;
    if (prefs_) {
        prefs_->SetDefaultUInt("SupportAlignment", 1);
        prefs_->GetUInt("SupportAlignment", alignment_);
    }
    // A stored number may be out of range, and this one is about to index radios_.
    alignment_ = static_cast<int>(ClampSupportAlignment(alignment_));
    SetZ(z);
    SetWidth(width);
    SetHeight(height);
    // Setting a radio button from code sends no event, so OnPosition does not run and the Z text
    // is prepared here.
    radios_[alignment_]->SetValue(true);
    zText_ = wxString(SupportZText(ComputeZ(alignment_)));
    zField_->ChangeValue(zText_);

    const int result = ShowModal();
    if (result == wxID_OK) {
        width = width_;
        height = height_;
        // Computed again because the validators have stored the accepted height since the
        // displayed Z was worked out.
        z_ = ComputeZ(alignment_);
        z = z_;
        // Written after OK only; on any other result the preference and the caller's three values
        // stay unchanged.
        if (prefs_) prefs_->SetUInt("SupportAlignment", alignment_);
    }
    return result;
}
