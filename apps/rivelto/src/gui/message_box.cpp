#include "gui/message_box.h"

#include "gui/translation.h"

#include "rv/translate.h"

#include <wx/msgdlg.h>

void ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    wxMessageBox(wxString(text), wxString(caption), wxOK | wxCENTRE);
}

void ShowErrorBox(const std::wstring& text)
{
    ShowMessageBox(text, TranslateText("Error"));
}

void ShowValidationConflict(const wxString& message, wxWindow* parent)
{
    wxMessageBox(message, Translated("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
}
