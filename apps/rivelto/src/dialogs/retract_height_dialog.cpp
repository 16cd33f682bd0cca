/*
 * Builds two modal forms for one length, in which a validator moves a Dimension member to and from
 * a text field. The first form binds its public member directly: Execute fills it before the loop
 * and puts the old length back on any result but OK. The second keeps the bound length apart from
 * the accepted one, so a late read of the field cannot change what the opener gets.
 */
#include "dialogs/retract_height_dialog.h"

#include "gui/dialog_window.h"
#include "gui/dimension_validator.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgRetractHeight2, wxDialog);

// No entries: OK and Cancel fall to wxDialog, whose own OK handling validates and transfers the
// field before it ends the loop.
wxBEGIN_EVENT_TABLE(CdlgRetractHeight2, wxDialog)
wxEND_EVENT_TABLE()

CdlgRetractHeight2::CdlgRetractHeight2() = default;

CdlgRetractHeight2::CdlgRetractHeight2(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                       const wxSize& size, long style)
{
    // The dialog has no window yet at this point, so the scaling goes by the parent.
    Create(parent, id, caption, pos, wxWindow::FromDIP(size, parent), style);
}

CdlgRetractHeight2::~CdlgRetractHeight2()
{
    // The field's validator points at retractHeight: the field goes first.
    DestroyChildren();
}

bool CdlgRetractHeight2::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgRetractHeight2::CreateControls()
{
    const int border = FromDIP(5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    row->Add(new wxStaticText(this, wxID_STATIC, Translated("Enter Height Above Stock")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* field = new wxTextCtrl(this, kFieldId, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(120), -1));
    // The validator works through the member's address, so the field can be made before Execute
    // sets the length.
    field->SetValidator(MakePositiveDimValidator(&retractHeight, wxEmptyString));
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    AddOkCancelRow(*this, *column, border, wxALIGN_CENTER_VERTICAL | wxALL);
}

// The member is set before ShowModal because opening the dialog writes it into the field. Opened
// with 2.5 mm, then "3 mm" typed and the dialog cancelled, retractHeight is 2.5 mm again.
int CdlgRetractHeight2::Execute(Dimension height)
{
    const Dimension given = height;
    retractHeight = height;
    const int result = ShowModal();
    // Cancel keeps the length given, whatever leaving the field wrote.
    if (result != wxID_OK) retractHeight = given;
    return result;
}

wxBEGIN_EVENT_TABLE(CdlgRetractHeight, wxDialog)
    EVT_BUTTON(wxID_OK, CdlgRetractHeight::OnOK)
wxEND_EVENT_TABLE()

CdlgRetractHeight::CdlgRetractHeight() = default;

// accepted_ starts as the given height, so GetHeight is meaningful even when OK was never pressed.
CdlgRetractHeight::CdlgRetractHeight(wxWindow* parent, const Dimension& height)
    : height_(height), accepted_(height), enteredUnits_(height.GetUnits())
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, wxID_ANY, Translated("Set Retract Height"), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE, "dialog");
    CreateControls();
    Centre();
}

CdlgRetractHeight::~CdlgRetractHeight()
{
    // Members die before wxDialog's destructor would remove the children, and the field's
    // validator points at height_.
    DestroyChildren();
}

void CdlgRetractHeight::CreateControls()
{
    const int border = FromDIP(5);
    auto* grid = new wxFlexGridSizer(2, 3, 3);
    const int flags = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL;
    grid->Add(new wxStaticText(this, wxID_STATIC, Translated("Retract Height Above Program Zero")), 0, flags, border);
    auto* field = new wxTextCtrl(this, kFieldId, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(80), -1));
    field->SetValidator(CDimensionValidator(&height_));
    grid->Add(field, 0, flags, border);
    grid->Add(new wxButton(this, wxID_OK, Translated("OK")), 0, flags, border);
    grid->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, flags, border);
    SetSizer(grid);
    FitFieldsToValues(*this);
    grid->SetSizeHints(this);
    KeepTitleWhole(*this);
}

void CdlgRetractHeight::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    // A copy: the field leaving the focus as the dialog closes reads its
    // text into height_ again, in the unit typed.
    accepted_ = height_;
    // Opened in inches and given "25.4 mm", height_ holds 25.4 mm and the opener gets 1 inch.
    accepted_.ConvertTo(enteredUnits_);
    EndModal(wxID_OK);
}
