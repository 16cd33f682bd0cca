#pragma once
// WxUiHost: the UI host of the running program, over wxWidgets. The busy
// box is wxBusyInfo; the progress dialog wxWidgets' generic one
// (application-modal, with Cancel, hidden when it goes) over the main
// window; the event loop a local GUI loop made the active one; messages
// and questions message boxes; files, choices and text the standard
// dialogs. Every modal dialog goes through wxWidgets' modal dialog hooks,
// which is how the window tests answer them.
//
// The tool picker is the tool library dialog (dialogs/pick_tool_dialog.h),
// and a web page opens in the desktop's browser. The set-up and toolpath
// dialogs are those of src/dialogs. A dialog whose layout start-up did not
// load throws MissingDialogLayout (app/missing_dialog_layout.h), which fails
// the command that opened it.
//
// One file per family: window/wx_ui_host.cpp (busy box, progress, event
// loop), wx_message_dialogs.cpp (messages and questions), wx_file_dialogs.cpp
// (files and "Save as 3D"), wx_toolpath_dialogs.cpp, wx_setup_dialogs.cpp,
// wx_tool_machine_dialogs.cpp, wx_geometry_dialogs.cpp and
// wx_arrange_panel.cpp.
#include "ui/ui_host.h"

class WxUiHost : public UiHost {
public:
    WxUiHost() = default;

    std::unique_ptr<BusyBox> ShowBusyBox(const std::wstring& message) override;
    std::unique_ptr<ProgressDialog> ShowProgressDialog(const std::wstring& title, const std::wstring& message,
                                                       int maximum) override;
    std::unique_ptr<EventLoop> EnterEventLoop() override;
    void Yield() override;
    void CallAfter(std::function<void()> call) override;
    void ShowMessage(const std::wstring& text, const std::wstring& caption) override;
    bool AskYesNo(const std::wstring& text, const std::wstring& caption) override;
    std::wstring AskOpenFile(const std::wstring& message, const std::wstring& folder,
                             const std::wstring& wildcard) override;
    std::wstring AskSaveFile(const std::wstring& message, const std::wstring& folder, const std::wstring& name,
                             const std::wstring& wildcard) override;
    std::optional<SaveFileChoice> AskSaveFileOfKind(const std::wstring& message, const std::wstring& folder,
                                                    const std::wstring& wildcard, int filter) override;
    bool AskOkCancel(const std::wstring& text, const std::wstring& caption) override;
    int AskChoice(const std::wstring& caption, const std::wstring& message, const std::vector<std::wstring>& choices,
                  int selected) override;
    std::optional<std::wstring> AskText(const std::wstring& prompt, const std::wstring& caption,
                                        const std::wstring& initial, bool numeric) override;
    int PickTool(CToolLibrary& library, int preselected, const ToolLibraryServices& services) override;
    void ShowWebDialog(const std::string& address, const std::wstring& title, bool modal, int width,
                       int height) override;
    void ShowHtmlPage(const std::wstring& title, const std::string& html) override;
    void ShowStartScreen(StartScreen& screen) override;
    // RoughDialog and CdlgFacingToolpath (src/dialogs) over the main window.
    bool EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools) override;
    bool EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools) override;
    // dialogs/stock_dialog.h, made once for the editor's life.
    std::unique_ptr<StockEditor> MakeStockDialog() override;
    // dialogs/program_zero_dialog.h over the main window.
    bool AskProgramZero(std::shared_ptr<CJob> job, const Point& stockMin, const Point& stockMax, bool displayMM,
                        ProgramZeroChoice& choice) override;
    // dialogs/max_depth_dialog.h and dialogs/retract_height_dialog.h over
    // the main window.
    bool AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM) override;
    bool AskRetractHeight(Dimension& height) override;
    // dialogs/rotate_geometry_dialog.h, dialogs/scale_dialog.h (made once
    // for the editor's life) and dialogs/orient_dialog.h, over the main
    // window (window/wx_geometry_dialogs.cpp).
    bool AskRotateGeometry(RotateAngles& angles) override;
    std::unique_ptr<ScaleEditor> MakeScaleDialog() override;
    std::unique_ptr<OrientWindow> MakeOrientDialog(OrientDialogEvents& events) override;
    // dialogs/select_machine_dialog.h and dialogs/machine_config_dialog.h
    // over the main window.
    MachineListEnd ChooseMachine(const std::vector<std::wstring>& rows, int& selected) override;
    bool EditMachine(CMachine& machine, bool displayMM) override;
    // gui/button_dialog.h, modal over the main window.
    int AskButtons(const std::wstring& title, const std::wstring& message,
                   const std::vector<std::wstring>& buttons) override;
    // dialogs/dlg_triangulate.h and a modeless gui/button_dialog.h over the
    // main window.
    std::unique_ptr<TriangulateWindows> MakeTriangulateWindows() override;
    bool EditImageSettings(ImageSettingsValues& values) override;
    // SelectJobDialog, dlgFlipStock and dlgFlipOp2 (src/dialogs) over the
    // main window.
    JobTypeChoice AskJobType() override;
    bool EditFlipStock(FlipStockValues& values) override;
    bool EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools) override;
    // CdlgStockPrepToolpath (src/dialogs) over the main window.
    bool EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools) override;

    // The cut-out dialog: CutoutDialog (src/dialogs) over the main window.
    bool EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools) override;

    // The finish toolpath dialogs: PencilDialog and FinishDialog
    // (src/dialogs) over the main window.
    bool EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools) override;
    bool EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools) override;

    // The finish toolpath dialogs: ParallelDialog and WaterlineDialog
    // (src/dialogs) over the main window.
    bool EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools) override;
    bool EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools) override;

    // The arrange dialog (dialogs/arrange_dialog.h) over the main window,
    // modeless, with the view's input bridged to input
    // (window/wx_arrange_panel.cpp).
    std::unique_ptr<ArrangePanel> ShowArrangePanel(ViewInputTarget& input, dlgArrangeTarget& target,
                                                   bool displayMM) override;
    // CdlgGeomProp (dialogs/geometry_props_dialog.h) over the main window.
    void ShowGeometryProperties(const GeometryPropertyTexts& texts) override;
    // The drilling command's dialogs: dlgHoles, modeless, and dlgSelectDrills
    // (src/dialogs) over the main window.
    std::unique_ptr<HoleList> MakeHoleList(const HoleListSettings& settings, std::vector<hole>& holes) override;
    bool SelectDrills(std::vector<drill_group>& groups, bool displayMM) override;
    // The machining-region and holding-tab windows: dlgSelectRegionType,
    // a modeless gui/button_dialog.h, CdlgSupportDimensions and
    // CdlgAddSupports (src/dialogs) over the main window.
    int AskRegionType(const std::vector<std::wstring>& rows,
                      const std::function<std::vector<std::wstring>()>& clearAll,
                      const std::function<std::vector<std::wstring>(int)>& deleteRow) override;
    std::unique_ptr<InstructionWindow> ShowInstruction(const std::wstring& title, const std::wstring& message,
                                                       std::function<void()> cancelled) override;
    bool AskSupportDimensions(Dimension& width, Dimension& height, Dimension& z, const Dimension& top,
                              const Dimension& bottom) override;
    std::unique_ptr<SupportsWindow> ShowAddSupports() override;
    // The contour and pocket dialog: ContourDialog (src/dialogs) over the
    // main window; the contour picker: PolylinePicker (src/view) with its
    // list window over the main window.
    ContourDialogEnd EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools) override;
    std::unique_ptr<ContourPicker> StartContourPick(const std::shared_ptr<CGeometry>& geometry,
                                                    const std::vector<ContourSelection>& chosen, double offsetMM,
                                                    std::function<void(bool ok)> done) override;
};
