// The runners put a command's work on one worker thread while the GUI thread
// keeps dispatching events: events posted meanwhile run inside the wait, the
// progress dialog follows the progress tree and its Cancel reaches the work,
// and whatever the work throws comes back to the command on the GUI thread
// instead of ending the process.
#include "commands/command.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/progress.h"

#include "support/test_command.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace command_runners_mt_test {

namespace {

using namespace std::chrono_literals;
using rivelto::test::TestCommand;
using rivelto::test::WaitFor;

// Runs body inside a command's run, as the executor would.
void InRun(ScriptedUiHost& ui, const std::function<void(TestCommand&)>& body)
{
    TestCommand command("RunnerTest", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        body(self);
        return Result::Ok();
    });
    command.Invoke(ui, nullptr, nullptr, json_value());
}

std::vector<UiCallKind> Kinds(const std::vector<UiCall>& calls)
{
    std::vector<UiCallKind> kinds;
    for (const UiCall& call : calls) kinds.push_back(call.kind);
    return kinds;
}

TEST(RunBusy, EventsPostedByTheWorkerRunInsideTheWaitUnderTheBusyBox)
{
    ScriptedUiHost ui;
    std::atomic<bool> eventRan{false};
    int depthInEvent = -1;
    InRun(ui, [&](TestCommand& command) {
        command.RunBusy(
            [&] {
                ui.CallAfter([&] {
                    depthInEvent = ui.LoopDepth();
                    eventRan = true;
                });
                EXPECT_TRUE(WaitFor([&] { return eventRan.load(); }));  // the GUI thread must dispatch it now
            },
            "Loading STL file...");
    });
    EXPECT_EQ(depthInEvent, 1);
    EXPECT_EQ(Kinds(ui.Calls()),
              (std::vector<UiCallKind>{UiCallKind::BusyBox, UiCallKind::EventLoopEntered, UiCallKind::EventLoopLeft,
                                       UiCallKind::BusyBoxClosed, UiCallKind::Yield}));
    EXPECT_EQ(ui.Calls()[0].text, L"Loading STL file...");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST(RunBusy, WithoutAMessageNoBoxIsShownButTheWorkerIsStillAwaited)
{
    ScriptedUiHost ui;
    std::atomic<bool> finished{false};
    InRun(ui, [&](TestCommand& command) {
        command.RunBusy(
            [&] {
                std::this_thread::sleep_for(30ms);
                finished = true;
            },
            "");
        EXPECT_TRUE(finished);
    });
    EXPECT_EQ(Kinds(ui.Calls()), (std::vector<UiCallKind>{UiCallKind::EventLoopEntered, UiCallKind::EventLoopLeft}));
}

// What escapes the work, and how the GUI thread sees it again.
struct Escape {
    const char* why;
    std::function<void()> work;
    std::string text;  // the text the caught exception carries
};

std::string CaughtText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::length_error& e) {
        return std::string("length_error:") + e.what();
    } catch (const std::exception& e) {
        return std::string("exception:") + e.what();
    } catch (const rv::Exception& e) {
        return "rv::Exception:" + e.Message();
    } catch (const char* text) {
        return std::string("C string:") + text;
    }
    return "nothing";
}

const Escape kEscapes[] = {
    {"a standard exception", [] { throw std::runtime_error("disk gone"); }, "exception:disk gone"},
    {"a length error", [] { throw std::length_error("vector too long"); }, "length_error:vector too long"},
    {"the program's exception", [] { throw rv::Exception("Bad geometry"); }, "rv::Exception:Bad geometry"},
    {"a C string", [] { throw "ERROR: Pointf::MakeUnit(), Point=<0,0,0>"; },
     "C string:ERROR: Pointf::MakeUnit(), Point=<0,0,0>"},
};

TEST(RunBusy, WhatTheWorkThrowsIsThrownAgainOnTheGuiThreadAfterTheBoxCloses)
{
    for (const Escape& escape : kEscapes) {
        SCOPED_TRACE(escape.why);
        ScriptedUiHost ui;
        std::string caught;
        std::thread::id caughtOn;
        InRun(ui, [&](TestCommand& command) {
            caught = CaughtText([&] { command.RunBusy(escape.work, "Working"); });
            caughtOn = std::this_thread::get_id();
        });
        EXPECT_EQ(caught, escape.text);
        EXPECT_EQ(caughtOn, std::this_thread::get_id());
        ASSERT_FALSE(ui.Calls().empty());
        EXPECT_EQ(ui.Calls().back().kind, UiCallKind::Yield);  // the box was closed first
        EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBoxClosed).size(), 1u);
    }
}

TEST(RunWithProgress, WhatTheWorkThrowsIsThrownAgainAfterTheDialogCloses)
{
    for (const Escape& escape : kEscapes) {
        SCOPED_TRACE(escape.why);
        ScriptedUiHost ui;
        std::string caught;
        InRun(ui, [&](TestCommand& command) {
            caught = CaughtText([&] { command.RunWithProgress([&](auto) { escape.work(); }, "Calculate Setup"); });
        });
        EXPECT_EQ(caught, escape.text);
        EXPECT_EQ(ui.CallsOf(UiCallKind::ProgressDialogClosed).size(), 1u);
    }
}

// The texts of the progress updates so far, in order.
std::vector<std::wstring> Texts(const ScriptedUiHost& ui)
{
    std::vector<std::wstring> texts;
    for (const ProgressUpdate& update : ui.ProgressUpdates())
        if (update.message) texts.push_back(*update.message);
    return texts;
}

TEST(RunWithProgress, TheDialogFollowsTheTreeAndChangesItsTextOnlyForANewMessage)
{
    ScriptedUiHost ui;
    bool cancelled = true;
    const auto shown = [&ui](int value, const wchar_t* text) {
        const auto updates = ui.ProgressUpdates();
        const auto texts = Texts(ui);
        return !updates.empty() && updates.back().value == value && !texts.empty() && texts.back() == text;
    };
    InRun(ui, [&](TestCommand& command) {
        cancelled = command.RunWithProgress(
            [&](std::shared_ptr<rv::progress> root) {
                auto analyse = root->AddChild(L"Analyzing Geometry");
                auto paths = root->AddChild(L"Toolpath Operations");
                // The first reading of each child sees it move: the later
                // child's text shows once both were read (the earlier one's
                // may show first, when a reading comes between them). From
                // here on each move is seen.
                EXPECT_TRUE(WaitFor([&] {
                    const auto texts = Texts(ui);
                    return !texts.empty() && texts.back() == L"Toolpath Operations";
                }));
                analyse->SetProgress(0.5);
                EXPECT_TRUE(WaitFor([&] { return shown(250, L"Analyzing Geometry"); }));  // the mean of 0.5 and 0
                analyse->SetProgress(0.75);
                EXPECT_TRUE(WaitFor([&] { return shown(375, L"Analyzing Geometry"); }));
                analyse->Finish();
                paths->SetProgress(0.5);
                EXPECT_TRUE(WaitFor([&] { return shown(750, L"Toolpath Operations"); }));
                paths->Finish();
                EXPECT_TRUE(WaitFor([&] { return shown(1000, L"Toolpath Operations"); }));
            },
            "Calculate Setup");
    });
    EXPECT_FALSE(cancelled);

    const auto dialogs = ui.CallsOf(UiCallKind::ProgressDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, L"Calculate Setup");
    EXPECT_EQ(dialogs[0].text, L"Calculate Setup");
    EXPECT_EQ(dialogs[0].initial, L"1001");  // the maximum: one more than a full bar, so it never closes itself

    int last = 0;
    for (const ProgressUpdate& update : ui.ProgressUpdates()) {
        EXPECT_GE(update.value, last);
        EXPECT_LE(update.value, 1000);
        last = update.value;
    }
    // The text is replaced only by a different message: never twice in a row.
    const auto texts = Texts(ui);
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << i;
    EXPECT_EQ(ui.Calls().back().kind, UiCallKind::Yield);
}

TEST(RunWithProgress, CancelReachesTheWholeTreeAndTheRunnerWaitsForTheWorkToReturn)
{
    ScriptedUiHost ui;
    bool cancelled = false;
    std::atomic<bool> childSawCancel{false};
    std::atomic<bool> returned{false};
    InRun(ui, [&](TestCommand& command) {
        cancelled = command.RunWithProgress(
            [&](std::shared_ptr<rv::progress> root) {
                auto child = root->AddChild();
                ui.PressCancel();  // as the user would, while the work runs
                childSawCancel = WaitFor([&] { return child->IsCancelled(); });
                std::this_thread::sleep_for(20ms);  // winding down after the Cancel
                returned = true;
            },
            "Calculate Setup");
        EXPECT_TRUE(returned);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(childSawCancel);
}

TEST(RunWithProgress, WorkStoppedByItsCancelCheckCountsAsCancelled)
{
    ScriptedUiHost ui;
    bool cancelled = false;
    InRun(ui, [&](TestCommand& command) {
        cancelled = command.RunWithProgress(
            [&](std::shared_ptr<rv::progress> root) {
                ui.PressCancel();
                ASSERT_TRUE(WaitFor([&] { return root->IsCancelled(); }));
                root->CheckCancel();  // throws rv::progress_exception
                ADD_FAILURE() << "CheckCancel returned";
            },
            "Calculate Setup");
    });
    EXPECT_TRUE(cancelled);
}

TEST(WaitWhile, EventsRunUntilTheConditionTurnsFalse)
{
    ScriptedUiHost ui;
    bool done = false;
    InRun(ui, [&](TestCommand& command) {
        std::thread clicker([&] {
            std::this_thread::sleep_for(20ms);
            ui.CallAfter([&] { done = true; });  // a dialog button, say
        });
        command.WaitWhileBusyInfo([&] { return !done; }, "Select one or more objects");
        clicker.join();
        done = false;
        ui.CallAfter([&] { done = true; });
        command.WaitWhile([&] { return !done; });
    });
    EXPECT_EQ(Kinds(ui.Calls()),
              (std::vector<UiCallKind>{UiCallKind::BusyBox, UiCallKind::EventLoopEntered, UiCallKind::EventLoopLeft,
                                       UiCallKind::BusyBoxClosed, UiCallKind::Yield, UiCallKind::EventLoopEntered,
                                       UiCallKind::EventLoopLeft}));
}

}  // namespace

}  // namespace command_runners_mt_test
