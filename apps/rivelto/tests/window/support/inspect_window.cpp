#include "support/inspect_window.h"

#include "commands/inspect_toolpath.h"
#include "dialogs/inspect_dialog.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include <wx/button.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <chrono>

namespace rivelto::test {

InspectDialog* ShownInspectDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<InspectDialog*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

int InspectDialogCount()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<InspectDialog*>(window)) ++count;
    return count;
}

void SendControlEvent(wxWindow& control, int type, int row)
{
    wxCommandEvent event(static_cast<wxEventType>(type), control.GetId());
    event.SetEventObject(&control);
    if (row >= 0) event.SetInt(row);
    control.GetEventHandler()->ProcessEvent(event);
}

namespace {

// WithInspectWindow without its verdict: stepsRan tells whether the window
// opened in time (and the steps ran), late whether it opened after the
// deadline.
bool DriveInspectWindow(const std::function<bool()>& start, const std::function<void(InspectDialog&)>& steps,
                        bool& stepsRan, bool& late)
{
    stepsRan = false;
    late = false;
    // The calculation before the window may take minutes under the
    // sanitizers on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    // Looks every 20 ms: the calculation's progress dialog pumps events too,
    // before the window exists. A window that opens after the deadline is
    // closed at once, without the steps, so that the command ends.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        InspectDialog* dialog = ShownInspectDialog();
        if (!dialog) {
            if (!late && std::chrono::steady_clock::now() > deadline) {
                late = true;
                GetInspectCommand().OnShutdown();
            }
            return;
        }
        poll.Stop();
        if (!late) {
            stepsRan = true;
            steps(*dialog);
        }
        if ((dialog = ShownInspectDialog()) != nullptr) {
            auto* done = dynamic_cast<wxButton*>(dialog->FindWindow(XRCID("idDone")));
            EXPECT_NE(done, nullptr);
            if (done) SendControlEvent(*done, wxEVT_BUTTON);
        }
    });
    poll.Start(20);
    const bool result = start();
    poll.Stop();
    return result;
}

}  // namespace

bool WithInspectWindow(const std::function<bool()>& start, const std::function<void(InspectDialog&)>& steps)
{
    bool stepsRan = false;
    bool late = false;
    const bool result = DriveInspectWindow(start, steps, stepsRan, late);
    EXPECT_TRUE(stepsRan) << (late ? "the inspection window opened too late" : "the inspection window never opened");
    return result;
}

bool InspectWindowOpened(const std::function<bool()>& start)
{
    bool stepsRan = false;
    bool late = false;
    DriveInspectWindow(start, [](InspectDialog&) {}, stepsRan, late);
    return stepsRan || late;
}

bool CalculateFromThePanel(CMainFrame& frame, const std::function<bool()>& calculated,
                           const std::function<void(InspectDialog&)>& steps)
{
    auto* calculate = dynamic_cast<wxButton*>(frame.GetLeftPane()->FindWindow(LeftPane::kCalculateId));
    EXPECT_NE(calculate, nullptr);
    if (!calculate) return false;
    return WithInspectWindow(
        [&] {
            SendControlEvent(*calculate, wxEVT_BUTTON);
            return calculated();
        },
        steps);
}

void SaveProgram(InspectDialog& dialog, const std::string& path, const std::string& kind, std::string& nextFile,
                 std::string& nextKind)
{
    auto* save = dynamic_cast<wxButton*>(dialog.FindWindow(XRCID("idSave")));
    EXPECT_NE(save, nullptr);
    if (!save) return;
    nextFile = path;
    nextKind = kind;
    SendControlEvent(*save, wxEVT_BUTTON);
    nextKind.clear();
}

}  // namespace rivelto::test
