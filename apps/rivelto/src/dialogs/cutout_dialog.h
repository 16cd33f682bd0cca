#pragma once
// CutoutDialog: the 2-D cut-out toolpath dialog, layout "CUTOUT_DIALOG"
// (one of the img/*.xrc files start-up loads). It edits a
// CutoutDialogValues record (dialog_logic/cutout_values.h) that its opener
// fills before Execute and reads after an OK; it never touches an
// operation.
//
// Controls by XRC id (and window name): text fields "idDepthPerPass" (a
// length in the display units, 3 decimals in mm, 4 in inches),
// "idFeedrate" and "idPlungeRate" (per minute, 1 decimal), "idRPM",
// "idAngle" (degrees, 1 decimal); the two-item choices "idPlungeType"
// (plunge, ramp) and "idMill" (conventional, climb); the labels
// "idToolText" (the tool's short name) and "idUnitsText"; the buttons
// "idToolButton" (the tool choice), "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then Angle, RPM, Step Down, Feedrate,
// Plunge Rate); a failure is shown in an error box, the field's text
// selected and focused, and the dialog stays open. "Select Tool" asks the
// opener's services for a tool and its cutting values, which replace the
// step down, the rates and the spindle speed; the angle and the two
// choices keep what was typed. The angle is enabled only while
// "idPlungeType" shows a ramp entry. GUI thread only.
#include "dialog_logic/cutout_values.h"
#include "dialogs/toolpath_dialog.h"

class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

class CutoutDialog : public ToolpathDialog {
public:
    // Loads the layout over parent (may be null) and binds the handlers.
    CutoutDialog(wxWindow* parent, ToolChoiceServices tools);

    CutoutDialogValues values;

private:
    std::shared_ptr<CTool> Tool() const override { return values.tool; }
    bool DisplayMM() const override { return values.displayMM; }
    void ShowValues() override;
    void ReadValues() override;
    std::optional<Problem> CheckValues() const override;
    void TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut) override;
    void OnPlungeTypeChanged(wxCommandEvent& event);
    wxTextCtrl* FieldOf(CutoutField field) const;

    wxTextCtrl* stepdownCtrl = nullptr;
    wxTextCtrl* feedrateCtrl = nullptr;
    wxTextCtrl* plungerateCtrl = nullptr;
    wxTextCtrl* rpmCtrl = nullptr;
    wxTextCtrl* angleCtrl = nullptr;
    wxChoice* plungeTypeCtrl = nullptr;
    wxChoice* millCtrl = nullptr;
};
