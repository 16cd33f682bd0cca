/*
 * Moves a stock preparation parameter block in and out of the controls that StockToolpathDialog
 * builds and runs. The base class calls ReadControls, then hands the percentage it returns to
 * Check; after a tool is picked it calls ApplyToolChoice and shows the block again. The
 * conversions and checks themselves are done by dialog_logic functions.
 */
#include "dialogs/stock_prep_toolpath_dialog.h"

#include "gui/field_helpers.h"
#include "gui/translation.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"

#include <wx/textctrl.h>

#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgStockPrepToolpath, wxDialog);

CdlgStockPrepToolpath::CdlgStockPrepToolpath() = default;

CdlgStockPrepToolpath::CdlgStockPrepToolpath(wxWindow* parent, ToolChoiceServices tools, wxWindowID id,
                                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                                             long style)
    : StockToolpathDialog(std::move(tools))
{
    const wxString title = caption.empty() ? Translated("Stock Prep Toolpath") : caption;
    // Called from the constructor body, once the base holds the tool services; until it has run,
    // the control pointers are null.
    BuildWindow(parent, id, title, pos, size, style, "Distance to Remove");
}

void CdlgStockPrepToolpath::TransferToControls()
{
    ShowSharedStockFields(controls_, parameters, displayMM);
    SetLengthValue(controls_.distance, parameters.xMargin, displayMM, -1);
    // The block is asked for a percentage, which is worked out from its contents, so this must
    // follow any change of tool or stepover.
    SetDoubleValue(controls_.stepover, StockPrepStepoverPercent(parameters), kStepoverDecimals);
}

double CdlgStockPrepToolpath::ReadControls()
{
    ReadSharedStockFields(controls_, parameters, displayMM);
    double distance = 0.0;
    GetLengthValue(controls_.distance, distance, displayMM);
    SetDistanceToRemove(parameters, distance);
    double percent = 0.0;
    GetDoubleValue(controls_.stepover, percent);
    SetStockPrepStepoverPercent(parameters, percent);
    // The typed percentage is returned beside the converted stepover, because Check tests the
    // number the user entered.
    return percent;
}

std::optional<StockToolpathDialog::Problem> CdlgStockPrepToolpath::Check(double stepoverPercent) const
{
    const auto problem = CheckStockPrepValues(parameters, stepoverPercent, displayMM);
    if (!problem) return std::nullopt;
    // A missing tool has no text field to select, so it is reported with null and the base shows
    // the message alone. This also keeps Tool away from FieldOf, which asserts on it.
    return Problem{problem->field == StockPrepField::Tool ? nullptr : FieldOf(problem->field), problem->message};
}

void CdlgStockPrepToolpath::ApplyToolChoice(const std::shared_ptr<CTool>& tool)
{
    ApplyStockPrepToolChoice(parameters, tool, tools_.cutValues(tool));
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
