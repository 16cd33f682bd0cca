/*
 * Edits a vector of drill groups owned by the opener, one row at a time, through a single set of
 * fields and one working copy, values_. ShowModal fills the list and loads row 0; from then on
 * currentRow says which group the fields belong to. Selecting another row goes through OnSelected
 * to Load, which reads, checks and writes back the current group before showing the next, and OnOk
 * does the same for the last one. drillGroups and displayMM must be set before ShowModal, and the
 * vector must keep its size while the dialog runs.
 */
#include "dialogs/drill_list_dialog.h"

#include "gui/dialog_window.h"
#include "gui/field_helpers.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include "camlib/drill_group.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valnum.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgSelectDrills, wxDialog);

dlgSelectDrills::dlgSelectDrills(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgSelectDrills::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style)
{
    // The handlers are bound only after this succeeds, because list_ and tipAngle_ are null until
    // CreateControls has run.
    if (!CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); })) return false;

    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &dlgSelectDrills::OnSelected, this);
    // The tip angle enters values_ here and not in ReadFields. Setting the selection from code
    // raises no choice event, so showing a drill does not replace its stored angle with that of
    // the list item; only a choice by the user does.
    tipAngle_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (currentRow >= 0) values_.tipAngle = TipAngleOfItem(tipAngle_->GetSelection());
    });
    // Not skipped, so the toolkit's default OK handling does not close the dialog and OnOk alone
    // decides whether it ends.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    return true;
}

void dlgSelectDrills::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALL, 5);
    list_ = new wxListCtrl(this, kListId, wxDefaultPosition, FromDIP(wxSize(150, 250)), wxLC_REPORT | wxLC_SINGLE_SEL);
    row->Add(list_, 0, wxALL, 5);

    auto* fields = new wxBoxSizer(wxVERTICAL);
    row->Add(fields, 0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    fields->Add(grid, 0, wxALL, 5);
    // The grid fills its three columns strictly in order, so a row without a unit still needs a
    // third item. Without the spacer, the "Tip Angle" label would land in the third column of the
    // "Tool Number" row.
    auto addRow = [&](wxStaticText* label, wxWindow* control, wxWindow* third) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        if (third)
            grid->Add(third, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        else
            grid->AddSpacer(0);
    };
    // Each label made here is also remembered, because the unit is not settled until ShowModal
    // reads displayMM; the inch text is only a start value.
    auto unitLabel = [&] {
        auto* label = new wxStaticText(this, wxID_STATIC, Translated("(in)"));
        unitLabels_.push_back(label);
        return label;
    };
    // The fields' widths follow their values (gui/fit_to_content.h).
    const wxSize fieldSize = wxDefaultSize;
    diameter_ = new wxTextCtrl(this, kDiameterId, "", wxDefaultPosition, fieldSize);
    addRow(new wxStaticText(this, wxID_STATIC, Translated("Diameter")), diameter_, unitLabel());
    // The validators for tool number, RPM and the check box keep addresses of members of values_.
    // Assigning a whole new struct to values_ is fine, but it must remain the same object for as
    // long as the controls exist.
    toolNumber_ = new wxTextCtrl(this, kToolNumberId, "", wxDefaultPosition, fieldSize, 0,
                                 wxIntegerValidator<int>(&values_.toolNumber));
    addRow(new wxStaticText(this, wxID_STATIC, Translated("Tool Number")), toolNumber_, nullptr);
    wxArrayString angles;
    for (int i = 0; i < kTipAngleItemCount; ++i) angles.Add(Translated(TipAngleItem(i)));
    tipAngle_ = new wxChoice(this, kTipAngleId, wxDefaultPosition, fieldSize, angles);
    addRow(new wxStaticText(this, wxID_STATIC, Translated("Tip Angle")), tipAngle_,
           new wxStaticText(this, wxID_STATIC, Translated("Degrees")));
    depthLabel_ = new wxStaticText(this, kDepthLabelId, Translated("Extra Breakthru"));
    depth_ = new wxTextCtrl(this, kDepthId, "", wxDefaultPosition, fieldSize);
    addRow(depthLabel_, depth_, unitLabel());
    plungeRate_ = new wxTextCtrl(this, kPlungeRateId, "", wxDefaultPosition, fieldSize);
    plungeUnit_ = new wxStaticText(this, kPlungeUnitId, Translated("(in/min)"));
    addRow(new wxStaticText(this, wxID_STATIC, Translated("Plunge Rate")), plungeRate_, plungeUnit_);
    rpm_ = new wxTextCtrl(this, kRpmId, "", wxDefaultPosition, fieldSize, 0, wxIntegerValidator<int>(&values_.rpm));
    addRow(new wxStaticText(this, wxID_STATIC, Translated("RPM")), rpm_, nullptr);
    enabled_ = new wxCheckBox(this, kEnabledId, Translated("Enabled"), wxDefaultPosition, wxDefaultSize, 0,
                              wxGenericValidator(&values_.enabled));
    fields->Add(enabled_, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, Translated("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALL, 5);
}

int dlgSelectDrills::ShowModal()
{
    if (drillGroups == nullptr || drillGroups->empty()) return wxID_CANCEL;
    // ClearAll drops the columns as well as the rows, so the column is inserted again on each run.
    list_->ClearAll();
    list_->InsertColumn(0, Translated("Diameter"), wxLIST_FORMAT_LEFT, FromDIP(145));
    for (wxStaticText* label : unitLabels_) label->SetLabel(Translated(displayMM ? "(mm)" : "(in)"));
    plungeUnit_->SetLabel(Translated(displayMM ? "(mm/min)" : "(in/min)"));
    FitToContent(this, {plungeUnit_});
    for (std::size_t i = 0; i < drillGroups->size(); ++i) {
        const long row = list_->InsertItem(static_cast<long>(i), wxString(DrillRowText((*drillGroups)[i], displayMM)));
        list_->SetItemData(row, static_cast<long>(i));
    }
    // Every diameter whole, and the rows the list was made for at every
    // text size.
    FitColumnsToContent(*list_);
    FitListToRows(*list_);
    FitToContent(this);
    // Forgets the row of an earlier run before anything is selected; otherwise Load would first
    // write the old field contents into a group of the new list.
    currentRow = -1;
    list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Selecting the row may already have raised the event and loaded row 0 through OnSelected. If
    // it has not, currentRow is still -1 and the load is done here, so the fields are filled
    // either way.
    if (currentRow != 0) Load(0);
    return wxDialog::ShowModal();
}

// Needs a current row, as currentRow indexes the vector unchecked. The validators bring over tool
// number, RPM and the enabled flag; the length fields have no validator and are read one by one in
// the display unit.
bool dlgSelectDrills::ReadFields()
{
    if (!Validate() || !TransferDataFromWindow()) return false;
    const drill_group& group = (*drillGroups)[static_cast<std::size_t>(currentRow)];
    // Only the spot drill's diameter is offered; the others' field is never
    // read, so a drill keeps its diameter to the last digit.
    if (group.spot) GetLengthValue(diameter_, values_.diameter, displayMM);
    GetLengthValue(depth_, values_.depth, displayMM);
    GetLengthValue(plungeRate_, values_.plungeRate, displayMM);
    return true;
}

// Finishes the current drill first and returns before touching currentRow if that fails, so the
// fields keep the refused text for correction. With currentRow at -1 there is nothing to finish.
// Moving from row 0 to row 2, for example, writes group 0, copies group 2 into values_ and then
// sets currentRow to 2. The write goes directly into the opener's vector, at the row change and
// not at OK.
bool dlgSelectDrills::Load(int a)
{
    if (currentRow >= 0) {
        if (!ReadFields()) return false;
        const drill_group& current = (*drillGroups)[static_cast<std::size_t>(currentRow)];
        const std::string refused = CheckDrillFields(values_, current.spot);
        if (!refused.empty()) {
            wxMessageBox(Translated(refused.c_str()), Translated("Error"), wxOK, this);
            return false;
        }
        WriteBackDrillFields(values_, (*drillGroups)[static_cast<std::size_t>(currentRow)]);
    }
    const drill_group& group = (*drillGroups)[static_cast<std::size_t>(a)];
    values_ = LoadDrillFields(group);
    currentRow = a;
    tipAngle_->SetSelection(TipAngleItemFor(group.tipAngle));
    depthLabel_->SetLabel(Translated(DrillDepthLabel(group)));
    diameter_->Enable(group.spot);
    SetLengthValue(diameter_, values_.diameter, displayMM, -1);
    SetLengthValue(depth_, values_.depth, displayMM, -1);
    SetLengthValue(plungeRate_, values_.plungeRate, displayMM, -1);
    // Pushes tool number, RPM and the enabled flag through their validators, so it must come after
    // values_ has been replaced. The layout is redone because the depth label's text differs
    // between drills.
    TransferDataToWindow();
    Layout();
    return true;
}

void dlgSelectDrills::OnSelected(wxListEvent& event)
{
    const int row = static_cast<int>(event.GetIndex());
    // Selecting the current row again must do nothing; this also ends the event raised when a
    // refused change puts the selection back.
    if (row == currentRow || row < 0 || static_cast<std::size_t>(row) >= drillGroups->size()) return;
    if (!Load(row)) {
        const int keep = currentRow;
        // The list is still handling the new selection at this point, so the old row is selected
        // again only after the event has finished. The row is captured by value for that later
        // call.
        CallAfter([this, keep] {
            if (keep >= 0) list_->SetItemState(keep, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        });
    }
}

void dlgSelectDrills::OnOk()
{
    // Without a current drill there is nothing to check or write, and -1 converted to an index
    // would lie far outside the vector.
    if (currentRow < 0) {
        EndModal(wxID_OK);
        return;
    }
    // ReadFields validates as well; doing it here first lets a refused text be reported separately
    // from a failed transfer.
    if (!Validate()) {
        wxMessageBox(Translated("Validate Failed"), Translated("ERROR"), wxOK, this);
        return;
    }
    if (!ReadFields()) {
        wxMessageBox(Translated("Transfer Failed"), Translated("ERROR"), wxOK, this);
        return;
    }
    // Only the current drill is checked here, since a row that was left has already passed the
    // same check in Load. Each refusal returns before the write, so the dialog stays open and the
    // group keeps its previous values.
    const std::string refused = CheckDrillFields(values_, (*drillGroups)[static_cast<std::size_t>(currentRow)].spot);
    if (!refused.empty()) {
        wxMessageBox(Translated(refused.c_str()), Translated("Error"), wxOK, this);
        wxMessageBox(Translated("Validation Failed"), Translated("ERROR"), wxOK, this);
        return;
    }
    WriteBackDrillFields(values_, (*drillGroups)[static_cast<std::size_t>(currentRow)]);
    EndModal(wxID_OK);
}
