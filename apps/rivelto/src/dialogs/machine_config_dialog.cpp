#include "dialogs/machine_config_dialog.h"

#include "dialog_logic/machine_values.h"
#include "gui/dialog_window.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgMachineConfig, wxDialog);

dlgMachineConfig::dlgMachineConfig(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
    : machine("")
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgMachineConfig::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void dlgMachineConfig::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    nameRow->Add(new wxStaticText(this, wxID_STATIC, Translated("Name")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    name_ = new wxTextCtrl(this, kNameId, wxEmptyString, wxDefaultPosition, wxSize(100, -1));
    nameRow->Add(name_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // A grid row: label, field, unit label (its text given, or set later).
    const auto addRow = [](wxFlexGridSizer* grid, wxWindow* box, const char* label, int fieldId, int width,
                           int unitId, const char* unit, wxStaticText** unitLabel) {
        grid->Add(new wxStaticText(box, wxID_STATIC, Translated(label)), 0, wxALIGN_CENTER | wxALL, 5);
        auto* field = new wxTextCtrl(box, fieldId, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
        grid->Add(field, 0, wxGROW | wxALL, 5);
        auto* unitText = new wxStaticText(box, unitId, unit ? Translated(unit) : wxString());
        grid->Add(unitText, 0, wxALIGN_CENTER | wxALL, 5);
        if (unitLabel) *unitLabel = unitText;
        return field;
    };

    auto* spindle = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Spindle"));
    top->Add(spindle, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* spindleGrid = new wxFlexGridSizer(3, 0, 0);
    spindle->Add(spindleGrid, 0, wxALL, 5);
    wxWindow* spindleBox = spindle->GetStaticBox();
    power_ = addRow(spindleGrid, spindleBox, "Power", kPowerId, 80, wxID_STATIC, "Watts", nullptr);
    minRPM_ = addRow(spindleGrid, spindleBox, "Min RPM", kMinRPMId, -1, wxID_STATIC, "RPM", nullptr);
    maxRPM_ = addRow(spindleGrid, spindleBox, "Max RPM", kMaxRPMId, -1, wxID_STATIC, "RPM", nullptr);
    roundRPM_ = addRow(spindleGrid, spindleBox, "RPM Rounding", kRoundRPMId, -1, wxID_STATIC, "RPM", nullptr);

    auto* travel = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Travel"));
    top->Add(travel, 0, wxGROW | wxALL, 5);
    auto* travelGrid = new wxFlexGridSizer(3, 0, 0);
    travel->Add(travelGrid, 0, wxALL, 5);
    wxWindow* travelBox = travel->GetStaticBox();
    feed_ = addRow(travelGrid, travelBox, "Max Feedrate", kFeedId, 80, kFeedUnitId, nullptr, &feedUnit_);
    x_ = addRow(travelGrid, travelBox, "X Travel", kXId, -1, kXUnitId, nullptr, &xUnit_);
    y_ = addRow(travelGrid, travelBox, "Y Travel", kYId, -1, kYUnitId, nullptr, &yUnit_);
    z_ = addRow(travelGrid, travelBox, "Z Travel", kZId, -1, kZUnitId, nullptr, &zUnit_);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, Translated("OK"));
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
}

int dlgMachineConfig::ShowModal()
{
    FillControls();
    return wxDialog::ShowModal();
}

void dlgMachineConfig::FillControls()
{
    SetTextValue(name_, machine.machineName);
    SetDoubleValue(power_, machine.spindlePowerWatts, 3);
    SetIntValue(minRPM_, machine.minRPM);
    SetIntValue(maxRPM_, machine.maxRPM);
    SetIntValue(roundRPM_, machine.roundRPM);
    SetLengthValue(feed_, machine.maxFeedrate, displayMM, -1);
    SetLengthValue(x_, machine.x, displayMM, -1);
    SetLengthValue(y_, machine.y, displayMM, -1);
    SetLengthValue(z_, machine.z, displayMM, -1);
    for (wxStaticText* unit : {xUnit_, yUnit_, zUnit_}) SetLengthUnitSuffix(unit, displayMM);
    SetFeedUnitSuffix(feedUnit_, displayMM);
    FitFieldToText(*name_);
    FitToContent(this);
    Layout();
}

wxTextCtrl* dlgMachineConfig::FieldOf(MachineField field) const
{
    switch (field) {
    case MachineField::Power: return power_;
    case MachineField::MinRPM: return minRPM_;
    case MachineField::MaxRPM: return maxRPM_;
    case MachineField::RoundRPM: return roundRPM_;
    case MachineField::Feedrate: return feed_;
    case MachineField::X: return x_;
    case MachineField::Y: return y_;
    case MachineField::Z: return z_;
    }
    return power_;
}

void dlgMachineConfig::OnOK()
{
    // Every field is read, whatever it holds; a speed without a number
    // reads as 0 and one beyond an int as the nearest int, which the checks
    // then refuse.
    GetTextString(name_, machine.machineName);
    GetDoubleValue(power_, machine.spindlePowerWatts);
    GetIntValue(minRPM_, machine.minRPM);
    GetIntValue(maxRPM_, machine.maxRPM);
    GetIntValue(roundRPM_, machine.roundRPM);
    GetLengthValue(feed_, machine.maxFeedrate, displayMM);
    GetLengthValue(x_, machine.x, displayMM);
    GetLengthValue(y_, machine.y, displayMM);
    GetLengthValue(z_, machine.z, displayMM);
    if (const auto problem = CheckMachineValues(machine, displayMM)) {
        ReportFieldError(FieldOf(problem->field), problem->message);
        return;
    }
    EndModal(wxID_OK);
}
