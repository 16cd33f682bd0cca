#include "dialogs/pencil_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <utility>

PencilDialog::PencilDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "PENCIL_FINISH_DIALOG", "pencil_finish_dialog.xrc")
{
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    cutoutCtrl = FindLayoutControl<wxCheckBox>(this, "idCutout", "cutoutCtrl");

}

void PencilDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetCheckBox(cutoutCtrl, values.cutoutOnly);
}

void PencilDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetCheckBox(cutoutCtrl, values.cutoutOnly);
}

std::optional<ToolpathDialog::Problem> PencilDialog::CheckValues() const
{
    return ProblemOf(CheckPencilValues(values), [this](PencilField field) { return FieldOf(field); });
}

void PencilDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyPencilToolChoice(values, std::move(tool), cut);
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
