/*
 * Runs a modal stock editor from one table, Fields(), that ties each text field to a length in
 * `values` and to the method that applies it. The constructor finds the controls; Execute then
 * fills them and enters the loop. An edit travels from its field into `values`, through a rule of
 * dialog_logic that adjusts the linked lengths, and back through TransferToControls to the whole
 * window. OK reads all the controls once more and checks them before the loop ends. `values` is
 * edited in place, so Cancel does not bring back what it held at the start.
 */
#include "dialogs/stock_dialog.h"

#include "dialog_logic/stock_fit.h"
#include "gui/dialog_layout.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"

#include "rv/translate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kLayoutName = "ID_DLGDEFINESTOCK2";

// The dialog's control of that name and kind; throws when it is missing.
template <class Control>
Control* FindControl(wxWindow& dialog, const char* name)
{
    // An unknown name and a control of another kind both end as null here, since dynamic_cast
    // passes null through, so one test covers the two.
    auto* control = dynamic_cast<Control*>(dialog.FindWindow(XRCID(name)));
    if (!control) throw std::runtime_error(std::string("The layout ") + kLayoutName + " has no control " + name);
    return control;
}

}  // namespace

// A row's position is the index shared by fields_, the numbers 0 to 8 in the Apply and Centre
// methods, and the field that CheckStockAroundPart reports. Moving a row means changing all of
// these with it.
const std::array<StockDialog::LengthField, StockDialog::kFieldCount>& StockDialog::Fields()
{
    static const std::array<LengthField, kFieldCount> fields = {{
        {"idXSize", &StockValues::stockSizeX, &StockDialog::ApplySizeX},
        {"idYSize", &StockValues::stockSizeY, &StockDialog::ApplySizeY},
        {"idZSize", &StockValues::stockSizeZ, &StockDialog::ApplySizeZ},
        {"idLeftMargin", &StockValues::marginLeft, &StockDialog::ApplyLeftMargin},
        {"idRightMargin", &StockValues::marginRight, &StockDialog::ApplyRightMargin},
        {"idFrontMargin", &StockValues::marginFront, &StockDialog::ApplyFrontMargin},
        {"idBackMargin", &StockValues::marginBack, &StockDialog::ApplyBackMargin},
        {"idBottomMargin", &StockValues::marginBottom, &StockDialog::ApplyBottomMargin},
        {"idTopMargin", &StockValues::marginTop, &StockDialog::ApplyTopMargin},
    }};
    return fields;
}

StockDialog::StockDialog()
{
    // Loaded before the searches below, which look among the dialog's children.
    LoadLayout(this, nullptr, kLayoutName, "define_stock.xrc");
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        wxTextCtrl* field = FindControl<wxTextCtrl>(*this, Fields()[i].name);
        fields_[i] = field;
        field->Bind(wxEVT_TEXT, &StockDialog::OnText, this);
        // i is captured by value, so each handler keeps the row of its own field after the loop
        // has ended.
        field->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) { OnKillFocus(event, i); });
        // Enter applies the field and goes no further (not to the OK button).
        field->Bind(wxEVT_TEXT_ENTER, [this, i](wxCommandEvent&) { OnEnter(i); });
    }
    fixedStock_ = FindControl<wxCheckBox>(*this, "idFixedStock");
    unitsText_ = FindControl<wxStaticText>(*this, "idUnitsText");
    const auto bindButton = [this](const char* name, auto handler) {
        FindControl<wxButton>(*this, name)->Bind(wxEVT_BUTTON, handler);
    };
    bindButton("idCenterX", [this](wxCommandEvent&) { CentreX(); });
    bindButton("idCenterY", [this](wxCommandEvent&) { CentreY(); });
    bindButton("idCenterZ", [this](wxCommandEvent&) { CentreZ(); });
    bindButton("idFitGeometry", [this](wxCommandEvent& event) { OnFitGeometry(event); });
    // These two handlers do not skip the event, so wxDialog's own OK and Cancel processing does
    // not run and ReadControls alone decides whether OK closes the dialog.
    bindButton("wxID_OK", [this](wxCommandEvent& event) { OnOK(event); });
    bindButton("wxID_CANCEL", [this](wxCommandEvent& event) { OnCancel(event); });
}

bool StockDialog::Execute()
{
    SetUnitsLabel(unitsText_, values.displayMM);
    // Comes after the units label is set, so that the minimum size allows for its text.
    if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void StockDialog::TransferToControls()
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        SetLengthValue(Field(i), values.*(Fields()[i].value), values.displayMM, -1);
    SetCheckBox(fixedStock_, values.fixedStock);
}

bool StockDialog::ReadControls(bool validate)
{
    for (std::size_t i = 0; i < kFieldCount; ++i) values.*(Fields()[i].value) = ReadField(i);
    GetCheckBox(fixedStock_, values.fixedStock);
    if (!validate) return true;
    // The && chain stops at the first size refused, so only one message appears. `values` already
    // holds what was read, even when the answer is false.
    if (!(ValidatePositiveLength(Field(0), values.stockSizeX, values.displayMM, TranslateText("X")) &&
          ValidatePositiveLength(Field(1), values.stockSizeY, values.displayMM, TranslateText("Y")) &&
          ValidatePositiveLength(Field(2), values.stockSizeZ, values.displayMM, TranslateText("Z"))))
        return false;
    // The reported field is cast straight to a table row: a value of 3 selects the left margin.
    if (const auto failure = CheckStockAroundPart(values))
        return ReportFieldError(Field(static_cast<std::size_t>(failure->field)), failure->message);
    return true;
}

double StockDialog::ReadField(std::size_t index) const
{
    // 0.0 is the result if GetLengthValue stores nothing.
    double mm = 0.0;
    GetLengthValue(Field(index), mm, values.displayMM);
    return mm;
}

void StockDialog::ApplySize(std::size_t index, StockAxis axis)
{
    ApplyStockSize(values, axis, ReadField(index));
    TransferToControls();
}

void StockDialog::ApplyMargin(std::size_t index, StockSide side)
{
    // The tick is read ahead of the rule, which receives fixedStock with the rest of `values`.
    GetCheckBox(fixedStock_, values.fixedStock);
    ApplyStockMargin(values, side, ReadField(index));
    TransferToControls();
}

// low and high are the rows of the axis's two margins. CentreX passes 3 and 4, so a left margin of
// 2 and a right margin of 6 both become 4.
void StockDialog::Centre(StockAxis axis, std::size_t low, std::size_t high)
{
    CentreStock(values, axis, ReadField(low), ReadField(high));
    TransferToControls();
}

void StockDialog::ApplySizeX() { ApplySize(0, StockAxis::X); }
void StockDialog::ApplySizeY() { ApplySize(1, StockAxis::Y); }
void StockDialog::ApplySizeZ() { ApplySize(2, StockAxis::Z); }
void StockDialog::ApplyLeftMargin() { ApplyMargin(3, StockSide::Left); }
void StockDialog::ApplyRightMargin() { ApplyMargin(4, StockSide::Right); }
void StockDialog::ApplyFrontMargin() { ApplyMargin(5, StockSide::Front); }
void StockDialog::ApplyBackMargin() { ApplyMargin(6, StockSide::Back); }
void StockDialog::ApplyBottomMargin() { ApplyMargin(7, StockSide::Bottom); }
void StockDialog::ApplyTopMargin() { ApplyMargin(8, StockSide::Top); }
void StockDialog::CentreX() { Centre(StockAxis::X, 3, 4); }
void StockDialog::CentreY() { Centre(StockAxis::Y, 5, 6); }
void StockDialog::CentreZ() { Centre(StockAxis::Z, 7, 8); }

void StockDialog::OnText(wxCommandEvent& event)
{
    // Sets the modified flag that OnKillFocus tests; a field that was only tabbed through is not
    // applied.
    if (auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject())) field->MarkDirty();
    event.Skip();
}

void StockDialog::OnKillFocus(wxFocusEvent& event, std::size_t index)
{
    // Skipped first, because the native text control needs the focus event for its own handling.
    event.Skip();
    // A field typed into and left: applied. Nothing while the dialog goes.
    if (!IsBeingDeleted() && Field(index)->IsModified()) (this->*(Fields()[index].apply))();
}

void StockDialog::OnEnter(std::size_t index)
{
    (this->*(Fields()[index].apply))();
}

void StockDialog::OnFitGeometry(wxCommandEvent&)
{
    // Works from `values`, not from the text in the fields, and the refresh then replaces that
    // text.
    FitStockToGeometry(values);
    TransferToControls();
}

void StockDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void StockDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
