/*
 * Shows the sizes of the geometry and the stock and lets the user change the stock's. RunModal
 * fills the controls and runs the dialog, and OK reads the stock fields into values and checks
 * them. The geometry fields are filled but not read back, so nothing in them reaches values.
 */
#include "dialogs/flip_stock_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/scaled_bitmap.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>

wxIMPLEMENT_DYNAMIC_CLASS(dlgFlipStock, wxDialog);

dlgFlipStock::dlgFlipStock() = default;

dlgFlipStock::dlgFlipStock(wxWindow* parent)
{
    LoadLayout(this, parent, "FLIP_STOCK", "quick_flip.xrc");
    const char* geometry[3] = {"ID_GEOMETRY_WIDTH", "ID_GEOMETRY_HEIGHT", "ID_GEOMETRY_THICKNESS"};
    const char* stock[3] = {"ID_STOCK_WIDTH", "ID_STOCK_HEIGHT", "ID_STOCK_THICKNESS"};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the width, 1 the height and 2 the thickness, in both arrays and in both sizes
        // of values; a failed check uses the same index.
        geometry_[i] = FindLayoutControl<wxTextCtrl>(this, geometry[i], geometry[i]);
        stock_[i] = FindLayoutControl<wxTextCtrl>(this, stock[i], stock[i]);
    }
    units_ = FindLayoutControl<wxStaticText>(this, "ID_UNITS", "units");
    FindLayoutControl<wxButton>(this, "wxID_OK", "ok")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (TransferFromControls(true)) EndModal(wxID_OK);
    });
    FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancel")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EndModal(wxID_CANCEL);
    });
    Centre(wxBOTH);
}

bool dlgFlipStock::RunModal()
{
    SetScaledBitmap("stock_box.png", FindLayoutControl<wxStaticBitmap>(this, "ID_STOCK_BITMAP", "stockPicture"), 3.0);
    TransferToControls();
    // The fit follows the transfer, which sets the text of the units label.
    FitToContent(this, {units_});
    return ShowModal() == wxID_OK;
}

void dlgFlipStock::TransferToControls()
{
    SetUnitsLabel(units_, values.displayMM);
    for (int i = 0; i < 3; ++i) SetLengthValue(geometry_[i], values.geometrySize[i], values.displayMM, -1);
    for (int i = 0; i < 3; ++i) SetLengthValue(stock_[i], values.stockSize[i], values.displayMM, -1);
}

bool dlgFlipStock::TransferFromControls(bool validate)
{
    double mm[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) GetLengthValue(stock_[i], mm[i], values.displayMM);
    values.stockSize = Point(mm[0], mm[1], mm[2]);
    // The size is stored before the check, so values can hold rejected input; only a true result
    // from RunModal means that it passed.
    if (!validate) return true;
    if (const auto failure = CheckFlipStock(values)) return ReportFieldError(stock_[failure->field], failure->message);
    return true;
}
