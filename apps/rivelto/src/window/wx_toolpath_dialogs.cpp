// The UI host's toolpath dialogs (src/dialogs) over the main window: the
// roughing, finishing, facing, stock-edge, cut-out, contour and pocket,
// quick-flip operation and drilling dialogs, and the contour picker.
#include "window/wx_ui_host.h"

#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/waterline_values.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/cutout_dialog.h"
#include "dialogs/drill_list_dialog.h"
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/finish_dialog.h"
#include "dialogs/flip_op_dialog.h"
#include "dialogs/hole_list_dialog.h"
#include "dialogs/parallel_dialog.h"
#include "dialogs/pencil_dialog.h"
#include "dialogs/rough_dialog.h"
#include "dialogs/stock_prep_toolpath_dialog.h"
#include "dialogs/waterline_dialog.h"
#include "gui/translation.h"
#include "view/polyline_picker.h"
#include "window/main_frame.h"

#include "camlib/contour_selection.h"
#include "camlib/drill_group.h"
#include "rv/translate.h"

#include <utility>

namespace {

// A dialog that edits its values record: modal over the main window, the
// record taking the dialog's values on OK only.
template <class Dialog, class Values>
bool EditValues(Values& values, const ToolChoiceServices& tools)
{
    // Dialog is named by the caller and Values is deduced from the argument. Dialog needs a
    // (parent, tools) constructor, a values member of a matching type, and an Execute whose result
    // is true only on acceptance.
    Dialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    if (!dialog.Execute()) return false;
    values = dialog.values;
    return true;
}

// A stock toolpath dialog (facing, stock-edge preparation): the same, its
// display units given and its parameters edited.
template <class Dialog, class Values>
bool EditStockToolpath(Values& values, const ToolChoiceServices& tools)
{
    Dialog dialog(GetMainFrame(), tools);
    // Units travel one way: displayMM is set for the dialog but not read back, so only parameters
    // can change in the caller's record.
    dialog.displayMM = values.displayMM;
    dialog.parameters = values.parameters;
    if (!dialog.Execute()) return false;
    values.parameters = dialog.parameters;
    return true;
}

}  // namespace

bool WxUiHost::EditRoughToolpath(RoughDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<RoughDialog>(values, tools);
}

bool WxUiHost::EditFacingToolpath(FacingDialogValues& values, const ToolChoiceServices& tools)
{
    return EditStockToolpath<CdlgFacingToolpath>(values, tools);
}

bool WxUiHost::EditStockPrepToolpath(StockPrepDialogValues& values, const ToolChoiceServices& tools)
{
    return EditStockToolpath<CdlgStockPrepToolpath>(values, tools);
}

bool WxUiHost::EditCutoutToolpath(CutoutDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<CutoutDialog>(values, tools);
}

bool WxUiHost::EditParallelFinishToolpath(ParallelDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<ParallelDialog>(values, tools);
}

bool WxUiHost::EditPencilToolpath(PencilDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<PencilDialog>(values, tools);
}

bool WxUiHost::EditFinishToolpath(FinishDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<FinishDialog>(values, tools);
}

bool WxUiHost::EditWaterlineFinishToolpath(WaterlineDialogValues& values, const ToolChoiceServices& tools)
{
    return EditValues<WaterlineDialog>(values, tools);
}

bool WxUiHost::EditFlipOperations(FlipOpValues& values, const ToolChoiceServices& tools)
{
    return EditValues<dlgFlipOp2>(values, tools);
}

// The contour and pocket dialog and the contour picker.

ContourDialogEnd WxUiHost::EditContourToolpath(ContourDialogValues& values, const ToolChoiceServices& tools)
{
    // EditValues would not do here, because this Execute returns a wxWidgets id instead of a yes
    // or no: wxID_CANCEL is non-zero and would pass as accepted.
    ContourDialog dialog(GetMainFrame(), tools);
    dialog.values = values;
    const int code = dialog.Execute();
    if (code == wxID_OK) {
        values = dialog.values;
        return ContourDialogEnd::Ok;
    }
    // Leaving to pick contours keeps the entries made so far, so the caller can open the dialog
    // again with them after the pick. Every code other than OK and this one discards them.
    if (code == ContourDialog::kPickCode) {
        values = dialog.values;
        return ContourDialogEnd::Pick;
    }
    return ContourDialogEnd::Cancel;
}

namespace {

// Owns the PolylinePicker, so dropping this object ends the picker's life too.
class WxContourPicker : public UiHost::ContourPicker {
public:
    explicit WxContourPicker(std::unique_ptr<PolylinePicker> picker) : picker_(std::move(picker)) {}
    std::vector<ContourSelection> GetSelections() const override
    {
        // Each call fills a new vector, so the caller gets a snapshot that later picking does not
        // alter.
        std::vector<ContourSelection> chosen;
        picker_->GetSelections(chosen);
        return chosen;
    }

private:
    std::unique_ptr<PolylinePicker> picker_;
};

}  // namespace

std::unique_ptr<UiHost::ContourPicker> WxUiHost::StartContourPick(const std::shared_ptr<CGeometry>& geometry,
                                                                  const std::vector<ContourSelection>& chosen,
                                                                  double offsetMM, std::function<void(bool ok)> done)
{
    // Captures the host itself, which therefore has to outlive the picker that holds this
    // callback.
    const auto showError = [this](const std::wstring& text) { ShowMessage(text, TranslateText("Error")); };
    const auto redraw = [] {
        // The main window is looked up at each redraw instead of being captured, so a call made
        // when there is none does nothing.
        if (CMainFrame* frame = GetMainFrame()) frame->RequestRedraw();
    };
    return std::make_unique<WxContourPicker>(
        std::make_unique<PolylinePicker>(GetMainFrame(), geometry, chosen, std::move(done), offsetMM, showError, redraw));
}

// The drilling command's dialogs.

namespace {

// The hole list over the main window; the opener's holes take the list's
// enabled flags at every look.
class WxHoleList : public UiHost::HoleList {
public:
    WxHoleList(const UiHost::HoleListSettings& settings, std::vector<hole>& holes)
        : dialog_(std::make_unique<dlgHoles>(GetMainFrame(), dlgHoles::kDialogId, Translated("Hole Locations"),
                                             wxDefaultPosition, wxSize(400, 300), dlgHoles::kStyle)),
          holes_(holes)
    {
        dialog_->displayMM = settings.displayMM;
        dialog_->diameterTolerance = settings.diameterTolerance;
        dialog_->topZ = settings.topZ;
        // The dialog works on its own copy of the holes; CopyFlags is the only way back to the
        // caller's vector.
        dialog_->holes = holes;
    }
    // The end code is not returned here; Accepted reads it from the dialog afterwards.
    void Show() override { dialog_->ShowModal(); }
    bool IsOpen() override
    {
        const wxWindow* frame = GetMainFrame();
        // With the main window gone or hidden, the list is hidden too, so a caller that loops
        // while IsOpen is true comes to an end.
        if (frame == nullptr || !frame->IsShown()) dialog_->Hide();
        // Copied before the answer is given, so the look that finds the list closed still brings
        // over the last ticks.
        CopyFlags();
        return dialog_->IsShown();
    }
    bool TakeChanged() override
    {
        CopyFlags();
        // Reads and clears the flag in one step, so a change is reported once: after one edit the
        // first call returns true and the next false. The flags are copied beforehand, so a caller
        // that gets true already sees the new state.
        return std::exchange(dialog_->changed, false);
    }
    int SelectedRow() const override { return dialog_->currentRow; }
    // Meaningful only once the dialog has ended; until then the return code is not the user's
    // answer.
    bool Accepted() const override { return dialog_->GetReturnCode() == wxID_OK; }

private:
    void CopyFlags()
    {
        // Pairs holes by index, so both vectors must keep the same order. The double bound covers
        // differing lengths: with 5 holes here and 3 in the dialog, only 0 to 2 are updated. Only
        // enabled is copied; other differences stay in the dialog.
        for (std::size_t i = 0; i < holes_.size() && i < dialog_->holes.size(); ++i)
            holes_[i].enabled = dialog_->holes[i].enabled;
    }

    std::unique_ptr<dlgHoles> dialog_;
    // A reference to the opener's vector, which must outlive this object.
    std::vector<hole>& holes_;
};

}  // namespace

std::unique_ptr<UiHost::HoleList> WxUiHost::MakeHoleList(const HoleListSettings& settings, std::vector<hole>& holes)
{
    return std::make_unique<WxHoleList>(settings, holes);
}

bool WxUiHost::SelectDrills(std::vector<drill_group>& groups, bool displayMM)
{
    dlgSelectDrills dialog(GetMainFrame(), dlgSelectDrills::kDialogId, Translated("Select Drills"),
                           wxDefaultPosition, wxSize(400, 300), dlgSelectDrills::kStyle);
    dialog.displayMM = displayMM;
    // The dialog gets the caller's own groups, not a copy, so its edits land there directly.
    // Nothing here restores them on cancel, so a false result does not by itself mean they are
    // unchanged.
    dialog.drillGroups = &groups;
    return dialog.ShowModal() == wxID_OK;
}
