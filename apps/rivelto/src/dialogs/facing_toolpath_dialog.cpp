#include "dialogs/facing_toolpath_dialog.h"

#include "dialogs/dialog_parts.h"
#include "dialogs/stock_toolpath_layout.h"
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

namespace {

wxString Translated(const char* text)
{
    return wxString(TranslateText(text));
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CdlgFacingToolpath, wxDialog);

CdlgFacingToolpath::CdlgFacingToolpath() = default;

CdlgFacingToolpath::CdlgFacingToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id,
                                       const wxString& caption, const wxPoint& pos, const wxSize& size, long style)
    : tools_(std::move(tools))
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    const wxString title = caption.empty() ? Translated("Facing Toolpath") : caption;
    wxDialog::Create(parent, id, title, pos, size, style, "dialog");
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

void CdlgFacingToolpath::CreateControls()
{
    const StockToolpathControls c = BuildStockToolpathControls(this, "Distance Around Stock");
    toolLabel_ = c.toolLabel;
    selectTool_ = c.selectTool;
    feedrate_ = c.feedrate;
    plungeRate_ = c.plungeRate;
    rpm_ = c.rpm;
    stepover_ = c.stepover;
    stepDown_ = c.stepDown;
    distanceLabel_ = c.distanceLabel;
    distance_ = c.distance;
    maxDepth_ = c.maxDepth;
    unitsLabel_ = c.unitsLabel;
    ok_ = c.ok;
    cancel_ = c.cancel;

    // Bound to the buttons themselves and not passed on: wxWidgets' own OK
    // processing (validators, data transfer) does not run.
    selectTool_->Bind(wxEVT_BUTTON, &CdlgFacingToolpath::OnSelectTool, this);
    ok_->Bind(wxEVT_BUTTON, &CdlgFacingToolpath::OnOK, this);
    cancel_->Bind(wxEVT_BUTTON, &CdlgFacingToolpath::OnCancel, this);
}

bool CdlgFacingToolpath::Execute()
{
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void CdlgFacingToolpath::TransferToControls()
{
    SetUnitsLabel(unitsLabel_, displayMM);
    SetLengthValue(stepDown_, parameters.stepdown, displayMM, -1);
    SetLengthValue(feedrate_, parameters.feedrate, displayMM, 1);
    SetLengthValue(plungeRate_, parameters.plungerate, displayMM, 1);
    SetLengthValue(distance_, parameters.extraDistance, displayMM, -1);
    SetLengthValue(maxDepth_, parameters.maxDepth, displayMM, -1);
    SetIntValue(rpm_, parameters.rpm);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (parameters.tool) toolLabel_->SetLabelText(wxString(parameters.tool->GetShortName()));
    SetDoubleValue(stepover_, FacingStepoverPercent(parameters), kStepoverDecimals);
}

bool CdlgFacingToolpath::TransferFromControls(bool check)
{
    if (check && !parameters.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    GetLengthValue(stepDown_, parameters.stepdown, displayMM);
    GetLengthValue(feedrate_, parameters.feedrate, displayMM);
    GetLengthValue(plungeRate_, parameters.plungerate, displayMM);
    GetLengthValue(distance_, parameters.extraDistance, displayMM);
    GetLengthValue(maxDepth_, parameters.maxDepth, displayMM);
    GetIntValue(rpm_, parameters.rpm);
    double percent = 0.0;
    GetDoubleValue(stepover_, percent);
    SetFacingStepoverPercent(parameters, percent);
    if (!check) return true;

    const auto problem = CheckFacingValues(parameters, percent, displayMM);
    if (!problem) return true;
    if (problem->field == FacingField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void CdlgFacingToolpath::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(parameters.tool);
    if (!tool) return;
    // What is typed goes into the block first, unchecked; the previous tool
    // (when there is one) turns the typed percentage into a stepover, which
    // the suggestion then replaces.
    TransferFromControls(false);
    ApplyFacingToolChoice(parameters, tool, tools_.cutValues(tool));
    TransferToControls();
}

void CdlgFacingToolpath::OnOK(wxCommandEvent&)
{
    if (TransferFromControls(true)) EndModal(wxID_OK);
}

void CdlgFacingToolpath::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

wxTextCtrl* CdlgFacingToolpath::FieldOf(FacingField field) const
{
    switch (field) {
    case FacingField::RPM: return rpm_;
    case FacingField::Stepover: return stepover_;
    case FacingField::StepDown: return stepDown_;
    case FacingField::Feedrate: return feedrate_;
    case FacingField::PlungeRate: return plungeRate_;
    case FacingField::DistanceAroundStock: return distance_;
    case FacingField::MaxDepth: return maxDepth_;
    case FacingField::Tool: break;
    }
    rv::AssertionFailed("a field of the facing dialog", __FILE__, __LINE__);
}
