#include "dialogs/no_file_dialog.h"

#include "gui/dialog_layout.h"
#include "app/start_screen.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"
#include "window/main_frame.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

NoFileDialog::NoFileDialog(wxWindow* parent, StartScreen& screen) : screen_(screen)
{
    LoadLayout(this, parent, "WELCOME_DIALOG", "welcome_dialog.xrc");
    CreateControls();
    // The links took their files' names.
    FitToContent(this, std::vector<wxWindow*>(std::begin(links_), std::end(links_)));
    Centre(wxBOTH);
}

void NoFileDialog::CreateControls()
{
    FindLayoutControl<wxStaticText>(this, "idRecentFilesDummy", "idRecentFilesDummy")->Destroy();
    for (int i = 0; i < kLinkCount; ++i) {
        const std::string name = "idLink" + std::to_string(i);
        links_[i] = FindLayoutControl<wxHyperlinkCtrl>(this, name.c_str(), "idLink");
    }
    bool filled[kLinkCount] = {};
    for (const StartScreen::Link& link : screen_.Links()) {
        if (link.slot >= kLinkCount) continue;
        filled[link.slot] = true;
        links_[link.slot]->SetLabel(wxString(link.label));
        links_[link.slot]->SetURL(wxString(link.path));
        const int slot = link.slot;
        // Handled here, never passed on: the control would hand its address
        // to the browser.
        links_[link.slot]->Bind(wxEVT_HYPERLINK, [this, slot](wxHyperlinkEvent&) { OnRecentFileLink(slot); });
    }
    for (int i = 0; i < kLinkCount; ++i) {
        if (filled[i]) continue;
        links_[i]->Destroy();
        links_[i] = nullptr;
    }
    for (const char* name : {"idLoad", "idLoad2"})
        FindLayoutControl<wxButton>(this, name, name)->Bind(wxEVT_BUTTON, &NoFileDialog::OnLoad, this);
    FindLayoutControl<wxButton>(this, "idSetup", "idSetup")->Bind(wxEVT_BUTTON, &NoFileDialog::ShowSetupMenu, this);
    FindLayoutControl<wxButton>(this, "idHelp", "idHelp")->Bind(wxEVT_BUTTON, &NoFileDialog::ShowHelpMenu, this);
}

void NoFileDialog::OnLoad(wxCommandEvent& event)
{
    (void)event;
    screen_.Load();
    EndModal(wxID_OK);
}

void NoFileDialog::OnRecentFileLink(int slot)
{
    if (screen_.OpenRecent(slot)) EndModal(wxID_OK);
}

void NoFileDialog::ShowSetupMenu(wxCommandEvent& event)
{
    (void)event;
    wxMenu menu;
    menu.Append(kListToolsId, Translated("List Tools"));
    menu.Append(kSetMachineId, Translated("Set Machine"));
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { screen_.ListTools(); }, kListToolsId);
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { screen_.SetMachine(); }, kSetMachineId);
    PopupMenu(&menu);
}

void NoFileDialog::ShowHelpMenu(wxCommandEvent& event)
{
    (void)event;
    wxMenu menu;
    menu.Append(kGettingStartedId, Translated("Getting Started"));
    menu.Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            if (CMainFrame* frame = GetMainFrame()) {
                wxCommandEvent open(wxEVT_MENU, CMainFrame::kGettingStartedId);
                frame->GetEventHandler()->ProcessEvent(open);
            }
        },
        kGettingStartedId);
    PopupMenu(&menu);
}
