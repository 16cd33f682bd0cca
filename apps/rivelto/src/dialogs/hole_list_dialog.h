#pragma once
// dlgHoles ("Hole Locations"): the holes a command found in the part, one
// row each (enabled mark, diameter, location, depth below topZ, type),
// green while a hole is switched on and red while it is off, with the count
// "E of N Holes Selected" under them. A double click (or Enter) on a row
// switches its hole; a right click offers the menu of
// dialog_logic/hole_list_rows.h. The dialog is modeless: its ShowModal
// fills the list and shows it without waiting; OK sets the return code
// wxID_OK and hides it, Cancel and Escape only hide it. The opener waits
// while it is shown, redraws whenever `changed` is set (and clears it), and
// reads `holes` back; the dialog writes only their enabled flags.
//
// Every caller's settings are public members set before ShowModal. GUI
// thread only.
#include "camlib/hole.h"
#include "dialog_logic/hole_list_rows.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxStaticText;

class dlgHoles : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgHoles);

public:
    static constexpr int kDialogId = 10191;
    static constexpr int kListId = 10192;
    static constexpr int kCountId = 10193;
    // Caption, system menu, stay on top, tab traversal: no close box.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxSTAY_ON_TOP | wxTAB_TRAVERSAL;

    dlgHoles() = default;
    dlgHoles(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
             long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Fills the list from holes, then shows the dialog modeless; the result
    // of the show. Does not wait.
    int ShowModal() override;

    // The context menu of the counts now (dialog_logic/hole_list_rows.h):
    // items whose ids are kFirstMenuId + the HoleCommand. Kept until the
    // next one is built.
    wxMenu* BuildContextMenu();
    static constexpr int kFirstMenuId = 10300;
    // A menu command on the hole of currentRow or of clickedDiameter, then
    // the selection cleared and the count refreshed.
    void RunCommand(HoleCommand command);
    // The count line's text now.
    wxString CountText() const;

    static bool ShowToolTips() { return true; }

    std::vector<hole> holes;
    int currentRow = -1;
    double clickedDiameter = 0.0;  // mm
    double diameterTolerance = 0.005;  // mm
    double topZ = 0.0;             // mm
    bool changed = false;
    bool displayMM = true;

private:
    void CreateControls();
    void Fill();
    void ShowRowState(int row);
    void ClearSelection();
    void RefreshCount();
    void OnSelected(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnRightClick(wxListEvent& event);

    wxListCtrl* list_ = nullptr;
    wxStaticText* count_ = nullptr;
    std::shared_ptr<wxMenu> menu_;
};
