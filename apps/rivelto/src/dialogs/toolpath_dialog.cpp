#include "dialogs/toolpath_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/dialog_layout.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/fit_to_content.h"
#include "gui/message_box.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <utility>

ToolpathDialog::ToolpathDialog(wxWindow* parent, ToolChoiceServices tools, const char* layout,
                               const char* layoutFile)
    : tools_(std::move(tools))
{
    LoadLayout(this, parent, layout, layoutFile);
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    FindLayoutControl<wxButton>(this, "idToolButton", "toolButton")
        ->Bind(wxEVT_BUTTON, &ToolpathDialog::OnSelectTool, this);
    FindLayoutControl<wxButton>(this, "wxID_OK", "okButton")->Bind(wxEVT_BUTTON, &ToolpathDialog::OnOK, this);
    FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton")
        ->Bind(wxEVT_BUTTON, &ToolpathDialog::OnCancel, this);
}

bool ToolpathDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, DisplayMM());
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void ToolpathDialog::TransferToControls()
{
    ShowValues();
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (const std::shared_ptr<CTool> tool = Tool()) toolTextCtrl->SetLabelText(wxString(tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool ToolpathDialog::ReadControls(bool validate)
{
    if (validate && !Tool()) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    ReadValues();
    if (!validate) return true;

    const std::optional<Problem> problem = CheckValues();
    if (!problem) return true;
    if (!problem->field) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(problem->field, problem->message);
}

void ToolpathDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(Tool());
    if (!tool) return;
    ReadControls(false);
    TakeToolChoice(tool, tools_.cutValues(tool));
    TransferToControls();
}

void ToolpathDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void ToolpathDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
