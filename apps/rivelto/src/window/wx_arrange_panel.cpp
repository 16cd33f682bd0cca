// WxUiHost's arranging and geometry-properties windows.
#include "window/wx_ui_host.h"

#include "dialog_logic/geometry_properties.h"
#include "dialogs/arrange_dialog.h"
#include "dialogs/geometry_props_dialog.h"
#include "gui/translation.h"
#include "window/main_frame.h"
#include "window/view_area.h"

namespace {

// The modeless dialog and the view's input bridge of one arrangement. The
// dialog goes through wxWidgets' deferred Destroy; its destroy event, or
// Close, ends IsOpen.
class WxArrangePanel : public UiHost::ArrangePanel {
public:
    WxArrangePanel(ViewInputTarget& input, dlgArrangeTarget& target, bool displayMM)
    {
        CMainFrame* frame = GetMainFrame();
        view_ = frame ? frame->GetCanvas() : nullptr;
        if (frame) frame->ViewAbove();
        dialog_ = new dlgArrange(frame, dlgArrange::kDialogId, Translated("Arrange Objects"),
                                 wxDefaultPosition, wxSize(400, 300),
                                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL,
                                 displayMM);
        dialog_->SetTarget(&target);
        dialog_->EnableActions(0);
        dialog_->Bind(wxEVT_DESTROY, &WxArrangePanel::OnDialogDestroyed, this);
        dialog_->Show();
        SetViewInputTarget(view_, &input);
    }
    ~WxArrangePanel() override { Close(); }

    void EnableActions(int count) override
    {
        if (dialog_) dialog_->EnableActions(count);
    }

    void Close() override
    {
        if (!open_) return;
        open_ = false;
        SetViewInputTarget(view_, nullptr);
        if (dialog_) {
            dlgArrange* dialog = dialog_;
            dialog_ = nullptr;
            dialog->SetTarget(nullptr);
            dialog->Unbind(wxEVT_DESTROY, &WxArrangePanel::OnDialogDestroyed, this);
            dialog->Destroy();
        }
    }

    bool IsOpen() const override { return open_ && dialog_ != nullptr; }

private:
    void OnDialogDestroyed(wxWindowDestroyEvent& event)
    {
        if (event.GetEventObject() == dialog_) {
            dialog_ = nullptr;
            Close();
        }
        event.Skip();
    }

    wxWindow* view_ = nullptr;
    dlgArrange* dialog_ = nullptr;
    bool open_ = true;
};

}  // namespace

std::unique_ptr<UiHost::ArrangePanel> WxUiHost::ShowArrangePanel(ViewInputTarget& input, dlgArrangeTarget& target,
                                                                   bool displayMM)
{
    return std::make_unique<WxArrangePanel>(input, target, displayMM);
}

void WxUiHost::ShowGeometryProperties(const GeometryPropertyTexts& texts)
{
    CdlgGeomProp dialog(GetMainFrame(), texts);
    dialog.ShowModal();
}
