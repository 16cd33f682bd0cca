#pragma once
// Driving the inspection window ("InspectToolpath") from window tests: the
// command waits while its modeless window is open, so what the user does in
// the window runs from a timer on the GUI thread once the window shows.
#include <functional>
#include <string>

class CMainFrame;
class InspectDialog;
class wxWindow;

namespace rivelto::test {

// The inspection window that is shown, or null.
InspectDialog* ShownInspectDialog();
// How many inspection windows exist, shown or not.
int InspectDialogCount();

// Runs start, which must run "InspectToolpath" (by name, or by pressing the
// side panel's button) and return its result. Once the inspection window
// shows, steps runs on it; then Done is pressed unless the steps ended the
// window. A window that does not open within 300 s ends the command's wait
// (and is closed, without the steps, should it open later), so that the
// test fails rather than hangs; steps that never ran are a test failure.
// Returns start's result.
bool WithInspectWindow(const std::function<bool()>& start, const std::function<void(InspectDialog&)>& steps);

// Runs start (which runs "InspectToolpath" and returns its result) for a
// test in which the inspection window may not open: whether it opened. A
// window that opens is ended with Done at once.
bool InspectWindowOpened(const std::function<bool()>& start);

// Presses frame's side panel button "Calculate Toolpaths" and runs steps in
// the inspection window (WithInspectWindow); calculated, asked once the
// command is back, tells whether the operations the test looks at were
// calculated. Its answer is returned; a panel without the button fails the
// test and gives false.
bool CalculateFromThePanel(CMainFrame& frame, const std::function<bool()>& calculated,
                           const std::function<void(InspectDialog&)>& steps);

// Presses Save in the inspection window, nextFile and nextKind (what the
// test's file dialog answers with) set to path (without its extension) and
// the post configuration kind for the press; nextKind is emptied after.
void SaveProgram(InspectDialog& dialog, const std::string& path, const std::string& kind, std::string& nextFile,
                 std::string& nextKind);

// A button, check box or list event of type sent to the control as a user's
// click sends it; row is the event's integer (the list row) when >= 0.
void SendControlEvent(wxWindow& control, int type, int row = -1);

}  // namespace rivelto::test
