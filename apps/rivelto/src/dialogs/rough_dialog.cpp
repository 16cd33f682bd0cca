#include "dialogs/rough_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/message_box.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

RoughDialog::RoughDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "ROUGH_DIALOG", "rough_dialog.xrc");
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idDepthPerPass", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    stockToLeaveCtrl = FindLayoutControl<wxTextCtrl>(this, "idStockToLeave", "stockToLeaveCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    rampAngleCtrl = FindLayoutControl<wxTextCtrl>(this, "idRampAngle", "rampAngleCtrl");
    contourParallelCtrl = FindLayoutControl<wxChoice>(this, "idToolpathType", "contourParallelCtrl");
    conformalCtrl = FindLayoutControl<wxChoice>(this, "id3D", "conformalCtrl");
    climbCtrl = FindLayoutControl<wxChoice>(this, "idMill", "climbCtrl");
    plungeTypeCtrl = FindLayoutControl<wxChoice>(this, "idPlungeType", "plungeTypeCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &RoughDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &RoughDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &RoughDialog::OnCancel, this);
    plungeTypeCtrl->Bind(wxEVT_CHOICE, &RoughDialog::OnPlungeTypeChanged, this);
}

bool RoughDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    TransferToControls();
    UpdateRampAngle();
    return ShowModal() == wxID_OK;
}

void RoughDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetLengthValue(stockToLeaveCtrl, values.stockToLeave, mm, -1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(rampAngleCtrl, values.rampAngle, 3);
    SetChoiceBool(contourParallelCtrl, values.contourPath);
    SetChoiceBool(conformalCtrl, values.conformal);
    SetChoiceBool(climbCtrl, values.climb);
    SetChoiceBool(plungeTypeCtrl, values.ramping);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool RoughDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetLengthValue(stockToLeaveCtrl, values.stockToLeave, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(rampAngleCtrl, values.rampAngle);
    GetChoiceBool(contourParallelCtrl, values.contourPath);
    GetChoiceBool(conformalCtrl, values.conformal);
    GetChoiceBool(climbCtrl, values.climb);
    GetChoiceBool(plungeTypeCtrl, values.ramping);
    if (!validate) return true;

    const auto problem = CheckRoughValues(values);
    if (!problem) return true;
    if (problem->field == RoughField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void RoughDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyRoughToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void RoughDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void RoughDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void RoughDialog::OnPlungeTypeChanged(wxCommandEvent&)
{
    UpdateRampAngle();
}

void RoughDialog::UpdateRampAngle()
{
    ReadControls(false);
    rampAngleCtrl->Enable(values.ramping);
}

wxTextCtrl* RoughDialog::FieldOf(RoughField field) const
{
    switch (field) {
    case RoughField::RPM: return rpmCtrl;
    case RoughField::StockToLeave: return stockToLeaveCtrl;
    case RoughField::Stepover: return stepoverCtrl;
    case RoughField::StepDown: return stepdownCtrl;
    case RoughField::Feedrate: return feedrateCtrl;
    case RoughField::PlungeRate: return plungerateCtrl;
    case RoughField::Tool: break;
    }
    rv::AssertionFailed("a field of the roughing dialog", __FILE__, __LINE__);
}
