#include "dialogs/contour_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/message_box.h"
#include "gui/translation.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

ContourDialog::ContourDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "CONTOUR_TOOLPATH_DIALOG", "contour_toolpath_dialog.xrc");
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idDepthPerPass", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    stepoverLabel = FindLayoutControl<wxStaticText>(this, "idStepoverLabel", "stepoverLabel");
    polylineLabel = FindLayoutControl<wxStaticText>(this, "idPolylineLabel", "polylineLabel");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* selectButton = FindLayoutControl<wxButton>(this, "idSelectPolylines", "selectButton");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    selectButton->Bind(wxEVT_BUTTON, &ContourDialog::OnSelectPolylines, this);
    toolButton->Bind(wxEVT_BUTTON, &ContourDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &ContourDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &ContourDialog::OnCancel, this);
}

int ContourDialog::Execute()
{
    SetTitle(Translated(values.isPocket ? "Pocket Toolpath" : "Contour Toolpath"));
    stepoverCtrl->Show(values.isPocket);
    stepoverLabel->Show(values.isPocket);
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    polylineLabel->SetLabelText(wxString(PolylinesSelectedLabel(values.contourCount)));
    TransferToControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    return ShowModal();
}

void ContourDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    if (values.isPocket) SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(stepdownCtrl, values.depthPerPass, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool ContourDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    if (values.isPocket) GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(stepdownCtrl, values.depthPerPass, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    if (!validate) return true;

    const auto problem = CheckContourValues(values);
    if (!problem) return true;
    if (problem->field == ContourField::Tool || problem->field == ContourField::Polylines) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void ContourDialog::OnSelectPolylines(wxCommandEvent&)
{
    ReadControls(false);
    EndModal(kPickCode);
}

void ContourDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyContourToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void ContourDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void ContourDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

wxTextCtrl* ContourDialog::FieldOf(ContourField field) const
{
    switch (field) {
    case ContourField::RPM: return rpmCtrl;
    case ContourField::Stepover: return stepoverCtrl;
    case ContourField::StepDown: return stepdownCtrl;
    case ContourField::Feedrate: return feedrateCtrl;
    case ContourField::PlungeRate: return plungerateCtrl;
    case ContourField::Tool:
    case ContourField::Polylines: break;
    }
    rv::AssertionFailed("a field of the contour dialog", __FILE__, __LINE__);
}
