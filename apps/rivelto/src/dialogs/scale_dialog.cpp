/*
 * Collects three scale factors, with an optional mode that keeps them equal. Text events run
 * through Mirror, which copies one field's text to the other two, and mirrorEnabled stops those
 * copies from starting more. The factors themselves change only when the validators transfer the
 * fields, on OK or when "Uniform" is ticked. OK then checks the numbers as factors before it ends
 * the loop.
 */
#include "dialogs/scale_dialog.h"

#include "dialog_logic/field_text.h"
#include "dialog_logic/geometry_transform_values.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/message_box.h"
#include "gui/point_number_validator.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Shared by the three fields, so a text copied from one is read by the others under the same
// settings.
PointNumberValidator FactorValidator(double* value)
{
    return PointNumberValidator(value, 4, PointNumberValidator::EmptyText::Quiet);
}

}  // namespace

wxBEGIN_EVENT_TABLE(CdlgScale, wxDialog)
    EVT_BUTTON(wxID_OK, CdlgScale::OnOK)
    EVT_CHECKBOX(CdlgScale::kUniform, CdlgScale::OnUniform)
    EVT_TEXT(CdlgScale::kFieldX, CdlgScale::OnTextX)
    EVT_TEXT(CdlgScale::kFieldY, CdlgScale::OnTextY)
    EVT_TEXT(CdlgScale::kFieldZ, CdlgScale::OnTextZ)
wxEND_EVENT_TABLE()

wxSizer* ScaleDialogFunc(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL;
    const int border = parent->FromDIP(5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    const char* labels[3] = {"X", "Y", "Z"};
    const int ids[3] = {CdlgScale::kFieldX, CdlgScale::kFieldY, CdlgScale::kFieldZ};
    for (int i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(parent, CdlgScale::kLabel, Translated(labels[i])), 0, flags, border);
        grid->Add(new wxTextCtrl(parent, ids[i], wxString(), wxDefaultPosition, wxSize(parent->FromDIP(80), -1), 0,
                                 wxDefaultValidator, "text"),
                  0, flags, border);
    }
    top->Add(grid, 0, flags, border);
    auto* uniform = new wxCheckBox(parent, CdlgScale::kUniform, Translated("Uniform"));
    // SetValue sends no checkbox event, so OnUniform does not run and the constructor disables Y
    // and Z itself.
    uniform->SetValue(true);
    top->Add(uniform, 0, flags, border);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, wxID_OK, Translated("OK")), 0, flags, border);
    buttons->Add(new wxButton(parent, wxID_CANCEL, Translated("Cancel")), 0, flags, border);
    top->Add(buttons, 0, flags, border);
    // callFit counts only together with setSizer; otherwise the caller has to place the returned
    // sizer.
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit) top->SetSizeHints(parent);
    }
    return top;
}

CdlgScale::CdlgScale(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Translated("Scale"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    ScaleDialogFunc(this, true, true);
    // Its fields as wide as a factor's longest value, at every text size.
    FitToContent(this);
    Centre(wxBOTH);
    // ScaleDialogFunc hands back only the sizer, so the controls are found again by their ids.
    x_ = dynamic_cast<wxTextCtrl*>(FindWindow(kFieldX));
    y_ = dynamic_cast<wxTextCtrl*>(FindWindow(kFieldY));
    z_ = dynamic_cast<wxTextCtrl*>(FindWindow(kFieldZ));
    uniformBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kUniform));
    x_->SetValidator(FactorValidator(&scaleX));
    y_->SetValidator(FactorValidator(&scaleY));
    z_->SetValidator(FactorValidator(&scaleZ));
    // Off until now, so a text event during the build could not make Mirror use field pointers
    // still null.
    mirrorEnabled = true;
    if (uniformBox_->GetValue()) {
        y_->Enable(false);
        z_->Enable(false);
    }
}

// The transfer writes the members before the factors are checked: with "0" in X, scaleX is already
// 0 when the error box shows. The opener can therefore rely on the factors only after a result of
// 1.
void CdlgScale::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    ScaleFactors factors;
    factors.x = scaleX;
    factors.y = scaleY;
    factors.z = scaleZ;
    const std::wstring problem = ScaleFactorsProblem(factors);
    if (!problem.empty()) {
        ShowErrorBox(problem);
        return;
    }
    EndModal(1);
}

// Unticking only frees Y and Z and leaves their numbers. Ticking takes X for all: 2, 3 and 4
// become 2, 2 and 2, in the members and in the texts. The transfer comes first, as scaleX may be
// older than the text shown.
void CdlgScale::OnUniform(wxCommandEvent&)
{
    if (!uniformBox_->GetValue()) {
        uniform = false;
        z_->Enable(true);
        y_->Enable(true);
        return;
    }
    uniform = true;
    if (!Validate() || !TransferDataFromWindow()) return;
    scaleY = scaleZ = scaleX;
    // SetValue raises a text event; with copying on, writing Z would send its text back into X and
    // Y.
    mirrorEnabled = false;
    z_->SetValue(x_->GetValue());
    y_->SetValue(x_->GetValue());
    mirrorEnabled = true;
    z_->Enable(false);
    y_->Enable(false);
}

// Typing "1.5" into X sets Y, whose text event calls this again and returns at once because
// mirrorEnabled is false; then Z follows the same way. Without the flag the fields would keep
// setting one another. While the text is no number, the other two keep what they had.
void CdlgScale::Mirror(wxTextCtrl* from, wxTextCtrl* first, wxTextCtrl* second)
{
    if (!uniform || !mirrorEnabled) return;
    mirrorEnabled = false;
    // Only a number is copied; the check is quiet, as the user is typing.
    if (ParseWholeNumber(from->GetValue().utf8_string())) {
        first->SetValue(from->GetValue());
        second->SetValue(from->GetValue());
    }
    mirrorEnabled = true;
}

void CdlgScale::OnTextX(wxCommandEvent&)
{
    Mirror(x_, y_, z_);
}

// A disabled field takes no typing, but a text set by code still raises this event.
void CdlgScale::OnTextY(wxCommandEvent&)
{
    Mirror(y_, x_, z_);
}

void CdlgScale::OnTextZ(wxCommandEvent&)
{
    Mirror(z_, y_, x_);
}
