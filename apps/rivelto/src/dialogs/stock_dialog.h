#pragma once
// StockDialog: the stock as a size per axis and six margins around the
// part's bounding box (layout "ID_DLGDEFINESTOCK2" of img/define_stock.xrc).
// The opener writes `values` before each showing and reads them after;
// each field, once typed into, is applied when the user leaves it (Tab, a
// click elsewhere) and at once on Enter, and every apply refreshes all the
// fields so that size = part size + both margins on every axis (the
// arithmetic of dialog_logic/stock_fields.h). OK refuses a stock size that
// is not above zero with "{} must be greater than zero", then a block that
// does not hold the part (dialog_logic/stock_fit.h: a size below the
// part's, a margin below 0), in that field, and keeps the dialog open.
//
// Controls, found by name: "idXSize", "idYSize", "idZSize" (sizes),
// "idLeftMargin", "idRightMargin", "idFrontMargin", "idBackMargin",
// "idBottomMargin", "idTopMargin" (text fields), "idFixedStock" (check
// box), "idCenterX", "idCenterY", "idCenterZ", "idFitGeometry" (buttons),
// "idUnitsText" (label), "wxID_OK", "wxID_CANCEL".
//
// Lengths in `values` are millimetres; the fields show them in the display
// units of values.displayMM. GUI thread only.
#include "dialog_logic/stock_fields.h"

#include <wx/dialog.h>

#include <array>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFocusEvent;
class wxStaticText;
class wxTextCtrl;

class StockDialog : public wxDialog {
public:
    // Loads the layout with no parent window, finds the controls and binds
    // their handlers. Throws std::runtime_error when the layout or one of
    // its controls is missing.
    StockDialog();

    // The units label, the fields from `values`, then the modal loop; true
    // when it ended with OK.
    bool Execute();
    // The nine lengths into their fields (3 decimals in millimetres, 4 in
    // inches; the fields left unmodified) and the check box.
    void TransferToControls();
    // The nine fields and the check box into `values`; with validate, the
    // three sizes must be above zero, checked X, Y, Z in order, and the
    // block must hold the part (CheckStockAroundPart); the first failure is
    // told, its field selected and focused, and false returned.
    bool ReadControls(bool validate);

    // Each reads its own field (and, for a margin, the check box), applies
    // the linked-field rule and refreshes every field.
    void ApplySizeX();
    void ApplySizeY();
    void ApplySizeZ();
    void ApplyLeftMargin();
    void ApplyRightMargin();
    void ApplyFrontMargin();
    void ApplyBackMargin();
    void ApplyBottomMargin();
    void ApplyTopMargin();
    // Both margins of the axis, read from their fields, become their mean.
    void CentreX();
    void CentreY();
    void CentreZ();

    StockValues values;

private:
    // The length fields, sizes X, Y, Z then the margins left, right, front,
    // back, bottom, top.
    static constexpr std::size_t kFieldCount = 9;
    struct LengthField {
        const char* name;
        double StockValues::*value;
        void (StockDialog::*apply)();
    };
    static const std::array<LengthField, kFieldCount>& Fields();

    wxTextCtrl* Field(std::size_t index) const { return fields_[index]; }
    double ReadField(std::size_t index) const;
    void ApplySize(std::size_t index, StockAxis axis);
    void ApplyMargin(std::size_t index, StockSide side);
    void Centre(StockAxis axis, std::size_t low, std::size_t high);

    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event, std::size_t index);
    void OnEnter(std::size_t index);
    void OnFitGeometry(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    std::array<wxTextCtrl*, kFieldCount> fields_{};
    wxCheckBox* fixedStock_ = nullptr;
    wxStaticText* unitsText_ = nullptr;
};
