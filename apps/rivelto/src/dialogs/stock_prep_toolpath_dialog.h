#pragma once
// CdlgStockPrepToolpath: the stock-edge preparation toolpath dialog, the
// twin of the facing dialog (dialogs/facing_toolpath_dialog.h), built in
// code on the same layout (dialogs/stock_toolpath_layout.h) with "Distance
// to Remove" as its distance field. It edits a copy of the operation's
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
#include "dialog_logic/toolpath_fields.h"
#include "dialogs/stock_toolpath_layout.h"

#include <wx/dialog.h>

class wxCommandEvent;
class wxTextCtrl;

class CdlgStockPrepToolpath : public wxDialog {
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

    // The block into the controls, then the modal loop; true on OK.
    bool Execute();
    // The block into the controls, without change events.
    void TransferToControls();
    // The controls into the block; with check, a tool is required first
    // (nothing is read without one) and the checks run after the reading.
    // False, after the error box, when a check failed.
    bool TransferFromControls(bool check);

    bool displayMM = true;
    StockPrepParameters parameters;

private:
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    wxTextCtrl* FieldOf(StockPrepField field) const;

    ToolChoiceServices tools_;
    StockToolpathControls controls_;
};
