#include "dialogs/dlg_edit_tool.h"

#include "dialogs/tool_pictures_xpm.h"
#include "gui/dimension_validator.h"
#include "gui/field_validation.h"
#include "gui/fit_to_content.h"
#include "gui/point_number_validator.h"
#include "gui/translation.h"

#include "camlib/tool.h"
#include "rv/str.h"
#include "rv/translate_format.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valnum.h>
#include <wx/valtext.h>

namespace {

wxBitmap EndmillPicture()
{
    return wxBitmap(endmill_xpm);
}

wxBitmap BullmillPicture()
{
    return wxBitmap(bullmill_xpm);
}

wxBitmap BallmillPicture()
{
    return wxBitmap(ballmill_xpm);
}

// What the user is told when a unit switch finds a field it cannot read.
std::wstring UnreadableFieldMessage(const std::wstring& label, const std::wstring& text)
{
    return TranslateFormat("No unit was changed: {} cannot be read from '{}'.", ToNarrow(label), ToNarrow(text));
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CdlgEditTool, wxDialog);

CdlgEditTool::CdlgEditTool() = default;

CdlgEditTool::CdlgEditTool(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool CdlgEditTool::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style, "dialog");
    CreateControls();
    FitFieldsToValues(*this);
    FitFieldToRates(*feedrateField);
    FitFieldToRates(*plungerateField);
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    KeepTitleWhole(*this);
    Centre(wxBOTH);
    return true;
}

wxBitmap CdlgEditTool::GetBitmapResource(const wxString& name)
{
    if (name == "Images/ballmill.xpm") return BallmillPicture();
    return wxNullBitmap;
}

void CdlgEditTool::CreateControls()
{
    const int border = FromDIP(5);
    const wxSize fieldSize(FromDIP(80), -1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    top->Add(upper, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    // The tool type group: picture, name, the type buttons and the units.
    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Tool Type"));
    upper->Add(typeBox, 0, wxEXPAND | wxALL, border);
    const int centred = wxALIGN_CENTER_HORIZONTAL | wxALL;
    for (int i = 0; i < 3; ++i) typeBox->Add(5, 5, 0, centred, border);
    picture = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("Images/ballmill.xpm"), wxDefaultPosition,
                                 wxSize(40, 45), 0);
    typeBox->Add(picture, 0, centred, border);
    typeName = new wxStaticText(this, wxID_STATIC, Translated("Static text"));
    typeBox->Add(typeName, 0, centred, border);
    for (int i = 0; i < 2; ++i) typeBox->Add(5, 5, 0, centred, border);
    auto button = [&](const char* label, auto handler) {
        auto* b = new wxButton(this, wxID_ANY, Translated(label));
        typeBox->Add(b, 0, centred, border);
        b->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
        return b;
    };
    button("Ball", &CdlgEditTool::SelectBallmill);
    button("Endmill", &CdlgEditTool::SelectEndmill);
    button("Bullmill", &CdlgEditTool::SelectBullmill);
    typeBox->Add(5, 25, 0, centred, border);
    button("Use Inch", &CdlgEditTool::OnUseInch);
    button("Use MM", &CdlgEditTool::OnUseMM);
    typeBox->Add(5, 5, 0, centred, border);
    auto* paste = new wxButton(this, wxID_ANY, Translated("Paste Tool"));
    paste->SetToolTip(Translated("Paste from GWizard"));
    typeBox->Add(paste, 0, centred, border);

    auto* column = new wxBoxSizer(wxVERTICAL);
    upper->Add(column, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    auto group = [&](const char* title, int flags) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Translated(title));
        column->Add(box, 0, flags | wxLEFT | wxRIGHT | wxTOP, border);
        auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
        box->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
        return grid;
    };
    auto field = [&](wxFlexGridSizer* grid, const char* label, const wxValidator& validator,
                     wxStaticText** labelOut = nullptr) {
        auto* text = new wxStaticText(this, wxID_STATIC, Translated(label));
        grid->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, border);
        auto* entry = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, fieldSize, 0, validator);
        grid->Add(entry, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, border);
        if (labelOut) *labelOut = text;
        return entry;
    };

    wxFlexGridSizer* dimensions = group("Dimensions", wxALIGN_CENTER_HORIZONTAL);
    overallLengthField =
        field(dimensions, "Overall Length", MakePositiveOrZeroDimValidator(&values_.overallLength, wxString()));
    shaftDiameterField =
        field(dimensions, "Shaft Diameter", MakePositiveOrZeroDimValidator(&values_.shaftDiameter, wxString()));
    fluteDiameterField = field(dimensions, "Flute Diameter",
                               MakePositiveDimValidator(&values_.fluteDiameter, Translated("Flute Diameter")));
    fluteLengthField = field(dimensions, "Flute Length", MakePositiveDimValidator(&values_.fluteLength, wxString()));
    cornerRadiusField = field(dimensions, "Corner Radius",
                              MakePositiveOrZeroDimValidator(&values_.cornerRadius, wxString()), &cornerRadiusLabel_);
    taperAngleField = field(dimensions, "Taper Angle",
                            PointNumberValidator(&values_.taperAngle, 3, PointNumberValidator::EmptyText::Quiet));
    toolNumberField = field(dimensions, "Tool Number", wxTextValidator(wxFILTER_NONE, &toolNumberText_));
    spindleSpeedField =
        field(dimensions, "Spindle Speed (RPM)", wxIntegerValidator<unsigned int>(&values_.spindleSpeed));

    wxFlexGridSizer* settings = group("Default Toolpath Settings", wxEXPAND);
    // The rates show their unit per minute.
    feedrateField = field(settings, "Feedrate", MakePositiveRateValidator(&values_.feedrate, Translated("Feedrate")));
    plungerateField =
        field(settings, "Plunge Rate", MakePositiveRateValidator(&values_.plungerate, Translated("Plunge Rate")));
    stepoverField = field(settings, "Stepover", MakePositiveDimValidator(&values_.stepover, Translated("Stepover")));
    depthPerPassField = field(settings, "Depth per Pass",
                              MakePositiveDimValidator(&values_.depthPerPass, Translated("Depth per Pass")));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    auto* ok = new wxButton(this, wxID_OK, Translated("&OK"));
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translated("&Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    ok->Bind(wxEVT_BUTTON, &CdlgEditTool::OnOK, this);

    shaftDiameterField->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        WatchFocus(event, shaftDiameterField, shaftHadFocus_, &CdlgEditTool::OnShaftDiameterLeft);
    });
    fluteLengthField->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        WatchFocus(event, fluteLengthField, fluteLengthHadFocus_, &CdlgEditTool::OnFluteLengthLeft);
    });
    taperAngleField->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        WatchFocus(event, taperAngleField, taperHadFocus_, &CdlgEditTool::OnTaperAngleLeft);
    });
}

bool CdlgEditTool::Execute(const std::shared_ptr<CTool>& tool, bool blankFields, const CMachine& machine)
{
    if (!tool) return false;
    shaftHadFocus_ = fluteLengthHadFocus_ = taperHadFocus_ = false;
    machine_ = machine;
    values_ = LoadEditToolValues(*tool, blankFields);
    toolNumberText_ = values_.toolNumberText;
    switch (values_.type) {
    case EditToolType::BallMill: SelectBallmill(); break;
    case EditToolType::BullMill: SelectBullmill(); break;
    case EditToolType::EndMill: SelectEndmill(); break;
    }
    const int result = ShowModal();  // its first transfer fills every field
    if (result != wxID_OK) return false;
    StoreEditToolValues(values_, *tool);
    return true;
}

void CdlgEditTool::SelectEndmill()
{
    values_.type = EditToolType::EndMill;
    cornerRadiusLabel_->Enable(false);
    cornerRadiusField->Enable(false);
    values_.cornerRadius.SetValue(0.0);
    cornerRadiusField->GetValidator()->TransferToWindow();
    picture->SetBitmap(EndmillPicture());
    typeName->SetLabel(Translated("Endmill"));
}

void CdlgEditTool::SelectBullmill()
{
    values_.type = EditToolType::BullMill;
    cornerRadiusLabel_->Enable(true);
    cornerRadiusField->Enable(true);
    picture->SetBitmap(BullmillPicture());
    typeName->SetLabel(Translated("Bullmill"));
}

void CdlgEditTool::SelectBallmill()
{
    values_.type = EditToolType::BallMill;
    cornerRadiusLabel_->Enable(false);
    cornerRadiusField->Enable(false);
    picture->SetBitmap(BallmillPicture());
    typeName->SetLabel(Translated("Ballmill"));
}

void CdlgEditTool::ReadEveryField()
{
    for (wxWindow* child : GetChildren())
        if (wxValidator* validator = child->GetValidator()) validator->TransferFromWindow();
    values_.toolNumberText = toolNumberText_.ToStdWstring();
}

void CdlgEditTool::SwitchUnits(int units)
{
    // Every enabled field must read before anything changes: a field that
    // does not would be overwritten with its old value, converted, and the
    // user's entry lost without a word. A disabled field is not the user's
    // to correct: it keeps its value and is written again.
    const EditToolValues before = values_;
    const wxString numberBefore = toolNumberText_;
    wxStaticText* label = nullptr;
    for (wxWindow* child : GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) label = text;
        wxValidator* validator = child->GetValidator();
        if (!validator || !child->IsEnabled() || validator->TransferFromWindow()) continue;
        values_ = before;
        toolNumberText_ = numberBefore;
        auto* field = static_cast<wxTextCtrl*>(child);
        const std::wstring name = label ? label->GetLabel().ToStdWstring() : std::wstring();
        ReportFieldError(field, UnreadableFieldMessage(name, field->GetValue().ToStdWstring()));
        return;
    }
    values_.toolNumberText = toolNumberText_.ToStdWstring();
    ConvertEditToolValues(values_, units);
    TransferDataToWindow();
}

void CdlgEditTool::OnUseInch()
{
    SwitchUnits(0);
}

void CdlgEditTool::OnUseMM()
{
    SwitchUnits(1);
}

void CdlgEditTool::AfterTaperRelation(const std::optional<TaperLengths>& lengths, bool rewriteAnyway)
{
    if (lengths) ApplyTaperLengths(values_, *lengths);
    if (lengths || rewriteAnyway) TransferDataToWindow();
}

void CdlgEditTool::OnShaftDiameterLeft()
{
    ReadEveryField();
    AfterTaperRelation(AfterShaftDiameterLeft(TaperFieldsOf(values_)), false);
}

void CdlgEditTool::OnFluteLengthLeft()
{
    ReadEveryField();
    AfterTaperRelation(AfterFluteLengthLeft(TaperFieldsOf(values_)), false);
}

void CdlgEditTool::OnTaperAngleLeft()
{
    ReadEveryField();
    AfterTaperRelation(AfterTaperAngleLeft(TaperFieldsOf(values_)), false);
}

void CdlgEditTool::WatchFocus(wxUpdateUIEvent& event, wxTextCtrl* field, bool& hadFocus, void (CdlgEditTool::*left)())
{
    event.Skip();
    const bool hasFocus = FindFocus() == field;
    const bool wasLeft = hadFocus && !hasFocus;
    hadFocus = hasFocus;
    if (wasLeft) (this->*left)();
}

void CdlgEditTool::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    values_.toolNumberText = toolNumberText_.ToStdWstring();
    const std::optional<EditToolProblem> problem = CheckEditToolValues(values_, machine_);
    if (!problem) {
        EndModal(wxID_OK);
        return;
    }
    wxTextCtrl* field = fluteLengthField;
    switch (problem->field) {
    case EditToolField::FluteLength: field = fluteLengthField; break;
    case EditToolField::SpindleSpeed: field = spindleSpeedField; break;
    case EditToolField::ShaftDiameter: field = shaftDiameterField; break;
    case EditToolField::FluteDiameter: field = fluteDiameterField; break;
    }
    // The field shows the limit; its value takes it at the next reading.
    if (problem->fieldText) field->ChangeValue(wxString(*problem->fieldText));
    ReportFieldError(field, problem->message);
}
