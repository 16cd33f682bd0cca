/*
 * Holds each bound control as a pair of closures, one showing a value of the record and one
 * reading it back, in the list that both transfers walk. Derived constructors fill that list after
 * the base constructor has loaded the layout, and the opener fills the record before Execute shows
 * it. OK reads the controls, runs the derived class's checks and ends the dialog only when they
 * pass. A tool choice reads without checks, lets the derived class merge the suggested values and
 * shows the record again.
 */
#include "dialogs/toolpath_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/dialog_layout.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/fit_to_content.h"
#include "gui/message_box.h"
#include "gui/tool_note.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ToolpathDialog::ToolpathDialog(wxWindow* parent, ToolChoiceServices tools, const char* layout,
                               const char* layoutFile)
    : tools_(std::move(tools))
{
    // The layout comes first, because the lookups below search the controls it creates.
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
    FillControls();
    ShowToolNote(this, tools_.toolNote);
    return ShowModal() == wxID_OK;
}

void ToolpathDialog::FillControls()
{
    SetUnitsLabel(unitsTextCtrl, DisplayMM());
    TransferToControls();
}

void ToolpathDialog::TransferToControls()
{
    for (const Binding& binding : bindings_) {
        if (IsActive(binding)) binding.show();
    }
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
    for (const Binding& binding : bindings_) {
        // Bindings made by EnableWith have no read function, and calling an empty std::function
        // would throw.
        if (binding.read && IsActive(binding)) binding.read();
    }
    if (!validate) return true;

    // CheckValues looks at the record, not the controls, so the reads must be done by now. A
    // failed check does not put the earlier values back; the next OK reads the controls again.
    const std::optional<Problem> problem = CheckValues();
    if (!problem) return true;
    if (wxTextCtrl* control = ControlOf(problem->field)) return ReportFieldError(control, problem->message);
    ShowErrorBox(problem->message);
    return false;
}

wxTextCtrl* ToolpathDialog::BindLength(int field, const char* xrcId, const char* member, double& mm, int decimals)
{
    auto* text = FindLayoutControl<wxTextCtrl>(this, xrcId, member);
    // The closures hold mm by reference and ask DisplayMM on each run, not at binding time,
    // because the opener sets the record, units included, only after the constructor has bound the
    // fields.
    AddBinding(
        field, text, [this, text, &mm, decimals] { SetLengthValue(text, mm, DisplayMM(), decimals); },
        [this, text, &mm] { GetLengthValue(text, mm, DisplayMM()); });
    return text;
}

wxTextCtrl* ToolpathDialog::BindNumber(int field, const char* xrcId, const char* member, double& value,
                                       int decimals)
{
    auto* text = FindLayoutControl<wxTextCtrl>(this, xrcId, member);
    AddBinding(
        field, text, [text, &value, decimals] { SetDoubleValue(text, value, decimals); },
        [text, &value] { GetDoubleValue(text, value); });
    return text;
}

wxTextCtrl* ToolpathDialog::BindInt(int field, const char* xrcId, const char* member, int& value)
{
    auto* text = FindLayoutControl<wxTextCtrl>(this, xrcId, member);
    AddBinding(
        field, text, [text, &value] { SetIntValue(text, value); }, [text, &value] { GetIntValue(text, value); });
    return text;
}

wxChoice* ToolpathDialog::BindChoice(const char* xrcId, const char* member, bool& value)
{
    auto* choice = FindLayoutControl<wxChoice>(this, xrcId, member);
    AddBinding(
        kNoField, choice, [choice, &value] { SetChoiceBool(choice, value); },
        [choice, &value] { GetChoiceBool(choice, value); });
    return choice;
}

wxCheckBox* ToolpathDialog::BindCheckBox(const char* xrcId, const char* member, bool& value)
{
    auto* box = FindLayoutControl<wxCheckBox>(this, xrcId, member);
    AddBinding(
        kNoField, box, [box, &value] { SetCheckBox(box, value); }, [box, &value] { GetCheckBox(box, value); });
    return box;
}

void ToolpathDialog::EnableWith(wxWindow* control, wxWindow* source, const bool& enabled)
{
    AddBinding(
        kNoField, control, [control, &enabled] { control->Enable(enabled); }, nullptr);
    // The record still holds the old state when the event arrives, so source is read first. With
    // enabled false and its box just ticked, the read sets enabled to true and the control is then
    // enabled; without the read it would stay disabled.
    const auto follow = [this, control, source, &enabled](wxCommandEvent&) {
        for (const Binding& binding : bindings_) {
            if (binding.control == source && binding.read && IsActive(binding)) binding.read();
        }
        control->Enable(enabled);
    };
    // The source is either a choice or a check box, so just one of the two events can come from
    // it.
    source->Bind(wxEVT_CHOICE, follow);
    source->Bind(wxEVT_CHECKBOX, follow);
}

void ToolpathDialog::ActiveWhile(const wxWindow* control, const bool& active)
{
    // Marks just the bindings that exist at this moment, so call it after the control's Bind
    // function and any EnableWith on that control.
    for (Binding& binding : bindings_) {
        if (binding.control == control) binding.active = &active;
    }
}

bool ToolpathDialog::IsActive(const Binding& binding)
{
    return !binding.active || *binding.active;
}

void ToolpathDialog::AddBinding(int field, wxWindow* control, std::function<void()> show, std::function<void()> read)
{
    // The active pointer stays null here, which IsActive takes as active until ActiveWhile sets
    // it.
    bindings_.push_back(Binding{field, control, std::move(show), std::move(read)});
}

wxTextCtrl* ToolpathDialog::ControlOf(int field) const
{
    for (const Binding& binding : bindings_) {
        if (binding.field == field) return dynamic_cast<wxTextCtrl*>(binding.control);
    }
    return nullptr;
}

void ToolpathDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(Tool());
    if (!tool) return;
    // Typed edits go into the record before the suggested values, so that edits to other fields
    // survive. Reading after TakeToolChoice would overwrite the suggestions with the old texts
    // still in the controls.
    ReadControls(false);
    TakeToolChoice(tool, tools_.cutValues(tool));
    TransferToControls();
}

void ToolpathDialog::OnOK(wxCommandEvent&)
{
    // The event is not skipped, so wxDialog's own handling of wxID_OK does not run and a failed
    // check leaves the dialog open.
    if (ReadControls(true)) EndModal(wxID_OK);
}

void ToolpathDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
