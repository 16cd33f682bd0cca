#pragma once
// dlgMachineConfig ("Machine Configuration"): edits one machine
// definition held by value: its name, the spindle's power, speed range and
// the step computed speeds are rounded to, the travel along X, Y and Z and
// the highest feed rate. Every other field of the machine (company, largest
// tool, id, preset flag) passes through unchanged.
//
// Use: construct, set `machine` and `displayMM`, ShowModal (fills the
// fields from them); on wxID_OK read `machine` back. OK reads every field
// into `machine`, then checks them in order (dialog_logic/machine_values.h):
// the first failure is shown in the error box, its field selected and
// focused, and the dialog stays open.
//
// Lengths are millimetres and the feed millimetres per minute in
// `machine`; the fields show them in the display units (3 decimals in
// millimetres, 4 in inches). Controls by id: kNameId, kPowerId, kMinRPMId,
// kMaxRPMId, kRoundRPMId, kFeedId, kXId, kYId, kZId (text fields),
// kFeedUnitId, kXUnitId, kYUnitId, kZUnitId (unit labels), wxID_OK,
// wxID_CANCEL. GUI thread only.
#include "camlib/machine.h"

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;
enum class MachineField;

class dlgMachineConfig : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgMachineConfig);

public:
    static constexpr int kDialogId = 10000;
    static constexpr int kNameId = 10010;
    static constexpr int kPowerId = 10011;
    static constexpr int kMinRPMId = 10012;
    static constexpr int kMaxRPMId = 10013;
    static constexpr int kRoundRPMId = 10014;
    static constexpr int kFeedId = 10015;
    static constexpr int kFeedUnitId = 10016;
    static constexpr int kXId = 10017;
    static constexpr int kXUnitId = 10018;
    static constexpr int kYId = 10019;
    static constexpr int kYUnitId = 10020;
    static constexpr int kZId = 10021;
    static constexpr int kZUnitId = 10022;
    // Caption, resizable border, system menu, close box, tab traversal.
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    dlgMachineConfig() : machine("") {}
    dlgMachineConfig(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // The fields from `machine` in the display units, then the modal loop.
    int ShowModal() override;

    static bool ShowToolTips() { return true; }

    CMachine machine;
    bool displayMM = true;

private:
    void CreateControls();
    void FillControls();
    void OnOK();
    wxTextCtrl* FieldOf(MachineField field) const;

    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* power_ = nullptr;
    wxTextCtrl* minRPM_ = nullptr;
    wxTextCtrl* maxRPM_ = nullptr;
    wxTextCtrl* roundRPM_ = nullptr;
    wxTextCtrl* feed_ = nullptr;
    wxStaticText* feedUnit_ = nullptr;
    wxTextCtrl* x_ = nullptr;
    wxStaticText* xUnit_ = nullptr;
    wxTextCtrl* y_ = nullptr;
    wxStaticText* yUnit_ = nullptr;
    wxTextCtrl* z_ = nullptr;
    wxStaticText* zUnit_ = nullptr;
};
