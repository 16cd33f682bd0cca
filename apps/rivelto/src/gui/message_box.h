#pragma once
// The running program's message box, shown by the UI host
// (WxUiHost::ShowMessage) and by the dialogs' own checks, so that every
// message looks and is answered alike. GUI thread only; modal.
#include <string>

class wxString;
class wxWindow;

// The text under the caption, OK, centred, no parent.
void ShowMessageBox(const std::wstring& text, const std::wstring& caption);
// The application's error box (CRivelto::ShowError through the UI host):
// the message box captioned "Error", translated.
void ShowErrorBox(const std::wstring& text);
// The box of a field validator's refusal: the message under the caption
// "Validation conflict" (translated), OK and the exclamation icon (style
// 260), over parent.
void ShowValidationConflict(const wxString& message, wxWindow* parent);
