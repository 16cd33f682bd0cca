#pragma once
// PencilDialog: the pencil finish toolpath dialog, layout
// "PENCIL_FINISH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a PencilDialogValues record (dialog_logic/pencil_values.h) that its
// opener fills before Execute and reads after an OK; it never touches an
// operation.
//
// Controls by XRC id: text fields "idFeedrate" and "idPlungeRate" (per
// minute in the display units, 1 decimal) and "idRPM"; the check box
// "idCutout" (cut-out only); the labels "idToolText" (the tool's short
// name) and "idUnitsText"; the buttons "idToolButton" (the tool choice),
// "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then RPM, Feedrate, Plunge Rate); a failure
// is shown in an error box, the field's text selected and focused, and the
// dialog stays open. "Select Tool" asks the opener's services for a tool and
// its cutting values, which replace the feed and plunge rates and the
// spindle speed; the check box keeps what was set. No control is ever
// disabled. GUI thread only.
#include "dialog_logic/pencil_values.h"
#include "dialogs/toolpath_dialog.h"

class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class PencilDialog : public ToolpathDialog {
public:
    // Loads the layout over parent (may be null) and binds the handlers.
    PencilDialog(wxWindow* parent, ToolChoiceServices tools);

    PencilDialogValues values;

private:
    std::shared_ptr<CTool> Tool() const override { return values.tool; }
    bool DisplayMM() const override { return values.displayMM; }
    void ShowValues() override;
    void ReadValues() override;
    std::optional<Problem> CheckValues() const override;
    void TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut) override;
    wxTextCtrl* FieldOf(PencilField field) const;

    wxTextCtrl* feedrateCtrl = nullptr;
    wxTextCtrl* plungerateCtrl = nullptr;
    wxTextCtrl* rpmCtrl = nullptr;
    wxCheckBox* cutoutCtrl = nullptr;
};
