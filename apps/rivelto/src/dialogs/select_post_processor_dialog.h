#pragma once
// dlgSelectPostProcessor: a list of post-processor names under the prompt
// "Select the Post Processor that best represents your machine"; the name
// chosen is shown in the "Current Selection" box ("Static text" until a
// choice is made). OK and Cancel end the modal run with wxID_OK and
// wxID_CANCEL. GUI thread only.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCommandEvent;
class wxListBox;
class wxStaticBox;
class wxStaticText;

class dlgSelectPostProcessor : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgSelectPostProcessor);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10205;
    static constexpr int kListId = 10207;
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    // No window yet: Create makes it.
    dlgSelectPostProcessor() = default;
    // size in device-independent pixels.
    dlgSelectPostProcessor(wxWindow* parent, wxWindowID id = kDialogId,
                           const wxString& caption = "Select Post Processor", const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = kStyle);

    bool Create(wxWindow* parent, wxWindowID id = kDialogId, const wxString& caption = "Select Post Processor",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = kStyle);

    // Replaces the list's items by the names (UTF-8), in the order given.
    void SetPosts(const std::vector<std::string>& names);
    // The selected item's index; -1 when none.
    int GetSelection() const;
    // Selects the item and shows its name, as a user's choice does.
    void SetSelection(int index);
    // The text shown under "Current Selection".
    wxString GetSelectionText() const;

    static bool ShowToolTips() { return true; }

private:
    void CreateControls();
    void OnSelected(wxCommandEvent& event);
    void ShowSelected();

    wxListBox* list_ = nullptr;
    wxStaticBox* group_ = nullptr;
    wxStaticText* selected_ = nullptr;
    std::vector<std::string> names_;
};
