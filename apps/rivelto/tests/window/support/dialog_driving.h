#pragma once
// Driving the program's own modal dialogs from a window test as a user
// would: the test queues what the user does before the code under test
// opens the dialog; once the dialog is shown its event loop runs the
// action, which types into fields by name, picks choice items and presses
// buttons. Message boxes the dialog opens meanwhile are answered by a
// DialogAnswers hook (support/window_test_support.h) whose answer function
// returns wxID_NONE for the dialog itself, so that it is really shown:
// PassOwnDialogs below does that.
//
//     DialogAnswers boxes(PassOwnDialogs<RoughDialog>(wxID_OK));
//     WhenShown<RoughDialog>([](RoughDialog& dialog) {
//         TypeInto(dialog, "idDepthPerPass", "3");
//         Press(dialog, wxID_OK);
//     });
//     app.ExecuteCommand("roughing_toolpath");
//
// GUI thread only.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "support/window_test_support.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CRivelto;
class wxFileDialog;
class wxSingleChoiceDialog;
class wxTextCtrl;
class wxWindow;

namespace rivelto::test {

// Loads the dialog layouts of the image folder beside the program
// (img/*.xrc) once for the whole run, as start-up does.
void EnsureDialogLayouts();

// The shown modal dialog of class D, or null.
template <class D>
D* FindShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<D*>(window); dialog && dialog->IsShown() && dialog->IsModal()) return dialog;
    }
    return nullptr;
}

// The shown window of class D, modeless too, or null.
template <class D>
D* FindShownWindow()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<D*>(window); found && found->IsShown()) return found;
    }
    return nullptr;
}

// Records the failure of a WhenShown that found no dialog.
void FailNoDialog();

// Calls attempt from the event loop every 20 ms until it answers true or
// the deadline passed (then the test fails). Between tries the loop has
// nothing pending, so that its idle processing (the application's command
// queue: a loader after "Open", the kind's command after "EditToolpath")
// runs as for a user. attempt runs from the loop's pending events, never
// from inside a timer callback, and no try is due while one runs (it may
// open nested modal loops).
void RetryFromLoop(std::function<bool()> attempt, std::chrono::steady_clock::time_point deadline);

// Runs action on the dialog of class D as soon as one is shown modally:
// from the event loop, trying again every 20 ms for up to ten seconds
// (then the test fails and nothing runs).
template <class D>
void WhenShown(std::function<void(D&)> action,
               std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                                std::chrono::seconds(10))
{
    RetryFromLoop(
        [action = std::move(action)]() {
            D* dialog = FindShownDialog<D>();
            if (dialog) action(*dialog);
            return dialog != nullptr;
        },
        deadline);
}
// An answer function for DialogAnswers: a dialog of class D is shown for
// real (wxID_NONE), every other modal dialog (message boxes) answered with
// `others`.
template <class D>
std::function<int(wxDialog&)> PassOwnDialogs(int others)
{
    return [others](wxDialog& dialog) { return dynamic_cast<D*>(&dialog) ? static_cast<int>(wxID_NONE) : others; };
}

// The texts of the boxes titled "Error" among the modal dialogs the hook
// met, in order.
std::vector<std::wstring> ErrorMessages(const DialogAnswers& answers);

// The child window named name (an XRC id is also the window's name); the
// test fails when there is none.
wxWindow* Child(wxWindow& dialog, const std::string& name);
// The text of the text field named name.
std::string TextOf(wxWindow& dialog, const std::string& name);
// The label (UTF-8) of the static text named name; the test fails when
// there is none.
std::string LabelOf(wxWindow& dialog, const std::string& name);
// Replaces the field's text as typing would (a text event is sent).
void TypeInto(wxWindow& dialog, const std::string& name, const std::string& text);
// Selects item index of the choice named name and sends its selection event.
void Choose(wxWindow& dialog, const std::string& name, int index);
// Clicks the button with the id, or the one named name.
void Press(wxWindow& dialog, int id);
void Press(wxWindow& dialog, const std::string& name);

// The index of the kind whose description is given in a file dialog's
// wildcard ("description|*.ext|..."); -1 when there is none.
int WildcardKind(const wxString& wildcard, const wxString& description);
// Answers the units question of an STL as a user opening a millimetre file
// does: the choice that starts with "File is MM" selected, its text in
// chosen (when given), wxID_OK. Without such a choice the test fails and the
// answer is wxID_CANCEL.
int ChooseMillimetreUnits(wxSingleChoiceDialog& choice, std::wstring* chosen = nullptr);
// Answers an open or save dialog with the path (UTF-8) and, when kind is
// not empty, the kind of that description (the test fails without one);
// wxID_OK once the dialog holds the path.
int AnswerFileDialog(wxFileDialog& files, const std::string& path, const wxString& kind);

// The application has no command queued and none running.
bool Settled(CRivelto& app);
// Runs the command by name, then what it queued (a loader after "Open"),
// until the application is settled again (the test fails after 60 s); the
// command's own result.
bool RunUntilSettled(CRivelto& app, const char* command);

}  // namespace rivelto::test
