#pragma once
// NoFileDialog: the start screen's window (layout "WELCOME_DIALOG") over a
// StartScreen (app/start_screen.h), whose operations its buttons, links and
// menus call. Modal; it ends with OK after a load button or a recent file
// that opened, with Cancel when the user closes it.
#include <wx/dialog.h>

class StartScreen;
class wxGenericHyperlinkCtrl;
class wxStaticBox;

class NoFileDialog : public wxDialog {
public:
    static constexpr int kListToolsId = 10000;
    static constexpr int kSetMachineId = 10001;
    static constexpr int kGettingStartedId = 10001;
    static constexpr int kLinkCount = 5;

    // screen outlives the dialog. Throws std::runtime_error when the layout
    // is missing.
    NoFileDialog(wxWindow* parent, StartScreen& screen);

    // The link of recent-file slot i, null when the slot is empty. Its label
    // is the file's name as it is: wxWidgets draws it (the layout's links
    // are replaced).
    wxGenericHyperlinkCtrl* GetLink(int i) const { return links_[i]; }

private:
    void CreateControls();
    // The "Recent Files" group at least as wide as its label.
    void KeepGroupLabelWhole();
    void OnLoad(wxCommandEvent& event);
    void OnRecentFileLink(int slot);
    void ShowSetupMenu(wxCommandEvent& event);
    void ShowHelpMenu(wxCommandEvent& event);

    StartScreen& screen_;
    wxGenericHyperlinkCtrl* links_[kLinkCount] = {};
    wxStaticBox* recentGroup_ = nullptr;  // "Recent Files", the links' parent
};
