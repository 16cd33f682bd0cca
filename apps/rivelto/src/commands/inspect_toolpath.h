#pragma once
// CCMDInspectToolpath: the command "InspectToolpath", the one place where
// the job's toolpaths are turned into moves. Toolpath commands only create
// and edit operations; this command checks that there is something to
// machine, offers to widen the margin round the part to the largest tool,
// calculates every operation that needs it under "Calculate Setup",
// estimates the machining time of every operation, draws the first set-up's
// toolpaths and then keeps running while its modeless window (the
// inspection dialog) is open. The window's controls call the Inspect…
// operations below, which simulate the cut, draw and time the toolpaths and
// write G-code; the state they share lives here.
//
// One object exists for the whole run (registered under "InspectToolpath",
// state mask 31, exclusive). Everything runs on the GUI thread but the
// calculation, the simulation and the G-code writing, which run on the
// command worker behind a progress dialog. Lengths are millimetres, times
// minutes.
#include "commands/command.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CJob;
class CMachineOp;
class CPostOutput;
class cam_setup;
namespace rv {
class progress;
}

class CCMDInspectToolpath : public CCAMCommand {
public:
    // The units the outputs are told the moves arrive in (SetUnits): the
    // document's, millimetres.
    static constexpr int kDocumentUnits = 1;

    CCMDInspectToolpath();

    // Ends the wait on the window (the main window is closing).
    void OnShutdown() override;
    // The parameters are not read. Failed with "No file loaded.", "Job has
    // no setups" or "Job has no machine operations" (the first set-up's);
    // cancelled when the calculation was cancelled or failed (its message,
    // when it has one, shown once as an error) or left an operation that
    // cuts nothing (DropOperationCuttingNothing's message shown as an
    // error, the window not opened); done once the window closed. Before
    // the window opens, the toolpaths left out of their programs
    // (LeftOutOfPrograms) and the notices of the operations it calculated
    // (CalculationNotices) are shown as one warning.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override;

    // ---- The state the window reads.
    CRivelto* GetApp() const { return app_; }
    CRiveltoDoc* GetDocument() const { return doc_; }
    std::shared_ptr<CJob> GetJob() const { return job_; }
    bool GetShowGeometry() const { return showGeometry_; }
    bool GetShowRapids() const { return showRapids_; }
    // Minutes per operation: one list per set-up in the job's order, one
    // entry per operation in the set-up's order (disabled ones included).
    const std::vector<std::vector<double>>& GetMachiningTimes() const { return times_; }
    // The index of the set-up shown and simulated.
    int GetSelectedSetup() const { return selectedSetup_; }
    bool IsDialogOpen() const { return dialogOpen_; }
    // The simulated stock's id in the buffer-object scene; -1 when none.
    int GetSimulatedStock() const { return simulatedStock_; }
    // The ids of the drawn cutting-move and rapid-move objects, one of each
    // per drawn operation (rapids only while they are shown).
    const std::vector<int>& GetCuttingLines() const { return cuttingLines_; }
    const std::vector<int>& GetRapidLines() const { return rapidLines_; }

    // ---- The window's operations (GUI thread, while Run waits).
    // Show Geometry ticked or not: the simulated stock, when there is one,
    // shown or hidden; else the part (through the view ownership).
    void InspectShowGeometry(bool show);
    // Show Rapids ticked or not; the toolpaths drawn again.
    void InspectShowRapids(bool show);
    // Simulates the selected set-up when no simulated stock exists (under
    // "Simulating Toolpath"; the part is then hidden); removes it when one
    // does (the part shown as Show Geometry says). A set-up with a ticked
    // operation that needs recalculating is not simulated: the user is told
    // which. True when a simulated stock is shown afterwards; false after a
    // cancelled or refused simulation.
    bool InspectToggleSimulation();
    // Another set-up chosen: times estimated again, the simulated stock
    // removed, the part drawn again, the set-up's toolpaths drawn.
    void InspectSelectSetup(int index);
    // Done: every operation shown again, the drawings removed, the job
    // released and the wait ended.
    void InspectDone();
    // The selected set-up's shown, enabled operations drawn afresh: cutting
    // moves green and, while rapids are shown, rapid moves red, each
    // operation its own objects, placed by the set-up's frame.
    void InspectShowToolpaths();
    // The machining time of every operation of every set-up, under the busy
    // box "Calculating Machining Time".
    void InspectMachiningTime();
    // Removes the simulated stock and every line object.
    void InspectRemoveDrawings();
    // One G-code file per set-up (see inspect_gcode.cpp). With postName and
    // outputPath both given, every set-up goes through the configuration
    // file of that name in the Posts folder, the first to outputPath as it
    // is, set-up n (from 2) to outputPath with "_n" before its extension;
    // otherwise each set-up asks for its configuration and file in the save
    // dialog. Nothing happens without a document and a job. A set-up with
    // no ticked operation, with a ticked one that needs recalculating, or
    // turned about X (it needs a rotary axis) for a configuration without
    // one, is refused with a message and gets no file.
    void InspectWriteGcode(CRiveltoDoc* doc, std::shared_ptr<CJob> job, const std::wstring& postName = {},
                           const std::wstring& outputPath = {});
    // The window's close box or its destruction: ends the wait only.
    void OnWindowClosed() { dialogOpen_ = false; }

    // ---- Parts of the steps, used by InspectWriteGcode.
    // True when the post-processor folder exists; otherwise the user is told
    // "Cannot open post processor directory" with its path.
    bool CheckPostDirectory();
    // The configuration and the output file of one set-up, asked through
    // the post list with title as the dialog's message ("Enter a filename"
    // when empty); true when a configuration is loaded into output and its
    // file is open. A configuration that does not load and a file that
    // cannot be opened are told to the user.
    bool AskOutputFileName(CPostOutput& output, std::wstring title);
    // The named configuration of the Posts folder loaded into output and
    // outputPath opened; false, having told the user "Error opening post
    // processor: <name>" or "Error opening output file: <path>", when not.
    bool OpenNamedOutput(CPostOutput& output, const std::wstring& postName, const std::wstring& outputPath);

    // Simulates the set-up's operations (on the command worker) and, unless
    // progress was cancelled, adds the machined stock to the buffer-object
    // scene as the simulated stock, visible as Show Geometry says.
    void InspectSimulate(const std::shared_ptr<rv::progress>& progress, const std::shared_ptr<cam_setup>& setup);

private:
    // RequestRedraw of the main window, when there is one.
    void Redraw();
    // The window, made by the installed opener; false when none is installed.
    bool OpenWindow();
    // Another part was loaded: what a window closed by its close box left
    // drawn (the lines, a simulated stock hiding the part) goes.
    void ForgetDrawingsOfPreviousPart();

    // Calls ForgetDrawingsOfPreviousPart when a file is loaded. One is made
    // by the first run, a static of its own: it registers after the watcher
    // list exists and goes before the list and this command do.
    class LoadWatcher;

    CRivelto* app_ = nullptr;
    CRiveltoDoc* doc_ = nullptr;
    std::shared_ptr<CJob> job_;
    bool showGeometry_ = true;
    bool showRapids_ = true;
    std::vector<std::vector<double>> times_;
    int selectedSetup_ = 0;
    bool dialogOpen_ = false;
    int simulatedStock_ = -1;
    std::vector<int> cuttingLines_;
    std::vector<int> rapidLines_;
};

// How the command opens its window. The window library installs the opener
// of the inspection dialog at start-up; tests install their own. The opener
// shows a modeless window over the main frame and returns at once; the
// window calls the command's operations from its handlers and
// OnWindowClosed when it is closed or destroyed. Without an opener the
// command does not wait.
using InspectWindowOpener = std::function<void(CCMDInspectToolpath&)>;
void SetInspectWindowOpener(InspectWindowOpener opener);

// The registered command object.
CCMDInspectToolpath& GetInspectCommand();

// The first operation of the set-up that the window would write or
// simulate (enabled and ticked) but that needs recalculating: its moves
// were made before its tool, its part or its parameters changed (a tool
// edited in "ListTools" while the window is open). Null when there is none.
std::shared_ptr<CMachineOp> FirstOutdatedOperation(const cam_setup& setup);
// The first enabled operation of the job, set-up by set-up, whose moves feed
// nowhere below the top of its set-up's stock (none at all, or all at the
// top or above it): its moves are dropped and it is marked for
// recalculation, and the message naming it, its set-up and why is
// returned. Empty when every enabled operation cuts. An operation its
// set-up leaves out of the program (cam_setup::WhyLeftOut) is not looked
// at: it is named among those. GUI thread, after the calculation.
std::wstring DropOperationCuttingNothing(CJob& job);
// One line per enabled operation of the set-up that it leaves out of its
// program (with tickedOnly, per one also ticked in the window's list):
// "<name> (<set-up>) <what it was laid out on> is left out of its program:
// <why>.", where what it was laid out on tells toolpaths of one name apart
// (the loop picked for a contour or pocket, a drilling's holes, as the
// set-up's frame counts them). Empty when none is.
std::wstring LeftOutOf(const cam_setup& setup, bool tickedOnly);
// LeftOutOf for every set-up of the job, in order.
std::wstring LeftOutOfPrograms(const CJob& job, bool tickedOnly);
// The notices (CMachineOp::GetNotice) of the enabled operations among
// calculated that their set-ups keep in the programs (one left out is
// named by LeftOutOf), in the job's order, each on its own line after the
// operation's name and its set-up's ("2D Cutout (Top Setup): 1 opening is
// too small for the cutter and is not cut"). Empty when none has one.
std::wstring CalculationNotices(const CJob& job, const std::vector<std::shared_ptr<CMachineOp>>& calculated);
// Empty when the set-up has an enabled operation ticked in the inspection
// window's list that it does not leave out of its program; otherwise the
// refusal to write its G-code, naming the set-up and the list that has no
// tick (the side panel's, which enables, or the window's, which chooses
// what is drawn and written), or saying that every ticked one is left out.
std::wstring NothingTickedMessage(const cam_setup& setup, const std::wstring& setupName);

// One row of the window's operation list: an enabled operation of a set-up,
// its text and its tick.
struct InspectRow {
    std::shared_ptr<CMachineOp> op;
    std::wstring text;  // "name (7.3 minutes)", or "name (left out)"
    bool ticked = false;  // the operation is shown
};
// The rows of the enabled operations of set-up `setup` of the command's
// job, in list order, each with the time of its place in the set-up
// (disabled operations count), or, for one the set-up leaves out of its
// program (cam_setup::WhyLeftOut), saying so in place of the time; none
// for a set-up that does not exist.
std::vector<InspectRow> InspectOperationRows(const CCMDInspectToolpath& command, int setup);
// name, " (", the minutes with one decimal and a point whatever the
// locale, " ", the translated "minutes" and ")".
std::wstring InspectRowText(const std::wstring& name, double minutes);
// name, " (", the translated "left out" and ")": a toolpath the set-up
// leaves out of its program.
std::wstring InspectLeftOutRowText(const std::wstring& name);
