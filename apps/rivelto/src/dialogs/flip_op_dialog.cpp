/*
 * Runs the quick flip setup on the record held in values. Execute sets the pictures, fills the
 * controls and enters the modal loop; OK reads the controls back with the checks on, while
 * choosing a tool reads them back without checks and then shows them again. The four lengths are
 * handled as arrays, so their order must agree in the control names, in both transfers and in the
 * field index of a failed check.
 */
#include "dialogs/flip_op_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/message_box.h"
#include "gui/scaled_bitmap.h"

#include "camlib/tool.h"
#include "rv/translate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>
#include <utility>

namespace {

constexpr const char* kFieldNames[4] = {"ID_BOTTOM_OFFSET", "ID_FACE_DEPTH", "ID_EDGE_DISTANCE", "ID_EDGE_DEPTH"};

// The tool's short name, or "No Tool Selected"; an ampersand shows as itself.
void SetToolLabel(wxStaticText* label, const std::shared_ptr<CTool>& tool)
{
    SetWindowLabelW(label, tool ? tool->GetShortName() : TranslateText("No Tool Selected"));
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(dlgFlipOp2, wxDialog);

dlgFlipOp2::dlgFlipOp2() = default;

dlgFlipOp2::dlgFlipOp2(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "FLIP_OP2", "quick_flip.xrc");
    for (int i = 0; i < 4; ++i) fields_[i] = FindLayoutControl<wxTextCtrl>(this, kFieldNames[i], kFieldNames[i]);
    faceEnable_ = FindLayoutControl<wxCheckBox>(this, "ID_FACE_ENABLE", "faceEnable");
    edgeEnable_ = FindLayoutControl<wxCheckBox>(this, "ID_EDGE_ENABLE", "edgeEnable");
    faceTool_ = FindLayoutControl<wxStaticText>(this, "ID_FACE_TOOL_NAME", "faceTool");
    edgeTool_ = FindLayoutControl<wxStaticText>(this, "ID_EDGE_TOOL_NAME", "edgeTool");
    units_ = FindLayoutControl<wxStaticText>(this, "ID_UNITS", "units");
    FindLayoutControl<wxButton>(this, "ID_FACE_TOOL", "faceSelect")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SelectTool(true);
    });
    FindLayoutControl<wxButton>(this, "ID_EDGE_TOOL", "edgeSelect")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SelectTool(false);
    });
    FindLayoutControl<wxButton>(this, "wxID_OK", "ok")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (TransferFromControls(true)) EndModal(wxID_OK);
    });
    FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancel")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EndModal(wxID_CANCEL);
    });
    Centre(wxBOTH);
}

bool dlgFlipOp2::Execute()
{
    // Set before TransferToControls, which ends with the fit, so the dialog is fitted with its
    // pictures in place.
    SetScaledBitmap("z_offset.png", FindLayoutControl<wxStaticBitmap>(this, "ID_OFFSET_BITMAP", "offsetPicture"), 3.0);
    SetScaledBitmap("face_depth.png", FindLayoutControl<wxStaticBitmap>(this, "ID_FACE_BITMAP", "facePicture"), 3.0);
    SetScaledBitmap("edge_dimensions.png", FindLayoutControl<wxStaticBitmap>(this, "ID_EDGE_BITMAP", "edgePicture"),
                    3.0);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void dlgFlipOp2::TransferToControls()
{
    SetUnitsLabel(units_, values.displayMM);
    SetCheckBox(edgeEnable_, values.cutEdges);
    SetCheckBox(faceEnable_, values.faceTop);
    const double lengths[4] = {values.bottomOffset, values.facingDepth, values.edgeDistance, values.edgeDepth};
    for (int i = 0; i < 4; ++i) SetLengthValue(fields_[i], lengths[i], values.displayMM, -1);
    SetToolLabel(faceTool_, values.facingTool);
    SetToolLabel(edgeTool_, values.edgeTool);
    // Fitted on each transfer and not just once in Execute, because a newly chosen tool can have a
    // longer name.
    FitToContent(this, {units_, faceTool_, edgeTool_});
}

bool dlgFlipOp2::TransferFromControls(bool check)
{
    values.cutEdges = edgeEnable_->GetValue();
    values.faceTop = faceEnable_->GetValue();
    if (check) {
        // A missing tool is told before the lengths are read.
        const auto failure = CheckFlipOperations(values);
        // A negative field marks a problem that belongs to no text field. A length problem found
        // now concerns the values from before the read, so it is passed over and the second check
        // judges what was typed.
        if (failure && failure->field < 0) {
            ShowErrorBox(failure->message);
            return false;
        }
    }
    double* lengths[4] = {&values.bottomOffset, &values.facingDepth, &values.edgeDistance, &values.edgeDepth};
    for (int i = 0; i < 4; ++i) GetLengthValue(fields_[i], *lengths[i], values.displayMM);
    if (!check) return true;
    // The index picks the control to mark: 2 is the edge distance.
    if (const auto failure = CheckFlipOperations(values)) return ReportFieldError(fields_[failure->field], failure->message);
    return true;
}

void dlgFlipOp2::SelectTool(bool facing)
{
    std::shared_ptr<CTool>& tool = facing ? values.facingTool : values.edgeTool;
    // Without a pickTool service the present tool stands in as the choice. A null choice leaves
    // both values and controls as they are.
    std::shared_ptr<CTool> chosen = tools_.pickTool ? tools_.pickTool(tool) : tool;
    if (!chosen) return;
    tool = std::move(chosen);
    // The typed texts go into values first; otherwise TransferToControls would overwrite them with
    // the older values.
    TransferFromControls(false);
    TransferToControls();
}
