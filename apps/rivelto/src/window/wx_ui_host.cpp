#include "window/wx_ui_host.h"

#include "dialogs/dlg_html.h"
#include "dialogs/dlg_web_view.h"
#include "dialogs/no_file_dialog.h"
#include "dialog_logic/web_dialog_size.h"
#include "view/dpi_scale.h"
#include "dialogs/dlg_triangulate.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/cutout_dialog.h"
#include "view/polyline_picker.h"
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/stock_prep_toolpath_dialog.h"
#include "gui/button_dialog.h"
#include "dialogs/image_settings_dialog.h"
#include "dialog_logic/image_settings_fields.h"
#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/select_job_dialog.h"
#include "dialogs/rough_dialog.h"
#include "dialogs/pencil_dialog.h"
#include "dialogs/finish_dialog.h"
#include "dialogs/parallel_dialog.h"
#include "dialogs/waterline_dialog.h"
#include "dialogs/drill_list_dialog.h"
#include "dialogs/hole_list_dialog.h"
#include "window/main_frame.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialog_logic/program_zero_choice.h"
#include "dialog_logic/stock_fields.h"
#include "dialogs/max_depth_dialog.h"
#include "dialogs/program_zero_dialog.h"
#include "dialogs/retract_height_dialog.h"
#include "dialogs/stock_dialog.h"
#include "dialogs/machine_config_dialog.h"
#include "dialogs/select_machine_dialog.h"
#include "dialogs/add_supports_dialog.h"
#include "dialogs/select_region_type_dialog.h"
#include "dialogs/support_dimensions_dialog.h"
#include "app/application.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rv/translate.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/choicdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <spdlog/spdlog.h>

#include <utility>

namespace {

class WxBusyBox : public UiHost::BusyBox {
public:
    explicit WxBusyBox(const std::wstring& message) : info_(wxString(message)) {}

private:
    wxBusyInfo info_;
};

class WxProgressDialog : public UiHost::ProgressDialog {
public:
    WxProgressDialog(const std::wstring& title, const std::wstring& message, int maximum)
        : dialog_(wxString(title), wxString(message), maximum, wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE)
    {
    }
    void Update(int value) override { dialog_.Update(value); }
    void Update(int value, const std::wstring& message) override { dialog_.Update(value, wxString(message)); }
    bool WasCancelled() override { return dialog_.WasCancelled(); }

private:
    wxGenericProgressDialog dialog_;
};

// A local loop, active from construction to destruction.
class WxEventLoop : public UiHost::EventLoop {
public:
    WxEventLoop() : activator_(&loop_) {}
    void DispatchOne(std::chrono::milliseconds wait) override
    {
        loop_.DispatchTimeout(static_cast<unsigned long>(wait.count()));
    }

private:
    wxGUIEventLoop loop_;
    wxEventLoopActivator activator_;  // after the loop: made after it, gone before it
};

}  // namespace

std::unique_ptr<UiHost::BusyBox> WxUiHost::ShowBusyBox(const std::wstring& message)
{
    return std::make_unique<WxBusyBox>(message);
}

std::unique_ptr<UiHost::ProgressDialog> WxUiHost::ShowProgressDialog(const std::wstring& title,
                                                                     const std::wstring& message, int maximum)
{
    return std::make_unique<WxProgressDialog>(title, message, maximum);
}

std::unique_ptr<UiHost::EventLoop> WxUiHost::EnterEventLoop()
{
    return std::make_unique<WxEventLoop>();
}

void WxUiHost::Yield()
{
    if (wxTheApp) wxTheApp->Yield(true);
}

void WxUiHost::CallAfter(std::function<void()> call)
{
    if (wxTheApp) wxTheApp->CallAfter(std::move(call));
}

void WxUiHost::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    wxMessageBox(wxString(text), wxString(caption), wxOK | wxCENTRE);
}

bool WxUiHost::AskYesNo(const std::wstring& text, const std::wstring& caption)
{
    return wxMessageBox(wxString(text), wxString(caption), wxYES_NO | wxCENTRE) == wxYES;
}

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
    if (dialog.ShowModal() != wxID_OK) return -1;
    return dialog.GetSelection();
}

std::optional<std::wstring> WxUiHost::AskText(const std::wstring& prompt, const std::wstring& caption,
                                              const std::wstring& initial, bool numeric)
{
    wxTextEntryDialog dialog(nullptr, wxString(prompt), wxString(caption), wxString(initial));
    if (numeric) dialog.SetTextValidator(wxFILTER_NUMERIC);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetValue().ToStdWstring();
}

// The dialog that asks, when one is modal: the newest shown modal dialog,
// else the main window. A window opened over it stays over it and goes
// with it.
static wxWindow* AskingWindow(wxWindow* mainWindow)
{
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsShown() && dialog->IsModal() && !dialog->IsBeingDeleted()) return dialog;
    }
    return mainWindow;
}

int WxUiHost::PickTool(CToolLibrary& library, int preselected, const CMachine& machine)
{
    CdlgPickTool2 dialog(AskingWindow(GetMainFrame()), library, preselected, machine);
    dialog.ShowModal();  // Done, an activated row and the close box all leave their index
    return dialog.m_selectedIndex;
}

void WxUiHost::ShowWebDialog(const std::string& address, const std::wstring& title, bool modal, int width,
                             int height)
{
    auto* dialog = new dlgWebView(GetMainFrame(), dlgWebView::kServiceId, wxString(TranslateText("Dialog")),
                                  wxDefaultPosition, wxSize(kWebDialogWidth, kWebDialogHeight), dlgWebView::kStyle);
    dialog->LoadURL(wxString::FromUTF8(address));
    dialog->SetTitle(wxString(title));
    if (width > 0 || height > 0) {
        const WebDialogPixels pixels = WebDialogSize(width, height, ScaleByDPI(1.0));
        dialog->SetSize(pixels.width, pixels.height);
    }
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
    dlgHtml dialog(GetMainFrame(), dlgHtml::kId, wxString(TranslateText("Dialog")), wxDefaultPosition,
                   wxSize(400, 300), dlgHtml::kStyle);
    dialog.SetPage(wxString::FromUTF8(html));
    dialog.SetTitle(wxString(title));
    dialog.ShowModal();
}

void WxUiHost::ShowStartScreen(StartScreen& screen)
{
    NoFileDialog dialog(GetMainFrame(), screen);
    dialog.ShowModal();
}

bool WxUiHost::EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools)
{
    RoughDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

UiHost::JobTypeChoice WxUiHost::AskJobType()
{
    auto* dialog = new SelectJobDialog(GetMainFrame());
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

bool WxUiHost::EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools)
{
    dlgFlipOp2 dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

bool WxUiHost::EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools)
{
    CdlgFacingToolpath dialog(GetMainFrame(), tools);
    dialog.displayMM = values.displayMM;
    dialog.parameters = values.parameters;
    if (!dialog.Execute()) return false;
    values.parameters = dialog.parameters;
    return true;
}

namespace {

class WxStockEditor : public UiHost::StockEditor {
public:
    WxStockEditor() : dialog_(new StockDialog) {}
    ~WxStockEditor() override { dialog_->Destroy(); }
    WxStockEditor(const WxStockEditor&) = delete;
    WxStockEditor& operator=(const WxStockEditor&) = delete;

    bool Execute(StockValues& values) override
    {
        dialog_->values = values;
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
    CdlgProgramZero3A dialog(GetMainFrame(), CdlgProgramZero3A::kDialogId, wxString(TranslateText("Program Zero")),
                             wxDefaultPosition, wxSize(400, 300), CdlgProgramZero3A::kStyle);
    dialog.SetValues(stockMin, stockMax, 1, displayMM);
    if (dialog.InitFromJob(std::move(job)) != wxID_OK) return false;
    choice.offset = dialog.GetOffset();
    dialog.GetZeroModes(choice.xMode, choice.yMode, choice.zMode);
    return true;
}

bool WxUiHost::AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM)
{
    dlgSetMaxDepth3 dialog(GetMainFrame(), dlgSetMaxDepth3::kDialogId, wxString(TranslateText("Set Max Depth")),
                           wxDefaultPosition, wxSize(350, 200), dlgSetMaxDepth3::kStyle);
    if (dialog.SetValues(units, stockMM, depthMM) != wxID_OK) return false;
    depthMM = dialog.GetMaxDepth();
    return true;
}

bool WxUiHost::AskRetractHeight(Dimension& height)
{
    CdlgRetractHeight2 dialog(GetMainFrame(), CdlgRetractHeight2::kDialogId,
                              wxString(TranslateText("Set Retract Height")), wxDefaultPosition, wxSize(400, 300),
                              CdlgRetractHeight2::kStyle);
    if (dialog.Execute(height) != wxID_OK) return false;
    height = dialog.retractHeight;
    return true;
}

UiHost::MachineListEnd WxUiHost::ChooseMachine(const std::vector<std::wstring>& rows, int& selected)
{
    dlgSelectMachine dialog(GetMainFrame(), dlgSelectMachine::kDialogId, wxString(TranslateText("Select Machine")),
                            wxDefaultPosition, wxSize(400, 300), dlgSelectMachine::kStyle);
    for (const std::wstring& row : rows) dialog.rows.Add(wxString(row));
    dialog.selection = selected;
    const int code = dialog.Execute();
    selected = dialog.selection;
    switch (code) {
    case wxID_CANCEL: return MachineListEnd::Closed;
    case wxID_OK: return MachineListEnd::Select;
    case wxID_DELETE: return MachineListEnd::Delete;
    case wxID_EDIT: return MachineListEnd::Edit;
    default: return MachineListEnd::Add;
    }
}

bool WxUiHost::EditMachine(CMachine& machine, bool displayMM)
{
    dlgMachineConfig dialog(GetMainFrame(), dlgMachineConfig::kDialogId,
                            wxString(TranslateText("Machine Configuration")), wxDefaultPosition, wxSize(400, 300),
                            dlgMachineConfig::kStyle);
    dialog.machine = machine;
    dialog.displayMM = displayMM;
    if (dialog.ShowModal() != wxID_OK) return false;
    machine = dialog.machine;
    return true;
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

namespace {

class WxTriangulateWindows : public UiHost::TriangulateWindows {
public:
    WxTriangulateWindows()
        : dialog_(new dlgTriangulate(GetMainFrame(), dlgTriangulate::kDialogId, wxString(TranslateText("Save As 3D")),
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
        box_ = new dlgButtonDialog(GetMainFrame(), dlgButtonDialog::kId, wxString(TranslateText("Save as 3D")),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU);
        box_->SetMessage(wxString(TranslateText("Save as 3D")), wxString(TranslateText("Triangulating Geometry...")));
        saveNow_ = box_->AddButton(wxString(TranslateText("Save Now")));
        stop_ = box_->AddButton(wxString(TranslateText("Stop")));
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
bool WxUiHost::EditImageSettings(ImageSettingsValues& values)
{
    CdlgImageSettings dialog(GetMainFrame(), CdlgImageSettings::kDialogId, wxString(TranslateText("Image Settings")),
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
    values.xSize = dialog.GetXSize();
    values.ySize = dialog.GetYSize();
    values.zSize = dialog.GetZSize();
    values.blackIsLow = dialog.GetBlackIsLow();
    values.allowResize = dialog.GetAllowResize();
    values.pixelsPerMM = dialog.GetPixelsPerMM();
    return true;
}

// The stock-edge preparation dialog.
bool WxUiHost::EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools)
{
    CdlgStockPrepToolpath dialog(GetMainFrame(), tools);
    dialog.displayMM = values.displayMM;
    dialog.parameters = values.parameters;
    if (!dialog.Execute()) return false;
    values.parameters = dialog.parameters;
    return true;
}

// The cut-out dialog.
bool WxUiHost::EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools)
{
    CutoutDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

// ---- The finish toolpath dialogs -------------------------------------------------

bool WxUiHost::EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools)
{
    ParallelDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

// --- The finish toolpath dialogs.

bool WxUiHost::EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools)
{
    PencilDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

bool WxUiHost::EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools)
{
    FinishDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

bool WxUiHost::EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools)
{
    WaterlineDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

// --- The drilling command's dialogs.

namespace {

// The hole list over the main window; the opener's holes take the list's
// enabled flags at every look.
class WxHoleList : public UiHost::HoleList {
public:
    WxHoleList(const UiHost::HoleListSettings& settings, std::vector<hole>& holes)
        : dialog_(std::make_unique<dlgHoles>(GetMainFrame(), dlgHoles::kDialogId, TranslateText("Hole Locations"),
                                             wxDefaultPosition, wxSize(400, 300), dlgHoles::kStyle)),
          holes_(holes)
    {
        dialog_->displayMM = settings.displayMM;
        dialog_->diameterTolerance = settings.diameterTolerance;
        dialog_->topZ = settings.topZ;
        dialog_->holes = holes;
    }
    void Show() override { dialog_->ShowModal(); }
    bool IsOpen() override
    {
        const wxWindow* frame = GetMainFrame();
        if (frame == nullptr || !frame->IsShown()) dialog_->Hide();
        CopyFlags();
        return dialog_->IsShown();
    }
    bool TakeChanged() override
    {
        CopyFlags();
        return std::exchange(dialog_->changed, false);
    }
    int SelectedRow() const override { return dialog_->currentRow; }
    bool Accepted() const override { return dialog_->GetReturnCode() == wxID_OK; }

private:
    void CopyFlags()
    {
        for (std::size_t i = 0; i < holes_.size() && i < dialog_->holes.size(); ++i)
            holes_[i].enabled = dialog_->holes[i].enabled;
    }

    std::unique_ptr<dlgHoles> dialog_;
    std::vector<hole>& holes_;
};

}  // namespace

// ---- The contour and pocket dialog and the contour picker ------------------------

ContourDialogEnd WxUiHost::EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools)
{
    ContourDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    const int code = dialog.Execute();
    if (code == wxID_OK) {
        values = dialog.values;
        return ContourDialogEnd::Ok;
    }
    if (code == ContourDialog::kPickCode) {
        values = dialog.values;
        return ContourDialogEnd::Pick;
    }
    return ContourDialogEnd::Cancel;
}

namespace {

class WxContourPicker : public UiHost::ContourPicker {
public:
    explicit WxContourPicker(std::unique_ptr<PolylinePicker> picker) : picker_(std::move(picker)) {}
    std::vector<ContourSelection> GetSelections() const override
    {
        std::vector<ContourSelection> chosen;
        picker_->GetSelections(chosen);
        return chosen;
    }

private:
    std::unique_ptr<PolylinePicker> picker_;
};

}  // namespace

// ------------------------------------------------------------ regions and tabs

namespace {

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
        dialog_ = new dlgButtonDialog(parent, dlgButtonDialog::kId, wxString(TranslateText("Generic Dialog")),
                                      wxDefaultPosition, wxSize(400, 300), dlgButtonDialog::kStyle);
        dialog_->SetMessage(wxString(title), wxString(message));
        dialog_->AddButton(wxString(TranslateText("Cancel")), cancelled);
        dlgButtonDialog* dialog = dialog_;
        dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog, cancelled](wxCloseEvent&) {
            dialog->Hide();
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
        dialog_ = new CdlgAddSupports(parent, CdlgAddSupports::kDialogId, wxString(TranslateText("Add Supports")),
                                      wxDefaultPosition, wxSize(400, 300), CdlgAddSupports::kStyle);
        if (parent) dialog_->Move(parent->GetPosition());
        dialog_->Show(true);
    }
    ~WxSupportsWindow() override
    {
        dialog_->Hide();
        dialog_->Destroy();
    }
    bool IsShown() override { return dialog_->IsShown() && !dialog_->WasDismissed(); }

private:
    CdlgAddSupports* dialog_ = nullptr;
};

}  // namespace

std::unique_ptr<UiHost::HoleList> WxUiHost::MakeHoleList(const HoleListSettings& settings, std::vector<hole>& holes)
{
    return std::make_unique<WxHoleList>(settings, holes);
}

bool WxUiHost::SelectDrills(std::vector<drill_group>& groups, bool displayMM)
{
    dlgSelectDrills dialog(GetMainFrame(), dlgSelectDrills::kDialogId, TranslateText("Select Drills"),
                           wxDefaultPosition, wxSize(400, 300), dlgSelectDrills::kStyle);
    dialog.displayMM = displayMM;
    dialog.drillGroups = &groups;
    return dialog.ShowModal() == wxID_OK;
}

int WxUiHost::AskRegionType(const std::vector<std::wstring>& rows,
                            const std::function<std::vector<std::wstring>()>& clearAll,
                            const std::function<std::vector<std::wstring>(int)>& deleteRow)
{
    dlgSelectRegionType dialog(GetMainFrame(), dlgSelectRegionType::kDialogId,
                               wxString(TranslateText("Select Region Type")), wxDefaultPosition, wxSize(267, 185),
                               dlgSelectRegionType::kStyle);
    wxListBox& list = *dialog.GetRegionList();
    dialog.GetClearAllButton()->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { FillRows(list, clearAll()); });
    dialog.Bind(EVT_REGION_DELETE, [&](wxCommandEvent& event) { FillRows(list, deleteRow(event.GetInt())); });
    FillRows(list, rows);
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
                                 wxString(TranslateText("Support Dimensions")), wxDefaultPosition, wxSize(400, 300),
                                 CdlgSupportDimensions::kStyle);
    if (CMainFrame* frame = GetMainFrame()) dialog.SetPreferences(&frame->GetApp().GetPreferences());
    return dialog.SetValues(width, height, z, top, bottom) == wxID_OK;
}

std::unique_ptr<UiHost::SupportsWindow> WxUiHost::ShowAddSupports()
{
    return std::make_unique<WxSupportsWindow>();
}

std::unique_ptr<UiHost::ContourPicker> WxUiHost::StartContourPick(const std::shared_ptr<CGeometry>& geometry,
                                                                  const std::vector<ContourSelection>& chosen,
                                                                  double offsetMM, std::function<void(bool ok)> done)
{
    const auto showError = [this](const std::wstring& text) { ShowMessage(text, TranslateText("Error")); };
    const auto redraw = [] {
        if (CMainFrame* frame = GetMainFrame()) frame->RequestRedraw();
    };
    return std::make_unique<WxContourPicker>(
        std::make_unique<PolylinePicker>(GetMainFrame(), geometry, chosen, std::move(done), offsetMM, showError, redraw));
}
