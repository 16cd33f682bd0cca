// The UI host's file dialogs: open, save, save as one of several kinds, and
// the windows of "Save as 3D" (the tolerance dialog and the progress box).
#include "window/wx_ui_host.h"

#include "dialogs/dlg_triangulate.h"
#include "gui/button_dialog.h"
#include "gui/translation.h"
#include "window/main_frame.h"

#include "rv/dimension.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

std::wstring WxUiHost::AskOpenFile(const std::wstring& message, const std::wstring& folder,
                                   const std::wstring& wildcard)
{
    wxFileDialog dialog(nullptr, wxString(message), wxString(folder), wxString(), wxString(wildcard), wxFD_OPEN);
    dialog.SetDirectory(wxString(folder));
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().ToStdWstring();
}

std::wstring WxUiHost::AskSaveFile(const std::wstring& message, const std::wstring& folder, const std::wstring& name,
                                   const std::wstring& wildcard)
{
    wxFileDialog dialog(nullptr, wxString(message), wxString(folder), wxString(name), wxString(wildcard),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().ToStdWstring();
}

std::optional<UiHost::SaveFileChoice> WxUiHost::AskSaveFileOfKind(const std::wstring& message,
                                                                  const std::wstring& folder,
                                                                  const std::wstring& wildcard, int filter)
{
    wxFileDialog dialog(nullptr, wxString(message), wxString(folder), wxString(), wxString(wildcard),
                        wxFD_SAVE | wxFD_CHANGE_DIR, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetFilterIndex(filter);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return SaveFileChoice{dialog.GetPath().ToStdWstring(), dialog.GetFilterIndex()};
}

namespace {

class WxTriangulateWindows : public UiHost::TriangulateWindows {
public:
    WxTriangulateWindows()
        : dialog_(new dlgTriangulate(GetMainFrame(), dlgTriangulate::kDialogId, Translated("Save As 3D"),
                                     wxDefaultPosition, wxSize(400, 300), dlgTriangulate::kStyle))
    {
    }
    ~WxTriangulateWindows() override
    {
        CloseProgress();
        dialog_->Destroy();
    }
    WxTriangulateWindows(const WxTriangulateWindows&) = delete;
    WxTriangulateWindows& operator=(const WxTriangulateWindows&) = delete;

    Button AskTolerance(const Dimension& minimum, const Dimension& maximum, Dimension& tolerance) override
    {
        dialog_->SetValues(minimum, maximum, tolerance);
        // A button sets the return code as it hides the dialog; the code is
        // what counts, as a window hidden just after it was shown can be
        // reported shown again when its late map event arrives.
        while (dialog_->GetReturnCode() == 0 && dialog_->IsShown()) {
            wxMilliSleep(10);
            if (wxTheApp) wxTheApp->Yield(true);
        }
        switch (dialog_->GetReturnCode()) {
        case dlgTriangulate::kPreviewId: tolerance = dialog_->GetTolerance(); return Button::Preview;
        case wxID_OK: tolerance = dialog_->GetTolerance(); return Button::Save;
        default: return Button::Cancel;
        }
    }
    void ShowProgress() override
    {
        CloseProgress();
        box_ = new dlgButtonDialog(GetMainFrame(), dlgButtonDialog::kId, Translated("Save as 3D"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU);
        box_->SetMessage(Translated("Save as 3D"), Translated("Triangulating Geometry..."));
        saveNow_ = box_->AddButton(Translated("Save Now"));
        stop_ = box_->AddButton(Translated("Stop"));
        box_->EnableCloseBox(false);
        box_->Show();
    }
    Progress PollProgress() override
    {
        if (wxTheApp) wxTheApp->Yield(true);
        if (!box_ || (box_->GetReturnCode() == 0 && box_->IsShown())) return Progress::Shown;
        const int code = box_->GetReturnCode();
        if (code == saveNow_) return Progress::SaveNow;
        if (code == stop_) return Progress::Stop;
        return Progress::Dismissed;
    }
    void CloseProgress() override
    {
        if (!box_) return;
        box_->Hide();
        box_->Destroy();
        box_ = nullptr;
    }

private:
    dlgTriangulate* dialog_;
    dlgButtonDialog* box_ = nullptr;
    int saveNow_ = 0;
    int stop_ = 0;
};

}  // namespace

std::unique_ptr<UiHost::TriangulateWindows> WxUiHost::MakeTriangulateWindows()
{
    return std::make_unique<WxTriangulateWindows>();
}
