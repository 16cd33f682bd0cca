#pragma once
// ScriptedUiHost: the UI host of the tests, in a library that only the
// tests link (the program holds no test code).
// The test queues the user's answers before the code asks; every call is
// recorded in order for the test to read. Nothing is shown and nothing
// blocks, except DispatchOne, which waits for a deferred call as a real
// event loop waits for an event.
//
// A question takes the first queued answer, which must be of its kind; when
// the script has none, or one of another kind, the question is answered as
// if the user cancelled (No, no file, no choice, no text) and the mismatch
// is kept in ScriptErrors. A GUI-thread operation called from another
// thread (the thread that made the host is the GUI thread) is kept there
// too. A test that scripts a run ends with EXPECT_TRUE(ScriptErrors().empty()).
#include "dialog_logic/geometry_transform_values.h"
#include "dialog_logic/image_settings_fields.h"
#include "dialog_logic/program_zero_choice.h"
#include "rv/dimension.h"
#include "ui/tool_library_services.h"
#include "ui/ui_host.h"

#include <atomic>
#include <functional>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct CutoutDialogValues;
struct ContourDialogValues;
struct ContourSelection;
enum class ContourDialogEnd;
struct ParallelDialogValues;
struct WaterlineDialogValues;
struct MaxDepthValues;
struct PencilDialogValues;
struct FinishDialogValues;

enum class UiCallKind {
    BusyBox,               // text: the message
    BusyBoxClosed,         // text: the message of the box that closed
    ProgressDialog,        // caption: the title, text: the message
    ProgressDialogClosed,  // caption: the title of the dialog that closed
    EventLoopEntered,      // a local event loop became active
    EventLoopLeft,         // it was left
    Yield,                 // pending events were dispatched once
    Message,               // caption, text
    YesNo,                 // caption, text
    OpenFile,              // text: the message, initial: the folder, choices: {wildcard}
    SaveFile,              // text: the message, initial: the folder, choices: {name, wildcard}
    SaveFileOfKind,        // text: the message, initial: the folder, choices: {wildcard, filter index}
    OkCancel,              // caption, text
    Choice,                // caption, text: the message, choices, initial: the preselected index
    Text,                  // caption, text: the prompt, initial: the initial text, choices: {"numeric"} or {}
    PickTool,              // initial: the preselected index
    WebDialog,             // caption: the title, text: the address, initial: "modal" or "", choices: {width, height}
    HtmlPage,              // caption: the title, text: the page
    StartScreen,           // choices: the links' labels
    ToolpathDialog,        // caption: "ROUGH_DIALOG", "Facing Toolpath", "Stock Prep Toolpath", "CUTOUT_DIALOG",
                           // "PENCIL_FINISH_DIALOG", "FINISH_3D_DIALOG" or "CONTOUR_TOOLPATH_DIALOG"
    StockDialog,           // one showing of the stock dialog
    ProgramZero,           // initial: "mm" or "in", choices: the stock's min x, y, z and max x, y, z
    MaxDepth,              // text: the depth field's text, initial: the units label ("(mm)", "(Inches)")
    RetractHeight,         // text: the field's text as the dialog opens ("2.500 mm")
    MachineList,           // choices: the rows, initial: the preselected index
    MachineEditor,         // text: the machine's name, initial: "mm" or "in"
    Buttons,               // caption: the title, text: the message, choices: the buttons
    ToleranceDialog,       // initial: the tolerance shown, choices: the minimum and the maximum (4 decimals, unit)
    TriangulateProgress,   // the reduction's progress box shown
    TriangulateProgressClosed,  // it closed
    ImageSettings,         // initial: "mm" or "in", choices: the picture's width and height in pixels
    JobType,               // the job-type dialog
    FlipStock,             // "Stock Dimensions"
    FlipOperations,        // "Quick Flip Setup"
    ArrangePanel,          // the arrange dialog shown
    ArrangePanelClosed,    // it closed
    GeometryProperties,    // choices: the nine extents, text: the triangle count
    RotateGeometry,        // "Rotate Geometry"
    ScaleDialog,           // one showing of "Scale": choices: the factors shown, initial: "uniform" or ""
    OrientDialog,          // the orientation dialog shown
    OrientState,           // it shows choices: the extents (mm, 3 decimals), initial: "mm" or "in", text: the code
    HoleList,              // the hole list shown: initial "mm" or "in", choices: one "X" or "" per hole
    DrillList,             // the drill list: initial "mm" or "in", choices: the rows
    RegionType,            // "Select Region Type", choices: the rows of the region list
    Instruction,           // a modeless instruction window: caption the title, text the message
    SupportDimensions,     // "Support Dimensions", choices: width, height, z, top, bottom (4 decimals, unit)
    AddSupports,           // the "Add Supports" window shown
    ContourPick,           // the contour picker opened; text: the offset distance (mm, 3 decimals),
                           // choices: the uuids chosen at the start
};

struct UiCall {
    UiCallKind kind = UiCallKind::Message;
    std::wstring caption;
    std::wstring text;
    std::wstring initial;
    std::vector<std::wstring> choices;
};

// One update of a progress dialog: the bar's value and, when the text was
// replaced, the new text.
struct ProgressUpdate {
    int value = 0;
    std::optional<std::wstring> message;
};

class ScriptedUiHost : public UiHost {
public:
    ScriptedUiHost();
    ~ScriptedUiHost() override;

    // --- The script: answers taken by the questions in order.
    void AnswerYesNo(bool yes);
    // For an open or a save dialog; an empty path is the user's Cancel.
    void AnswerFile(std::wstring path);
    // For a save dialog of a file of one of several kinds: the path and the
    // filter in use; an empty path is the user's Cancel.
    void AnswerFileOfKind(std::wstring path, int filter);
    // For a question with OK and Cancel.
    void AnswerOkCancel(bool ok);
    // For a choice list; -1 is the user's Cancel.
    void AnswerChoice(int index);
    // For a text prompt.
    void AnswerText(std::wstring text);
    void AnswerTextCancel();
    // For the tool dialog: the index selected when it closes (-1: none).
    void AnswerTool(int index);
    // For the start screen: what the user does on it (the function calls
    // the screen's operations); the screen closes when the function returns.
    using StartScreenScript = std::function<void(StartScreen&)>;
    void AnswerStartScreen(StartScreenScript user);
    // For a toolpath dialog: the function plays the user on a copy of the
    // values (it may edit them and use the tool choice) and returns true for
    // OK, whereupon the copy is handed back, or false for Cancel.
    using RoughDialogScript = std::function<bool(RoughDialogValues&, const ToolChoiceServices&)>;
    using FacingDialogScript = std::function<bool(FacingDialogValues&, const ToolChoiceServices&)>;
    void AnswerRoughDialog(RoughDialogScript user);
    void AnswerFacingDialog(FacingDialogScript user);
    // For the tool dialog: what the user does to the library in it (adds,
    // deletes, edits tools), then the index selected when it closes.
    void AnswerTool(std::function<void(CToolLibrary&)> edit, int index);
    // The same with the dialog's services (a Delete button asks their
    // confirmDelete before it removes a tool, as the dialog does).
    using ToolDialogScript = std::function<void(CToolLibrary&, const ToolLibraryServices&)>;
    void AnswerToolDialog(ToolDialogScript edit, int index);
    // For one showing of the stock dialog: the function gets the values
    // shown, edits them as the user would and returns true for OK, false
    // for Cancel (the values it changed are then dropped).
    using StockAnswer = std::function<bool(StockValues&)>;
    void AnswerStock(StockAnswer answer);
    // For the program-zero dialog: the choice made on OK, or nothing for
    // Cancel.
    void AnswerProgramZero(std::optional<ProgramZeroChoice> choice);
    // For the maximum-depth dialog: the function gets the values (in the
    // display unit) with the depth as the field shows it (read back from
    // its text), edits them as
    // the user would (typing a depth, UseMiddleOfStock, UseBottomOfStock)
    // and returns true for OK, false for Cancel.
    using MaxDepthAnswer = std::function<bool(MaxDepthValues&)>;
    void AnswerMaxDepth(MaxDepthAnswer answer);
    // For the retract-height dialog: the text typed before OK, checked as
    // the dialog's field checks it. A text the field refuses is reported in
    // a message captioned "Validation conflict" and the dialog stays: the
    // next retract-height answer is taken (a further text, or Cancel).
    // Nothing is the user's Cancel.
    void AnswerRetractHeight(std::optional<std::wstring> typed);
    // For the machine list: what ends it and the row selected then.
    void AnswerMachineList(MachineListEnd end, int selected);
    // For the machine editor: the function edits the machine as the user
    // would and returns true for OK, false for Cancel (its edits dropped).
    using MachineAnswer = std::function<bool(CMachine&)>;
    void AnswerMachineEditor(MachineAnswer answer);
    // For a question with buttons: the index of the button pressed; -1 is
    // the close box.
    void AnswerButton(int index);
    // For one showing of the relief export's tolerance dialog: the button
    // pressed, with the length typed first when given. A length the dialog
    // refuses is told as its message box ("Error") and the dialog takes
    // the next answer.
    void AnswerTolerance(UiHost::TriangulateWindows::Button button, std::optional<Dimension> typed = std::nullopt);
    // What the user does to the next progress box of a reduction: every
    // poll of it answers `state` (without this, Shown: nothing pressed).
    void PressTriangulateProgress(UiHost::TriangulateWindows::Progress state);
    // For the image settings dialog: the function gets the values shown,
    // edits them as the user would and returns true for OK, false for Cancel.
    using ImageSettingsAnswer = std::function<bool(ImageSettingsValues&)>;
    void AnswerImageSettings(ImageSettingsAnswer answer);
    // For the job-type dialog: the button pressed.
    void AnswerJobType(JobTypeChoice choice);
    // For the quick-flip dialogs: the function plays the user on a copy of
    // the values shown and returns true for OK (the copy is handed back) or
    // false for Cancel. OK is held to the dialogs' checks
    // (dialog_logic/quick_flip.h): a refused value is told in an "Error"
    // message and the dialog stays open for the next answer.
    using FlipStockScript = std::function<bool(FlipStockValues&)>;
    using FlipOperationsScript = std::function<bool(FlipOpValues&, const ToolChoiceServices&)>;
    void AnswerFlipStock(FlipStockScript user);
    void AnswerFlipOperations(FlipOperationsScript user);
    // For the cut-out dialog: like the roughing dialog's script.
    using CutoutDialogScript = std::function<bool(CutoutDialogValues&, const ToolChoiceServices&)>;
    void AnswerCutoutDialog(CutoutDialogScript user);
    // For the rotate dialog: the angles the user leaves on OK (or a side
    // picture's), or nothing for Cancel.
    void AnswerRotateGeometry(std::optional<RotateAngles> angles);
    // For one showing of the scale dialog: the function gets the factors
    // shown, edits them as the user would and returns true for OK, false
    // for Cancel. The dialog's check applies: factors it refuses are told
    // as its message and the next scale answer is taken.
    using ScaleAnswer = std::function<bool(ScaleFactors&)>;
    void AnswerScale(ScaleAnswer answer);
    // For the orientation dialog: once it is shown, a deferred call plays
    // the user on its controls, then presses OK (the dialog hides). It is
    // a window left open, not a question: without this answer next in the
    // script the user presses OK at once, keeping the first guess, and no
    // error is kept.
    using OrientScript = std::function<void(OrientDialogEvents&)>;
    void AnswerOrient(OrientScript script);
    // Presses Cancel on the progress dialog shown now or, when none is, on
    // the next one shown. Safe from any thread (a worker may press it).
    void PressCancel();

    // For the region-type dialog: the function gets the rows shown and the
    // dialog's two actions (each answers the rows to show then) and returns
    // the code of the button that closes it. Without an answer: 0 ("Done").
    struct RegionTypeActions {
        std::function<std::vector<std::wstring>()> clearAll;
        std::function<std::vector<std::wstring>(int)> deleteRow;
    };
    using RegionTypeScript = std::function<int(const std::vector<std::wstring>&, const RegionTypeActions&)>;
    void AnswerRegionType(RegionTypeScript user);
    // Presses Cancel of the instruction window shown now: its call is made
    // as a deferred call. False when none is shown.
    bool PressInstructionCancel();
    // For the support dimensions dialog: the function edits width, height
    // and z as the user would and returns true for OK, false for Cancel.
    using SupportDimensionsScript = std::function<bool(Dimension&, Dimension&, Dimension&)>;
    void AnswerSupportDimensions(SupportDimensionsScript user);
    // The next add-supports window answers IsShown true this many times
    // (without an answer: at once hidden).
    void AnswerAddSupports(int polls);

    // --- What happened.
    // Every GUI-thread call, in order (progress updates apart).
    std::vector<UiCall> Calls() const;
    std::vector<UiCall> CallsOf(UiCallKind kind) const;
    // "caption|text" of each message box, in order: the quick check.
    std::vector<std::wstring> Messages() const;
    std::vector<ProgressUpdate> ProgressUpdates() const;
    // Mismatched or missing answers, off-thread calls and answers the run
    // left unused; empty when the run went as scripted.
    std::vector<std::string> ScriptErrors() const;
    // Deferred calls made so far, and those still waiting.
    int CallsDispatched() const;
    int CallsPending() const;
    // Local event loops active now.
    int LoopDepth() const { return loopDepth_; }
    // Runs the deferred calls waiting now, as the program's own event loop
    // would when it next gets control.
    void RunPendingCalls();
    void ClearCalls();

    // --- UiHost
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
    bool EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools) override;
    bool EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools) override;
    std::unique_ptr<StockEditor> MakeStockDialog() override;
    bool AskProgramZero(std::shared_ptr<CJob> job, const Point& stockMin, const Point& stockMax, bool displayMM,
                        ProgramZeroChoice& choice) override;
    bool AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM) override;
    bool AskRetractHeight(Dimension& height) override;
    MachineListEnd ChooseMachine(const std::vector<std::wstring>& rows, int& selected) override;
    bool EditMachine(CMachine& machine, bool displayMM) override;
    int AskButtons(const std::wstring& title, const std::wstring& message,
                   const std::vector<std::wstring>& buttons) override;
    std::unique_ptr<TriangulateWindows> MakeTriangulateWindows() override;
    bool EditImageSettings(ImageSettingsValues& values) override;
    JobTypeChoice AskJobType() override;
    bool EditFlipStock(FlipStockValues& values) override;
    bool EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools) override;
    bool AskRotateGeometry(RotateAngles& angles) override;
    std::unique_ptr<ScaleEditor> MakeScaleDialog() override;
    std::unique_ptr<OrientWindow> MakeOrientDialog(OrientDialogEvents& events) override;
    // The cut-out dialog.
    bool EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools) override;

    // --- The stock-edge preparation dialog: like AnswerFacingDialog, for
    // EditStockPrepToolpath (recorded as a ToolpathDialog captioned "Stock
    // Prep Toolpath").
    using StockPrepDialogScript = std::function<bool(StockPrepDialogValues&, const ToolChoiceServices&)>;
    void AnswerStockPrepDialog(StockPrepDialogScript user);
    bool EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools) override;

    // --- The finish toolpath dialogs: the function plays the user as for
    // AnswerRoughDialog.
    using PencilDialogScript = std::function<bool(PencilDialogValues&, const ToolChoiceServices&)>;
    using FinishDialogScript = std::function<bool(FinishDialogValues&, const ToolChoiceServices&)>;
    void AnswerPencilDialog(PencilDialogScript user);
    void AnswerFinishDialog(FinishDialogScript user);
    bool EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools) override;
    bool EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools) override;

    // --- The finish toolpath dialogs, answered by the scripts below (a
    // ToolpathDialog call with the layout's name as the caption).
    using ParallelDialogScript = std::function<bool(ParallelDialogValues&, const ToolChoiceServices&)>;
    void AnswerParallelDialog(ParallelDialogScript user);
    bool EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools) override;
    using WaterlineDialogScript = std::function<bool(WaterlineDialogValues&, const ToolChoiceServices&)>;
    void AnswerWaterlineDialog(WaterlineDialogScript user);
    bool EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools) override;
    // The machining-region and holding-tab windows.
    int AskRegionType(const std::vector<std::wstring>& rows,
                      const std::function<std::vector<std::wstring>()>& clearAll,
                      const std::function<std::vector<std::wstring>(int)>& deleteRow) override;
    std::unique_ptr<InstructionWindow> ShowInstruction(const std::wstring& title, const std::wstring& message,
                                                       std::function<void()> cancelled) override;
    bool AskSupportDimensions(Dimension& width, Dimension& height, Dimension& z, const Dimension& top,
                              const Dimension& bottom) override;
    std::unique_ptr<SupportsWindow> ShowAddSupports() override;

    // --- Arranging: the function plays the user while the arrange dialog is
    // open (it runs as a deferred call inside the command's wait): events
    // of the view to input, buttons of the dialog to target. The dialog
    // closes when the session ends it; a script that leaves it open, or no
    // script, closes it as if it had gone another way (an error).
    using ArrangeScript = std::function<void(ViewInputTarget& input, dlgArrangeTarget& target)>;
    void AnswerArrange(ArrangeScript user);
    // Every count the open arrange dialogs were given, in order.
    std::vector<int> ArrangeActionCounts() const;
    std::unique_ptr<ArrangePanel> ShowArrangePanel(ViewInputTarget& input, dlgArrangeTarget& target,
                                                   bool displayMM) override;
    void ShowGeometryProperties(const GeometryPropertyTexts& texts) override;
    // --- The drilling command's dialogs. For the hole list: the function
    // plays the user on the holes (switching their flags) and returns true
    // for OK, false for Cancel; the list closes at the opener's first look
    // after it has run. For the drill list: the function edits the drills in
    // place as the dialog would and returns true for OK.
    using HoleListScript = std::function<bool(std::vector<hole>&)>;
    using DrillListScript = std::function<bool(std::vector<drill_group>&)>;
    void AnswerHoleList(HoleListScript user);
    void AnswerDrillList(DrillListScript user);
    std::unique_ptr<HoleList> MakeHoleList(const HoleListSettings& settings, std::vector<hole>& holes) override;
    bool SelectDrills(std::vector<drill_group>& groups, bool displayMM) override;

    // --- The contour and pocket dialog (recorded as a ToolpathDialog call
    // captioned "CONTOUR_TOOLPATH_DIALOG", text "pocket" or "contour",
    // initial "mm" or "in") and the contour picker.
    // For one showing of the dialog: the function plays the user on a copy
    // of the values and tells how the dialog ended; the copy is handed back
    // for Ok and Pick.
    using ContourDialogScript = std::function<ContourDialogEnd(ContourDialogValues&, const ToolChoiceServices&)>;
    void AnswerContourDialog(ContourDialogScript user);
    ContourDialogEnd EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools) override;
    // A picker stays open until the test ends it with FinishContourPick or
    // its owner destroys it.
    std::unique_ptr<ContourPicker> StartContourPick(const std::shared_ptr<CGeometry>& geometry,
                                                    const std::vector<ContourSelection>& chosen, double offsetMM,
                                                    std::function<void(bool ok)> done) override;
    // Pickers open now.
    int OpenContourPicks() const;
    // The choice of the latest open picker (what it started with); empty
    // when none is open.
    std::vector<ContourSelection> ContourPickStart() const;
    // Ends the latest open pick as its window's OK (ok) or Cancel would:
    // `chosen` becomes its choice and its callback is called, here and now.
    // False when no pick is open or it was ended already.
    bool FinishContourPick(std::vector<ContourSelection> chosen, bool ok);

private:
    class ScriptedContourPicker;
    struct Answer {
        explicit Answer(UiCallKind k, bool y = false, int i = -1, std::optional<std::wstring> t = std::nullopt)
            : kind(k), yes(y), index(i), text(std::move(t))
        {
        }
        UiCallKind kind;
        bool yes = false;
        int index = -1;
        std::optional<std::wstring> text;
        RoughDialogScript rough;
        FacingDialogScript facing;
        ToolDialogScript toolEdit = {};  // for PickTool: run on the library first
        StockAnswer stock = nullptr;
        std::optional<ProgramZeroChoice> zero = std::nullopt;
        MaxDepthAnswer maxDepth = nullptr;
        MachineListEnd machineEnd = MachineListEnd::Closed;
        MachineAnswer machine = nullptr;
        std::optional<Dimension> tolerance = std::nullopt;  // for the tolerance dialog: the length typed
        ImageSettingsAnswer image = nullptr;
        JobTypeChoice jobType = JobTypeChoice::Cancelled;
        FlipStockScript flipStock = nullptr;
        FlipOperationsScript flipOperations = nullptr;
        StockPrepDialogScript stockPrep = nullptr;  // the stock-edge preparation dialog
        CutoutDialogScript cutout = nullptr;
        PencilDialogScript pencil = nullptr;  // the finish toolpath dialogs
        FinishDialogScript finish = nullptr;
        ParallelDialogScript parallel = nullptr;
        WaterlineDialogScript waterline = nullptr;
        ArrangeScript arrange = nullptr;
        std::optional<RotateAngles> rotate = std::nullopt;  // the part's turn, scale and orientation
        ScaleAnswer scale = nullptr;
        OrientScript orient = nullptr;
        HoleListScript holeList = nullptr;  // the drilling command's dialogs
        DrillListScript drillList = nullptr;
        RegionTypeScript regionType = nullptr;
        SupportDimensionsScript supportDimensions = nullptr;
        ContourDialogScript contour = nullptr;  // the contour and pocket dialog
        StartScreenScript startScreen = nullptr;
    };
    class ScriptedBusyBox;
    class ScriptedProgress;
    class ScriptedLoop;
    class ScriptedStockEditor;
    class ScriptedTriangulateWindows;
    class ScriptedArrangePanel;
    class ScriptedScaleEditor;
    class ScriptedOrientWindow;
    class ScriptedHoleList;

    // Records a GUI-thread call (and an error when made off that thread).
    void Record(UiCall call);
    void Error(std::string text);
    // The first answer when it is of `kind` (removed), else nothing and an error.
    std::optional<Answer> TakeAnswer(UiCallKind kind, const char* question);
    // Waits up to `wait` for a deferred call and makes it; false when none came.
    bool DispatchOne(std::chrono::milliseconds wait);

    const std::thread::id guiThread_;
    mutable std::mutex lock_;  // guards every member below but loopDepth_
    std::condition_variable arrived_;
    std::vector<UiCall> calls_;
    std::vector<ProgressUpdate> updates_;
    std::vector<std::string> errors_;
    std::deque<Answer> answers_;
    std::deque<std::function<void()>> pending_;
    int dispatched_ = 0;
    std::atomic<bool> cancelPressed_{false};
    int loopDepth_ = 0;  // GUI thread only
    std::optional<TriangulateWindows::Progress> progressPress_;  // for the next reduction's box
    std::vector<int> arrangeCounts_;
    std::shared_ptr<std::function<void()>> instructionCancel_;   // the instruction window's Cancel, while shown
    std::vector<ScriptedContourPicker*> contourPickers_;  // open, GUI thread only
};
