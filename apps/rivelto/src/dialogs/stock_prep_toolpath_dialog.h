#pragma once
// CdlgStockPrepToolpath: the stock-edge preparation toolpath dialog, the
// twin of the facing dialog (dialogs/facing_toolpath_dialog.h), built in
// code on the same layout and sharing its run
// (dialogs/stock_toolpath_dialog.h), with "Distance to Remove" as its
// distance field. It edits a copy of the operation's
// whole parameter block (StockPrepParameters, tool included,
// dialog_logic/stock_prep_values.h) held in `parameters`, shown in the
// display units of `displayMM`; its opener sets both before Execute and
// reads the block after an OK. It changes neither operation nor job.
//
// "Distance to Remove" shows the x margin; reading the controls sets both
// margins to it. OK checks a tool, then RPM, Stepover, Step Down, Feedrate,
// Plunge Rate, Distance to Remove and Max Depth; a failure is shown in an
// error box, the field's text selected and focused, and the dialog stays
// open. "Select Tool" asks the opener's services for a tool and its
// cutting values, which replace the rates, the spindle speed, the step
// down and the stepover; the distance and the maximum depth keep what was
// typed. GUI thread only.
#include "dialog_logic/stock_prep_values.h"
#include "dialogs/stock_toolpath_dialog.h"

class CdlgStockPrepToolpath : public StockToolpathDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgStockPrepToolpath);

public:
    // Made by name through the class record: an object without a window.
    CdlgStockPrepToolpath();
    // What the stock-edge preparation command passes.
    static constexpr int kId = 11000;
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL;

    // Creates the window (named "dialog", command events kept from the
    // parent), builds the controls, fits the dialog to them and centres it
    // over parent (may be null). The size only matters until the fit. An
    // empty caption gives "Stock Prep Toolpath", translated.
    CdlgStockPrepToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id = kId,
                          const wxString& caption = wxString(), const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxSize(400, 300), long style = kStyle);

    void TransferToControls() override;

    StockPrepParameters parameters;

private:
    std::shared_ptr<CTool> Tool() const override { return parameters.tool; }
    double ReadControls() override;
    std::optional<Problem> Check(double stepoverPercent) const override;
    void ApplyToolChoice(const std::shared_ptr<CTool>& tool) override;
    wxTextCtrl* FieldOf(StockPrepField field) const;
};
