/*
 * Builds a message above an initially empty button row and refits the window whenever the message
 * changes or a button is added. Create makes the label and both sizers, so it must have run before
 * either is used. Button clicks travel up to the dialog, where one handler turns the button's id
 * into the result.
 */
#include "gui/button_dialog.h"

#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/window.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgButtonDialog, wxDialog);

dlgButtonDialog::dlgButtonDialog()
{
    Create(wxGetActiveWindow(), kId, Translated("Generic Dialog"), wxDefaultPosition, wxSize(400, 300), kStyle);
}

dlgButtonDialog::dlgButtonDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    // This window does not exist yet, so the parent's scaling is used: at 150 percent on Windows,
    // 400 × 300 becomes 600 × 450. Without a parent the size is taken unscaled.
    Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style);
}

bool dlgButtonDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style)
{
    mainSizer = nullptr;
    messageText = nullptr;
    buttonSizer = nullptr;
    // Stops the buttons' command events at this dialog instead of letting them reach the parent's
    // handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre();
    return true;
}

void dlgButtonDialog::CreateControls()
{
    mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);
    messageText = new wxStaticText(this, wxID_STATIC, Translated("Static text"), wxDefaultPosition, wxDefaultSize,
                                   0, "staticText");
    mainSizer->Add(messageText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(10));
    buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
}

void dlgButtonDialog::FitToButtons()
{
    SetClientSize(mainSizer->GetMinSize());
}

int dlgButtonDialog::AddButton(const wxString& label)
{
    const int newId = static_cast<int>(wxNewId());
    auto* button = new wxButton(this, newId, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button");
    buttonSizer->Add(button, 0, wxALL, 5);
    FitToButtons();
    Bind(wxEVT_BUTTON, &dlgButtonDialog::OnButton, this, newId);
    return newId;
}

int dlgButtonDialog::AddButton(const std::string& label)
{
    return AddButton(wxString(label));
}

int dlgButtonDialog::AddButton(const wxString& label, std::function<void()> callback)
{
    const int newId = AddButton(label);
    if (wxWindow* button = FindWindow(newId)) {
        // This handler sits on the button, so it runs before the dialog's OnButton. CallAfter only
        // queues the callback on the dialog, which must still exist when the event loop gets to
        // it. Without Skip the click would end here and the dialog would stay open.
        button->Bind(wxEVT_BUTTON, [this, callback](wxCommandEvent& event) {
            CallAfter(callback);
            event.Skip();
        });
    }
    return newId;
}

void dlgButtonDialog::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    // EndModal is valid only during a modal loop, so a modeless dialog records the id itself.
    if (IsModal()) {
        EndModal(id);
    } else {
        SetReturnCode(id);
        Hide();
    }
}

void dlgButtonDialog::SetMessage(const wxString& title, const wxString& message)
{
    SetTitle(title);
    SetMessage(message);
}

void dlgButtonDialog::SetMessage(const std::string& title, const std::string& message)
{
    SetMessage(wxString(title), wxString(message));
}

void dlgButtonDialog::SetMessage(const wxString& message)
{
    messageText->SetLabel(message);
    messageText->Enable(!message.empty());
    FitToButtons();
}

void dlgButtonDialog::EnableCloseBox(bool enable)
{
    // Starts from the current flags so that the other style bits are kept.
    long style = GetWindowStyleFlag();
    if (enable) style |= wxCLOSE_BOX;
    else style &= ~static_cast<long>(wxCLOSE_BOX);
    SetWindowStyleFlag(style);
}
