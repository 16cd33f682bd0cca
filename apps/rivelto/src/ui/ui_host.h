#pragma once
// UiHost: the one way the application's headless code (the command
// framework and executor, the preferences, the commands' logic) reaches the
// window system. The window library implements it over wxWidgets;
// ScriptedUiHost (tests/scripted_ui/scripted_ui_host.h) answers from a script for
// tests; the program never links it.
//
// Texts are wide strings, shown as given: callers translate them first.
// Every operation is called on the GUI thread, except CallAfter, which any
// thread may call. Dialogs are modal and have no parent window.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CJob;
class CMachine;
class Dimension;
class CToolLibrary;
class StartScreen;
struct ToolLibraryServices;
class Dimension;
struct BoundingBox;
struct ContourSelection;
enum class ContourDialogEnd;
struct ContourDialogValues;
class CGeometry;
struct CutoutDialogValues;
struct FacingDialogValues;
struct ParallelDialogValues;
struct WaterlineDialogValues;
struct drill_group;
struct hole;
struct ImageSettingsValues;
struct FlipOpValues;
struct FlipStockValues;
struct PencilDialogValues;
struct FinishDialogValues;
struct Point;
struct ProgramZeroChoice;
struct RotateAngles;
struct ScaleFactors;
class OrientDialogEvents;
class OrientWindow;
struct RoughDialogValues;
struct StockPrepDialogValues;
struct StockValues;
struct ToolChoiceServices;
struct GeometryPropertyTexts;
class ViewInputTarget;
class dlgArrangeTarget;

class UiHost {
public:
    UiHost() = default;
    virtual ~UiHost() = default;
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    // A box with a message and no buttons, shown from ShowBusyBox until the
    // object goes.
    class BusyBox {
    public:
        virtual ~BusyBox() = default;
    };
    virtual std::unique_ptr<BusyBox> ShowBusyBox(const std::wstring& message) = 0;

    // An application-modal progress dialog with a Cancel button, shown from
    // ShowProgressDialog until the object goes. It never closes by itself.
    class ProgressDialog {
    public:
        virtual ~ProgressDialog() = default;
        // Moves the bar to value (0 to the maximum); the text stays.
        virtual void Update(int value) = 0;
        // Moves the bar and replaces the text.
        virtual void Update(int value, const std::wstring& message) = 0;
        // True once the user has pressed Cancel (and from then on).
        virtual bool WasCancelled() = 0;
    };
    virtual std::unique_ptr<ProgressDialog> ShowProgressDialog(const std::wstring& title, const std::wstring& message,
                                                               int maximum) = 0;

    // A local event loop, the active loop from EnterEventLoop until the
    // object goes; the loop that was active before is active again after.
    // Events dispatched in it run their handlers re-entrantly (menus,
    // timers, deferred calls, commands started by them).
    class EventLoop {
    public:
        virtual ~EventLoop() = default;
        // Dispatches at most one pending event, waiting up to `wait` for one
        // to arrive.
        virtual void DispatchOne(std::chrono::milliseconds wait) = 0;
    };
    virtual std::unique_ptr<EventLoop> EnterEventLoop() = 0;
    // Dispatches the events pending now and returns.
    virtual void Yield() = 0;
    // Queues a call that the GUI thread makes later, as one event, after
    // the event it is handling; safe from any thread.
    virtual void CallAfter(std::function<void()> call) = 0;

    // A message box with an OK button, centred.
    virtual void ShowMessage(const std::wstring& text, const std::wstring& caption) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const std::wstring& text, const std::wstring& caption) = 0;
    // A file-open dialog starting in folder, with a wildcard such as
    // "STL files (*.stl)|*.stl"; the chosen file's full path, empty when the
    // user cancelled.
    virtual std::wstring AskOpenFile(const std::wstring& message, const std::wstring& folder,
                                     const std::wstring& wildcard) = 0;
    // A file-save dialog starting in folder with a suggested name; the
    // chosen full path, empty when the user cancelled.
    virtual std::wstring AskSaveFile(const std::wstring& message, const std::wstring& folder,
                                     const std::wstring& name, const std::wstring& wildcard) = 0;
    // The file-save dialog of a file of one of several kinds: wildcard lists
    // the kinds' filters ("Program|*.nc|Text|*.txt"), the one at `filter`
    // selected at first (the first when out of range). Nothing is asked
    // about an existing file, and the process's current folder follows the
    // chosen one. The chosen full path and the index of the filter in use,
    // or nothing when the user cancelled.
    struct SaveFileChoice {
        std::wstring path;
        int filter = 0;
    };
    virtual std::optional<SaveFileChoice> AskSaveFileOfKind(const std::wstring& message, const std::wstring& folder,
                                                            const std::wstring& wildcard, int filter) = 0;
    // A question with OK and Cancel buttons; true for OK.
    virtual bool AskOkCancel(const std::wstring& text, const std::wstring& caption) = 0;
    // A single-choice list with OK and Cancel, `selected` preselected; the
    // chosen index, or -1 when the user cancelled.
    virtual int AskChoice(const std::wstring& caption, const std::wstring& message,
                          const std::vector<std::wstring>& choices, int selected) = 0;
    // A text-entry prompt with OK and Cancel opening with `initial`;
    // `numeric` lets only the characters of a number be typed. The entered
    // text, or nothing when the user cancelled.
    virtual std::optional<std::wstring> AskText(const std::wstring& prompt, const std::wstring& caption,
                                                const std::wstring& initial, bool numeric) = 0;
    // The tool dialog over a tool library, `preselected` selected at first
    // (-1: none); the index of the tool selected when it closed, -1 for
    // none. The user may add, copy, delete and edit tools there: the library
    // and its tools are changed in place and the library file is saved; the
    // tool editors check a tool against the services' machine (its highest
    // spindle speed and largest tool diameter) and choose automatic feeds
    // and speeds for it and the material; a tool is deleted only when
    // confirmDelete agrees.
    virtual int PickTool(CToolLibrary& library, int preselected, const ToolLibraryServices& services) = 0;

    // The toolpath parameter dialogs, modal over the main window. Each
    // shows the values, lets the user edit them (its "Select Tool" button
    // calls the services) and checks them on OK; true on OK with the
    // accepted values left in values, false on Cancel or the close box with
    // values as they were.
    // The roughing dialog (layout "ROUGH_DIALOG", dialog_logic/rough_values.h).
    virtual bool EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools) = 0;
    // The facing dialog ("Facing Toolpath", dialog_logic/facing_values.h).
    virtual bool EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools) = 0;
    // A web page (UTF-8 address) in a dialog titled title over the main
    // window, 700 × 500 unless width or height is above 0 (then width ×
    // height), times the display's scale; modal, or left open when the call
    // returns. The page closes it by going to an address ending in
    // "/close/" (a modeless one is then hidden).
    virtual void ShowWebDialog(const std::string& address, const std::wstring& title, bool modal, int width,
                               int height) = 0;
    // A page of simple HTML (UTF-8) that the program composed, in a modal
    // dialog titled title over the main window, 400 × 300; a link clicked in
    // it opens in the desktop's browser and the page stays.
    virtual void ShowHtmlPage(const std::wstring& title, const std::string& html) = 0;
    // The start screen (layout "WELCOME_DIALOG"), modal over the main
    // window: a link per recent file and the buttons of screen, whose
    // operations it calls; it closes when one says so or the user closes it.
    virtual void ShowStartScreen(StartScreen& screen) = 0;

    // --- The set-up dialogs (their values: dialog_logic/stock_fields.h and
    // dialog_logic/program_zero_choice.h).
    // The stock dialog of one run of the stock command, made once and shown
    // again for every Execute.
    class StockEditor {
    public:
        virtual ~StockEditor() = default;
        // Shows the values (fixedStock unticked) and lets the user edit
        // them; true, with the edited values, when the user pressed OK with
        // every stock size above zero; false, values unchanged, on Cancel.
        virtual bool Execute(StockValues& values) = 0;
    };
    virtual std::unique_ptr<StockEditor> MakeStockDialog() = 0;
    // The program-zero dialog over the stock box (millimetres, the model's
    // frame), opening on the job's zero codes and zero point, lengths in the
    // display units. True on OK, with the point the user chose (millimetres)
    // and the code of each axis; false on Cancel, choice untouched. The job
    // is only read.
    virtual bool AskProgramZero(std::shared_ptr<CJob> job, const Point& stockMin, const Point& stockMax, bool displayMM,
                                ProgramZeroChoice& choice) = 0;
    // The maximum-depth dialog ("Set Max Depth", dialog_logic/max_depth_values.h)
    // over the main window, in units (1 millimetres, 0 inches), opening on
    // depthMM; its two buttons take half or all of the stock box's height
    // (stockMM in millimetres). True on OK with the accepted depth in
    // depthMM; false on Cancel or the close box with depthMM as it was.
    virtual bool AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM) = 0;
    // The retract-height dialog ("Set Retract Height") over the main window:
    // height (set) shown in its own units; OK takes only a length above zero,
    // typed with or without a unit. True on OK with the accepted length, in
    // the unit it was typed in (height's own for a bare number); false on
    // Cancel or the close box with height as it was.
    virtual bool AskRetractHeight(Dimension& height) = 0;

    // --- The part's turn, scale and orientation
    // (dialog_logic/geometry_transform_values.h, ui/orient_window.h).
    // "Rotate Geometry", every angle 0 as it opens: true with the angles
    // (degrees) the user typed before OK, or those of the side picture the
    // user pressed; false on Cancel or the close box, angles untouched.
    virtual bool AskRotateGeometry(RotateAngles& angles) = 0;
    // The "Scale" dialog of one run of the scale command, made once and
    // shown again by every Execute with the factors and the "Uniform" state
    // the user left in it.
    class ScaleEditor {
    public:
        virtual ~ScaleEditor() = default;
        // True on OK with three factors that are each finite and above 0
        // (others are refused with a message and the dialog stays open);
        // false on Cancel or the close box, factors untouched.
        virtual bool Execute(ScaleFactors& factors) = 0;
    };
    virtual std::unique_ptr<ScaleEditor> MakeScaleDialog() = 0;
    // The modeless orientation dialog over the main window, hidden until
    // Show, its controls reporting to events (which must outlive it).
    virtual std::unique_ptr<OrientWindow> MakeOrientDialog(OrientDialogEvents& events) = 0;

    // --- The machine dialogs.
    // What ended the machine list.
    enum class MachineListEnd { Closed, Select, Delete, Edit, Add };
    // The machine list over the main window: one row per definition (a row
    // beginning with "*" is a preset, which can be selected but neither
    // edited nor deleted), opening on row `selected`. "Delete" asks the user
    // first and ends it only on Yes. What ended it, with `selected` the row
    // selected then (-1 for none).
    virtual MachineListEnd ChooseMachine(const std::vector<std::wstring>& rows, int& selected) = 0;
    // The machine editor over the main window on machine, lengths and the
    // feed in the display units. True on OK with the edited values, which
    // passed the checks of dialog_logic/machine_values.h, in machine; false
    // on Cancel or the close box with machine unchanged.
    virtual bool EditMachine(CMachine& machine, bool displayMM) = 0;

    // --- The relief export's windows.
    // A question titled title: message above one button per answer, left
    // to right. The index of the button pressed; -1 when the dialog was
    // closed without one.
    virtual int AskButtons(const std::wstring& title, const std::wstring& message,
                           const std::vector<std::wstring>& buttons) = 0;
    // The windows of one reduced relief export: the tolerance dialog and
    // the progress box of a reduction, both modeless over the main window.
    class TriangulateWindows {
    public:
        virtual ~TriangulateWindows() = default;
        // The tolerance dialog's buttons.
        enum class Button {
            Preview,  // reduce at the tolerance and show the result
            Save,     // reduce when needed, then write the file
            Cancel,   // end the export
        };
        // Shows the tolerance dialog with `tolerance` in its field (in the
        // units of `tolerance`, Preview disabled) and waits, dispatching the
        // window's events every 10 ms, until a button ends it. Preview and
        // Save end it only with a length within minimum .. maximum (both
        // included, compared as lengths; ToleranceRangeMessage otherwise,
        // and the dialog stays). The button, with the accepted length in
        // `tolerance` (unchanged for Cancel).
        virtual Button AskTolerance(const Dimension& minimum, const Dimension& maximum, Dimension& tolerance) = 0;
        // How the progress box of a reduction stands.
        enum class Progress {
            Shown,      // no button pressed
            SaveNow,    // "Save Now": stop and write what there is
            Stop,       // "Stop": stop and ask for a tolerance again
            Dismissed,  // gone another way
        };
        // Shows the box "Triangulating Geometry..." with "Save Now" and
        // "Stop", without a close box, until CloseProgress.
        virtual void ShowProgress() = 0;
        // Dispatches the events waiting now, then tells how the box stands.
        virtual Progress PollProgress() = 0;
        virtual void CloseProgress() = 0;
    };
    virtual std::unique_ptr<TriangulateWindows> MakeTriangulateWindows() = 0;
    // The image settings dialog ("Image Settings") over a picture of
    // values.imageWidth × values.imageHeight pixels, opening on the values
    // (dialog_logic/image_settings_fields.h). True on OK with the accepted
    // values; false on Cancel, values unchanged.
    virtual bool EditImageSettings(ImageSettingsValues& values) = 0;

    // --- The job type and the quick-flip dialogs (dialog_logic/quick_flip.h).
    // The job-type dialog (layout "SELECT_JOB"): the button the user
    // pressed, or Cancelled for any other way out. It changes nothing itself.
    enum class JobTypeChoice { Cancelled, ThreeAxis, Flip, QuickFlip };
    virtual JobTypeChoice AskJobType() = 0;
    // "Stock Dimensions": true on OK with every size in range, with the
    // size in values.stockSize; false on Cancel or the close box.
    virtual bool EditFlipStock(FlipStockValues& values) = 0;
    // "Quick Flip Setup": the "Select Tool" buttons call tools.pickTool. True
    // on OK with tools chosen and lengths in range; false on Cancel or the
    // close box, values as they were.
    virtual bool EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools) = 0;

    // --- The stock-edge preparation dialog ("Stock Prep Toolpath",
    // dialog_logic/stock_prep_values.h), like the facing dialog: true on OK
    // with the accepted values left in values, false on Cancel or the close
    // box with values as they were.
    virtual bool EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools) = 0;
    // --- The cut-out dialog (layout "CUTOUT_DIALOG", dialog_logic/cutout_values.h):
    // true on OK with the accepted values; false on Cancel or the close box,
    // values as they were.
    virtual bool EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools) = 0;
    // --- The finish toolpath dialogs.
    // The pencil finish dialog (layout "PENCIL_FINISH_DIALOG",
    // dialog_logic/pencil_values.h) and the 3-D finish dialog (layout
    // "FINISH_3D_DIALOG", dialog_logic/finish_values.h): true on OK with the
    // accepted values; false on Cancel, values unchanged.
    virtual bool EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools) = 0;
    virtual bool EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools) = 0;
    // --- The finish toolpath dialogs. The parallel finish dialog
    // (dialog_logic/parallel_finish_values.h): true on OK with the accepted
    // values, which passed its checks; false on Cancel, values unchanged.
    virtual bool EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools) = 0;
    // The waterline finish dialog (dialog_logic/waterline_values.h), alike.
    virtual bool EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools) = 0;

    // --- Arranging objects in the 3-D view.
    // The arrange dialog ("Arrange Objects"), modeless beside the view.
    class ArrangePanel {
    public:
        virtual ~ArrangePanel() = default;
        // Enables its transform and align groups when count > 0.
        virtual void EnableActions(int count) = 0;
        // Takes the dialog down (deferred) and gives the view its input back.
        virtual void Close() = 0;
        // Until Close, or until the dialog went another way.
        virtual bool IsOpen() const = 0;
    };
    // Turns the view to look from above and fits it, shows the dialog with
    // both groups disabled and its offset in the display units, its buttons
    // calling target, and offers every mouse and key event of the view to
    // input first until the panel closes or goes.
    virtual std::unique_ptr<ArrangePanel> ShowArrangePanel(ViewInputTarget& input, dlgArrangeTarget& target,
                                                           bool displayMM) = 0;

    // --- The geometry properties dialog ("Geometry Properties"), modal and
    // read-only: the part's extents and triangle count as given.
    virtual void ShowGeometryProperties(const GeometryPropertyTexts& texts) = 0;
    // --- The drilling command's dialogs: the hole list and the drill list
    // (dialog_logic/hole_list_rows.h, dialog_logic/drill_list_values.h).
    // The hole list runs modeless over the main window on the opener's
    // holes, of which it changes only the enabled flags; the opener waits
    // for it in a loop of its own.
    struct HoleListSettings {
        bool displayMM = true;
        double diameterTolerance = 0.005;  // mm, for "This Diameter"
        double topZ = 0.0;                 // mm, the Depth column shows topZ - zmin
        double bottomZ = 0.0;              // mm, the part's bottom
    };
    class HoleList {
    public:
        virtual ~HoleList() = default;
        // Fills the list and shows it; does not wait.
        virtual void Show() = 0;
        // True while it is shown; when the main window is no longer shown,
        // hides the list and answers false.
        virtual bool IsOpen() = 0;
        // True when the selection or a hole's flag changed since the last
        // call.
        virtual bool TakeChanged() = 0;
        // The row selected now, -1 for none.
        virtual int SelectedRow() const = 0;
        // True when OK hid it.
        virtual bool Accepted() const = 0;
    };
    // holes must outlive the list.
    virtual std::unique_ptr<HoleList> MakeHoleList(const HoleListSettings& settings, std::vector<hole>& holes) = 0;
    // The drill list, modal over the main window, edits the drills in place
    // (lengths in the display unit); true on OK. An empty list answers false
    // without showing anything.
    virtual bool SelectDrills(std::vector<drill_group>& groups, bool displayMM) = 0;
    // --- The machining-region and holding-tab windows.
    // The region-type dialog ("Select Region Type") over the main window,
    // its list showing rows. "Clear All" calls clearAll and "Delete" in the
    // list's pop-up menu calls deleteRow with the row; each answers the rows
    // to show then, and the dialog stays open. The code of the button that
    // closed it: 1-4 and 6-9 the shapes (commands/region_shapes.h), 0
    // "Done" or the close box.
    virtual int AskRegionType(const std::vector<std::wstring>& rows,
                              const std::function<std::vector<std::wstring>()>& clearAll,
                              const std::function<std::vector<std::wstring>(int)>& deleteRow) = 0;
    // A modeless window at the main window's top-left corner: title, the
    // message and a "Cancel" button. Cancel or its close box calls cancelled
    // later, from the event loop (the window stays until the object goes).
    class InstructionWindow {
    public:
        virtual ~InstructionWindow() = default;
    };
    virtual std::unique_ptr<InstructionWindow> ShowInstruction(const std::wstring& title, const std::wstring& message,
                                                               std::function<void()> cancelled) = 0;
    // The support dimensions dialog ("Support Dimensions") opening on
    // width, height and the centre height z (each in its own unit) over a
    // part from bottom to top. True on OK with the accepted width, height
    // and z (dialog_logic/support_dimensions.h); false on Cancel or the
    // close box with all three as they were.
    virtual bool AskSupportDimensions(Dimension& width, Dimension& height, Dimension& z, const Dimension& top,
                                      const Dimension& bottom) = 0;
    // The instruction window of tab placing ("Add Supports"): modeless, on
    // top, at the main window's top-left corner, until "Done" or its close
    // box hides it.
    class SupportsWindow {
    public:
        virtual ~SupportsWindow() = default;
        virtual bool IsShown() = 0;
    };
    virtual std::unique_ptr<SupportsWindow> ShowAddSupports() = 0;
    // --- The contour and pocket dialog (layout "CONTOUR_TOOLPATH_DIALOG",
    // dialog_logic/contour_values.h) and the contour picker of the 3-D view.
    // One showing of the dialog over the main window: Ok with the accepted
    // values, which passed CheckContourValues; Pick, with the values as
    // typed (not checked), when the user asked to pick the contours in the
    // view; Cancel or the close box with values as they were.
    virtual ContourDialogEnd EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools) = 0;
    // The picker while it is open: the view's clicks choose and unchoose the
    // edge loops of the geometry, and a small window lists the chosen ones.
    // Destroying it closes it (calling `done` with false when nothing was
    // answered yet).
    class ContourPicker {
    public:
        virtual ~ContourPicker() = default;
        // The chosen contours, the latest click first, then earlier clicks,
        // then those chosen at the start; each with its flip.
        virtual std::vector<ContourSelection> GetSelections() const = 0;
    };
    // Opens the picker over the geometry's edge loops with `chosen` chosen
    // (matched by their uuid), previewing the chosen loops offset by
    // offsetMM. `done` is called once, on the GUI thread, when the user
    // ends the pick: true for OK, false for Cancel; it must not destroy the
    // picker itself (defer that with CallAfter).
    virtual std::unique_ptr<ContourPicker> StartContourPick(const std::shared_ptr<CGeometry>& geometry,
                                                            const std::vector<ContourSelection>& chosen,
                                                            double offsetMM, std::function<void(bool ok)> done) = 0;
};
