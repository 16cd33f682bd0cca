#pragma once
// CdlgFacingToolpath: the facing toolpath dialog, built in code on the
// layout it shares with the stock-edge preparation dialog
// (dialogs/stock_toolpath_dialog.h). It edits
// a copy of the facing operation's whole parameter block (FacingParameters,
// tool included, dialog_logic/facing_values.h) held in `parameters`, shown
// in the display units of `displayMM`; its opener sets both before Execute
// and reads the block after an OK. It changes neither operation nor job.
//
// The controls, by window name: the tool label "ToolLabel" ("No Tool
// Selected" until a tool is set), the button "Select Tool", the text fields
// "Feedrate" and "Plunge Rate" (per minute, 1 decimal), "RPM", "Stepover %"
// (percent of the tool diameter, 1 decimal), "Step Down", "Distance Around
// Stock" and "Max Depth" (lengths in the display units), the units label
// "UnitsLabel", and the buttons wxID_OK and wxID_CANCEL.
//
// OK checks a tool, then RPM, Stepover, Step Down, Feedrate, Plunge Rate,
// Distance Around Stock and Max Depth; a failure is shown in an error box,
// the field's text selected and focused, and the dialog stays open. "Select
// Tool" asks the opener's services for a tool and its cutting values, which
// replace the rates, the spindle speed, the step down and the stepover; the
// distance around the stock and the maximum depth keep what was typed.
// GUI thread only.
#include "dialog_logic/facing_values.h"
#include "dialogs/stock_toolpath_dialog.h"

class CdlgFacingToolpath : public StockToolpathDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgFacingToolpath);

public:
    // Made by name through the class record: an object without a window.
    CdlgFacingToolpath();
    // What the facing command passes.
    static constexpr int kId = 11000;
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL;

    // Creates the window (named "dialog", command events kept from the
    // parent), builds the controls, fits the dialog to them and centres it
    // over parent (may be null). The size only matters until the fit. An
    // empty caption gives "Facing Toolpath", translated.
    CdlgFacingToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id = kId,
                       const wxString& caption = wxString(), const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(400, 300), long style = kStyle);

    void TransferToControls() override;

    FacingParameters parameters;

private:
    std::shared_ptr<CTool> Tool() const override { return parameters.tool; }
    double ReadControls() override;
    std::optional<Problem> Check(double stepoverPercent) const override;
    void ApplyToolChoice(const std::shared_ptr<CTool>& tool) override;
    wxTextCtrl* FieldOf(FacingField field) const;
};
