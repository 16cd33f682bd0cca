/*
 * Plays the user's part at the program's dialogs without showing a window. A test queues answers
 * in order; a question from the program records what it would have shown, takes the front answer
 * if its kind fits, and otherwise notes a script error and behaves as if cancelled. Work deferred
 * with CallAfter waits in a second queue until an event loop, Yield or RunPendingCalls dispatches
 * it on the thread that built the host. The queues, the recorded calls and the errors share one
 * lock, which is released before a script or deferred call runs, since those call back into the
 * host. A test should end by looking at ScriptErrors, which also lists answers nobody asked for.
 */
#include "scripted_ui/scripted_ui_host.h"

#include "dialog_logic/arrange_target.h"
#include "dialog_logic/geometry_properties.h"
#include "ui/view_input.h"
#include "app/start_screen.h"

#include "dialog_logic/quick_flip.h"

#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/waterline_values.h"
#include "dialog_logic/drill_list_values.h"
#include "camlib/drill_group.h"

#include "dialog_logic/dimension_check.h"
#include "dialog_logic/field_text.h"
#include "dialog_logic/max_depth_values.h"
#include "dialog_logic/stock_fields.h"

#include "camlib/contour_selection.h"
#include "camlib/machine.h"
#include "dialog_logic/triangulate_tolerance.h"
#include "rv/translate.h"
#include "rv/str.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace {

// Supplies the wording for script errors, such as "unused yes/no answer". OpenFile and SaveFile
// share one text because a single kind of queued answer serves both questions.
const char* KindName(UiCallKind kind)
{
    switch (kind) {
    case UiCallKind::BusyBox: return "busy box";
    case UiCallKind::BusyBoxClosed: return "busy box closed";
    case UiCallKind::ProgressDialog: return "progress dialog";
    case UiCallKind::ProgressDialogClosed: return "progress dialog closed";
    case UiCallKind::EventLoopEntered: return "event loop entered";
    case UiCallKind::EventLoopLeft: return "event loop left";
    case UiCallKind::Yield: return "yield";
    case UiCallKind::Message: return "message";
    case UiCallKind::YesNo: return "yes/no answer";
    case UiCallKind::OpenFile: return "file answer";
    case UiCallKind::SaveFile: return "file answer";
    case UiCallKind::SaveFileOfKind: return "file-of-kind answer";
    case UiCallKind::OkCancel: return "OK/Cancel answer";
    case UiCallKind::Choice: return "choice answer";
    case UiCallKind::Text: return "text answer";
    case UiCallKind::PickTool: return "tool answer";
    case UiCallKind::WebDialog: return "web dialog";
    case UiCallKind::HtmlPage: return "HTML page";
    case UiCallKind::StartScreen: return "start screen answer";
    case UiCallKind::ToolpathDialog: return "toolpath dialog answer";
    case UiCallKind::StockDialog: return "stock dialog answer";
    case UiCallKind::ProgramZero: return "program zero answer";
    case UiCallKind::MaxDepth: return "maximum depth answer";
    case UiCallKind::RetractHeight: return "retract height answer";
    case UiCallKind::MachineList: return "machine list answer";
    case UiCallKind::MachineEditor: return "machine editor answer";
    case UiCallKind::Buttons: return "button answer";
    case UiCallKind::ToleranceDialog: return "tolerance dialog answer";
    case UiCallKind::TriangulateProgress: return "triangulation progress box";
    case UiCallKind::TriangulateProgressClosed: return "triangulation progress box closed";
    case UiCallKind::ImageSettings: return "image settings answer";
    case UiCallKind::JobType: return "job type answer";
    case UiCallKind::FlipStock: return "flip stock answer";
    case UiCallKind::FlipOperations: return "flip operations answer";
    case UiCallKind::ArrangePanel: return "arrange script";
    case UiCallKind::ArrangePanelClosed: return "arrange dialog closed";
    case UiCallKind::GeometryProperties: return "geometry properties";
    case UiCallKind::RotateGeometry: return "rotate geometry answer";
    case UiCallKind::ScaleDialog: return "scale answer";
    case UiCallKind::OrientDialog: return "orientation answer";
    case UiCallKind::OrientState: return "orientation state";
    case UiCallKind::HoleList: return "hole list answer";
    case UiCallKind::DrillList: return "drill list answer";
    case UiCallKind::RegionType: return "region type answer";
    case UiCallKind::Instruction: return "instruction window";
    case UiCallKind::SupportDimensions: return "support dimensions answer";
    case UiCallKind::AddSupports: return "add supports answer";
    case UiCallKind::ContourPick: return "contour pick";
    }
    return "?";
}

}  // namespace

// The opening is recorded by ShowBusyBox and the closing by this destructor, with the same
// message, so a test can pair the two and see what happened while the box was up.
class ScriptedUiHost::ScriptedBusyBox : public UiHost::BusyBox {
public:
    ScriptedBusyBox(ScriptedUiHost& host, std::wstring message) : host_(host), message_(std::move(message)) {}
    ~ScriptedBusyBox() override { host_.Record({UiCallKind::BusyBoxClosed, {}, message_, {}, {}}); }

private:
    ScriptedUiHost& host_;
    std::wstring message_;
};

// Keeps no cancel state of its own: WasCancelled reads the host's flag, so PressCancel works
// before the dialog is opened as well as while it is up.
class ScriptedUiHost::ScriptedProgress : public UiHost::ProgressDialog {
public:
    ScriptedProgress(ScriptedUiHost& host, std::wstring title) : host_(host), title_(std::move(title)) {}
    ~ScriptedProgress() override
    {
        // Ends the press together with the dialog; otherwise the next progress dialog would report
        // itself cancelled from its first poll.
        host_.cancelPressed_ = false;
        host_.Record({UiCallKind::ProgressDialogClosed, title_, {}, {}, {}});
    }
    void Update(int value) override { Add({value, std::nullopt}); }
    void Update(int value, const std::wstring& message) override { Add({value, message}); }
    bool WasCancelled() override { return host_.cancelPressed_; }

private:
    void Add(ProgressUpdate update)
    {
        std::lock_guard guard(host_.lock_);
        host_.updates_.push_back(std::move(update));
    }

    ScriptedUiHost& host_;
    std::wstring title_;
};

// Entering and leaving are tied to the object's lifetime. The depth is changed before the call is
// recorded, and nested loops raise it by one apiece.
class ScriptedUiHost::ScriptedLoop : public UiHost::EventLoop {
public:
    explicit ScriptedLoop(ScriptedUiHost& host) : host_(host)
    {
        ++host_.loopDepth_;
        host_.Record({UiCallKind::EventLoopEntered, {}, {}, {}, {}});
    }
    ~ScriptedLoop() override
    {
        --host_.loopDepth_;
        host_.Record({UiCallKind::EventLoopLeft, {}, {}, {}, {}});
    }
    void DispatchOne(std::chrono::milliseconds wait) override { host_.DispatchOne(wait); }

private:
    ScriptedUiHost& host_;
};

// Runs the scripted edit on a copy, so a script that returns false leaves the caller's values as
// they were.
class ScriptedUiHost::ScriptedStockEditor : public UiHost::StockEditor {
public:
    explicit ScriptedStockEditor(ScriptedUiHost& host) : host_(host) {}
    bool Execute(StockValues& values) override
    {
        host_.Record({UiCallKind::StockDialog, {}, {}, {}, {}});
        const auto answer = host_.TakeAnswer(UiCallKind::StockDialog, "StockEditor::Execute");
        if (!answer || !answer->stock) return false;
        StockValues edited = values;
        // The script starts with this flag cleared whatever the caller passed in. An accepted edit
        // therefore returns false here unless the script sets it.
        edited.fixedStock = false;
        if (!answer->stock(edited)) return false;
        values = edited;
        return true;
    }

private:
    ScriptedUiHost& host_;
};

class ScriptedUiHost::ScriptedTriangulateWindows : public UiHost::TriangulateWindows {
public:
    explicit ScriptedTriangulateWindows(ScriptedUiHost& host) : host_(host) {}

    Button AskTolerance(const Dimension& minimum, const Dimension& maximum, Dimension& tolerance) override
    {
        // Recorded once, ahead of the loop: a refused value adds a message to the recorded calls
        // but no second tolerance dialog.
        host_.Record({UiCallKind::ToleranceDialog,
                      {},
                      {},
                      tolerance.ToWString(4, true),
                      {minimum.ToWString(4, true), maximum.ToWString(4, true)}});
        for (;;) {
            const auto answer = host_.TakeAnswer(UiCallKind::ToleranceDialog, "AskTolerance");
            if (!answer) return Button::Cancel;
            // AnswerTolerance stored the button as the entry's index, so the cast only reverses
            // that.
            const auto button = static_cast<Button>(answer->index);
            // Cancel leaves before the range check, so a value scripted along with it is ignored
            // and tolerance stays unchanged.
            if (button == Button::Cancel) return button;
            // With no typed value the user is taken to have left the field alone. The current
            // tolerance is still checked and can be refused in the same way as a typed one.
            const Dimension typed = answer->tolerance.value_or(tolerance);
            const std::wstring refused = ToleranceRangeMessage(typed, minimum, maximum);
            if (refused.empty()) {
                tolerance = typed;
                return button;
            }
            host_.ShowMessage(refused, TranslateText("Error"));
        }
    }
    void ShowProgress() override
    {
        host_.Record({UiCallKind::TriangulateProgress, {}, {}, {}, {}});
        // Taken only after Record, which locks for itself.
        std::lock_guard guard(host_.lock_);
        // Uses up the scripted press, so one press serves one progress box. PollProgress then
        // gives this same state at each poll until ShowProgress is called again.
        state_ = host_.progressPress_.value_or(Progress::Shown);
        host_.progressPress_.reset();
    }
    Progress PollProgress() override { return state_; }
    void CloseProgress() override { host_.Record({UiCallKind::TriangulateProgressClosed, {}, {}, {}, {}}); }

private:
    ScriptedUiHost& host_;
    Progress state_ = Progress::Shown;
};

// The constructing thread counts as the GUI thread from here on; Record and DispatchOne report use
// from another one as a script error.
ScriptedUiHost::ScriptedUiHost() : guiThread_(std::this_thread::get_id()) {}

// The index is not checked until AskButtons knows how many buttons there are. A scripted -1 gives
// the caller the same result as having no answer, but without a script error.
void ScriptedUiHost::AnswerButton(int index)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::Buttons, false, index, std::nullopt});
}

// An empty optional means the user pressed the button without typing; AskTolerance then checks the
// value already in the field.
void ScriptedUiHost::AnswerTolerance(UiHost::TriangulateWindows::Button button, std::optional<Dimension> typed)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToleranceDialog, false, static_cast<int>(button), std::nullopt};
    answer.tolerance = typed;
    answers_.push_back(std::move(answer));
}

// This is a single slot, not a queue entry: a second press before the box opens replaces the
// first, and a press that is never used does not appear in ScriptErrors.
void ScriptedUiHost::PressTriangulateProgress(UiHost::TriangulateWindows::Progress state)
{
    std::lock_guard guard(lock_);
    progressPress_ = state;
}

int ScriptedUiHost::AskButtons(const std::wstring& title, const std::wstring& message,
                               const std::vector<std::wstring>& buttons)
{
    Record({UiCallKind::Buttons, title, message, {}, buttons});
    const auto answer = TakeAnswer(UiCallKind::Buttons, "AskButtons");
    if (!answer) return -1;
    // Valid indexes run from 0 to size - 1. With 3 buttons an answer of 3 is reported as "index 3
    // of 3 buttons" and becomes -1; negative indexes pass through unreported.
    if (answer->index >= static_cast<int>(buttons.size())) {
        Error("AskButtons answered with index " + std::to_string(answer->index) + " of " +
              std::to_string(buttons.size()) + " buttons");
        return -1;
    }
    return answer->index;
}

std::unique_ptr<UiHost::TriangulateWindows> ScriptedUiHost::MakeTriangulateWindows()
{
    return std::make_unique<ScriptedTriangulateWindows>(*this);
}

void ScriptedUiHost::AnswerYesNo(bool yes)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::YesNo, yes, -1, std::nullopt});
}

// One answer for both the open and the save question. An empty path looks to the caller just like
// a cancelled dialog.
void ScriptedUiHost::AnswerFile(std::wstring path)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::OpenFile, false, -1, std::move(path)});
}

// The chosen filter travels in the entry's index, from where AskSaveFileOfKind hands it back.
void ScriptedUiHost::AnswerFileOfKind(std::wstring path, int filter)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::SaveFileOfKind, false, filter, std::move(path)});
}

void ScriptedUiHost::AnswerOkCancel(bool ok)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::OkCancel, ok, -1, std::nullopt});
}

void ScriptedUiHost::AnswerChoice(int index)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::Choice, false, index, std::nullopt});
}

// An empty string here is still an entered text. Only AnswerTextCancel, which stores no text at
// all, makes AskText return nullopt.
void ScriptedUiHost::AnswerText(std::wstring text)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::Text, false, -1, std::move(text)});
}

void ScriptedUiHost::AnswerTextCancel()
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::Text, false, -1, std::nullopt});
}

void ScriptedUiHost::AnswerTool(int index)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::PickTool, false, index, std::nullopt});
}

void ScriptedUiHost::AnswerStartScreen(StartScreenScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::StartScreen};
    answer.startScreen = std::move(user);
    answers_.push_back(std::move(answer));
}

// The toolpath dialogs share one answer kind, and the script member that is filled tells them
// apart. The queue check therefore lets a script for the wrong toolpath dialog through, and the
// Edit method that takes it has to notice.
void ScriptedUiHost::AnswerRoughDialog(RoughDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.rough = std::move(user);
    answers_.push_back(std::move(answer));
}

void ScriptedUiHost::AnswerFacingDialog(FacingDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.facing = std::move(user);
    answers_.push_back(std::move(answer));
}

// Adapts an edit that needs no services to the fuller script type. It takes no lock itself because
// AnswerToolDialog does so when it queues the entry.
void ScriptedUiHost::AnswerTool(std::function<void(CToolLibrary&)> edit, int index)
{
    AnswerToolDialog([edit = std::move(edit)](CToolLibrary& library, const ToolLibraryServices&) { edit(library); },
                     index);
}

void ScriptedUiHost::AnswerToolDialog(ToolDialogScript edit, int index)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::PickTool, false, index};
    answer.toolEdit = std::move(edit);
    answers_.push_back(std::move(answer));
}

void ScriptedUiHost::AnswerStock(StockAnswer answer)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::StockDialog, false, -1, std::nullopt};
    entry.stock = std::move(answer);
    answers_.push_back(std::move(entry));
}

// Both results of the dialog are scripted together: how it ended and which row was selected at
// that moment.
void ScriptedUiHost::AnswerMachineList(MachineListEnd end, int selected)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::MachineList, false, selected, std::nullopt};
    entry.machineEnd = end;
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerMachineEditor(MachineAnswer answer)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::MachineEditor, false, -1, std::nullopt};
    entry.machine = std::move(answer);
    answers_.push_back(std::move(entry));
}

// An empty choice plays a cancelled dialog; AskProgramZero then returns false without writing its
// result.
void ScriptedUiHost::AnswerProgramZero(std::optional<ProgramZeroChoice> choice)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::ProgramZero, false, -1, std::nullopt};
    entry.zero = choice;
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerMaxDepth(MaxDepthAnswer answer)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::MaxDepth, false, -1, std::nullopt};
    entry.maxDepth = std::move(answer);
    answers_.push_back(std::move(entry));
}

// The text is kept as typed and judged only when AskRetractHeight runs, so a test can queue a bad
// value followed by a good one. No text means cancel.
void ScriptedUiHost::AnswerRetractHeight(std::optional<std::wstring> typed)
{
    std::lock_guard guard(lock_);
    answers_.push_back(Answer{UiCallKind::RetractHeight, false, -1, std::move(typed)});
}

void ScriptedUiHost::AnswerImageSettings(ImageSettingsAnswer answer)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::ImageSettings, false, -1, std::nullopt};
    entry.image = std::move(answer);
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerJobType(JobTypeChoice choice)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::JobType};
    entry.jobType = choice;
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerFlipStock(FlipStockScript user)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::FlipStock};
    entry.flipStock = std::move(user);
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerFlipOperations(FlipOperationsScript user)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::FlipOperations};
    entry.flipOperations = std::move(user);
    answers_.push_back(std::move(entry));
}

// Sets a flag instead of queueing an answer, so it may come at a moment when nothing is being
// asked. It holds until a progress dialog is destroyed.
void ScriptedUiHost::PressCancel()
{
    cancelPressed_ = true;
}

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// recording.
std::vector<UiCall> ScriptedUiHost::Calls() const
{
    std::lock_guard guard(lock_);
    return calls_;
}

std::vector<UiCall> ScriptedUiHost::CallsOf(UiCallKind kind) const
{
    std::lock_guard guard(lock_);
    std::vector<UiCall> found;
    for (const UiCall& call : calls_)
        if (call.kind == kind) found.push_back(call);
    return found;
}

// Joins caption and text with a bar, so a message "No tool" under the caption "Error" reads
// "Error|No tool". The lock is left to CallsOf.
std::vector<std::wstring> ScriptedUiHost::Messages() const
{
    std::vector<std::wstring> messages;
    for (const UiCall& call : CallsOf(UiCallKind::Message)) messages.push_back(call.caption + L"|" + call.text);
    return messages;
}

std::vector<ProgressUpdate> ScriptedUiHost::ProgressUpdates() const
{
    std::lock_guard guard(lock_);
    return updates_;
}

// Adds one "unused" line for each answer still queued to the errors noted so far. Nothing is
// cleared, and answers merely waiting for their question count as unused, so the result is final
// only once the tested command has ended.
std::vector<std::string> ScriptedUiHost::ScriptErrors() const
{
    std::lock_guard guard(lock_);
    std::vector<std::string> errors = errors_;
    for (const Answer& answer : answers_) errors.push_back(std::string("unused ") + KindName(answer.kind));
    return errors;
}

int ScriptedUiHost::CallsDispatched() const
{
    std::lock_guard guard(lock_);
    return dispatched_;
}

int ScriptedUiHost::CallsPending() const
{
    std::lock_guard guard(lock_);
    return static_cast<int>(pending_.size());
}

// Runs no more calls than were waiting at the start. With two pending, where the first queues a
// third, two are dispatched and the third stays; without this bound, a call that queues itself
// again would keep the loop going for ever.
void ScriptedUiHost::RunPendingCalls()
{
    std::size_t count = 0;
    {
        std::lock_guard guard(lock_);
        count = pending_.size();
    }
    // A dispatched call may itself have emptied the queue through a nested loop. The zero wait
    // then returns false at once and ends the run early.
    for (std::size_t i = 0; i < count; ++i)
        if (!DispatchOne(std::chrono::milliseconds(0))) break;
}

// Forgets what was recorded but keeps queued answers, pending calls and script errors, so a test
// can drop the setup's calls and still have its script intact.
void ScriptedUiHost::ClearCalls()
{
    std::lock_guard guard(lock_);
    calls_.clear();
    updates_.clear();
}

std::unique_ptr<UiHost::BusyBox> ScriptedUiHost::ShowBusyBox(const std::wstring& message)
{
    Record({UiCallKind::BusyBox, {}, message, {}, {}});
    return std::make_unique<ScriptedBusyBox>(*this, message);
}

std::unique_ptr<UiHost::ProgressDialog> ScriptedUiHost::ShowProgressDialog(const std::wstring& title,
                                                                           const std::wstring& message, int maximum)
{
    Record({UiCallKind::ProgressDialog, title, message, std::to_wstring(maximum), {}});
    return std::make_unique<ScriptedProgress>(*this, title);
}

std::unique_ptr<UiHost::EventLoop> ScriptedUiHost::EnterEventLoop()
{
    return std::make_unique<ScriptedLoop>(*this);
}

// Recorded before the pending calls run, so what they record comes after the yield.
void ScriptedUiHost::Yield()
{
    Record({UiCallKind::Yield, {}, {}, {}, {}});
    RunPendingCalls();
}

// The call only runs when DispatchOne reaches it, even if the caller is already on the GUI thread.
void ScriptedUiHost::CallAfter(std::function<void()> call)
{
    {
        std::lock_guard guard(lock_);
        pending_.push_back(std::move(call));
    }
    // Wakes a DispatchOne that is waiting out its timeout. Notifying after the lock is released
    // lets the woken thread take it straight away.
    arrived_.notify_all();
}

// A message needs no answer, so it can appear between two questions without disturbing the queue.
void ScriptedUiHost::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    Record({UiCallKind::Message, caption, text, {}, {}});
}

// A missing or misplaced answer counts as No; the script error is what distinguishes it from a
// scripted No.
bool ScriptedUiHost::AskYesNo(const std::wstring& text, const std::wstring& caption)
{
    Record({UiCallKind::YesNo, caption, text, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::YesNo, "AskYesNo");
    return answer && answer->yes;
}

std::wstring ScriptedUiHost::AskOpenFile(const std::wstring& message, const std::wstring& folder,
                                         const std::wstring& wildcard)
{
    Record({UiCallKind::OpenFile, {}, message, folder, {wildcard}});
    const auto answer = TakeAnswer(UiCallKind::OpenFile, "AskOpenFile");
    return answer ? answer->text.value_or(L"") : std::wstring();
}

std::wstring ScriptedUiHost::AskSaveFile(const std::wstring& message, const std::wstring& folder,
                                         const std::wstring& name, const std::wstring& wildcard)
{
    Record({UiCallKind::SaveFile, {}, message, folder, {name, wildcard}});
    // Asks for the OpenFile kind on purpose, as that is what AnswerFile queues. The recorded call
    // is still SaveFile, so CallsOf must be asked for that kind.
    const auto answer = TakeAnswer(UiCallKind::OpenFile, "AskSaveFile");
    return answer ? answer->text.value_or(L"") : std::wstring();
}

std::optional<UiHost::SaveFileChoice> ScriptedUiHost::AskSaveFileOfKind(const std::wstring& message,
                                                                        const std::wstring& folder,
                                                                        const std::wstring& wildcard, int filter)
{
    Record({UiCallKind::SaveFileOfKind, {}, message, folder, {wildcard, std::to_wstring(filter)}});
    const auto answer = TakeAnswer(UiCallKind::SaveFileOfKind, "AskSaveFileOfKind");
    // An empty path counts as cancelled, so a returned choice holds a non-empty path.
    if (!answer || !answer->text || answer->text->empty()) return std::nullopt;
    // The index is the filter the script chose, not the preselected one from the argument, which
    // is only recorded.
    return SaveFileChoice{*answer->text, answer->index};
}

bool ScriptedUiHost::AskOkCancel(const std::wstring& text, const std::wstring& caption)
{
    Record({UiCallKind::OkCancel, caption, text, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::OkCancel, "AskOkCancel");
    return answer && answer->yes;
}

// Follows the same rule as AskButtons: an index past the end is a script error and gives -1, while
// a negative one is returned as it stands.
int ScriptedUiHost::AskChoice(const std::wstring& caption, const std::wstring& message,
                              const std::vector<std::wstring>& choices, int selected)
{
    Record({UiCallKind::Choice, caption, message, std::to_wstring(selected), choices});
    const auto answer = TakeAnswer(UiCallKind::Choice, "AskChoice");
    if (!answer) return -1;
    if (answer->index >= static_cast<int>(choices.size())) {
        Error("AskChoice answered with index " + std::to_string(answer->index) + " of " +
              std::to_string(choices.size()) + " choices");
        return -1;
    }
    return answer->index;
}

// A numeric prompt is marked in the recorded list only; the scripted text is returned unchecked,
// digits or not.
std::optional<std::wstring> ScriptedUiHost::AskText(const std::wstring& prompt, const std::wstring& caption,
                                                    const std::wstring& initial, bool numeric)
{
    Record({UiCallKind::Text, caption, prompt, initial, numeric ? std::vector<std::wstring>{L"numeric"}
                                                                : std::vector<std::wstring>{}});
    const auto answer = TakeAnswer(UiCallKind::Text, "AskText");
    return answer ? answer->text : std::nullopt;
}

int ScriptedUiHost::PickTool(CToolLibrary& library, int preselected, const ToolLibraryServices& services)
{
    Record({UiCallKind::PickTool, {}, {}, std::to_wstring(preselected), {}});
    const auto answer = TakeAnswer(UiCallKind::PickTool, "PickTool");
    if (!answer) return -1;
    // The edit runs before the index is returned, so the index refers to the library as the script
    // left it. It is not compared with the number of tools.
    if (answer->toolEdit) answer->toolEdit(library, services);
    return answer->index;
}

void ScriptedUiHost::ShowWebDialog(const std::string& address, const std::wstring& title, bool modal, int width,
                                   int height)
{
    Record({UiCallKind::WebDialog, title, ToWide(address), modal ? L"modal" : L"",
            {std::to_wstring(width), std::to_wstring(height)}});
}

void ScriptedUiHost::ShowHtmlPage(const std::wstring& title, const std::string& html)
{
    Record({UiCallKind::HtmlPage, title, Utf8ToWideCopy(html), {}, {}});
}

// Records the link labels as they are before the user acts, then runs the script on the caller's
// screen within this call. Without an answer the screen is recorded and left alone.
void ScriptedUiHost::ShowStartScreen(StartScreen& screen)
{
    std::vector<std::wstring> labels;
    for (const StartScreen::Link& link : screen.Links()) labels.push_back(link.label);
    Record({UiCallKind::StartScreen, {}, {}, {}, labels});
    const auto answer = TakeAnswer(UiCallKind::StartScreen, "ShowStartScreen");
    if (answer && answer->startScreen) answer->startScreen(screen);
}

// The pattern for the toolpath dialogs: record, take the front answer, make sure its script
// belongs to this dialog, then edit a copy. The caller's values change only when the script
// returns true.
bool ScriptedUiHost::EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"ROUGH_DIALOG", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditRoughToolpath");
    if (!answer) return false;
    // The entry has already left the queue here, so a script meant for another dialog is lost and
    // the next question meets the answer after it.
    if (!answer->rough) {
        Error("EditRoughToolpath answered by a facing dialog's script");
        return false;
    }
    RoughDialogValues edited = values;
    if (!answer->rough(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

// Reads only the facing member of the shared toolpath answer; the copy keeps a cancelled edit away
// from the caller.
bool ScriptedUiHost::EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"Facing Toolpath", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditFacingToolpath");
    if (!answer) return false;
    if (!answer->facing) {
        Error("EditFacingToolpath answered by a roughing dialog's script");
        return false;
    }
    FacingDialogValues edited = values;
    if (!answer->facing(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

std::unique_ptr<UiHost::StockEditor> ScriptedUiHost::MakeStockDialog()
{
    return std::make_unique<ScriptedStockEditor>(*this);
}

bool ScriptedUiHost::AskProgramZero(std::shared_ptr<CJob>, const Point& stockMin, const Point& stockMax,
                                    bool displayMM, ProgramZeroChoice& choice)
{
    // Six numbers in a fixed order, the x, y and z of the minimum corner and then those of the
    // maximum. std::to_wstring writes six decimals, so 1.5 is recorded as "1.500000". The job is
    // not used.
    std::vector<std::wstring> box;
    for (const Point& corner : {stockMin, stockMax})
        for (double value : {corner.x, corner.y, corner.z}) box.push_back(std::to_wstring(value));
    Record({UiCallKind::ProgramZero, {}, {}, displayMM ? L"mm" : L"in", box});
    const auto answer = TakeAnswer(UiCallKind::ProgramZero, "AskProgramZero");
    if (!answer || !answer->zero) return false;
    choice = *answer->zero;
    return true;
}

// Works on the dialog's own values and converts them back with MaxDepthMM at the end; depthMM is
// written only after the script has accepted.
bool ScriptedUiHost::AskMaxDepth(int units, const BoundingBox& stockMM, double& depthMM)
{
    MaxDepthValues values = MakeMaxDepthValues(units, stockMM, depthMM);
    const std::wstring shown = Utf8ToWideCopy(FormatTrimmed(values.depth, 3));
    Record({UiCallKind::MaxDepth, {}, shown, MaxDepthUnitsLabel(units), {}});
    const auto answer = TakeAnswer(UiCallKind::MaxDepth, "AskMaxDepth");
    if (!answer || !answer->maxDepth) return false;
    // The depth is read back from the displayed text, as a field in the dialog would be, so the
    // script gets the shown precision and not the full value. Accepting without an edit can
    // therefore still change depthMM slightly.
    values.depth = ParseNumber(ToNarrow(shown).c_str());
    if (!answer->maxDepth(values)) return false;
    depthMM = MaxDepthMM(values);
    return true;
}

// Keeps asking until a typed height passes validation. A refusal uses up one answer and shows a
// message, so queueing "bad" and then "good" texts yields one message and the good height; when no
// fitting answer is left, the result is false.
bool ScriptedUiHost::AskRetractHeight(Dimension& height)
{
    Record({UiCallKind::RetractHeight, {}, DimensionFieldText(height), {}, {}});
    const PositiveDimPolicy positive;
    for (;;) {
        const auto answer = TakeAnswer(UiCallKind::RetractHeight, "AskRetractHeight");
        if (!answer || !answer->text) return false;
        // An empty optional means the text is accepted; otherwise it holds the message to show.
        const std::optional<std::wstring> refused =
            DimensionValidationMessage(*answer->text, height, std::nullopt, &positive, L"");
        if (refused) {
            ShowMessage(*refused, L"Validation conflict");
            continue;
        }
        Dimension typed = height;
        typed.FromString(*answer->text, true);
        height = typed;
        return true;
    }
}

// With no answer, selected keeps its value and the list counts as closed. Otherwise selected is
// overwritten however the list ended, and it is not checked against the rows.
UiHost::MachineListEnd ScriptedUiHost::ChooseMachine(const std::vector<std::wstring>& rows, int& selected)
{
    Record({UiCallKind::MachineList, {}, {}, std::to_wstring(selected), rows});
    const auto answer = TakeAnswer(UiCallKind::MachineList, "ChooseMachine");
    if (!answer) return MachineListEnd::Closed;
    selected = answer->index;
    return answer->machineEnd;
}

// The script gets a copy of the machine, so returning false drops whatever it had changed.
bool ScriptedUiHost::EditMachine(CMachine& machine, bool displayMM)
{
    Record({UiCallKind::MachineEditor, {}, Utf8ToWideCopy(machine.machineName), displayMM ? L"mm" : L"in", {}});
    const auto answer = TakeAnswer(UiCallKind::MachineEditor, "EditMachine");
    if (!answer || !answer->machine) return false;
    CMachine edited = machine;
    if (!answer->machine(edited)) return false;
    machine = edited;
    return true;
}

// The recorded unit and size are the ones from before the edit; the new ones reach the caller only
// if the script accepts.
bool ScriptedUiHost::EditImageSettings(ImageSettingsValues& values)
{
    Record({UiCallKind::ImageSettings,
            {},
            {},
            values.displayMM ? L"mm" : L"in",
            {std::to_wstring(values.imageWidth), std::to_wstring(values.imageHeight)}});
    const auto answer = TakeAnswer(UiCallKind::ImageSettings, "EditImageSettings");
    if (!answer || !answer->image) return false;
    ImageSettingsValues edited = values;
    if (!answer->image(edited)) return false;
    values = edited;
    return true;
}

// A missing answer gives Cancelled, the same result as a script that chose it.
UiHost::JobTypeChoice ScriptedUiHost::AskJobType()
{
    Record({UiCallKind::JobType, {}, {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::JobType, "AskJobType");
    return answer ? answer->jobType : JobTypeChoice::Cancelled;
}

bool ScriptedUiHost::EditFlipStock(FlipStockValues& values)
{
    Record({UiCallKind::FlipStock, L"Stock Dimensions", {}, values.displayMM ? L"mm" : L"in", {}});
    // As the dialog: OK with a value it refuses (dialog_logic/quick_flip.h)
    // tells why in an "Error" message and stays open for the next answer.
    for (;;) {
        const auto answer = TakeAnswer(UiCallKind::FlipStock, "EditFlipStock");
        if (!answer || !answer->flipStock) return false;
        // Each round starts again from the caller's values. A refused edit is dropped whole, so
        // the next script must repeat the good changes as well as mend the bad one.
        FlipStockValues edited = values;
        if (!answer->flipStock(edited)) return false;
        if (const auto refused = CheckFlipStock(edited)) {
            ShowMessage(refused->message, TranslateText("Error"));
            continue;
        }
        values = edited;
        return true;
    }
}

// Refusals work as in EditFlipStock, with CheckFlipOperations as the judge: each one takes an
// answer and shows a message, and values is written only for an edit that passes.
bool ScriptedUiHost::EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::FlipOperations, L"Quick Flip Setup", {}, values.displayMM ? L"mm" : L"in", {}});
    for (;;) {
        const auto answer = TakeAnswer(UiCallKind::FlipOperations, "EditFlipOperations");
        if (!answer || !answer->flipOperations) return false;
        FlipOpValues edited = values;
        if (!answer->flipOperations(edited, tools)) return false;
        if (const auto refused = CheckFlipOperations(edited)) {
            ShowMessage(refused->message, TranslateText("Error"));
            continue;
        }
        values = std::move(edited);
        return true;
    }
}

// An off-thread call is noted as an error and recorded all the same, so the list of calls stays
// complete. The lock is taken here, so callers must not already hold it.
void ScriptedUiHost::Record(UiCall call)
{
    const bool offThread = std::this_thread::get_id() != guiThread_;
    std::lock_guard guard(lock_);
    if (offThread) errors_.push_back(std::string(KindName(call.kind)) + " called off the GUI thread");
    calls_.push_back(std::move(call));
}

// For callers that do not hold the lock. TakeAnswer and DispatchOne already hold it and append to
// errors_ directly.
void ScriptedUiHost::Error(std::string text)
{
    std::lock_guard guard(lock_);
    errors_.push_back(std::move(text));
}

// Answers are used strictly in the order they were queued, with no search further back. The errors
// name the question, so a script that has drifted out of step can be traced to the first one that
// went wrong.
std::optional<ScriptedUiHost::Answer> ScriptedUiHost::TakeAnswer(UiCallKind kind, const char* question)
{
    std::lock_guard guard(lock_);
    if (answers_.empty()) {
        errors_.push_back(std::string(question) + " asked with no answer left");
        return std::nullopt;
    }
    // The unfitting answer stays at the front. With a yes/no and a text queued, AskText fails with
    // an error and takes nothing; a following AskYesNo still gets its answer.
    if (answers_.front().kind != kind) {
        errors_.push_back(std::string(question) + " asked while the next answer is a " + KindName(answers_.front().kind));
        return std::nullopt;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

// Runs at most one deferred call. The result is false only if none arrived within the wait; a wait
// of zero just looks at the queue.
bool ScriptedUiHost::DispatchOne(std::chrono::milliseconds wait)
{
    std::function<void()> call;
    {
        std::unique_lock guard(lock_);
        // Only noted: the call is still dispatched, so the test goes on and fails through
        // ScriptErrors.
        if (std::this_thread::get_id() != guiThread_) errors_.push_back("events dispatched off the GUI thread");
        // The lock is released while waiting, which is what lets CallAfter on another thread add a
        // call. The predicate guards against false wake-ups and skips the wait when something is
        // already pending.
        if (!arrived_.wait_for(guard, wait, [this] { return !pending_.empty(); })) return false;
        call = std::move(pending_.front());
        pending_.pop_front();
        ++dispatched_;
    }
    // Runs outside the lock, because a deferred call will often record, ask questions or queue
    // more calls, and each of those locks again. It was counted as dispatched before it ran.
    call();
    return true;
}

// The stock-edge preparation dialog.

void ScriptedUiHost::AnswerStockPrepDialog(StockPrepDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.stockPrep = std::move(user);
    answers_.push_back(std::move(answer));
}

// Accepts only an answer whose stockPrep script is set; another toolpath script is reported, used
// up and treated as a cancel.
bool ScriptedUiHost::EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"Stock Prep Toolpath", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditStockPrepToolpath");
    if (!answer) return false;
    if (!answer->stockPrep) {
        Error("EditStockPrepToolpath answered by another toolpath dialog's script");
        return false;
    }
    StockPrepDialogValues edited = values;
    if (!answer->stockPrep(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

// ---- The finish toolpath dialogs -------------------------------------------------

void ScriptedUiHost::AnswerParallelDialog(ParallelDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.parallel = std::move(user);
    answers_.push_back(std::move(answer));
}

// The script edits a copy, and moving it back is the last step, so returning false leaves the
// parallel finish values untouched.
bool ScriptedUiHost::EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"PARALLEL_FINISH_DIALOG", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditParallelFinishToolpath");
    if (!answer) return false;
    if (!answer->parallel) {
        Error("EditParallelFinishToolpath answered by another dialog's script");
        return false;
    }
    ParallelDialogValues edited = values;
    if (!answer->parallel(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

// --- The finish toolpath dialogs.

void ScriptedUiHost::AnswerPencilDialog(PencilDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.pencil = std::move(user);
    answers_.push_back(std::move(answer));
}

// An answer filled with another dialog's script ends as a cancel plus a script error, not as an
// edit with default values.
bool ScriptedUiHost::EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"PENCIL_FINISH_DIALOG", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditPencilToolpath");
    if (!answer) return false;
    if (!answer->pencil) {
        Error("EditPencilToolpath answered by another dialog's script");
        return false;
    }
    PencilDialogValues edited = values;
    if (!answer->pencil(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

// The cut-out dialog.
void ScriptedUiHost::AnswerCutoutDialog(CutoutDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.cutout = std::move(user);
    answers_.push_back(std::move(answer));
}

// Also records the display unit, so a test can check which unit the dialog was opened in. It is
// read before the script can change the copy.
bool ScriptedUiHost::EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"CUTOUT_DIALOG", {}, values.displayMM ? L"mm" : L"in", {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditCutoutToolpath");
    if (!answer) return false;
    if (!answer->cutout) {
        Error("EditCutoutToolpath answered by another toolpath dialog's script");
        return false;
    }
    CutoutDialogValues edited = values;
    if (!answer->cutout(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

void ScriptedUiHost::AnswerFinishDialog(FinishDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.finish = std::move(user);
    answers_.push_back(std::move(answer));
}

// Takes the shared toolpath kind and checks the finish member; without the check an empty
// std::function would be called, which throws.
bool ScriptedUiHost::EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"FINISH_3D_DIALOG", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditFinishToolpath");
    if (!answer) return false;
    if (!answer->finish) {
        Error("EditFinishToolpath answered by another dialog's script");
        return false;
    }
    FinishDialogValues edited = values;
    if (!answer->finish(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

void ScriptedUiHost::AnswerWaterlineDialog(WaterlineDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.waterline = std::move(user);
    answers_.push_back(std::move(answer));
}

// Cancelling and having no fitting script both return false with the values unchanged; only the
// latter leaves a trace in ScriptErrors.
bool ScriptedUiHost::EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"WATERLINE_FINISH_DIALOG", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditWaterlineFinishToolpath");
    if (!answer) return false;
    if (!answer->waterline) {
        Error("EditWaterlineFinishToolpath answered by another dialog's script");
        return false;
    }
    WaterlineDialogValues edited = values;
    if (!answer->waterline(edited, tools)) return false;
    values = std::move(edited);
    return true;
}

// ------------------------------------------------------------ arranging

class ScriptedUiHost::ScriptedArrangePanel : public UiHost::ArrangePanel {
public:
    explicit ScriptedArrangePanel(ScriptedUiHost& host) : host_(host) {}
    // Tells the call queued by ShowArrangePanel that the panel no longer exists, in case the
    // command ended before that call was dispatched.
    ~ScriptedArrangePanel() override { *alive_ = false; }
    // False once the panel is gone (the command's run ended).
    std::shared_ptr<bool> Alive() const { return alive_; }
    // Appends instead of overwriting, so a test can follow through ArrangeActionCounts how the
    // number changed with the selection.
    void EnableActions(int count) override
    {
        std::lock_guard guard(host_.lock_);
        host_.arrangeCounts_.push_back(count);
    }
    void Close() override
    {
        // A second Close does nothing, so the closing is recorded once. Destroying an open panel
        // records no closing at all.
        if (!open_) return;
        open_ = false;
        host_.Record({UiCallKind::ArrangePanelClosed, {}, {}, {}, {}});
    }
    bool IsOpen() const override { return open_; }

private:
    ScriptedUiHost& host_;
    bool open_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void ScriptedUiHost::AnswerArrange(ArrangeScript user)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::ArrangePanel};
    entry.arrange = std::move(user);
    answers_.push_back(std::move(entry));
}

std::vector<int> ScriptedUiHost::ArrangeActionCounts() const
{
    std::lock_guard guard(lock_);
    return arrangeCounts_;
}

// Returns the panel at once and leaves the user's part to a deferred call, which the command's own
// wait dispatches. The script then acts through input and target, as mouse and buttons would.
std::unique_ptr<UiHost::ArrangePanel> ScriptedUiHost::ShowArrangePanel(ViewInputTarget& input,
                                                                         dlgArrangeTarget& target, bool displayMM)
{
    Record({UiCallKind::ArrangePanel, L"Arrange Objects", {}, displayMM ? L"mm" : L"in", {}});
    auto panel = std::make_unique<ScriptedArrangePanel>(*this);
    // The caller gets ownership, so the deferred call can only keep this plain pointer. It may be
    // used only after the alive flag has been checked.
    ScriptedArrangePanel* shown = panel.get();
    ArrangeScript user;
    // A missing answer leaves the script empty and the panel still opens. The deferred call then
    // closes it, so the command does not wait for ever, at the cost of a second error about the
    // open dialog.
    if (auto answer = TakeAnswer(UiCallKind::ArrangePanel, "ShowArrangePanel")) user = std::move(answer->arrange);
    // The command's wait runs this call; a run that ended without it (shut
    // down) leaves it nothing to do.
    CallAfter([this, shown, alive = shown->Alive(), user, &input, &target] {
        // Must come first: once the panel is gone, input and target, which are held by reference,
        // may be gone with it.
        if (!*alive) return;
        if (user) user(input, target);
        // The script is expected to end the dialog itself. Closing it here keeps a forgetful
        // script from hanging the command, and the error makes the slip visible.
        if (shown->IsOpen()) {
            Error("the arrange dialog was left open by the script");
            shown->Close();
        }
    });
    return panel;
}

// A display only: the texts are recorded and no answer is taken.
void ScriptedUiHost::ShowGeometryProperties(const GeometryPropertyTexts& texts)
{
    Record({UiCallKind::GeometryProperties,
            L"Geometry Properties",
            texts.triangles,
            {},
            std::vector<std::wstring>(texts.values.begin(), texts.values.end())});
}

// --- The drilling command's dialogs.

class ScriptedUiHost::ScriptedHoleList : public UiHost::HoleList {
public:
    // The holes are held by reference and edited in place, so the vector must outlive the list;
    // the settings are copied.
    ScriptedHoleList(ScriptedUiHost& host, const HoleListSettings& settings, std::vector<hole>& holes)
        : host_(host), settings_(settings), holes_(holes)
    {
    }
    // Records one entry per hole, "X" for an enabled one and an empty text otherwise, as they
    // stand before the script edits them.
    void Show() override
    {
        std::vector<std::wstring> flags;
        for (const hole& h : holes_) flags.emplace_back(h.enabled ? L"X" : L"");
        host_.Record({UiCallKind::HoleList, {}, {}, settings_.displayMM ? L"mm" : L"in", flags});
        shown_ = true;
    }
    // The user plays at the first look; the list is seen open once more,
    // with its change reported, then closed.
    bool IsOpen() override
    {
        // The expected sequence is Show, a first look that plays the script and returns true,
        // TakeChanged, then a second look that returns false. A look before Show returns false
        // without using an answer.
        if (!shown_ || played_) return false;
        played_ = true;
        // Set before the answer is taken, so a change is reported even when the script is missing
        // or altered nothing.
        changed_ = true;
        const auto answer = host_.TakeAnswer(UiCallKind::HoleList, "HoleList");
        if (answer && answer->holeList) {
            accepted_ = answer->holeList(holes_);
        } else if (answer) {
            host_.Error("HoleList answered by another dialog's script");
        }
        return true;
    }
    // Reading clears the mark: the first call after the script ran gives true, the next one false.
    bool TakeChanged() override { return std::exchange(changed_, false); }
    // The scripted user never selects a row.
    int SelectedRow() const override { return -1; }
    // Holds the script's return value, so it is meaningful only after the first look; without a
    // fitting script it stays false.
    bool Accepted() const override { return accepted_; }

private:
    ScriptedUiHost& host_;
    HoleListSettings settings_;
    std::vector<hole>& holes_;
    bool shown_ = false;
    bool played_ = false;
    bool changed_ = false;
    bool accepted_ = false;
};

void ScriptedUiHost::AnswerHoleList(HoleListScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::HoleList};
    answer.holeList = std::move(user);
    answers_.push_back(std::move(answer));
}

void ScriptedUiHost::AnswerDrillList(DrillListScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::DrillList};
    answer.drillList = std::move(user);
    answers_.push_back(std::move(answer));
}

std::unique_ptr<UiHost::HoleList> ScriptedUiHost::MakeHoleList(const HoleListSettings& settings,
                                                               std::vector<hole>& holes)
{
    return std::make_unique<ScriptedHoleList>(*this, settings, holes);
}

bool ScriptedUiHost::SelectDrills(std::vector<drill_group>& groups, bool displayMM)
{
    // With nothing to choose from, no dialog is recorded and no answer is taken. An answer queued
    // for it stays at the front and blocks questions of another kind.
    if (groups.empty()) return false;
    std::vector<std::wstring> rows;
    for (const drill_group& group : groups) rows.push_back(DrillRowText(group, displayMM));
    Record({UiCallKind::DrillList, {}, {}, displayMM ? L"mm" : L"in", rows});
    const auto answer = TakeAnswer(UiCallKind::DrillList, "SelectDrills");
    if (!answer) return false;
    if (!answer->drillList) {
        Error("SelectDrills answered by another dialog's script");
        return false;
    }
    // The script works directly on the caller's groups, not on a copy, so its changes remain even
    // when it returns false.
    return answer->drillList(groups);
}

// ------------------------------------------------------------ regions and tabs

void ScriptedUiHost::AnswerRegionType(RegionTypeScript user)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::RegionType};
    entry.regionType = std::move(user);
    answers_.push_back(std::move(entry));
}

// Returns the script's number, or 0 when there is no script to ask.
int ScriptedUiHost::AskRegionType(const std::vector<std::wstring>& rows,
                                  const std::function<std::vector<std::wstring>()>& clearAll,
                                  const std::function<std::vector<std::wstring>(int)>& deleteRow)
{
    Record({UiCallKind::RegionType, L"Select Region Type", {}, {}, rows});
    const auto answer = TakeAnswer(UiCallKind::RegionType, "AskRegionType");
    if (!answer || !answer->regionType) return 0;
    // The two callbacks are handed on, so the script can clear or delete rows while the dialog is
    // up; each returns a list of texts to the script.
    return answer->regionType(rows, RegionTypeActions{clearAll, deleteRow});
}

namespace {

// Ties the host's cancel handler to the window's lifetime. It keeps a reference to the host's
// slot, so the host must outlive it, and a copy of the pointer that was in the slot when it
// opened.
class ScriptedInstruction : public UiHost::InstructionWindow {
public:
    explicit ScriptedInstruction(std::shared_ptr<std::function<void()>>& slot) : slot_(slot), mine_(slot) {}
    ~ScriptedInstruction() override
    {
        // Clears the slot only if it still holds this window's handler. When a second window opens
        // before the first is destroyed, the slot already belongs to the second, and clearing it
        // would disable that one's Cancel.
        if (slot_ == mine_) slot_.reset();
    }

private:
    std::shared_ptr<std::function<void()>>& slot_;
    std::shared_ptr<std::function<void()>> mine_;
};

class ScriptedSupportsWindow : public UiHost::SupportsWindow {
public:
    explicit ScriptedSupportsWindow(int polls) : polls_(polls) {}
    // Counts down one look at a time: with 2 polls the answers are true, true, false. Zero means
    // closed at the first look.
    bool IsShown() override { return polls_-- > 0; }

private:
    int polls_;
};

}  // namespace

std::unique_ptr<UiHost::InstructionWindow> ScriptedUiHost::ShowInstruction(const std::wstring& title,
                                                                           const std::wstring& message,
                                                                           std::function<void()> cancelled)
{
    Record({UiCallKind::Instruction, title, message, {}, {}});
    // Record has finished with the lock by now. It is held while the slot is filled and while the
    // window takes its copy, so both see the same handler.
    std::lock_guard guard(lock_);
    instructionCancel_ = std::make_shared<std::function<void()>>(std::move(cancelled));
    return std::make_unique<ScriptedInstruction>(instructionCancel_);
}

// Returns false if no instruction window is open. True means only that the handler was queued; it
// runs at the next dispatch, as a real button press would come from the event loop.
bool ScriptedUiHost::PressInstructionCancel()
{
    std::shared_ptr<std::function<void()>> cancel;
    {
        std::lock_guard guard(lock_);
        cancel = instructionCancel_;
    }
    if (!cancel) return false;
    // The captured pointer keeps the handler alive, so it still runs if the window closes between
    // the press and the dispatch.
    CallAfter([cancel] { (*cancel)(); });
    return true;
}

void ScriptedUiHost::AnswerSupportDimensions(SupportDimensionsScript user)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::SupportDimensions};
    entry.supportDimensions = std::move(user);
    answers_.push_back(std::move(entry));
}

bool ScriptedUiHost::AskSupportDimensions(Dimension& width, Dimension& height, Dimension& z, const Dimension& top,
                                          const Dimension& bottom)
{
    // The list order is width, height, z, top, bottom; tests that read it depend on that order.
    Record({UiCallKind::SupportDimensions,
            L"Support Dimensions",
            {},
            {},
            {width.ToWString(4, true), height.ToWString(4, true), z.ToWString(4, true), top.ToWString(4, true),
             bottom.ToWString(4, true)}});
    const auto answer = TakeAnswer(UiCallKind::SupportDimensions, "AskSupportDimensions");
    if (!answer || !answer->supportDimensions) return false;
    // The three values are edited as copies and written back together, so a cancelled dialog
    // cannot leave only some of them changed.
    Dimension w = width, h = height, c = z;
    if (!answer->supportDimensions(w, h, c)) return false;
    width = w;
    height = h;
    z = c;
    return true;
}

// The entry's index carries the number of looks at which the window still counts as shown.
void ScriptedUiHost::AnswerAddSupports(int polls)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::AddSupports};
    entry.index = polls;
    answers_.push_back(std::move(entry));
}

std::unique_ptr<UiHost::SupportsWindow> ScriptedUiHost::ShowAddSupports()
{
    Record({UiCallKind::AddSupports, L"Add Supports", {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::AddSupports, "ShowAddSupports");
    // Without an answer the window gets 0 polls and looks closed at once, so a command that waits
    // for it ends.
    return std::make_unique<ScriptedSupportsWindow>(answer ? answer->index : 0);
}

// ---- The contour and pocket dialog and the contour picker -------------------------

class ScriptedUiHost::ScriptedContourPicker : public UiHost::ContourPicker {
public:
    ScriptedContourPicker(ScriptedUiHost& host, std::vector<ContourSelection> chosen, std::function<void(bool)> done)
        : host_(&host), chosen_(std::move(chosen)), done_(std::move(done))
    {
        // The host keeps a plain pointer, newest last, while the caller owns the picker. The
        // destructor removes it again unless the host has gone first.
        host_->contourPickers_.push_back(this);
    }
    // A picker dropped without an answer tells its owner false. It leaves the host's list before
    // doing so, so a callback that counts open picks no longer finds this one.
    ~ScriptedContourPicker() override
    {
        if (host_) {
            auto& open = host_->contourPickers_;
            open.erase(std::remove(open.begin(), open.end(), this), open.end());
            Notify(false);
        }
    }
    // The host went first: the picker no longer reaches it or its owner.
    void Detach() { host_ = nullptr; }
    // Gives the contours passed at the start until Finish replaces them.
    std::vector<ContourSelection> GetSelections() const override { return chosen_; }
    const std::vector<ContourSelection>& Chosen() const { return chosen_; }
    // Called once at most: the first answer, or the destructor's false.
    bool Finish(std::vector<ContourSelection> chosen, bool ok)
    {
        if (notified_) return false;
        // Replaced before the callback runs, so an owner that calls GetSelections from it sees the
        // new choice. This happens for a cancelled pick too.
        chosen_ = std::move(chosen);
        Notify(ok);
        return true;
    }

private:
    void Notify(bool ok)
    {
        if (notified_) return;
        // Set before the callback, so that a Finish or a destructor reached from inside it cannot
        // report a second time.
        notified_ = true;
        done_(ok);
    }

    ScriptedUiHost* host_;
    std::vector<ContourSelection> chosen_;
    std::function<void(bool)> done_;
    bool notified_ = false;
};

// Cuts the link to pickers that outlive the host. Their destructors then neither touch the host's
// list nor call back, so a pick left unanswered ends without a report.
ScriptedUiHost::~ScriptedUiHost()
{
    for (ScriptedContourPicker* picker : contourPickers_) picker->Detach();
}

void ScriptedUiHost::AnswerContourDialog(ContourDialogScript user)
{
    std::lock_guard guard(lock_);
    Answer answer{UiCallKind::ToolpathDialog};
    answer.contour = std::move(user);
    answers_.push_back(std::move(answer));
}

// Has three kinds of outcome to pass on instead of yes or no, so the script's own end value is
// returned. Missing and unfitting scripts count as Cancel.
ContourDialogEnd ScriptedUiHost::EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools)
{
    Record({UiCallKind::ToolpathDialog, L"CONTOUR_TOOLPATH_DIALOG", values.isPocket ? L"pocket" : L"contour",
            values.displayMM ? L"mm" : L"in", {}});
    const auto answer = TakeAnswer(UiCallKind::ToolpathDialog, "EditContourToolpath");
    if (!answer) return ContourDialogEnd::Cancel;
    if (!answer->contour) {
        Error("EditContourToolpath answered by another toolpath dialog's script");
        return ContourDialogEnd::Cancel;
    }
    ContourDialogValues edited = values;
    const ContourDialogEnd end = answer->contour(edited, tools);
    // Any end other than Cancel keeps the edits, so a script that leaves the dialog for another
    // purpose does not lose what it typed.
    if (end != ContourDialogEnd::Cancel) values = std::move(edited);
    return end;
}

std::unique_ptr<UiHost::ContourPicker> ScriptedUiHost::StartContourPick(const std::shared_ptr<CGeometry>&,
                                                                        const std::vector<ContourSelection>& chosen,
                                                                        double offsetMM,
                                                                        std::function<void(bool ok)> done)
{
    std::vector<std::wstring> uuids;
    for (const ContourSelection& contour : chosen) uuids.push_back(Utf8ToWideCopy(contour.uuid));
    Record({UiCallKind::ContourPick, {}, Utf8ToWideCopy(fmt::format("{:.3f}", offsetMM)), {}, uuids});
    return std::make_unique<ScriptedContourPicker>(*this, chosen, std::move(done));
}

// Counts pickers that still exist, including one that has been answered but not yet destroyed by
// its owner.
int ScriptedUiHost::OpenContourPicks() const
{
    return static_cast<int>(contourPickers_.size());
}

// Looks at the newest picker and gives an empty list if there is none. After FinishContourPick it
// returns the finished choice, so the starting one must be read before that.
std::vector<ContourSelection> ScriptedUiHost::ContourPickStart() const
{
    if (contourPickers_.empty()) return {};
    return contourPickers_.back()->Chosen();
}

// Answers the newest picker, and its callback runs inside this call, not at a later dispatch.
// False means that no picker is open or that the newest one was already answered.
bool ScriptedUiHost::FinishContourPick(std::vector<ContourSelection> chosen, bool ok)
{
    if (contourPickers_.empty()) return false;
    return contourPickers_.back()->Finish(std::move(chosen), ok);
}
