/*
 * Asks for a tolerance without a modal loop. SetValues fills the field and shows the dialog;
 * Preview and Save go through CheckRange before EndWith stores the return code and hides the
 * window, while Cancel and the close box go straight to EndWith. The window is hidden, not
 * destroyed, so SetValues can show it again. Create must have run first, because SetValues uses
 * the field and the button.
 */
#include "dialogs/dlg_triangulate.h"

#include "dialog_logic/triangulate_tolerance.h"
#include "gui/dimension_validator.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgTriangulate, wxDialog);

dlgTriangulate::dlgTriangulate() = default;

dlgTriangulate::dlgTriangulate(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgTriangulate::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style, "dialog"))
        return false;
    CreateControls();
    FitFieldsToValues(*this);
    // SetSizeHints makes the fitted size the minimum too, so it has to come after the fields have
    // taken their final widths.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    KeepTitleWhole(*this);
    Centre();
    preview_->Disable();
    return true;
}

void dlgTriangulate::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    row->Add(new wxStaticText(this, wxID_STATIC, Translated("Tolerance"), wxDefaultPosition,
                              wxDefaultSize, 0, "staticText"),
             0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));
    field_ = new wxTextCtrl(this, kToleranceId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "text");
    // The validator holds the address of tolerance_, so text and member are exchanged only when
    // TransferToWindow or TransferFromWindow is called, not while the user types.
    field_->SetValidator(MakePositiveDimValidator(&tolerance_, wxEmptyString));
    row->Add(field_, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    preview_ = new wxButton(this, kPreviewId, Translated("Preview"), wxDefaultPosition, wxDefaultSize,
                            0, wxDefaultValidator, "button");
    buttons->Add(preview_, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));
    buttons->Add(new wxButton(this, wxID_OK, Translated("Save"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("&Cancel"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "button"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));

    // An edit enables Preview; the text SetValues put in does not, however
    // late its event arrives.
    field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Compares texts, not lengths: retyping the same length in another form counts as an edit.
        // Once enabled, Preview stays so until the next SetValues, even if the old text is typed
        // back.
        if (!preview_->IsEnabled() && field_->GetValue() != filled_) preview_->Enable();
    });
    preview_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (CheckRange()) EndWith(kPreviewId);
    });
    // Handled without Skip, so the toolkit's own OK handling does not run and a refused tolerance
    // keeps the dialog open.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (CheckRange()) EndWith(wxID_OK);
        },
        wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(wxID_CANCEL); }, wxID_CANCEL);
    // The close box answers as Cancel does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndWith(wxID_CANCEL); });
}

// The order matters. tolerance_ must be set before the validator writes it to the field, and
// filled_ is taken from the field afterwards, since the formatted text is what later edits are
// compared with. Writing the field can raise a text event while filled_ still holds the previous
// text, so Preview is disabled after that. Return code 0 is none of the three button codes, so a
// poll can tell that no answer has been given yet.
void dlgTriangulate::SetValues(const Dimension& minimum, const Dimension& maximum, const Dimension& value)
{
    minimum_ = minimum;
    maximum_ = maximum;
    tolerance_ = value;
    field_->GetValidator()->TransferToWindow();
    filled_ = field_->GetValue();
    preview_->Disable();
    SetReturnCode(0);
    Show();
}

// tolerance_ is overwritten before the limits are checked. With the default limits of 0.01 and 10
// mm, an entry of 12 mm is refused but stays in tolerance_, so GetTolerance is an accepted value
// only together with the Preview or Save code.
bool dlgTriangulate::CheckRange()
{
    if (!field_->GetValidator()->Validate(this)) return false;
    field_->GetValidator()->TransferFromWindow();
    const std::wstring refused = ToleranceRangeMessage(tolerance_, minimum_, maximum_);
    if (refused.empty()) return true;
    wxMessageBox(wxString(refused), Translated("Error"), wxOK, this);
    field_->SetFocus();
    return false;
}

// The code is stored before the window disappears, so whoever sees it hidden also finds the
// answer.
void dlgTriangulate::EndWith(int code)
{
    SetReturnCode(code);
    Hide();
}
