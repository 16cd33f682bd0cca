// The start and the end of the main window's run, and the Undo item.
#include "gui/translation.h"
#include "window/main_frame.h"

#include "app/app_version.h"
#include "app/application.h"
#include "app/update_address.h"
#include "commands/save_changes.h"
#include "gui/button_dialog.h"
#include "window/startup_part.h"
#include "window/view_area.h"

#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rv/json_value.h"

#include <wx/menu.h>

#include <spdlog/spdlog.h>

namespace {

constexpr int kUpdateCounterStart = 20;
constexpr int kUpdateCounterAgain = 10;

}  // namespace

void CMainFrame::OnFirstActivate(const std::string& fileToOpen)
{
    spdlog::info("CMainFrame::OnFirstActivate()");
    spdlog::info("DPI Scaling: {}", ViewDisplayScale());
    spdlog::info("Content Scaling: {}", m_canvas ? m_canvas->GetContentScaleFactor() : 1.0);

    Preferences& prefs = app_.GetPreferences();
    prefs.SetDefaultUInt("ShowChanges", 0);
    int shown = 0;
    prefs.GetUInt("ShowChanges", shown);
    if (shown != GetBuildNumber()) prefs.SetUInt("ShowChanges", GetBuildNumber());

    RequestRedraw();

    // Every tenth start (the first time on the twentieth) the user is
    // offered the update check, once that command exists and an update
    // server is configured (app/update_address.h): without one, Yes could
    // only fail.
    int counter = kUpdateCounterStart;
    prefs.SetDefaultUInt("UpdateCounter", kUpdateCounterStart);
    prefs.GetUInt("UpdateCounter", counter);
    counter -= 1;
    const bool offer = counter <= 0;
    if (offer) counter = kUpdateCounterAgain;
    prefs.SetUInt("UpdateCounter", counter);
    if (offer && app_.FindCommand("CheckForUpdates") && !UpdateAddress(prefs).empty()) {
        dlgButtonDialog dialog(this, dlgButtonDialog::kId, Translated("Generic Dialog"), wxDefaultPosition,
                               wxSize(400, 300), dlgButtonDialog::kStyle);
        dialog.SetMessage(wxString(), Translated("Would you like to check for program updates?"));
        const int yes = dialog.AddButton(Translated("Yes"));
        dialog.AddButton(Translated("No"));
        if (dialog.ShowModal() == yes) app_.ExecuteCommand("CheckForUpdates");
    }

    if (app_.GetDocument()->GetToolLibrary().Count() == 0) app_.QueueCommand("add_default_tools");

    json_value part = json_value::MakeObject();
    part["data"].SetString(StartupPartStl());
    part["units"].SetString("mm");
    part["no_orient"].SetBool(true);
    PostRunCommand("open_stl_file", part);
    PostRunCommand("FitToWindow");
    PostRunCommand("SetDefaultUnits");
    if (fileToOpen.empty()) {
        PostRunCommand("no_file_loaded");
    } else {
        // A file named on the command line takes the start screen's place.
        json_value open = json_value::MakeObject();
        open["filename"].SetString(fileToOpen);
        PostRunCommand("Open", open);
    }
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        if (app_.IsCloseBlocked()) {
            event.Veto();
            return;
        }
        // Only "Don't Save" gives the changes up. The close box and
        // "Cancel" keep the window, and so does a save that did not complete
        // (failed, or its file dialog cancelled).
        if (!MayGiveUpDocument(app_, LeavingFor::Closing)) {
            event.Veto();
            return;
        }
    }
    app_.ShutdownCommands();

    Preferences& prefs = app_.GetPreferences();
    const wxPoint position = GetPosition();
    const wxSize size = GetSize();
    prefs.SetUInt("WindowPosX", position.x);
    prefs.SetUInt("WindowPosY", position.y);
    prefs.SetUInt("WindowSizeX", size.x);
    prefs.SetUInt("WindowSizeY", size.y);
    event.Skip();
}

void CMainFrame::UpdateUndoMenuItem()
{
    if (!m_menuBar) return;
    wxMenuItem* item = m_menuBar->FindItem(wxID_UNDO);
    if (!item) return;
    const bool canUndo = app_.GetDocument()->CanUndo();
    if (item->IsEnabled() != canUndo) item->Enable(canUndo);
}

void CMainFrame::OnUndo(wxCommandEvent& event)
{
    (void)event;
    app_.GetDocument()->Undo();
    UpdateUndoMenuItem();
    RefreshToolpathList();
    RefreshJobSummary();
    // Every entry gives back a part or a stock of another size or place:
    // the view is fitted to it, as the edit itself fitted it.
    RequestFitToWindow();
    RequestRedraw();
}

void CMainFrame::OnDocumentModified(CRiveltoDoc* document)
{
    (void)document;
    // A broadcast from another thread reaches the menu on the GUI thread.
    if (OnGuiThread()) UpdateUndoMenuItem();
    else CallAfter([this] { UpdateUndoMenuItem(); });
}
