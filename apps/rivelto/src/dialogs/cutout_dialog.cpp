#include "dialogs/cutout_dialog.h"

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

CutoutDialog::CutoutDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "CUTOUT_DIALOG", "cutout_dialog.xrc");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idDepthPerPass", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    plungeTypeCtrl = FindLayoutControl<wxChoice>(this, "idPlungeType", "plungeTypeCtrl");
    millCtrl = FindLayoutControl<wxChoice>(this, "idMill", "millCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &CutoutDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &CutoutDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &CutoutDialog::OnCancel, this);
    plungeTypeCtrl->Bind(wxEVT_CHOICE, &CutoutDialog::OnPlungeTypeChanged, this);
}

bool CutoutDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    TransferToControls();
    angleCtrl->Enable(values.rampEntry);
    return ShowModal() == wxID_OK;
}

void CutoutDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetDoubleValue(angleCtrl, values.rampAngle, kRampAngleDecimals);
    SetIntValue(rpmCtrl, values.rpm);
    SetChoiceBool(millCtrl, values.climb);
    SetChoiceBool(plungeTypeCtrl, values.rampEntry);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool CutoutDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetDoubleValue(angleCtrl, values.rampAngle);
    GetIntValue(rpmCtrl, values.rpm);
    GetChoiceBool(millCtrl, values.climb);
    GetChoiceBool(plungeTypeCtrl, values.rampEntry);
    if (!validate) return true;

    const auto problem = CheckCutoutValues(values);
    if (!problem) return true;
    if (problem->field == CutoutField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void CutoutDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyCutoutToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void CutoutDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void CutoutDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void CutoutDialog::OnPlungeTypeChanged(wxCommandEvent& event)
{
    // Only the enabling follows the choice; the value is read on OK.
    angleCtrl->Enable(event.GetSelection() != 0);
}

wxTextCtrl* CutoutDialog::FieldOf(CutoutField field) const
{
    switch (field) {
    case CutoutField::Angle: return angleCtrl;
    case CutoutField::RPM: return rpmCtrl;
    case CutoutField::StepDown: return stepdownCtrl;
    case CutoutField::Feedrate: return feedrateCtrl;
    case CutoutField::PlungeRate: return plungerateCtrl;
    case CutoutField::Tool: break;
    }
    rv::AssertionFailed("a field of the cut-out dialog", __FILE__, __LINE__);
}
