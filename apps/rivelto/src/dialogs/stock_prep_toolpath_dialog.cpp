#include "dialogs/stock_prep_toolpath_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"
#include "rv/translate.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgStockPrepToolpath, wxDialog);

CdlgStockPrepToolpath::CdlgStockPrepToolpath() = default;

CdlgStockPrepToolpath::CdlgStockPrepToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id,
                                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                                             long style)
    : tools_(std::move(tools))
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    const wxString title = caption.empty() ? wxString(TranslateText("Stock Prep Toolpath")) : caption;
    wxDialog::Create(parent, id, title, pos, size, style, "dialog");
    controls_ = BuildStockToolpathControls(this, "Distance to Remove");
    // Bound to the buttons themselves and not passed on: wxWidgets' own OK
    // processing (validators, data transfer) does not run.
    controls_.selectTool->Bind(wxEVT_BUTTON, &CdlgStockPrepToolpath::OnSelectTool, this);
    controls_.ok->Bind(wxEVT_BUTTON, &CdlgStockPrepToolpath::OnOK, this);
    controls_.cancel->Bind(wxEVT_BUTTON, &CdlgStockPrepToolpath::OnCancel, this);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

bool CdlgStockPrepToolpath::Execute()
{
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void CdlgStockPrepToolpath::TransferToControls()
{
    SetUnitsLabel(controls_.unitsLabel, displayMM);
    SetLengthValue(controls_.stepDown, parameters.stepdown, displayMM, -1);
    SetLengthValue(controls_.feedrate, parameters.feedrate, displayMM, 1);
    SetLengthValue(controls_.plungeRate, parameters.plungerate, displayMM, 1);
    SetLengthValue(controls_.distance, parameters.xMargin, displayMM, -1);
    SetLengthValue(controls_.maxDepth, parameters.maxDepth, displayMM, -1);
    SetIntValue(controls_.rpm, parameters.rpm);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (parameters.tool) controls_.toolLabel->SetLabelText(wxString(parameters.tool->GetShortName()));
    SetDoubleValue(controls_.stepover, StockPrepStepoverPercent(parameters), kStepoverDecimals);
}

bool CdlgStockPrepToolpath::TransferFromControls(bool check)
{
    if (check && !parameters.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    GetLengthValue(controls_.stepDown, parameters.stepdown, displayMM);
    GetLengthValue(controls_.feedrate, parameters.feedrate, displayMM);
    GetLengthValue(controls_.plungeRate, parameters.plungerate, displayMM);
    double distance = 0.0;
    GetLengthValue(controls_.distance, distance, displayMM);
    SetDistanceToRemove(parameters, distance);
    GetLengthValue(controls_.maxDepth, parameters.maxDepth, displayMM);
    GetIntValue(controls_.rpm, parameters.rpm);
    double percent = 0.0;
    GetDoubleValue(controls_.stepover, percent);
    SetStockPrepStepoverPercent(parameters, percent);
    if (!check) return true;

    const auto problem = CheckStockPrepValues(parameters, percent, displayMM);
    if (!problem) return true;
    if (problem->field == StockPrepField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void CdlgStockPrepToolpath::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(parameters.tool);
    if (!tool) return;
    // What is typed goes into the block first, unchecked; the previous tool
    // (when there is one) turns the typed percentage into a stepover, which
    // the suggestion then replaces.
    TransferFromControls(false);
    ApplyStockPrepToolChoice(parameters, tool, tools_.cutValues(tool));
    TransferToControls();
}

void CdlgStockPrepToolpath::OnOK(wxCommandEvent&)
{
    if (TransferFromControls(true)) EndModal(wxID_OK);
}

void CdlgStockPrepToolpath::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

wxTextCtrl* CdlgStockPrepToolpath::FieldOf(StockPrepField field) const
{
    switch (field) {
    case StockPrepField::RPM: return controls_.rpm;
    case StockPrepField::Stepover: return controls_.stepover;
    case StockPrepField::StepDown: return controls_.stepDown;
    case StockPrepField::Feedrate: return controls_.feedrate;
    case StockPrepField::PlungeRate: return controls_.plungeRate;
    case StockPrepField::DistanceToRemove: return controls_.distance;
    case StockPrepField::MaxDepth: return controls_.maxDepth;
    case StockPrepField::Tool: break;
    }
    rv::AssertionFailed("a field of the stock-edge preparation dialog", __FILE__, __LINE__);
}
