#include "dialogs/add_supports_dialog.h"

#include "gui/dialog_window.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgAddSupports, wxDialog);

CdlgAddSupports::CdlgAddSupports() = default;

CdlgAddSupports::CdlgAddSupports(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style);
}

bool CdlgAddSupports::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgAddSupports::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    const wxString text(Translated(
        "Click the area surrounding the \ngeometry below to add supports.\n\nRight-click anywhere to delete the \n"
        "last support"));
    top->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxEXPAND | wxALL, FromDIP(5));
    top->Add(new wxButton(this, kDoneId, Translated("Done")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
             FromDIP(5));
    Bind(wxEVT_BUTTON, &CdlgAddSupports::OnDone, this, kDoneId);
    // The close box ends the placing like "Done".
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
}

void CdlgAddSupports::OnDone(wxCommandEvent&)
{
    Dismiss();
}

void CdlgAddSupports::Dismiss()
{
    dismissed_ = true;
    Hide();
}
