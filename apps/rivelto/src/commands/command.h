#pragma once
// CCAMCommand: the base of every user action. One object of each command
// class lives for the whole process (a global of its class) and registers
// itself under its name (commands/command_registry.h); the application's
// executor finds it by name and runs it through Invoke.
//
// A command's Run works on the GUI thread. Long work goes to a worker thread
// through the runners (RunBusy, RunWithProgress), which keep the window alive
// by pumping its events meanwhile; interactive commands wait with WaitWhile
// while their own event handlers change what the condition reads. The
// runners and Ui() reach the window system only through the UI host that
// Invoke was given.
#include <functional>
#include <memory>
#include <string>

class CRivelto;
class CRiveltoDoc;
class UiHost;
class json_value;

namespace rv {
class progress;
}

// The states of the document a command may be offered in: a command is
// offered only when every state that holds has its bit in the command's mask.
enum CommandStateMask : int {
    kStateThreeAxisJob = 1,    // the job is a three-axis job (job type 0)
    kStateTwoSidedJob = 2,     // the job is a two-sided job (job type 1)
    kStateNever = 4,           // a third job state that never holds
    kStatePolygonModel = 8,    // the geometry is a polygon model
    kStateReliefModel = 16,    // the geometry is a relief model
    kStateAll = 31,            // offered in every state
    // offered in every state but with a relief model
    kStateAllButRelief = kStateThreeAxisJob | kStateTwoSidedJob | kStateNever | kStatePolygonModel,
};

// What a command's Run returns: done, cancelled by the user, or failed with
// a message the executor shows.
struct Result {
    static constexpr int kDone = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kFailed = 2;

    // A failure with no message.
    Result() = default;
    // A failure with a message (UTF-8).
    explicit Result(std::string text) : message(std::move(text)) {}

    static Result Ok() { return Result(kDone); }
    static Result Cancelled() { return Result(kCancelled); }
    static Result Error(std::string text) { return Result(std::move(text)); }

    bool IsOk() const { return status == kDone; }
    bool IsError() const { return status == kFailed; }
    // Appends text to the message of a failure; a done or cancelled result
    // is left as it is.
    void AppendMessage(const std::string& text)
    {
        if (IsError()) message += text;
    }

    int status = kFailed;
    std::string message;

private:
    explicit Result(int s) : status(s) {}
};

class CCAMCommand {
public:
    // Stores the three values, starts enabled and not running, and registers
    // the object under name (which must point to static text). A name that
    // is registered already (in any letter case) keeps its first command.
    CCAMCommand(int stateMask, const char* name, bool concurrent);
    // Removes the object from the registry.
    virtual ~CCAMCommand();
    CCAMCommand(const CCAMCommand&) = delete;
    CCAMCommand& operator=(const CCAMCommand&) = delete;

    // Asked of every running command when the main window wants to close.
    virtual bool BlocksClose() { return false; }
    // Called on every registered command when the main window closes; a
    // command that keeps a dialog loop open ends it here.
    virtual void OnShutdown() {}
    // The command's work, on the GUI thread. params is the undefined value
    // when the caller gave none. May throw; the executor reports it.
    virtual Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) = 0;

    // Runs Run with ui as the host of the runners. The command counts as
    // running until Run returns or throws; ownsView is cleared before and
    // after. Exceptions pass to the caller. A concurrent command may be
    // invoked again from inside its own run: it counts as running until the
    // outer run ends.
    Result Invoke(UiHost& ui, CRivelto* app, CRiveltoDoc* doc, const json_value& params);

    bool IsEnabled() const { return enabled_; }
    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    bool IsRunning() const { return runDepth_ > 0; }
    bool GetConcurrent() const { return concurrent_; }
    int GetStateMask() const { return stateMask_; }
    const char* GetName() const { return name_; }
    // True when the command may be offered while the states of `states`
    // (CommandStateMask bits) hold.
    bool IsOffered(int states) const { return (states & ~stateMask_) == 0; }
    // Running and drawing the 3-D view itself: the view then leaves out the
    // document's geometry.
    bool OwnsView() const { return IsRunning() && ownsView_; }
    void SetViewOwned(bool owned) { ownsView_ = owned; }
    bool IsShutDown() const { return shutDown_; }
    // Set once by ShutdownAllCommands.
    void MarkShutDown() { shutDown_ = true; }

    // The worker's progress bar: the fraction times this, of a dialog whose
    // maximum is one more, so that it never completes (and closes) by itself.
    static constexpr int kProgressScale = 1000;

protected:
    // The runners, called from Run on the GUI thread. Each starts one worker
    // thread for the work and dispatches the window's events, waiting at
    // most 50 ms for each, until the worker ends; then joins it. An
    // exception that escapes the work is carried to this thread and thrown
    // here, after the worker was joined and the box or dialog closed.
    //
    // A busy box shows message meanwhile (none when message is empty).
    void RunBusy(const std::function<void()>& work, const std::string& message);
    // A progress dialog titled text, with Cancel, shows the fraction of the
    // root progress node handed to the work and the text of the node that
    // moved last; Cancel cancels the whole tree and the work is expected to
    // return soon after. True when the work was cancelled; work that ends
    // by throwing rv::progress_exception (cancelled) returns true too.
    bool RunWithProgress(const std::function<void(std::shared_ptr<rv::progress>)>& work, const std::string& text);
    // Dispatches events while condition() is true; no worker.
    void WaitWhile(const std::function<bool()>& condition);
    // The same with a busy box showing message (none when empty).
    void WaitWhileBusyInfo(const std::function<bool()>& condition, const std::string& message);

    // The UI host of the run in progress; asserted to be inside a run.
    UiHost& Ui() const;

private:
    void Pump(const std::function<bool()>& condition);

    bool concurrent_;
    int stateMask_;
    const char* name_;
    bool enabled_ = true;
    int runDepth_ = 0;  // nested Invoke calls in progress
    bool ownsView_ = false;
    bool shutDown_ = false;
    UiHost* ui_ = nullptr;  // the host of the innermost run in progress
};
