#pragma once
// dlgSelectDrills ("Select Drills"): the drills of a drilling run, the spot
// drill first ("Spot Drill") and then one row per diameter, and the fields
// of the drill selected: "Diameter" (editable for the spot drill only),
// "Tool Number", "Tip Angle", "Extra Breakthru" (or "Max Drill Depth" for
// the spot drill), "Plunge Rate", "RPM" and "Enabled". Lengths and the rate
// show in the display unit (displayMM). The dialog edits the opener's
// drills in place: a drill's values are checked and written back
// (dialog_logic/drill_list_values.h) when another row is chosen and on OK;
// a click on empty list space leaves the drill current, so that what is
// typed then still reaches it. Cancel writes nothing back.
//
// GUI thread only.
#include "dialog_logic/drill_list_values.h"

#include <wx/dialog.h>

#include <vector>

struct drill_group;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class dlgSelectDrills : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgSelectDrills);

public:
    static constexpr int kDialogId = 10195;
    static constexpr int kListId = 10196;
    static constexpr int kDiameterId = 10197;
    static constexpr int kToolNumberId = 10198;
    static constexpr int kTipAngleId = 10199;
    static constexpr int kDepthId = 10200;
    static constexpr int kPlungeRateId = 10201;
    static constexpr int kRpmId = 10202;
    static constexpr int kEnabledId = 10203;
    static constexpr int kDepthLabelId = 10204;
    static constexpr int kPlungeUnitId = 10205;
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    dlgSelectDrills() = default;
    dlgSelectDrills(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Fills the list, selects the first drill and runs the modal loop:
    // wxID_OK after a successful OK, else wxID_CANCEL. No drills: wxID_CANCEL
    // at once, nothing shown.
    int ShowModal() override;

    std::vector<drill_group>* drillGroups = nullptr;
    bool displayMM = true;
    int currentRow = -1;

private:
    void CreateControls();
    // Makes drill a current, after finishing the current one; false when the
    // current one's values were refused (it stays current).
    bool Load(int a);
    // Reads the fields into the working values; false when a validator
    // refused its text.
    bool ReadFields();
    void OnSelected(wxListEvent& event);
    void OnOk();

    DrillFieldValues values_;
    wxListCtrl* list_ = nullptr;
    wxTextCtrl* diameter_ = nullptr;
    wxTextCtrl* toolNumber_ = nullptr;
    wxChoice* tipAngle_ = nullptr;
    wxStaticText* depthLabel_ = nullptr;
    wxTextCtrl* depth_ = nullptr;
    wxTextCtrl* plungeRate_ = nullptr;
    wxTextCtrl* rpm_ = nullptr;
    wxCheckBox* enabled_ = nullptr;
    std::vector<wxStaticText*> unitLabels_;  // the lengths': "(mm)" or "(in)"
    wxStaticText* plungeUnit_ = nullptr;     // "(mm/min)" or "(in/min)"
};
