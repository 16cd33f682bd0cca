#pragma once
// dlgSelectRegionType ("Select Region Type"): the hub of drawing machining
// regions. Eight picture buttons choose the shape of the next region to
// machine inside (codes 1-4) or to keep out of (6-9) and end the dialog with
// that code; the list shows the existing regions; "Clear All" and the
// list's right-click "Delete" are served by the opener, which binds its own
// handlers (the "Clear All" button's click, EVT_REGION_DELETE posted to the
// dialog with the row in the event's integer); "Done" and the close box end
// the dialog with 0. The dialog changes no region itself.
#include <wx/dialog.h>
#include <wx/event.h>

class wxBitmapButton;
class wxButton;
class wxListBox;
class wxMouseEvent;

// Asks the opener to delete the region of the list row GetInt().
wxDECLARE_EVENT(EVT_REGION_DELETE, wxCommandEvent);

class dlgSelectRegionType : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgSelectRegionType);

public:
    static constexpr int kDialogId = 10151;
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    // The buttons' ids, in the order of the codes 1-4 and 6-9.
    static constexpr int kShapeIds[8] = {10152, 10153, 10154, 10155, 10000, 10001, 10002, 10003};
    static constexpr int kListId = 10004;
    static constexpr int kClearAllId = 10163;
    static constexpr int kDoneId = 10164;
    static constexpr int kDeleteItemId = 10000;

    dlgSelectRegionType();
    // size is taken as given (no display scaling).
    dlgSelectRegionType(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                        const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    static bool ShowToolTips() { return true; }

    wxListBox* GetRegionList() const { return regionList_; }
    wxButton* GetClearAllButton() const { return clearAll_; }
    // Posts EVT_REGION_DELETE for the row (what "Delete" of the pop-up
    // menu does).
    void RequestDelete(int row);

private:
    void CreateControls();
    void OnListRightDown(wxMouseEvent& event);

    wxBitmapButton* shapeButtons_[8] = {};
    wxListBox* regionList_ = nullptr;
    wxButton* clearAll_ = nullptr;
};
