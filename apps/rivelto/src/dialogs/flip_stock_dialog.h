#pragma once
// dlgFlipStock: "Stock Dimensions" of the quick-flip job (layout
// "FLIP_STOCK" of img/quick_flip.xrc): the part's size, read-only, and the
// block's width, height and thickness, edited in the display units.
// Controls, found by name: "ID_GEOMETRY_WIDTH", "ID_GEOMETRY_HEIGHT",
// "ID_GEOMETRY_THICKNESS" (read-only), "ID_STOCK_WIDTH", "ID_STOCK_HEIGHT",
// "ID_STOCK_THICKNESS", "ID_STOCK_BITMAP" ("stock_box.png"), "ID_UNITS",
// "wxID_OK", "wxID_CANCEL".
//
// Lengths in `values` are millimetres. OK checks the three sizes in that
// order (dialog_logic/quick_flip.h), tells the first failure, selects its
// field and keeps the dialog open. GUI thread only.
#include "dialog_logic/quick_flip.h"

#include <wx/dialog.h>

#include <array>

class wxStaticText;
class wxTextCtrl;

class dlgFlipStock : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgFlipStock);

public:
    // Made by name through the class record: an object without a window.
    dlgFlipStock();
    explicit dlgFlipStock(wxWindow* parent);

    // The picture, fit, the fields from `values`, the modal loop; true on OK.
    bool RunModal();
    void TransferToControls();
    // The three stock fields into values.stockSize; with validate, the
    // checks (false on the first failure, told to the user).
    bool TransferFromControls(bool validate);

    FlipStockValues values;

private:
    std::array<wxTextCtrl*, 3> geometry_{};
    std::array<wxTextCtrl*, 3> stock_{};
    wxStaticText* units_ = nullptr;
};
