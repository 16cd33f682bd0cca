// The UI host's dialogs of the part's turn, scale and orientation.
#include "window/wx_ui_host.h"

#include "dialog_logic/geometry_transform_values.h"
#include "dialogs/orient_dialog.h"
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/scale_dialog.h"
#include "gui/translation.h"
#include "ui/orient_window.h"
#include "window/main_frame.h"

#include <wx/weakref.h>

#include <memory>

bool WxUiHost::AskRotateGeometry(RotateAngles& angles)
{
    dlgRotateGeometry dialog(GetMainFrame(), dlgRotateGeometry::kDialogId, Translated("Rotate Geometry"),
                             wxDefaultPosition, wxSize(400, 300), dlgRotateGeometry::kStyle);
    if (dialog.ShowModal() != wxID_OK) return false;
    angles.x = dialog.xAngle;
    angles.y = dialog.yAngle;
    angles.z = dialog.zAngle;
    angles.aboutCentre = dialog.rotateAboutCentre;
    return true;
}

namespace {

class WxScaleEditor : public UiHost::ScaleEditor {
public:
    WxScaleEditor() : dialog_(new CdlgScale(GetMainFrame())) {}
    ~WxScaleEditor() override
    {
        if (dialog_) dialog_->Destroy();
    }
    WxScaleEditor(const WxScaleEditor&) = delete;
    WxScaleEditor& operator=(const WxScaleEditor&) = delete;

    bool Execute(ScaleFactors& factors) override
    {
        if (!dialog_ || dialog_->ShowModal() != 1) return false;
        factors.x = dialog_->scaleX;
        factors.y = dialog_->scaleY;
        factors.z = dialog_->scaleZ;
        factors.uniform = dialog_->uniform;
        return true;
    }

private:
    wxWeakRef<CdlgScale> dialog_;  // a top-level window: it goes through Destroy
};

class WxOrientWindow : public OrientWindow {
public:
    explicit WxOrientWindow(OrientDialogEvents& events) : dialog_(new OrientDialog(GetMainFrame(), events)) {}
    // The dialog goes with the main window when that closes first.
    ~WxOrientWindow() override
    {
        if (dialog_) dialog_->Destroy();
    }
    WxOrientWindow(const WxOrientWindow&) = delete;
    WxOrientWindow& operator=(const WxOrientWindow&) = delete;

    void Show() override
    {
        if (dialog_) dialog_->Show();
    }
    bool IsShown() const override { return dialog_ && dialog_->IsShown() && !dialog_->WasDismissed(); }
    void Hide() override
    {
        if (dialog_) dialog_->Hide();
    }
    void ShowState(const Point& sizeMM, bool displayMM, int code) override
    {
        if (dialog_) dialog_->ShowState(sizeMM, displayMM, code);
    }

private:
    wxWeakRef<OrientDialog> dialog_;
};

}  // namespace

std::unique_ptr<UiHost::ScaleEditor> WxUiHost::MakeScaleDialog()
{
    return std::make_unique<WxScaleEditor>();
}

std::unique_ptr<OrientWindow> WxUiHost::MakeOrientDialog(OrientDialogEvents& events)
{
    return std::make_unique<WxOrientWindow>(events);
}
