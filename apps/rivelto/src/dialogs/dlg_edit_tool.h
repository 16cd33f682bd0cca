#pragma once
// CdlgEditTool: the modal "Edit Tool" dialog that edits one tool in its own
// units: its shape (end mill, bull mill, ball mill, chosen with buttons
// beside a picture), its dimensions, number and spindle speed, and the
// four toolpath settings a tool carries. "Use Inch" and "Use MM" convert
// every length; a length typed with a unit ("6 mm", "0.25 in") takes that
// unit, and on OK the tool takes the flute diameter's units. Leaving the
// Shaft Diameter, Flute Length or Taper Angle field keeps the flute length
// and the shaft diameter consistent with a taper
// (dialog_logic/tool_taper_fields.h). OK refuses a tool the machine cannot
// run. The values and checks are those of dialog_logic/dlg_edit_tool_values.h.
//
// The tool picking dialog opens it for Copy. GUI thread only.
#include "dialog_logic/dlg_edit_tool_values.h"

#include "camlib/machine.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <memory>

class CTool;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class CdlgEditTool : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgEditTool);

public:
    // For two-step creation with Create.
    CdlgEditTool();
    CdlgEditTool(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                 long style);
    // Builds the controls, fits the dialog to them (the size passed only
    // counts until then) and centres it.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Loads the tool (with blankFields, the flute diameter and the four
    // settings 0), runs the dialog modally and, on OK, writes the edited
    // values into it. True exactly for OK; the tool is untouched otherwise
    // or for an empty pointer. OK checks the spindle speed and the
    // diameters against the machine.
    bool Execute(const std::shared_ptr<CTool>& tool, bool blankFields, const CMachine& machine);

    // The compiled-in ball-mill picture for "Images/ballmill.xpm", else an
    // empty bitmap.
    static wxBitmap GetBitmapResource(const wxString& name);

    // The type buttons.
    void SelectEndmill();
    void SelectBullmill();
    void SelectBallmill();
    // "Use Inch" and "Use MM": every field read and every length converted,
    // unless a field's text cannot be read: then the user is told which, and
    // nothing is converted or overwritten.
    void OnUseInch();
    void OnUseMM();
    // What leaving each of the three fields recalculates.
    void OnShaftDiameterLeft();
    void OnFluteLengthLeft();
    void OnTaperAngleLeft();

    const EditToolValues& Values() const { return values_; }

    wxTextCtrl* overallLengthField = nullptr;
    wxTextCtrl* shaftDiameterField = nullptr;
    wxTextCtrl* fluteDiameterField = nullptr;
    wxTextCtrl* fluteLengthField = nullptr;
    wxTextCtrl* cornerRadiusField = nullptr;
    wxTextCtrl* taperAngleField = nullptr;
    wxTextCtrl* toolNumberField = nullptr;
    wxTextCtrl* spindleSpeedField = nullptr;
    wxTextCtrl* feedrateField = nullptr;
    wxTextCtrl* plungerateField = nullptr;
    wxTextCtrl* stepoverField = nullptr;
    wxTextCtrl* depthPerPassField = nullptr;
    wxStaticText* typeName = nullptr;
    wxStaticBitmap* picture = nullptr;

private:
    void CreateControls();
    // Every field read into the values, each that reads (a field that does
    // not keeps its value).
    void ReadEveryField();
    void SwitchUnits(int units);
    void AfterTaperRelation(const std::optional<TaperLengths>& lengths, bool rewriteAnyway);
    // A field that had the focus at the previous update and lost it runs
    // its recalculation once.
    void WatchFocus(wxUpdateUIEvent& event, wxTextCtrl* field, bool& hadFocus, void (CdlgEditTool::*left)());
    void OnOK(wxCommandEvent& event);
    // The values' tool number text and the field's validator meet here.
    EditToolValues values_;
    wxString toolNumberText_;
    CMachine machine_;
    wxStaticText* cornerRadiusLabel_ = nullptr;
    bool shaftHadFocus_ = false;
    bool fluteLengthHadFocus_ = false;
    bool taperHadFocus_ = false;
};
