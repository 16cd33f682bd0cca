/*
 * Lets the user edit a tool in a modal dialog that works on a copy of its values. EditTool loads
 * the copy into values_, Run fills the controls from it and shows the dialog, and the tool is
 * written only after OK. In between, the unit and automatic handlers read the controls into
 * values_, change it and show it again. The mm and automatic members of values_ describe what the
 * fields show at that moment, so a handler must read the fields before it changes either of them.
 */
#include "dialogs/edit_tool_dialog.h"

#include "app/missing_dialog_layout.h"
#include "gui/dialog_layout.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/image_resource.h"
#include "gui/message_box.h"

#include "camlib/tool.h"
#include "camlib/tool_ranges.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace {

constexpr const char* kLayout = "ID_EDIT_TOOL_DIALOG";
constexpr const char* kLayoutFile = "edit_tool_dialog.xrc";

// Rates show with one decimal in either unit.
constexpr int kRateDecimals = 1;

// Flat leaves the switch by break, so a value outside the listed types gets the flat picture too.
const char* ToolPictureFile(ToolEditorType type)
{
    switch (type) {
    case ToolEditorType::Ball: return "tool_edit_ball.png";
    case ToolEditorType::TaperedFlat: return "tool_edit_tapered_flat.png";
    case ToolEditorType::TaperedBall: return "tool_edit_tapered_ball.png";
    case ToolEditorType::Flat: break;
    }
    return "tool_edit_flat.png";
}

// The type of a choice item; anything unknown is flat.
ToolEditorType TypeOfItem(int item)
{
    // The cast needs the layout's items in the order of the enum's values, as does the cast back
    // in TransferToControls. No selection is wxNOT_FOUND, or -1, and becomes Flat, as does an item
    // 4.
    return item >= 0 && item <= 3 ? static_cast<ToolEditorType>(item) : ToolEditorType::Flat;
}

}  // namespace

EditToolDialog::EditToolDialog(wxWindow* parent, const CMachine& machine, const CMaterial& material)
    : machine_(machine), material_(material)
{
    LoadLayout(this, parent, kLayout, kLayoutFile);
    description_ = Find<wxTextCtrl>("idDescription");
    toolNumber_ = Find<wxTextCtrl>("idToolNumber");
    overallLength_ = Find<wxTextCtrl>("idOverallLength");
    shaftDiameter_ = Find<wxTextCtrl>("idShaftDiameter");
    fluteDiameter_ = Find<wxTextCtrl>("idFluteDiameter");
    fluteLength_ = Find<wxTextCtrl>("idFluteLength");
    cornerRadius_ = Find<wxTextCtrl>("idCornerRadius");
    taperAngle_ = Find<wxTextCtrl>("idTaperAngle");
    numFlutes_ = Find<wxChoice>("idNumFlutes");
    feedrate_ = Find<wxTextCtrl>("idFeedrate");
    plungerate_ = Find<wxTextCtrl>("idPlungerate");
    rpm_ = Find<wxTextCtrl>("idRPM");
    stepover_ = Find<wxTextCtrl>("idStepover");
    stepdown_ = Find<wxTextCtrl>("idStepdown");
    automatic_ = Find<wxCheckBox>("idAutoSpeedsFeeds");
    toolType_ = Find<wxChoice>("idToolType");
    units_ = Find<wxChoice>("idUnits");
    picture_ = Find<wxStaticBitmap>("idToolImage");
    auto* ok = Find<wxButton>("wxID_OK");
    auto* cancel = Find<wxButton>("wxID_CANCEL");
    // With a control missing, no handler is bound, since one of these pointers may be null. The
    // caller finds out through IsComplete.
    if (!IsComplete()) return;

    ok->Bind(wxEVT_BUTTON, &EditToolDialog::OnOK, this);
    cancel->Bind(wxEVT_BUTTON, &EditToolDialog::OnCancel, this);
    units_->Bind(wxEVT_CHOICE, &EditToolDialog::OnUnits, this);
    toolType_->Bind(wxEVT_CHOICE, &EditToolDialog::OnToolType, this);
    automatic_->Bind(wxEVT_CHECKBOX, &EditToolDialog::OnAutomatic, this);
}

template <typename Control>
Control* EditToolDialog::Find(const char* name)
{
    // A control of another class fails the dynamic_cast and counts as missing, just like one that
    // is absent, so a non-null result has the right type.
    auto* control = dynamic_cast<Control*>(FindWindow(XRCID(name)));
    if (!control) {
        if (!missing_.empty()) missing_ += L", ";
        missing_ += wxString(name).ToStdWstring();
    }
    return control;
}

bool EditToolDialog::Run()
{
    // The controls are filled first, because the next steps read the check box and the type choice
    // back from them.
    TransferToControls();
    EnableFeedsAndSpeeds(automatic_->GetValue());
    // The type the tool opened with, its corner radius kept: a bull nose
    // opens as a flat type with its corner.
    UpdateToolType(TypeOfItem(toolType_->GetSelection()), false);
    return ShowModal() == wxID_OK;
}

void EditToolDialog::TransferToControls()
{
    const bool mm = values_.mm;
    // A separate copy, so that the chosen feeds reach the fields without replacing the tool's own
    // in values_.
    const ToolEditorValues feeds = values_.automatic ? WithAutomaticFeeds(values_, machine_, material_) : values_;
    SetTextValueW(description_, values_.description);
    SetIntValue(toolNumber_, values_.toolNumber);
    SetLengthValue(overallLength_, values_.overallLengthMM, mm, -1);
    SetLengthValue(shaftDiameter_, values_.shaftDiameterMM, mm, -1);
    SetLengthValue(fluteDiameter_, values_.fluteDiameterMM, mm, -1);
    SetLengthValue(fluteLength_, values_.fluteLengthMM, mm, -1);
    SetLengthValue(cornerRadius_, values_.cornerRadiusMM, mm, -1);
    SetDoubleValue(taperAngle_, values_.taperAngle, 1);
    // A tool with more flutes than the layout offers gets its item, up to
    // the most a tool may have.
    const int flutes = std::min(values_.flutesIndex, kMaxToolFlutes - 1);
    // Item i reads i + 1, so index 5 in a list of four items appends "5" and "6" and then selects
    // the last, if the maximum allows six. The cast keeps the comparison signed: unsigned, an
    // index of -1 would count as huge and items would be appended almost without end.
    while (flutes >= static_cast<int>(numFlutes_->GetCount()))
        numFlutes_->Append(std::to_string(numFlutes_->GetCount() + 1));
    numFlutes_->SetSelection(flutes >= 0 ? flutes : wxNOT_FOUND);
    SetLengthValue(feedrate_, feeds.feedrateMM, mm, kRateDecimals);
    SetLengthValue(plungerate_, feeds.plungerateMM, mm, kRateDecimals);
    SetIntValue(rpm_, feeds.rpm);
    SetDoubleValue(stepover_, feeds.stepoverPercent, 1);
    SetLengthValue(stepdown_, feeds.depthPerPassMM, mm, -1);
    SetCheckBox(automatic_, values_.automatic);
    units_->SetSelection(mm ? 1 : 0);
    toolType_->SetSelection(static_cast<int>(values_.type));
}

bool EditToolDialog::TransferFromControls(bool validate)
{
    // The unit comes from values_, not from the choice, which in OnUnits already stands on the new
    // unit while the texts are still in the old one.
    const bool mm = values_.mm;
    wxString description;
    GetTextValue(description_, description);
    values_.description = description.ToStdWstring();
    // A text that is no whole integer reads as its leading integer (or 0);
    // the range check decides.
    GetIntValue(toolNumber_, values_.toolNumber);
    GetLengthValue(overallLength_, values_.overallLengthMM, mm);
    GetLengthValue(shaftDiameter_, values_.shaftDiameterMM, mm);
    GetLengthValue(fluteDiameter_, values_.fluteDiameterMM, mm);
    GetLengthValue(fluteLength_, values_.fluteLengthMM, mm);
    GetLengthValue(cornerRadius_, values_.cornerRadiusMM, mm);
    GetDoubleValue(taperAngle_, values_.taperAngle);
    // No selection gives -1, which TransferToControls shows as no selection again.
    values_.flutesIndex = numFlutes_->GetSelection();
    // Under the automatic choice the fields show the program's values, not
    // the tool's.
    if (!values_.automatic) {
        GetLengthValue(feedrate_, values_.feedrateMM, mm);
        GetLengthValue(plungerate_, values_.plungerateMM, mm);
        GetIntValue(rpm_, values_.rpm);
        GetDoubleValue(stepover_, values_.stepoverPercent);
        GetLengthValue(stepdown_, values_.depthPerPassMM, mm);
    }
    // Read after the feeds block, which needs the switch as it was when the fields were filled.
    // Read earlier, a switch just turned on would make that block skip the feeds the user had
    // typed.
    GetCheckBox(automatic_, values_.automatic);
    values_.type = TypeOfItem(toolType_->GetSelection());
    if (!validate) return true;
    // The values are stored before this check, so after a failure values_ holds the rejected
    // input. The tool is not affected, since EditTool stores only after OK.
    const std::optional<ToolEditorProblem> problem = CheckToolEditorValues(values_);
    if (!problem) return true;
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

wxTextCtrl* EditToolDialog::FieldOf(ToolEditorField field) const
{
    switch (field) {
    case ToolEditorField::ToolNumber: return toolNumber_;
    case ToolEditorField::FluteDiameter: return fluteDiameter_;
    case ToolEditorField::FluteLength: return fluteLength_;
    case ToolEditorField::ShaftDiameter: return shaftDiameter_;
    case ToolEditorField::OverallLength: return overallLength_;
    case ToolEditorField::TaperAngle: return taperAngle_;
    case ToolEditorField::CornerRadius: return cornerRadius_;
    case ToolEditorField::Feedrate: return feedrate_;
    case ToolEditorField::Plungerate: return plungerate_;
    case ToolEditorField::RPM: return rpm_;
    case ToolEditorField::Stepover: return stepover_;
    case ToolEditorField::Stepdown: return stepdown_;
    }
    return toolNumber_;
}

// Does not touch values_.type, which TransferFromControls takes from the choice at the next read.
void EditToolDialog::UpdateToolType(ToolEditorType type, bool resetCorner)
{
    taperAngle_->Enable(IsTaperedType(type));
    cornerRadius_->Enable(!IsBallType(type));
    // Both the value and the text are set: with the value alone, the next TransferFromControls
    // would read the old radius back from the field.
    if (!IsBallType(type) && resetCorner) {
        values_.cornerRadiusMM = 0.0;
        SetLengthValue(cornerRadius_, 0.0, values_.mm, -1);
    }
    const wxImage image = LoadImageResource(ToolPictureFile(type));
    // A picture that fails to load leaves the one shown before. Layout follows a change because
    // the new bitmap may differ in size.
    if (image.IsOk()) {
        picture_->SetBitmap(wxBitmap(image));
        Layout();
    }
}

void EditToolDialog::EnableFeedsAndSpeeds(bool automatic)
{
    for (wxTextCtrl* field : {feedrate_, plungerate_, rpm_, stepover_, stepdown_}) field->Enable(!automatic);
}

void EditToolDialog::OnOK(wxCommandEvent&)
{
    if (TransferFromControls(true)) EndModal(wxID_OK);
}

void EditToolDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void EditToolDialog::OnUnits(wxCommandEvent&)
{
    // Read in the unit shown so far, shown again in the new one.
    TransferFromControls(false);
    values_.mm = units_->GetSelection() > 0;
    TransferToControls();
}

void EditToolDialog::OnToolType(wxCommandEvent&)
{
    UpdateToolType(TypeOfItem(toolType_->GetSelection()), true);
}

void EditToolDialog::OnAutomatic(wxCommandEvent&)
{
    // What the fields showed, read under the choice that showed it.
    TransferFromControls(false);
    // Turned off: the user starts from what the automatic choice gave.
    if (!values_.automatic) values_ = WithAutomaticFeeds(values_, machine_, material_);
    // Turned on, the fields now show the program's feeds while values_ keeps what was just read
    // from them.
    TransferToControls();
    EnableFeedsAndSpeeds(values_.automatic);
}

bool EditTool(const std::shared_ptr<CTool>& tool, wxWindow* parent, const CMachine& machine,
              const CMaterial& material)
{
    if (!tool) return false;
    // Opened from inside the tool picker rather than by a command, the
    // editor shows a missing layout's message itself, and the edit fails.
    std::unique_ptr<EditToolDialog> made;
    try {
        made = std::make_unique<EditToolDialog>(parent, machine, material);
    } catch (const MissingDialogLayout& missing) {
        ShowErrorBox(Utf8ToWideCopy(missing.what()));
        return false;
    }
    EditToolDialog& dialog = *made;
    // Tested before Run, which uses the control pointers without checking them.
    if (!dialog.IsComplete()) {
        ShowErrorBox(TranslateText("The tool editor cannot open: its layout lacks ") + dialog.MissingParts());
        return false;
    }
    dialog.Values() = ToolEditorValuesFromTool(*tool);
    if (!dialog.Run()) return false;
    StoreToolEditorValues(dialog.Values(), *tool);
    return true;
}
