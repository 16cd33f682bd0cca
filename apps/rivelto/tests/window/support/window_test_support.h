#pragma once
// What the window tests share: answering modal dialogs, pumping events
// until something happened (support/wx_test_app.h) such as the keyboard
// focus arriving, and an application object with its main window on a
// scratch user data folder.
#include "app/application.h"
#include "window/main_frame.h"
#include "window/wx_ui_host.h"

#include "support/scoped_env.h"
#include "support/scratch_dir.h"
#include "support/wx_test_app.h"

#include <wx/modalhook.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDialog;
class wxTextCtrl;

namespace rivelto::test {

class CommandNamesFreed;

// Answers every modal dialog shown while it lives: the answer function
// gets the dialog and returns the id ShowModal returns (it may fill the
// dialog first). Each dialog's title and message are recorded.
class DialogAnswers : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog&)>;
    explicit DialogAnswers(Answer answer);
    ~DialogAnswers() override;

    struct Shown {
        std::wstring title;
        std::wstring message;  // a message box's text, a button dialog's message
    };
    const std::vector<Shown>& Dialogs() const { return shown_; }

protected:
    int Enter(wxDialog* dialog) override;

private:
    Answer answer_;
    std::vector<Shown> shown_;
};

// The id of the dialog's button labelled label; wxID_NONE when none.
int ButtonWithLabel(wxWindow& dialog, const std::wstring& label);

// The keyboard focus arrives from the display in its own time, later on a
// busy machine, and a text field selects its text when it handles the
// focus. Dispatches events until wxWindow::FindFocus() is expected or
// timeout passed; whether it is.
bool WaitForFocus(const wxWindow* expected, std::chrono::milliseconds timeout = std::chrono::seconds(2));
// Dispatches events until the whole text of the field is selected (as a
// refused field's is) or timeout passed; whether it is.
bool WaitForWholeSelection(const wxTextCtrl& field, std::chrono::milliseconds timeout = std::chrono::seconds(2));

// An application object over the wxWidgets UI host on a scratch user data
// folder, and the main window once OpenWindow made it. The window is
// destroyed (without questions) when the fixture goes.
class AppWithWindow {
public:
    AppWithWindow();
    ~AppWithWindow();

    // The user data folder's file.
    std::string DataFile(const std::string& name) const { return dir.File("Rivelto/" + name); }
    // Makes the application object (after the test prepared the folder).
    // The first start's units question ("DID_SET_DEFAULT_UNITS") counts as
    // answered.
    CRivelto& MakeApp();
    // MakeApp when not done, then the main window as start-up opens it.
    CMainFrame& OpenWindow(const std::string& fileToOpen = "");
    // Closes the window for good (no question) and lets wxWidgets delete it.
    void DestroyWindow();
    // The first activation queues "add_default_tools" for the empty
    // library, whose message box would wait for a user in every test: the
    // program's command is set aside while the fixture lives (the queued run
    // is dropped), unless the test calls this before OpenWindow. A test's
    // own command of that name is left in place.
    void UseDefaultToolsCommand();
    // The loaders queue "orientgeometry", whose modeless dialog waits for a
    // user: the program's command is set aside while the fixture lives
    // (the queued run is dropped and the part stays as loaded), unless the
    // test calls this first.
    void UseOrientCommand();
    // The start screen, which the first activation runs last, would wait
    // for a user in the same way: the program's command is set aside alike,
    // unless the test calls this before OpenWindow.
    void UseStartScreenCommand();

    std::unique_ptr<CommandNamesFreed> defaultToolsSetAside;
    std::unique_ptr<CommandNamesFreed> orientSetAside;
    std::unique_ptr<CommandNamesFreed> startScreenSetAside;
    rv::test::ScratchDir dir;
    ScopedEnv data;
    WxUiHost ui;
    std::unique_ptr<CRivelto> app;
    CMainFrame* frame = nullptr;
};

}  // namespace rivelto::test
