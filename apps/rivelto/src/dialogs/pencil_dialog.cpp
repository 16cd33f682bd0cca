#include "dialogs/pencil_dialog.h"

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
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

PencilDialog::PencilDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "PENCIL_FINISH_DIALOG", "pencil_finish_dialog.xrc");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    cutoutCtrl = FindLayoutControl<wxCheckBox>(this, "idCutout", "cutoutCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &PencilDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &PencilDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &PencilDialog::OnCancel, this);
}

bool PencilDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void PencilDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetCheckBox(cutoutCtrl, values.cutoutOnly);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool PencilDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetCheckBox(cutoutCtrl, values.cutoutOnly);
    if (!validate) return true;

    const auto problem = CheckPencilValues(values);
    if (!problem) return true;
    if (problem->field == PencilField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void PencilDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyPencilToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void PencilDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void PencilDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

wxTextCtrl* PencilDialog::FieldOf(PencilField field) const
{
    switch (field) {
    case PencilField::RPM: return rpmCtrl;
    case PencilField::Feedrate: return feedrateCtrl;
    case PencilField::PlungeRate: return plungerateCtrl;
    case PencilField::Tool: break;
    }
    rv::AssertionFailed("a field of the pencil finish dialog", __FILE__, __LINE__);
}
