/*
 * Carries the run that two toolpath dialogs have in common, leaving the parameter block to virtual
 * methods of the derived class. BuildWindow has to come before Execute, which shows the block and
 * enters the modal loop. On OK the controls are read into the block and then checked, and the loop
 * ends only when the checks pass. Picking a tool sends data both ways: the typed values go into
 * the block, the tool's values go over them, and the result is shown again.
 */
#include "dialogs/stock_toolpath_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/dialog_window.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/message_box.h"
#include "gui/tool_note.h"

#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

StockToolpathDialog::StockToolpathDialog(ToolChoiceServices tools) : tools_(std::move(tools)) {}

void StockToolpathDialog::BuildWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style, const char* distanceLabel)
{
    // The lambda creates the controls and binds them while CreateDialogWindow is making the
    // window, so the fit to content finds them in place.
    CreateDialogWindow(*this, parent, id, title, pos, size, style, [this, distanceLabel] {
        controls_ = BuildStockToolpathControls(this, distanceLabel);
        // Bound to the buttons themselves and not passed on: wxWidgets' own
        // OK processing (validators, data transfer) does not run.
        controls_.selectTool->Bind(wxEVT_BUTTON, &StockToolpathDialog::OnSelectTool, this);
        controls_.ok->Bind(wxEVT_BUTTON, &StockToolpathDialog::OnOK, this);
        controls_.cancel->Bind(wxEVT_BUTTON, &StockToolpathDialog::OnCancel, this);
    });
}

bool StockToolpathDialog::Execute()
{
    TransferToControls();
    ShowToolNote(this, tools_.toolNote);
    return ShowModal() == wxID_OK;
}

bool StockToolpathDialog::TransferFromControls(bool check)
{
    // Tested before the reading, so without a tool the block stays as it was. A check that fails
    // further down leaves the typed values in the block.
    if (check && !Tool()) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const double percent = ReadControls();
    if (!check) return true;

    const std::optional<Problem> problem = Check(percent);
    if (!problem) return true;
    if (!problem->field) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(problem->field, problem->message);
}

void StockToolpathDialog::OnSelectTool(wxCommandEvent&)
{
    // The current tool, possibly null, is passed to the picker. A null answer means no choice, and
    // neither block nor controls are touched.
    const std::shared_ptr<CTool> tool = tools_.pickTool(Tool());
    if (!tool) return;
    // What is typed goes into the block first, unchecked; the previous tool
    // (when there is one) turns the typed percentage into a stepover, which
    // the suggestion then replaces.
    TransferFromControls(false);
    // Has to follow the reading above; the other way round, the old text in the fields would
    // overwrite the new tool's rates.
    ApplyToolChoice(tool);
    TransferToControls();
}

void StockToolpathDialog::OnOK(wxCommandEvent&)
{
    if (TransferFromControls(true)) EndModal(wxID_OK);
}

void StockToolpathDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

template <class Block>
void ShowSharedStockFields(const StockToolpathControls& controls, const Block& block, bool displayMM)
{
    SetUnitsLabel(controls.unitsLabel, displayMM);
    // -1 for the decimals gives three in millimetres and four in inches; the two rates below ask
    // for one.
    SetLengthValue(controls.stepDown, block.stepdown, displayMM, -1);
    SetLengthValue(controls.feedrate, block.feedrate, displayMM, 1);
    SetLengthValue(controls.plungeRate, block.plungerate, displayMM, 1);
    SetLengthValue(controls.maxDepth, block.maxDepth, displayMM, -1);
    SetIntValue(controls.rpm, block.rpm);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (block.tool) controls.toolLabel->SetLabelText(wxString(block.tool->GetShortName()));
    // The label does not resize itself when its text changes, so the window is fitted to it here.
    // Without a tool it keeps the text it had.
    FitToContent(controls.toolLabel->GetParent(), {controls.toolLabel});
}

template <class Block>
void ReadSharedStockFields(const StockToolpathControls& controls, Block& block, bool displayMM)
{
    GetLengthValue(controls.stepDown, block.stepdown, displayMM);
    GetLengthValue(controls.feedrate, block.feedrate, displayMM);
    GetLengthValue(controls.plungeRate, block.plungerate, displayMM);
    GetLengthValue(controls.maxDepth, block.maxDepth, displayMM);
    GetIntValue(controls.rpm, block.rpm);
}

// The template bodies are in this source file, so other sources can link only against the block
// types instantiated here. A new block type needs its own pair of lines.
template void ShowSharedStockFields(const StockToolpathControls&, const FacingParameters&, bool);
template void ShowSharedStockFields(const StockToolpathControls&, const StockPrepParameters&, bool);
template void ReadSharedStockFields(const StockToolpathControls&, FacingParameters&, bool);
template void ReadSharedStockFields(const StockToolpathControls&, StockPrepParameters&, bool);
