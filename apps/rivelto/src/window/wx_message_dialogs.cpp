// The UI host's messages and questions: message boxes, the choice and text
// dialogs, the button dialog, the web and HTML pages and the start screen.
#include "window/wx_ui_host.h"

#include "dialog_logic/web_dialog_size.h"
#include "dialogs/dlg_html.h"
#include "dialogs/dlg_web_view.h"
#include "dialogs/no_file_dialog.h"
#include "gui/button_dialog.h"
#include "gui/fit_to_content.h"
#include "gui/message_box.h"
#include "gui/translation.h"
#include "view/dpi_scale.h"
#include "window/main_frame.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

void WxUiHost::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    ShowMessageBox(text, caption);
}

bool WxUiHost::AskYesNo(const std::wstring& text, const std::wstring& caption)
{
    return wxMessageBox(wxString(text), wxString(caption), wxYES_NO | wxCENTRE) == wxYES;
}

bool WxUiHost::AskOkCancel(const std::wstring& text, const std::wstring& caption)
{
    return wxMessageBox(wxString(text), wxString(caption), wxOK | wxCANCEL) == wxOK;
}

int WxUiHost::AskChoice(const std::wstring& caption, const std::wstring& message,
                        const std::vector<std::wstring>& choices, int selected)
{
    wxArrayString items;
    for (const std::wstring& choice : choices) items.Add(wxString(choice));
    wxSingleChoiceDialog dialog(nullptr, wxString(message), wxString(caption), items);
    if (selected >= 0 && selected < static_cast<int>(choices.size())) dialog.SetSelection(selected);
    // Its list is made a few rows high, fewer as the text grows.
    FitListBoxesToRows(dialog);
    FitToContent(&dialog);
    if (dialog.ShowModal() != wxID_OK) return -1;
    return dialog.GetSelection();
}

std::optional<std::wstring> WxUiHost::AskText(const std::wstring& prompt, const std::wstring& caption,
                                              const std::wstring& initial, bool numeric)
{
    wxTextEntryDialog dialog(nullptr, wxString(prompt), wxString(caption), wxString(initial));
    if (numeric) dialog.SetTextValidator(wxFILTER_NUMERIC);
    // Its field decides its width, which a larger text may leave too narrow
    // for its title; the field's own height, made before the text size took
    // effect, may cut its line of text.
    FitToContent(&dialog);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetValue().ToStdWstring();
}

int WxUiHost::AskButtons(const std::wstring& title, const std::wstring& message,
                         const std::vector<std::wstring>& buttons)
{
    dlgButtonDialog dialog(GetMainFrame(), dlgButtonDialog::kId, wxString(title), wxDefaultPosition, wxSize(400, 300),
                           dlgButtonDialog::kStyle);
    dialog.SetMessage(wxString(title), wxString(message));
    std::vector<int> ids;
    for (const std::wstring& label : buttons) ids.push_back(dialog.AddButton(wxString(label)));
    const int pressed = dialog.ShowModal();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == pressed) return static_cast<int>(i);
    return -1;
}

void WxUiHost::ShowWebDialog(const std::string& address, const std::wstring& title, bool modal, int width,
                             int height)
{
    auto* dialog = new dlgWebView(GetMainFrame(), dlgWebView::kServiceId, Translated("Dialog"),
                                  wxDefaultPosition, wxSize(kWebDialogWidth, kWebDialogHeight), dlgWebView::kStyle);
    dialog->LoadURL(wxString::FromUTF8(address));
    dialog->SetTitle(wxString(title));
    if (width > 0 || height > 0) {
        const WebDialogPixels pixels = WebDialogSize(width, height, ScaleByDPI(1.0));
        dialog->SetSize(pixels.width, pixels.height);
    }
    // The page has no size of its own to ask for: without a least size the
    // toolkit may map the window with an empty client area (seen on a busy
    // machine when the page is opened again).
    dialog->SetMinClientSize(dialog->GetClientSize());
    if (modal) {
        dialog->ShowModal();
        dialog->Destroy();
    } else {
        // Closed by its page it is only hidden; it goes with its parent.
        dialog->Show();
    }
}

void WxUiHost::ShowHtmlPage(const std::wstring& title, const std::string& html)
{
    dlgHtml dialog(GetMainFrame(), dlgHtml::kId, Translated("Dialog"), wxDefaultPosition,
                   wxSize(400, 300), dlgHtml::kStyle);
    dialog.SetPage(wxString::FromUTF8(html));
    dialog.SetTitle(wxString(title));
    KeepTitleWhole(dialog);
    dialog.ShowModal();
}

void WxUiHost::ShowStartScreen(StartScreen& screen)
{
    NoFileDialog dialog(GetMainFrame(), screen);
    dialog.ShowModal();
}
