// The UI host's set-up dialogs (src/dialogs) over the main window: the
// job type, the stock, the quick-flip stock, program zero, the maximum depth,
// the retract height, the picture's settings, and the machining-region and
// holding-tab windows.
#include "window/wx_ui_host.h"

#include "dialog_logic/image_settings_fields.h"
#include "dialog_logic/program_zero_choice.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/stock_fields.h"
#include "dialogs/add_supports_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/image_settings_dialog.h"
#include "dialogs/max_depth_dialog.h"
#include "dialogs/program_zero_dialog.h"
#include "dialogs/retract_height_dialog.h"
#include "dialogs/select_job_dialog.h"
#include "dialogs/select_region_type_dialog.h"
#include "dialogs/stock_dialog.h"
#include "dialogs/support_dimensions_dialog.h"
#include "gui/button_dialog.h"
#include "gui/translation.h"
#include "window/main_frame.h"

#include "app/application.h"

#include <wx/button.h>
#include <wx/listbox.h>

#include <utility>

// Carries set-up values between the program and the wxWidgets dialogs that edit them. The value
// editors copy the caller's record into a dialog, run it, and copy results back only after it is
// accepted, so the write-back after the OK test is what keeps a cancelled edit out of the caller's
// data. Windows that outlive a single call are wrapped in small objects whose destructors call
// Destroy, so the caller closes them by dropping the returned pointer. The region list differs
// again: its buttons call back into the caller while the dialog is still running.
UiHost::JobTypeChoice WxUiHost::AskJobType()
{
    auto* dialog = new SelectJobDialog(GetMainFrame());
    // The modal code is ignored: whatever the dialog left in choice is the answer, however it was
    // closed. It is copied out before Destroy, after which the pointer must not be used.
    dialog->ShowModal();
    const JobTypeChoice choice = dialog->choice;
    dialog->Destroy();
    return choice;
}

bool WxUiHost::EditFlipStock(FlipStockValues& values)
{
    dlgFlipStock dialog(GetMainFrame());
    dialog.values = values;
    if (!dialog.RunModal()) return false;
    values = dialog.values;
    return true;
}

namespace {

// Keeps one StockDialog for repeated Execute calls. Each run overwrites its values, but other
// state the dialog holds carries over to the next run.
class WxStockEditor : public UiHost::StockEditor {
public:
    WxStockEditor() : dialog_(new StockDialog) {}
    ~WxStockEditor() override { dialog_->Destroy(); }
    // dialog_ is an owning raw pointer, so a copy would make two destructors call Destroy on the
    // same window.
    WxStockEditor(const WxStockEditor&) = delete;
    WxStockEditor& operator=(const WxStockEditor&) = delete;

    bool Execute(StockValues& values) override
    {
        dialog_->values = values;
        // Must follow the copy above, which would otherwise bring the caller's flag back. A record
        // that arrives with fixedStock true is edited with it false, and on acceptance the
        // dialog's flag replaces the caller's; on cancel the caller's stays true.
        dialog_->values.fixedStock = false;
        if (!dialog_->Execute()) return false;
        values = dialog_->values;
        return true;
    }

private:
    StockDialog* dialog_;  // a top-level window: it goes through Destroy
};

}  // namespace

std::unique_ptr<UiHost::StockEditor> WxUiHost::MakeStockDialog()
{
    return std::make_unique<WxStockEditor>();
}

bool WxUiHost::AskProgramZero(std::shared_ptr<CJob> job, const Point& stockMin, const Point& stockMax,
                              bool displayMM, ProgramZeroChoice& choice)
{
    CdlgProgramZero3A dialog(GetMainFrame(), CdlgProgramZero3A::kDialogId, Translated("Program Zero"),
                             wxDefaultPosition, wxSize(400, 300), CdlgProgramZero3A::kStyle);
    // The stock box and units go in first because InitFromJob already delivers the dialog's end
    // code. On anything but wxID_OK, choice keeps its old offset and modes.
    dialog.SetValues(stockMin, stockMax, 1, displayMM);
    if (dialog.InitFromJob(std::move(job)) != wxID_OK) return false;
    choice.offset = dialog.GetOffset();
    dialog.GetZeroModes(choice.xMode, choice.yMode, choice.zMode);
    return true;
}

bool WxUiHost::AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM)
{
    dlgSetMaxDepth3 dialog(GetMainFrame(), dlgSetMaxDepth3::kDialogId, Translated("Set Max Depth"),
                           wxDefaultPosition, wxSize(350, 200), dlgSetMaxDepth3::kStyle);
    if (dialog.SetValues(units, stockMM, depthMM) != wxID_OK) return false;
    // Stored with no conversion here, so the dialog has to deliver millimetres whatever units was
    // passed in.
    depthMM = dialog.GetMaxDepth();
    return true;
}

bool WxUiHost::AskRetractHeight(Dimension& height)
{
    CdlgRetractHeight2 dialog(GetMainFrame(), CdlgRetractHeight2::kDialogId,
                              Translated("Set Retract Height"), wxDefaultPosition, wxSize(400, 300),
                              CdlgRetractHeight2::kStyle);
    if (dialog.Execute(height) != wxID_OK) return false;
    height = dialog.retractHeight;
    return true;
}

bool WxUiHost::EditImageSettings(ImageSettingsValues& values)
{
    CdlgImageSettings dialog(GetMainFrame(), CdlgImageSettings::kDialogId, Translated("Image Settings"),
                             wxDefaultPosition, wxSize(400, 300), CdlgImageSettings::kStyle);
    dialog.SetImageWidth(values.imageWidth);
    dialog.SetImageHeight(values.imageHeight);
    dialog.SetXSize(values.xSize);
    dialog.SetYSize(values.ySize);
    dialog.SetZSize(values.zSize);
    dialog.SetBlackIsLow(values.blackIsLow);
    dialog.SetAllowResize(values.allowResize);
    dialog.displayMM = values.displayMM;
    dialog.SetPixelsPerMM(values.pixelsPerMM);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Only the settings the user can change are read back. The image's pixel width and height and
    // displayMM were inputs, and the caller's copies stay as they were.
    values.xSize = dialog.GetXSize();
    values.ySize = dialog.GetYSize();
    values.zSize = dialog.GetZSize();
    values.blackIsLow = dialog.GetBlackIsLow();
    values.allowResize = dialog.GetAllowResize();
    values.pixelsPerMM = dialog.GetPixelsPerMM();
    return true;
}

// The machining-region and holding-tab windows.

namespace {

// Replaces the whole content, so in an unsorted list row i is rows[i]; an empty vector leaves the
// list empty.
void FillRows(wxListBox& list, const std::vector<std::wstring>& rows)
{
    list.Clear();
    for (const std::wstring& row : rows) list.Append(wxString(row));
}

// A modeless button dialog at the main window's corner; destroyed (later,
// by the toolkit) when the object goes.
class WxInstructionWindow : public UiHost::InstructionWindow {
public:
    WxInstructionWindow(const std::wstring& title, const std::wstring& message, std::function<void()> cancelled)
    {
        wxWindow* parent = GetMainFrame();
        dialog_ = new dlgButtonDialog(parent, dlgButtonDialog::kId, Translated("Generic Dialog"),
                                      wxDefaultPosition, wxSize(400, 300), dlgButtonDialog::kStyle);
        dialog_->SetMessage(wxString(title), wxString(message));
        dialog_->AddButton(Translated("Cancel"), cancelled);
        // The close handler captures the window rather than this, because the window is deleted
        // later than the wrapper and must not reach back into it.
        dlgButtonDialog* dialog = dialog_;
        // The event is not skipped, so wxWidgets' default closing does not run: the window is only
        // hidden, and the wrapper's destructor remains the one place that destroys it.
        dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog, cancelled](wxCloseEvent&) {
            dialog->Hide();
            // Queued so that cancelled runs after this close event has been handled; it can then
            // drop the wrapper without destroying the window inside its own handler.
            dialog->CallAfter(cancelled);
        });
        if (parent) dialog_->Move(parent->GetPosition());
        dialog_->Show();
    }
    ~WxInstructionWindow() override { dialog_->Destroy(); }

private:
    dlgButtonDialog* dialog_ = nullptr;
};

class WxSupportsWindow : public UiHost::SupportsWindow {
public:
    WxSupportsWindow()
    {
        wxWindow* parent = GetMainFrame();
        dialog_ = new CdlgAddSupports(parent, CdlgAddSupports::kDialogId, Translated("Add Supports"),
                                      wxDefaultPosition, wxSize(400, 300), CdlgAddSupports::kStyle);
        if (parent) dialog_->Move(parent->GetPosition());
        dialog_->Show(true);
    }
    ~WxSupportsWindow() override
    {
        // Destroy may leave the deletion to idle time; hiding first takes the window off the
        // screen at once.
        dialog_->Hide();
        dialog_->Destroy();
    }
    // A dismissed window counts as closed even while it is still visible, so a caller that polls
    // this must not take false to mean hidden.
    bool IsShown() override { return dialog_->IsShown() && !dialog_->WasDismissed(); }

private:
    CdlgAddSupports* dialog_ = nullptr;
};

}  // namespace

int WxUiHost::AskRegionType(const std::vector<std::wstring>& rows,
                            const std::function<std::vector<std::wstring>()>& clearAll,
                            const std::function<std::vector<std::wstring>(int)>& deleteRow)
{
    dlgSelectRegionType dialog(GetMainFrame(), dlgSelectRegionType::kDialogId,
                               Translated("Select Region Type"), wxDefaultPosition, wxSize(267, 185),
                               dlgSelectRegionType::kStyle);
    wxListBox& list = *dialog.GetRegionList();
    // The handlers capture locals and parameters by reference, which holds because ShowModal below
    // does not return until the dialog has ended. The callback changes the caller's data and
    // returns the rows that remain.
    dialog.GetClearAllButton()->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { FillRows(list, clearAll()); });
    // The list is refilled from the returned rows, so indices shift: if deleting row 1 of three
    // returns two rows, the former row 2 is now row 1, and the next delete passes that new index.
    dialog.Bind(EVT_REGION_DELETE, [&](wxCommandEvent& event) { FillRows(list, deleteRow(event.GetInt())); });
    FillRows(list, rows);
    // The raw modal code goes to the caller, which has to interpret it, cancel included.
    return dialog.ShowModal();
}

std::unique_ptr<UiHost::InstructionWindow> WxUiHost::ShowInstruction(const std::wstring& title,
                                                                     const std::wstring& message,
                                                                     std::function<void()> cancelled)
{
    return std::make_unique<WxInstructionWindow>(title, message, std::move(cancelled));
}

bool WxUiHost::AskSupportDimensions(Dimension& width, Dimension& height, Dimension& z, const Dimension& top,
                                    const Dimension& bottom)
{
    CdlgSupportDimensions dialog(GetMainFrame(), CdlgSupportDimensions::kDialogId,
                                 Translated("Support Dimensions"), wxDefaultPosition, wxSize(400, 300),
                                 CdlgSupportDimensions::kStyle);
    if (CMainFrame* frame = GetMainFrame()) dialog.SetPreferences(&frame->GetApp().GetPreferences());
    // Nothing is copied back here, so new dimensions can reach the caller only through the
    // arguments of SetValues.
    return dialog.SetValues(width, height, z, top, bottom) == wxID_OK;
}

std::unique_ptr<UiHost::SupportsWindow> WxUiHost::ShowAddSupports()
{
    return std::make_unique<WxSupportsWindow>();
}
