/*
 * Supports window tests with recorded dialog answers, waits for focus and selection, and an
 * application with its main window on a scratch data folder. AppWithWindow first redirects
 * XDG_DATA_HOME and sets aside the commands that would wait for a user; MakeApp then creates the
 * application on demand, and OpenWindow builds the frame on it. The Use... methods give a command
 * back, so they have to run before whatever queues it. Waiting goes through PumpUntil, which
 * dispatches events on the calling thread.
 */
#include "support/window_test_support.h"

#include "support/stub_commands.h"

#include "window/startup.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace rivelto::test {

DialogAnswers::DialogAnswers(Answer answer) : answer_(std::move(answer))
{
    Register();
}

DialogAnswers::~DialogAnswers()
{
    Unregister();
}

// Runs in place of ShowModal: a result other than wxID_NONE is returned to the caller and the
// dialog is not shown, while wxID_NONE lets it open as usual. The entry is recorded before the
// answer runs, so it holds the title and message as they were before the answer could change the
// dialog.
int DialogAnswers::Enter(wxDialog* dialog)
{
    Shown shown;
    shown.title = dialog->GetTitle().ToStdWstring();
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        // Other dialogs are searched for a child with the window name "staticText"; without one
        // the message stays empty.
        shown.message = box->GetMessage().ToStdWstring();
    } else if (auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow("staticText"))) {
        shown.message = text->GetLabel().ToStdWstring();
    }
    shown_.push_back(shown);
    return answer_(*dialog);
}

// Searches depth first, so of several buttons with the same label the first in child order wins.
// The label must match exactly, including any mnemonic character GetLabel returns.
int ButtonWithLabel(wxWindow& dialog, const std::wstring& label)
{
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel().ToStdWstring() == label)
            return button->GetId();
        if (int id = ButtonWithLabel(*child, label); id != wxID_NONE) return id;
    }
    return wxID_NONE;
}

bool WaitForFocus(const wxWindow* expected, std::chrono::milliseconds timeout)
{
    return PumpUntil([expected] { return wxWindow::FindFocus() == expected; }, timeout);
}

bool WaitForWholeSelection(const wxTextCtrl& field, std::chrono::milliseconds timeout)
{
    return PumpUntil(
        [&field] {
            long from = -1, to = -1;
            field.GetSelection(&from, &to);
            // For the text "abc" the selection must run from 0 to 3; a bare caret at the end gives
            // 3 to 3 and keeps the wait going.
            return from == 0 && to == field.GetLastPosition();
        },
        timeout);
}

AppWithWindow::AppWithWindow() : data("XDG_DATA_HOME", dir.Path().c_str())
{
    // A command that is already a TestCommand was registered by the test itself and stays in
    // place.
    if (!dynamic_cast<TestCommand*>(FindCommand("add_default_tools")))
        defaultToolsSetAside = std::make_unique<CommandNamesFreed>(std::vector<std::string>{"add_default_tools"});
    if (!dynamic_cast<TestCommand*>(FindCommand("orientgeometry")))
        orientSetAside = std::make_unique<CommandNamesFreed>(std::vector<std::string>{"orientgeometry"});
    if (!dynamic_cast<TestCommand*>(FindCommand("no_file_loaded")))
        startScreenSetAside = std::make_unique<CommandNamesFreed>(std::vector<std::string>{"no_file_loaded"});
}

AppWithWindow::~AppWithWindow()
{
    // The window has to go while app still exists, since members are destroyed only after this
    // body.
    DestroyWindow();
}

CRivelto& AppWithWindow::MakeApp()
{
    if (!app) {
        app = std::make_unique<CRivelto>(ui);
        // The units question of a first start counts as answered, so that
        // opening the window does not wait on it; a test of the question
        // runs "SetDefaultUnits" itself.
        app->GetPreferences().SetBool("DID_SET_DEFAULT_UNITS", true);
    }
    return *app;
}

CMainFrame& AppWithWindow::OpenWindow(const std::string& fileToOpen)
{
    frame = OpenMainWindow(MakeApp(), fileToOpen);
    return *frame;
}

void AppWithWindow::UseDefaultToolsCommand()
{
    defaultToolsSetAside.reset();
}

void AppWithWindow::UseOrientCommand()
{
    orientSetAside.reset();
}

void AppWithWindow::UseStartScreenCommand()
{
    startScreenSetAside.reset();
}

void AppWithWindow::DestroyWindow()
{
    if (!frame) return;
    frame->Close(true);
    // Closing a frame only schedules its deletion, so events are pumped until GetMainFrame() is
    // null or the default 10 seconds have passed.
    PumpUntil([] { return GetMainFrame() == nullptr; });
    frame = nullptr;
}

}  // namespace rivelto::test
