#include "gui/yes_no_dialogs.h"

#include "app/app_window.h"
#include "app/application.h"
#include "app/preferences.h"
#include "gui/dialog_window.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The layout of CdlgYesNo: "Yes" and "No" side by side. With setSizer the
// row becomes the dialog's sizer, and with callFit as well the dialog takes
// its size hints.
wxSizer* YesNoDialogFunc(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(parent, CdlgYesNo::kYesId, Translated("Yes"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "button");
    row->Add(yes, 0, wxALIGN_CENTER | wxALL, parent->FromDIP(10));
    auto* no = new wxButton(parent, CdlgYesNo::kNoId, Translated("No"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
    row->Add(no, 0, wxALIGN_CENTER | wxALL, parent->FromDIP(5));
    if (setSizer) {
        parent->SetSizer(row);
        if (callFit) row->SetSizeHints(parent);
    }
    return row;
}

// The row of "&Yes" (wxID_YES) and "&No" (wxID_NO) of the message dialogs.
wxBoxSizer* YesNoButtons(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, label] : {std::pair{wxID_YES, "&Yes"}, std::pair{wxID_NO, "&No"}}) {
        auto* button =
            new wxButton(parent, id, Translated(label), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    return row;
}

}  // namespace

// ---- CdlgYesNo -----------------------------------------------------------------

CdlgYesNo::CdlgYesNo(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "YesNo", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    YesNoDialogFunc(this, true, true);
    KeepTitleWhole(*this);
    Centre(wxBOTH);
    answeredYes = false;
    Bind(wxEVT_BUTTON, &CdlgYesNo::OnYes, this, kYesId);
    Bind(wxEVT_BUTTON, &CdlgYesNo::OnNo, this, kNoId);
}

void CdlgYesNo::OnYes(wxCommandEvent&)
{
    answeredYes = true;
    Hide();  // ends the modal loop
}

void CdlgYesNo::OnNo(wxCommandEvent&)
{
    answeredYes = false;
    Hide();
}

// ---- rvYesNo -------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(rvYesNo, wxDialog);

rvYesNo::rvYesNo() = default;

rvYesNo::rvYesNo(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                 long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool rvYesNo::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    messageText = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void rvYesNo::CreateControls()
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);
    messageText = new wxStaticText(this, wxID_STATIC, Translated("Static text"), wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    messageText->Wrap(200);
    mainSizer->Add(messageText, 0, wxGROW | wxALL, 15);
    mainSizer->Add(YesNoButtons(this), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    Bind(wxEVT_BUTTON, &rvYesNo::OnButton, this, wxID_YES);
    Bind(wxEVT_BUTTON, &rvYesNo::OnButton, this, wxID_NO);
}

int rvYesNo::ShowModal(const wxString& title, const wxString& message)
{
    messageText->SetLabel(message);
    // Lines of about fifty characters in the dialog's own font.
    messageText->Wrap(50 * GetCharWidth());
    SetTitle(title);
    FitToContent(this, {messageText});
    Centre();
    return wxDialog::ShowModal();
}

int rvYesNo::ShowModal()
{
    throw "Cannot call rvYesNo::ShowModal(void)";
}

void rvYesNo::OnButton(wxCommandEvent& event)
{
    EndModal(event.GetId());
}

// ---- CdlgYesNoDontAsk ----------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CdlgYesNoDontAsk, wxDialog);

CdlgYesNoDontAsk::CdlgYesNoDontAsk()
{
    Create(wxGetActiveWindow(), kId, Translated("YesNoDontAsk"), wxDefaultPosition, wxSize(400, 300), kStyle);
}

CdlgYesNoDontAsk::CdlgYesNoDontAsk(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style);
}

bool CdlgYesNoDontAsk::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    mainSizer = nullptr;
    messageText = nullptr;
    dontAskCheck = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgYesNoDontAsk::CreateControls()
{
    mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);
    messageText = new wxStaticText(this, wxID_STATIC, Translated("Static text"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL, "staticText");
    messageText->Wrap(300);
    mainSizer->Add(messageText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(10));
    dontAskCheck = new wxCheckBox(this, kDontAskId, Translated("Don't ask again"), wxDefaultPosition, wxDefaultSize,
                                  wxCHK_2STATE, wxDefaultValidator, "check");
    dontAskCheck->SetValue(false);
    mainSizer->Add(dontAskCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    mainSizer->Add(YesNoButtons(this), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    Bind(wxEVT_BUTTON, &CdlgYesNoDontAsk::OnButton, this, wxID_YES);
    Bind(wxEVT_BUTTON, &CdlgYesNoDontAsk::OnButton, this, wxID_NO);
}

void CdlgYesNoDontAsk::SetQuestion(const wxString& title, const wxString& message, int wrapWidth)
{
    SetTitle(title);
    messageText->SetLabel(message);
    messageText->Wrap(wrapWidth);
    SetClientSize(mainSizer->GetMinSize());
    mainSizer->Layout();
}

void CdlgYesNoDontAsk::OnButton(wxCommandEvent& event)
{
    EndModal(event.GetId());
}

// ---- Remembered answers ----------------------------------------------------------

int AskYesNoRemembered(wxWindow* parent, Preferences& prefs, RememberedAnswers kind, const wxString& title,
                       const wxString& message, const char* name)
{
    const bool yes = AskRemembered(prefs, name, kind, [&] {
        CdlgYesNoDontAsk dialog(parent, CdlgYesNoDontAsk::kId, Translated("YesNoDontAsk"), wxDefaultPosition,
                                wxSize(400, 300), CdlgYesNoDontAsk::kStyle);
        dialog.SetQuestion(title, message, 450);
        YesNoAnswer answer;
        answer.yes = dialog.ShowModal() == wxID_YES;
        answer.dontAskAgain = dialog.GetDontAskCheck()->GetValue();
        return answer;
    });
    return yes ? wxID_YES : wxID_NO;
}

namespace {

int AskApplication(RememberedAnswers kind, const wxString& title, const wxString& message, const char* name)
{
    CRivelto& app = CRivelto::Get();
    return AskYesNoRemembered(dynamic_cast<wxWindow*>(app.GetMainFrame()), app.GetPreferences(), kind, title,
                              message, name);
}

}  // namespace

int AskYesNoDontAsk(const wxString& title, const wxString& message, const char* name)
{
    return AskApplication(RememberedAnswers::YesAndNo, title, message, name);
}

int AskYesNoDontAskRememberYes(const wxString& title, const wxString& message, const char* name)
{
    return AskApplication(RememberedAnswers::YesOnly, title, message, name);
}

int AskYesNoDontAskRememberNo(const wxString& title, const wxString& message, const char* name)
{
    return AskApplication(RememberedAnswers::NoOnly, title, message, name);
}

void ResetDontAskAnswers()
{
    ResetDontAskAnswers(CRivelto::Get().GetPreferences());
}
