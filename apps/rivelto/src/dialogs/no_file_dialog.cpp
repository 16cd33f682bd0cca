#include "dialogs/no_file_dialog.h"

#include "gui/dialog_layout.h"
#include "app/start_screen.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"
#include "window/main_frame.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

NoFileDialog::NoFileDialog(wxWindow* parent, StartScreen& screen) : screen_(screen)
{
    LoadLayout(this, parent, "WELCOME_DIALOG", "welcome_dialog.xrc");
    CreateControls();
    KeepGroupLabelWhole();
    // The links took their files' names.
    FitToContent(this, std::vector<wxWindow*>(std::begin(links_), std::end(links_)));
    Centre(wxBOTH);
}

void NoFileDialog::CreateControls()
{
    FindLayoutControl<wxStaticText>(this, "idRecentFilesDummy", "idRecentFilesDummy")->Destroy();
    wxHyperlinkCtrl* placed[kLinkCount] = {};
    for (int i = 0; i < kLinkCount; ++i) {
        const std::string name = "idLink" + std::to_string(i);
        placed[i] = FindLayoutControl<wxHyperlinkCtrl>(this, name.c_str(), "idLink");
    }
    recentGroup_ = dynamic_cast<wxStaticBox*>(placed[0]->GetParent());
    for (const StartScreen::Link& link : screen_.Links()) {
        if (link.slot >= kLinkCount) continue;
        // GTK's own link shows its label with every '_' doubled (wxWidgets
        // escapes it as a mnemonic mark, which the link does not read): a
        // file name is shown by a link that wxWidgets draws itself, as it
        // is, in the layout's place.
        wxHyperlinkCtrl* old = placed[link.slot];
        auto* shown = new wxGenericHyperlinkCtrl(old->GetParent(), old->GetId(), wxString(link.label),
                                                 wxString(link.path), wxDefaultPosition, wxDefaultSize,
                                                 wxHL_DEFAULT_STYLE, old->GetName());
        if (wxSizer* sizer = old->GetContainingSizer()) sizer->Replace(old, shown);
        old->Destroy();
        placed[link.slot] = nullptr;
        links_[link.slot] = shown;
        const int slot = link.slot;
        // Handled here, never passed on: the control would hand its address
        // to the browser.
        shown->Bind(wxEVT_HYPERLINK, [this, slot](wxHyperlinkEvent&) { OnRecentFileLink(slot); });
    }
    for (wxHyperlinkCtrl* unused : placed) {
        if (unused) unused->Destroy();
    }
    for (const char* name : {"idLoad", "idLoad2"})
        FindLayoutControl<wxButton>(this, name, name)->Bind(wxEVT_BUTTON, &NoFileDialog::OnLoad, this);
    FindLayoutControl<wxButton>(this, "idSetup", "idSetup")->Bind(wxEVT_BUTTON, &NoFileDialog::ShowSetupMenu, this);
    FindLayoutControl<wxButton>(this, "idHelp", "idHelp")->Bind(wxEVT_BUTTON, &NoFileDialog::ShowHelpMenu, this);
}

void NoFileDialog::KeepGroupLabelWhole()
{
    // GTK's group box asks for no room for its label: around short names
    // it was narrower than "Recent Files" and cut it off, at every text
    // size. The group takes at least its label's width in its own font and
    // a character either side, where the frame's corner and padding go.
    if (!recentGroup_) return;
    wxSizer* group = recentGroup_->GetContainingSizer();
    if (!group) return;
    const int width = recentGroup_->GetTextExtent(recentGroup_->GetLabel()).x + 2 * recentGroup_->GetCharWidth();
    group->SetMinSize(wxSize(std::max(group->GetMinSize().x, width), -1));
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
