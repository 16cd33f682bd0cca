#include "commands/command.h"

#include "commands/command_registry.h"
#include "ui/ui_host.h"

#include "rv/assert.h"
#include "rv/platform/thread_name.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace {

// The longest the GUI thread waits for an event before it looks again at
// the worker, the progress and the Cancel button.
constexpr std::chrono::milliseconds kPumpWait{50};

// The one worker thread of a runner. What escapes the work is kept for the
// GUI thread, never lost and never allowed to end the process.
class Worker {
public:
    Worker(UiHost& ui, std::function<void()> work)
        : thread_([this, &ui, work = std::move(work)] {
              rv::platform::SetCallingThreadName("command worker");
              try {
                  work();
              } catch (...) {
                  error_ = std::current_exception();
              }
              done_ = true;
              // An empty event ends the GUI thread's wait at once.
              ui.CallAfter([] {});
          })
    {
    }
    // Joins, so that a runner left by an exception from an event handler
    // does not leave its worker running on its locals.
    ~Worker()
    {
        if (thread_.joinable()) thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Working() const { return !done_; }
    // Waits for the thread; what escaped the work, or null.
    std::exception_ptr Join()
    {
        thread_.join();
        return error_;
    }

private:
    std::atomic<bool> done_{false};
    std::exception_ptr error_;  // written before done_
    std::thread thread_;        // last: it starts once the members above exist
};

}  // namespace

CCAMCommand::CCAMCommand(int stateMask, const char* name, bool concurrent)
    : concurrent_(concurrent), stateMask_(stateMask), name_(name ? name : "")
{
    RegisterCommand(this);
}

CCAMCommand::~CCAMCommand()
{
    UnregisterCommand(this);
}

Result CCAMCommand::Invoke(UiHost& ui, CRivelto* app, CRiveltoDoc* doc, const json_value& params)
{
    // Undone on every way out of Run, a throw included: a command that threw
    // must not count as running for the rest of the process.
    struct RunScope {
        RunScope(CCAMCommand& command, UiHost& host) : self(command), outerUi(command.ui_)
        {
            ++self.runDepth_;
            self.ui_ = &host;
            self.ownsView_ = false;
        }
        ~RunScope()
        {
            --self.runDepth_;
            self.ui_ = outerUi;
            self.ownsView_ = false;
        }
        CCAMCommand& self;
        UiHost* outerUi;
    } scope(*this, ui);
    return Run(app, doc, params);
}

UiHost& CCAMCommand::Ui() const
{
    RV_ASSERT(ui_ && "a command's UI host is used only inside its run");
    return *ui_;
}

void CCAMCommand::Pump(const std::function<bool()>& condition)
{
    const auto loop = Ui().EnterEventLoop();
    while (condition()) loop->DispatchOne(kPumpWait);
}

void CCAMCommand::RunBusy(const std::function<void()>& work, const std::string& message)
{
    UiHost& ui = Ui();
    std::unique_ptr<UiHost::BusyBox> box;
    if (!message.empty()) box = ui.ShowBusyBox(TranslateText(message.c_str()));
    std::exception_ptr error;
    {
        Worker worker(ui, work);
        Pump([&worker] { return worker.Working(); });
        error = worker.Join();
    }
    if (box) {
        box.reset();
        ui.Yield();
    }
    if (error) std::rethrow_exception(error);
}

bool CCAMCommand::RunWithProgress(const std::function<void(std::shared_ptr<rv::progress>)>& work,
                                  const std::string& text)
{
    UiHost& ui = Ui();
    const std::wstring title = TranslateText(text.c_str());
    auto dialog = ui.ShowProgressDialog(title, title, kProgressScale + 1);
    const std::shared_ptr<rv::progress> root = MakeProgress();
    std::atomic<bool> stoppedByCancel{false};
    std::exception_ptr error;
    {
        Worker worker(ui, [&work, &stoppedByCancel, root] {
            try {
                work(root);
            } catch (const rv::progress_exception&) {
                stoppedByCancel = true;  // the work's own way of returning early
            }
        });
        const auto loop = ui.EnterEventLoop();
        std::shared_ptr<std::wstring> shown;  // the text the dialog shows now
        // A press of Cancel is looked at before each wait, so that one made
        // before the work had its first wait still stops the work.
        while (worker.Working()) {
            if (dialog->WasCancelled()) {
                root->Cancel();
            } else {
                std::shared_ptr<std::wstring> moved;
                const double fraction = root->GetProgress(moved);
                // Above 1 shows a full bar; below 0 (or not a number) an empty one.
                const int value =
                    static_cast<int>((fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0) * kProgressScale);
                if (moved && moved != shown) {
                    shown = moved;
                    dialog->Update(value, *shown);
                } else {
                    dialog->Update(value);
                }
            }
            loop->DispatchOne(kPumpWait);
        }
        error = worker.Join();
    }
    dialog.reset();
    ui.Yield();
    if (error) std::rethrow_exception(error);
    return root->IsCancelled() || stoppedByCancel;
}

void CCAMCommand::WaitWhile(const std::function<bool()>& condition)
{
    Pump(condition);
}

void CCAMCommand::WaitWhileBusyInfo(const std::function<bool()>& condition, const std::string& message)
{
    UiHost& ui = Ui();
    std::unique_ptr<UiHost::BusyBox> box;
    if (!message.empty()) box = ui.ShowBusyBox(TranslateText(message.c_str()));
    Pump(condition);
    if (box) {
        box.reset();
        ui.Yield();
    }
}
