// The scripted UI host keeps to its script: answers in order and of their
// kind, everything recorded, and every slip (a missing or mismatched answer,
// an answer left over, a window call off the GUI thread) reported, so that a
// test that scripts a run cannot pass by accident.
#include "scripted_ui/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <thread>

namespace scripted_ui_host_mt_test {

namespace {

using namespace std::chrono_literals;

// Answers are queued before anything is asked, and each question takes the oldest one left, so the
// Answer calls must stand in the order of the Ask calls below. A file answer serves both
// AskOpenFile and AskSaveFile.
TEST(ScriptedUiHost, QuestionsTakeTheirAnswersInOrder)
{
    ScriptedUiHost host;
    host.AnswerYesNo(true);
    host.AnswerFile(L"/tmp/part.stl");
    host.AnswerChoice(1);
    host.AnswerText(L"12.5");
    host.AnswerTextCancel();
    // An empty path is an answer like any other: AskSaveFile returns it and no error is recorded.
    host.AnswerFile(L"");

    EXPECT_TRUE(host.AskYesNo(L"Save?", L"Question"));
    EXPECT_EQ(host.AskOpenFile(L"Select a file", L"/home", L"STL files (*.stl)|*.stl"), L"/tmp/part.stl");
    // The scripted index 1 differs from the 0 passed in, so the result cannot be a mere echo of
    // the argument.
    EXPECT_EQ(host.AskChoice(L"Select Units", L"What units?", {L"mm", L"inch"}, 0), 1);
    EXPECT_EQ(host.AskText(L"Depth", L"", L"1.000", true), std::optional<std::wstring>(L"12.5"));
    EXPECT_EQ(host.AskText(L"Name", L"", L"a", false), std::nullopt);
    EXPECT_EQ(host.AskSaveFile(L"Save as", L"/home", L"job.rvf", L"*.rvf"), L"");
    EXPECT_TRUE(host.ScriptErrors().empty());

    const auto calls = host.Calls();
    // Stops the test here on a wrong count, since the lines below index up to calls[5].
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, UiCallKind::YesNo);
    EXPECT_EQ(calls[1].initial, L"/home");
    EXPECT_EQ(calls[2].choices, (std::vector<std::wstring>{L"mm", L"inch"}));
    // The record has AskText's last argument in its choices: true gives the single entry
    // "numeric", false leaves them empty, as in calls[4].
    EXPECT_EQ(calls[3].choices, std::vector<std::wstring>{L"numeric"});
    EXPECT_TRUE(calls[4].choices.empty());
    EXPECT_EQ(calls[5].kind, UiCallKind::SaveFile);
}

TEST(ScriptedUiHost, SlipsAreReported)
{
    struct Case {
        const char* why;
        std::function<void(ScriptedUiHost&)> run;
        std::string error;
    };
    const Case cases[] = {
        {"a question with no answer is answered No", [](ScriptedUiHost& h) { EXPECT_FALSE(h.AskYesNo(L"?", L"")); },
         "AskYesNo asked with no answer left"},
        {"an answer of another kind is not taken",
         [](ScriptedUiHost& h) {
             // The mismatched AskChoice returns -1 but leaves this answer queued; the AskYesNo
             // after it takes it, so no "unused" error joins the expected one.
             h.AnswerYesNo(true);
             EXPECT_EQ(h.AskChoice(L"", L"", {L"a"}, 0), -1);
             EXPECT_TRUE(h.AskYesNo(L"?", L""));
         },
         "AskChoice asked while the next answer is a yes/no answer"},
        {"an index past the choices", [](ScriptedUiHost& h) {
             // Indexes count from 0, so with two choices 2 is the first one out of range.
             h.AnswerChoice(2);
             EXPECT_EQ(h.AskChoice(L"", L"", {L"a", L"b"}, 0), -1);
         },
         "AskChoice answered with index 2 of 2 choices"},
        {"an answer left over", [](ScriptedUiHost& h) { h.AnswerText(L"x"); }, "unused text answer"},
        {"a message box from a worker",
         [](ScriptedUiHost& h) { std::thread([&h] { h.ShowMessage(L"text", L"Error"); }).join(); },
         "message called off the GUI thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedUiHost host;
        c.run(host);
        // Read only after the run, because an answer counts as left over once the questions are
        // done. The whole list is compared, so an extra error fails the case too.
        EXPECT_EQ(host.ScriptErrors(), std::vector<std::string>{c.error});
    }
}

TEST(ScriptedUiHost, DeferredCallsRunOnePerDispatchInTheOrderPosted)
{
    ScriptedUiHost host;
    std::vector<int> order;
    std::thread worker([&] {
        host.CallAfter([&] { order.push_back(1); });
        host.CallAfter([&] { order.push_back(2); });
    });
    // Joined first, so that both calls are posted before the count is read.
    worker.join();
    EXPECT_EQ(host.CallsPending(), 2);
    {
        // The loop lasts as long as this object; the inner block ends it so that the depth can be
        // seen to return to 0.
        auto loop = host.EnterEventLoop();
        EXPECT_EQ(host.LoopDepth(), 1);
        loop->DispatchOne(50ms);
        EXPECT_EQ(order, std::vector<int>{1});
        loop->DispatchOne(50ms);
        const auto before = std::chrono::steady_clock::now();
        loop->DispatchOne(20ms);  // nothing pending: waits, then returns
        // Only a lower bound, so a slow machine cannot fail it.
        EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
    }
    EXPECT_EQ(host.LoopDepth(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(host.CallsDispatched(), 2);
    EXPECT_TRUE(host.ScriptErrors().empty());
}

TEST(ScriptedUiHost, CancelIsPressedOnTheDialogShownOrTheNext)
{
    ScriptedUiHost host;
    host.PressCancel();  // before any dialog: meant for the next one
    {
        auto dialog = host.ShowProgressDialog(L"Calculate Setup", L"Calculate Setup", 1001);
        EXPECT_TRUE(dialog->WasCancelled());
        dialog->Update(10);
        dialog->Update(20, L"Roughing");
    }
    auto next = host.ShowProgressDialog(L"Again", L"Again", 1001);
    EXPECT_FALSE(next->WasCancelled());  // closing a dialog ends its Cancel
    // Joined before the dialog is asked, so the press has surely happened.
    std::thread([&] { host.PressCancel(); }).join();
    EXPECT_TRUE(next->WasCancelled());

    const auto updates = host.ProgressUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].value, 10);
    // An update without text records no message at all.
    EXPECT_FALSE(updates[0].message);
    EXPECT_EQ(updates[1].message, std::optional<std::wstring>(L"Roughing"));
}

}  // namespace

}  // namespace scripted_ui_host_mt_test
