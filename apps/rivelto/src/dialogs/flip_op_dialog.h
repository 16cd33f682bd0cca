#pragma once
// dlgFlipOp2: "Quick Flip Setup" (layout "FLIP_OP2" of img/quick_flip.xrc):
// how far the part's bottom lies above the block's, and the facing of the
// block's top and the reference edges cut around it, each with its
// "Enable" box, its tool and its lengths. The boxes grey nothing: a group's
// tick decides only whether its tool and lengths are checked on OK.
// Controls, found by name: "ID_BOTTOM_OFFSET", "ID_FACE_ENABLE",
// "ID_FACE_TOOL" (button), "ID_FACE_TOOL_NAME", "ID_FACE_DEPTH",
// "ID_EDGE_ENABLE", "ID_EDGE_TOOL" (button), "ID_EDGE_TOOL_NAME",
// "ID_EDGE_DISTANCE", "ID_EDGE_DEPTH", the pictures "ID_OFFSET_BITMAP",
// "ID_FACE_BITMAP", "ID_EDGE_BITMAP", "ID_UNITS", "wxID_OK", "wxID_CANCEL".
//
// Lengths in `values` are millimetres. A "Select Tool" button picks through
// the tool services; a chosen tool keeps what was typed (the fields are
// read back, then shown again). OK checks as dialog_logic/quick_flip.h
// says and keeps the dialog open on the first failure. GUI thread only.
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/toolpath_fields.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class dlgFlipOp2 : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgFlipOp2);

public:
    // Made by name through the class record: an object without a window.
    dlgFlipOp2();
    dlgFlipOp2(wxWindow* parent, ToolChoiceServices tools);

    // The pictures, fit, the controls from `values`, the modal loop; true on OK.
    bool Execute();
    void TransferToControls();
    // The boxes and, unless a ticked group lacks its tool (when checking),
    // the four fields into `values`; with check, the checks (false on the
    // first failure, told to the user).
    bool TransferFromControls(bool check);
    // A "Select Tool" button: the facing tool (true) or the edge tool.
    void SelectTool(bool facing);

    FlipOpValues values;

private:
    ToolChoiceServices tools_;
    // Bottom offset, facing depth, edge distance, edge depth.
    std::array<wxTextCtrl*, 4> fields_{};
    wxCheckBox* faceEnable_ = nullptr;
    wxCheckBox* edgeEnable_ = nullptr;
    wxStaticText* faceTool_ = nullptr;
    wxStaticText* edgeTool_ = nullptr;
    wxStaticText* units_ = nullptr;
};
