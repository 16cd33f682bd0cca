#include "gui/message_box.h"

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
