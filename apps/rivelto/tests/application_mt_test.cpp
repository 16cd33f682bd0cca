// The executor and the queue with worker threads: every kind of failure,
// a worker's exception included, is shown once under "Error" and the next
// command runs; while an exclusive command waits in its runner another
// exclusive one is refused, a concurrent one runs, and the application stays
// busy after it; commands posted from a worker run in the order posted,
// though the first pumps events while they arrive.
#include "app/application.h"

#include "rv/exception.h"
#include "rv/json_value.h"

#include "support/app_fixture.h"
#include "support/test_command.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace application_mt_test {

namespace {

using namespace std::chrono_literals;
using rivelto::test::AppFixture;
using rivelto::test::TestCommand;
using rivelto::test::WaitFor;

// What the main window does with a run-command event: queue, then drain.
void PostRunCommand(UiHost& ui, CRivelto& app, const std::string& name)
{
    // The worker thread only posts. The queue itself is touched when the event runs, on the thread
    // that handles the events. The name is copied because the caller may have returned by then;
    // the application is held by reference and must outlive the event.
    ui.CallAfter([&app, name] {
        app.QueueCommand(name);
        app.ProcessCommandQueue();
    });
}

// This ends the text of failures that arrive as exceptions. A failed Result is shown with its own
// message alone.
const std::wstring kAdvice = L"\nProgram may be in an unstable state.\nPlease exit and restart.\n";

using ExecutorFailures = AppFixture;

TEST_F(ExecutorFailures, EachIsShownOnceUnderErrorAndTheNextCommandRuns)
{
    struct Case {
        const char* why;
        TestCommand::Body body;
        std::wstring shown;  // the message box, "caption|text"; empty: none
    };
    // The work runs under RunBusy, so what it throws has to be carried from the worker to the
    // executor. The Ok below is reached only if nothing was thrown.
    const auto work = [](std::function<void()> w) {
        return [w](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
            self.RunBusy(w, "Working");
            return Result::Ok();
        };
    };
    const auto returning = [](Result r) {
        return [r](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) { return r; };
    };
    // The return after the throwing call gives the lambda the Result that a body must have.
    const auto throwing = [](std::function<void()> t) {
        return [t](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
            t();
            return Result::Ok();
        };
    };
    // The caption stands before the bar. A length error gets a prefix of its own, "Memory
    // Allocation Error: ", and the other exceptions get "Error: ", even a C string that already
    // begins with "ERROR:".
    const Case cases[] = {
        {"status 2 with a message", returning(Result::Error("Error loading binary STL file.")),
         L"Error|Error loading binary STL file."},
        {"status 2 without one: an empty box", returning(Result()), L"Error|"},
        {"status 1: cancelled, nothing shown", returning(Result::Cancelled()), L""},
        {"a length error", throwing([] { throw std::length_error("vector::reserve"); }),
         L"Error|Memory Allocation Error: vector::reserve" + kAdvice},
        {"a standard exception", throwing([] { throw std::runtime_error("disk gone"); }),
         L"Error|Error: disk gone" + kAdvice},
        {"the program's exception", throwing([] { throw rv::Exception("Invalid Geometry"); }),
         L"Error|Error: Invalid Geometry" + kAdvice},
        {"a C string", throwing([] { throw "ERROR: Pointf::MakeUnit(), Point=<0,0,0>"; }),
         L"Error|Error: ERROR: Pointf::MakeUnit(), Point=<0,0,0>" + kAdvice},
        {"a worker's exception", work([] { throw std::runtime_error("worker broke"); }),
         L"Error|Error: worker broke" + kAdvice},
        {"a worker's C string", work([] { throw "bad face"; }), L"Error|Error: bad face" + kAdvice},
    };
    CRivelto& a = Start();
    int nextRuns = 0;
    TestCommand next("FailNext", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ++nextRuns;
        return Result::Ok();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        // Each pass makes its own FailCase around the case's body. It is gone at the end of the
        // pass, before the next one takes the same name.
        TestCommand failing("FailCase", false, c.body);
        EXPECT_FALSE(a.ExecuteCommand("FailCase"));
        // The whole list is compared, so a failure that is shown twice fails here just as one that
        // is not shown.
        EXPECT_EQ(ui.Messages(), c.shown.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.shown});
        EXPECT_FALSE(failing.IsRunning());
        EXPECT_FALSE(a.IsBusy());
        // A following command that runs proves that the failure, thrown or returned, left no busy
        // mark behind to refuse it.
        const int before = nextRuns;
        EXPECT_TRUE(a.ExecuteCommand("FailNext"));
        EXPECT_EQ(nextRuns, before + 1);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

using Runners = AppFixture;

TEST_F(Runners, WhileAnExclusiveCommandWaitsAnotherIsRefusedAConcurrentOneRunsAndBusyStays)
{
    CRivelto& a = Start();
    std::vector<std::string> ran;
    TestCommand other("WaitOtherExclusive", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ran.push_back("WaitOtherExclusive");
        return Result::Ok();
    });
    TestCommand concurrent("WaitListTools", true, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ran.push_back("WaitListTools");
        return Result::Ok();
    });
    TestCommand later("WaitLater", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ran.push_back("WaitLater");
        return Result::Ok();
    });
    // Each starts at the opposite of what is expected, or at -1, so an event that was never
    // handled cannot pass the checks below.
    bool otherRan = true, concurrentRan = false, busyAfterConcurrent = false;
    int queuedInside = -1;
    // Set by the event and polled by the work on its own thread, hence atomic. It is set last,
    // when the other values are already written.
    std::atomic<bool> eventDone{false};
    TestCommand outer("WaitOuter", false, [&](TestCommand& self, CRivelto* app, CRiveltoDoc*, const json_value&) {
        self.RunBusy(
            [&] {
                ui.CallAfter([&] {  // a menu choice while the work runs
                    otherRan = app->ExecuteCommand("WaitOtherExclusive");
                    concurrentRan = app->ExecuteCommand("WaitListTools");
                    // Read after the concurrent command has ended: its end must not clear the busy
                    // mark that belongs to WaitOuter.
                    busyAfterConcurrent = app->IsBusy();
                    app->QueueCommand("WaitLater");
                    app->ProcessCommandQueue();
                    queuedInside = app->QueuedCount();
                    eventDone = true;
                });
                // The work holds on until the event has been handled. If it ended earlier,
                // WaitOuter could be finished before the others are tried, and nothing would be
                // refused.
                EXPECT_TRUE(WaitFor([&] { return eventDone.load(); }));
            },
            "Calculating");
        ran.push_back("WaitOuter");
        return Result::Ok();
    });
    EXPECT_TRUE(a.ExecuteCommand("WaitOuter"));
    EXPECT_FALSE(otherRan);
    EXPECT_TRUE(concurrentRan);
    EXPECT_TRUE(busyAfterConcurrent);  // the exclusive command still runs
    EXPECT_EQ(queuedInside, 1);        // so the queued one waits, neither run nor dropped
    EXPECT_EQ(ran, (std::vector<std::string>{"WaitListTools", "WaitOuter"}));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{});  // refusals say nothing

    // With WaitOuter finished nothing is busy, so this call runs the command that was left in the
    // queue.
    a.ProcessCommandQueue();
    EXPECT_EQ(ran.back(), "WaitLater");
    EXPECT_FALSE(a.IsBusy());
}

TEST_F(Runners, CommandsPostedFromAWorkerRunInTheOrderPostedThoughTheFirstPumpsEvents)
{
    CRivelto& a = Start();
    std::vector<std::string> log;
    TestCommand first("PostFirst", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        log.push_back("PostFirst begins");
        // The later events arrive and are handled while this one works.
        self.RunBusy([&] { EXPECT_TRUE(WaitFor([&] { return ui.CallsPending() == 0; })); }, "");
        log.push_back("PostFirst ends");
        return Result::Ok();
    });
    // This one is concurrent on purpose. Executed directly it could run while PostFirst is busy,
    // but from the queue it must wait its turn.
    TestCommand second("PostSecond", true, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        log.push_back("PostSecond");
        return Result::Ok();
    });
    TestCommand third("PostThird", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        log.push_back("PostThird");
        return Result::Ok();
    });
    // All three events are posted before the first is handled, because the thread is joined before
    // the pending calls run. PostFirst then pumps the other two from inside its own work: each
    // adds its command and tries to drain the queue, which must leave the commands waiting. They
    // run once PostFirst has ended.
    std::thread worker([&] {
        PostRunCommand(ui, a, "PostFirst");
        PostRunCommand(ui, a, "PostSecond");
        PostRunCommand(ui, a, "PostThird");
    });
    worker.join();
    ui.RunPendingCalls();  // the main event loop gets control
    EXPECT_EQ(log, (std::vector<std::string>{"PostFirst begins", "PostFirst ends", "PostSecond", "PostThird"}));
    EXPECT_EQ(a.QueuedCount(), 0);
    EXPECT_FALSE(a.IsBusy());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace application_mt_test
