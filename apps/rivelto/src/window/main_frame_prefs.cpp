// The main frame's Preferences item: the preferences dialog over the
// frame. The dialog stores what the user accepted itself; the frame then
// shows it: the side panel in the units chosen, whatever the answer, and
// the view redrawn after OK.
#include "window/main_frame.h"

#include "app/application.h"
#include "dialogs/prefs_dialog.h"

void CMainFrame::OnPreferences(wxCommandEvent&)
{
    CdlgPrefs dialog(this, app_.GetPreferences());
    const int answer = dialog.ShowModal();
    RefreshJobSummary();
    RefreshToolpathList();
    if (answer == wxID_OK) RequestRedraw();
}
