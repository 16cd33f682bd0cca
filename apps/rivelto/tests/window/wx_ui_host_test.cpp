// The window's UI host: messages, questions, choices and text prompts as
// modal dialogs (answered here through wxWidgets' modal hooks); the busy
// box shown while a command's worker runs; the progress dialog's Cancel
// reaching the worker through the 50 ms pump.
#include "support/dialog_driving.h"
#include "support/shown_progress_dialog.h"
#include "support/stub_commands.h"
#include "support/window_test_support.h"

#include "dialogs/add_supports_dialog.h"
#include "rv/progress.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/valtext.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace wx_ui_host_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::FindShownWindow;
using rivelto::test::TestCommand;
using rivelto::test::ShownProgressDialog;

TEST(WxUiHost, MessagesAndQuestionsAreModalBoxes)
{
    WxUiHost ui;
    int answer = wxID_YES;
    DialogAnswers answers([&](wxDialog&) { return answer; });
    ui.ShowMessage(L"The stock is thinner than the part.", L"Warning");
    EXPECT_TRUE(ui.AskYesNo(L"Is the file in millimetres?", L"Units"));
    answer = wxID_NO;
    EXPECT_FALSE(ui.AskYesNo(L"Is the file in millimetres?", L"Units"));
    ASSERT_EQ(answers.Dialogs().size(), 3u);
    EXPECT_EQ(answers.Dialogs()[0].title, L"Warning");
    EXPECT_EQ(answers.Dialogs()[0].message, L"The stock is thinner than the part.");
    EXPECT_EQ(answers.Dialogs()[1].title, L"Units");
}

TEST(WxUiHost, ChoiceAndTextPromptsAnswerWhatTheUserLeftInThem)
{
    WxUiHost ui;
    int preselected = -2;
    bool numericFilter = false;
    DialogAnswers answers([&](wxDialog& dialog) {
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) {
            preselected = choice->GetSelection();
            choice->SetSelection(2);
            return static_cast<int>(wxID_OK);
        }
        if (auto* text = dynamic_cast<wxTextEntryDialog*>(&dialog)) {
            if (text->GetValue() == "cancel me") return static_cast<int>(wxID_CANCEL);
            for (wxWindow* child : text->GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                    if (auto* validator = dynamic_cast<wxTextValidator*>(field->GetValidator()))
                        numericFilter = validator->HasFlag(wxFILTER_NUMERIC);
            text->SetValue("0.75");
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(ui.AskChoice(L"Machine", L"Select a machine", {L"Router", L"Mill", L"Lathe"}, 1), 2);
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(ui.AskText(L"Depth", L"Set Max Depth", L"12.5", true), std::optional<std::wstring>(L"0.75"));
    EXPECT_TRUE(numericFilter);
    EXPECT_EQ(ui.AskText(L"Name", L"Rename", L"cancel me", false), std::nullopt);
}

TEST(WxUiHost, CancelInTheProgressDialogStopsTheWorker)
{
    rivelto::test::CommandNamesFreed freed({"calculate_test"});
    AppWithWindow start;
    start.OpenWindow();
    std::atomic<int> polls{0};
    bool cancelled = false;
    bool dialogSeen = false;
    TestCommand calculate("calculate_test", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        // Presses Cancel on the GUI thread once the dialog is up.
        wxTimer presser;
        presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxGenericProgressDialog* dialog = ShownProgressDialog();
            if (!dialog) return;
            dialogSeen = true;
            if (wxWindow* button = dialog->FindWindow(wxID_CANCEL)) {
                wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                press.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(press);
                presser.Stop();
            }
        });
        presser.Start(100);
        cancelled = self.RunWithProgress(
            [&](std::shared_ptr<rv::progress> progress) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!progress->IsCancelled() && std::chrono::steady_clock::now() < end) {
                    ++polls;
                    progress->SetProgress(0.25);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            },
            "Calculate Setup");
        return cancelled ? Result::Cancelled() : Result::Ok();
    });
    const auto began = std::chrono::steady_clock::now();
    start.app->ExecuteCommand("calculate_test");
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(cancelled);
    EXPECT_GT(polls.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(15)) << "Cancel reached the worker";
    EXPECT_EQ(ShownProgressDialog(), nullptr) << "the dialog is gone when the runner returns";
}

TEST(WxUiHost, TheBusyBoxShowsItsMessageWhileTheWorkerRuns)
{
    rivelto::test::CommandNamesFreed freed({"load_test"});
    AppWithWindow start;
    start.OpenWindow();
    const auto busyBoxShown = [] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (!window->IsShown()) continue;
            for (wxWindow* child : window->GetChildren())
                for (wxWindow* inner : child->GetChildren())
                    if (inner->GetLabel() == "Loading STL file...") return true;
            for (wxWindow* child : window->GetChildren())
                if (child->GetLabel() == "Loading STL file...") return true;
        }
        return false;
    };
    std::atomic<bool> release{false};
    bool shownDuring = false;
    TestCommand load("load_test", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        wxTimer checker;
        checker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shownDuring = busyBoxShown();
            release = true;
        });
        checker.StartOnce(200);
        self.RunBusy(
            [&] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!release && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            "Loading STL file...");
        return Result::Ok();
    });
    EXPECT_TRUE(start.app->ExecuteCommand("load_test"));
    EXPECT_TRUE(shownDuring);
    EXPECT_FALSE(busyBoxShown());
}

TEST(WxUiHost, CallsFromAWorkerRunOnTheGuiThreadInOrder)
{
    WxUiHost ui;
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnGui = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            ui.CallAfter([&, i] {
                order.push_back(i);
                allOnGui = allOnGui && std::this_thread::get_id() == gui;
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    const auto loop = ui.EnterEventLoop();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (order.size() < 3 && std::chrono::steady_clock::now() < end) loop->DispatchOne(std::chrono::milliseconds(50));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnGui);
}

}  // namespace

// The tab instruction window ends the placing with "Done" or its close box,
// also when the X server maps it only after it was hidden: wxGTK's map
// handler then marks the hidden window shown again, which is what the direct
// base-class Show stands for here.
TEST(WxUiHost, TheSupportsWindowEndsWithDoneOrItsCloseBoxThoughALateMapMarksItShown)
{
    AppWithWindow start;
    start.OpenWindow();
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Done");
        WxUiHost ui;
        const auto instruction = ui.ShowAddSupports();
        CdlgAddSupports* dialog = FindShownWindow<CdlgAddSupports>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(instruction->IsShown());
        if (closeBox) {
            dialog->Close();
        } else {
            wxCommandEvent done(wxEVT_BUTTON, CdlgAddSupports::kDoneId);
            done.SetEventObject(dialog->FindWindow(CdlgAddSupports::kDoneId));
            dialog->GetEventHandler()->ProcessEvent(done);
        }
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_FALSE(instruction->IsShown());
        dialog->wxWindowBase::Show(true);
        EXPECT_FALSE(instruction->IsShown()) << "the late map brought the placing back";
    }
}

}  // namespace wx_ui_host_test
