/*
 * Fills in what the shared stock dialog leaves to facing: showing and reading the parameter block,
 * checking it and taking a chosen tool. The shared fields go through helper functions, while the
 * distance and the stepover are handled here. The stepover is typed as a percentage but kept in
 * parameters through a pair of conversion functions.
 */
#include "dialogs/facing_toolpath_dialog.h"

#include "gui/field_helpers.h"
#include "gui/translation.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"

#include <wx/textctrl.h>

#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgFacingToolpath, wxDialog);

CdlgFacingToolpath::CdlgFacingToolpath() = default;

CdlgFacingToolpath::CdlgFacingToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id,
                                       const wxString& caption, const wxPoint& pos, const wxSize& size, long style)
    : StockToolpathDialog(std::move(tools))
{
    const wxString title = caption.empty() ? Translated("Facing Toolpath") : caption;
    BuildWindow(parent, id, title, pos, size, style, "Distance Around Stock");
}

void CdlgFacingToolpath::TransferToControls()
{
    ShowSharedStockFields(controls_, parameters, displayMM);
    SetLengthValue(controls_.distance, parameters.extraDistance, displayMM, -1);
    SetDoubleValue(controls_.stepover, FacingStepoverPercent(parameters), kStepoverDecimals);
}

double CdlgFacingToolpath::ReadControls()
{
    ReadSharedStockFields(controls_, parameters, displayMM);
    GetLengthValue(controls_.distance, parameters.extraDistance, displayMM);
    double percent = 0.0;
    GetDoubleValue(controls_.stepover, percent);
    // The block gets the converted stepover, but the return value is the percentage as typed, not
    // one worked back from parameters; Check takes such a percentage.
    SetFacingStepoverPercent(parameters, percent);
    return percent;
}

std::optional<StockToolpathDialog::Problem> CdlgFacingToolpath::Check(double stepoverPercent) const
{
    const auto problem = CheckFacingValues(parameters, stepoverPercent, displayMM);
    if (!problem) return std::nullopt;
    // A problem with the tool has no text field to mark, so it carries a null field. This also
    // keeps Tool from reaching FieldOf, which asserts on it.
    return Problem{problem->field == FacingField::Tool ? nullptr : FieldOf(problem->field), problem->message};
}

void CdlgFacingToolpath::ApplyToolChoice(const std::shared_ptr<CTool>& tool)
{
    // Only the block changes here; the controls show the new values at the next
    // TransferToControls.
    ApplyFacingToolChoice(parameters, tool, tools_.cutValues(tool));
}

wxTextCtrl* CdlgFacingToolpath::FieldOf(FacingField field) const
{
    switch (field) {
    case FacingField::RPM: return controls_.rpm;
    case FacingField::Stepover: return controls_.stepover;
    case FacingField::StepDown: return controls_.stepDown;
    case FacingField::Feedrate: return controls_.feedrate;
    case FacingField::PlungeRate: return controls_.plungeRate;
    case FacingField::DistanceAroundStock: return controls_.distance;
    case FacingField::MaxDepth: return controls_.maxDepth;
    case FacingField::Tool: break;
    }
    rv::AssertionFailed("a field of the facing dialog", __FILE__, __LINE__);
}
