#include "gui/dimension_validator.h"

#include "gui/message_box.h"

#include "rv/dimension.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstring>

const char* const DimensionAcceptedChars = "1234567890-.,iInNmM ";

const wxColour& InvalidFieldColour()
{
    static const wxColour colour(255, 255, 140, 255);
    return colour;
}

CDimensionValidator::CDimensionValidator()
{
    BindEvents();
}

CDimensionValidator::CDimensionValidator(Dimension* value) : value_(value)
{
    BindEvents();
}

CDimensionValidator::CDimensionValidator(double min, double max, Dimension* value)
    : value_(value), min_(min), max_(max), hasRange_(true), rangeUnits_(value ? value->GetUnits() : 1)
{
    BindEvents();
}

CDimensionValidator::CDimensionValidator(const CDimensionValidator& other) : wxValidator(other)
{
    Copy(other);
    BindEvents();
}

bool CDimensionValidator::Copy(const CDimensionValidator& other)
{
    wxValidator::Copy(other);
    value_ = other.value_;
    min_ = other.min_;
    max_ = other.max_;
    hasRange_ = other.hasRange_;
    rangeUnits_ = other.rangeUnits_;
    policy_ = other.policy_;
    fieldName_ = other.fieldName_;
    perMinute_ = other.perMinute_;
    painted_ = other.painted_;
    savedColour_ = other.savedColour_;
    filledText_ = other.filledText_;
    filled_ = other.filled_;
    return true;
}

wxObject* CDimensionValidator::Clone() const
{
    return new CDimensionValidator(*this);
}

void CDimensionValidator::BindEvents()
{
    // The window offers its events to its validator first; a handler that
    // does not skip keeps the event from the field.
    Bind(wxEVT_CHAR, &CDimensionValidator::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &CDimensionValidator::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &CDimensionValidator::OnSetFocus, this);
    Bind(wxEVT_LEFT_DOWN, &CDimensionValidator::OnLeftDown, this);
}

wxTextCtrl* CDimensionValidator::Field() const
{
    return wxDynamicCast(GetWindow(), wxTextCtrl);
}

std::optional<DimensionRange> CDimensionValidator::Range() const
{
    if (!hasRange_) return std::nullopt;
    return DimensionRange{min_, max_, rangeUnits_};
}

std::wstring CDimensionValidator::LengthText() const
{
    const std::wstring text = Field()->GetValue().ToStdWstring();
    return perMinute_ ? RateLengthText(text) : text;
}

bool CDimensionValidator::CheckValidator() const
{
    wxCHECK_MSG(GetWindow(), false, "No window associated with validator");
    wxCHECK_MSG(Field(), false, "wxTextValidator is only for wxTextCtrl's");
    return true;
}

bool CDimensionValidator::TestValue()
{
    if (!CheckValidator()) return false;
    wxTextCtrl* field = Field();
    if (!field->IsEnabled()) return true;  // itself or through a disabled parent
    errormsg_.clear();
    const DimensionTextTest test =
        TestDimensionText(LengthText(), value_ ? *value_ : Dimension(), Range(), policy_.get());
    errormsg_ = wxString(test.error);
    if (!test.ok && !painted_) {
        painted_ = true;
        savedColour_ = field->GetBackgroundColour();
        field->SetBackgroundColour(InvalidFieldColour());
        field->Refresh();
    } else if (test.ok && painted_) {
        painted_ = false;
        field->SetBackgroundColour(savedColour_);
        field->Refresh();
    }
    return test.ok;
}

bool CDimensionValidator::Validate(wxWindow* parent)
{
    if (!CheckValidator()) return false;
    wxTextCtrl* field = Field();
    if (!field->IsEnabled()) return true;
    TestValue();
    const std::optional<std::wstring> message =
        DimensionValidationMessage(LengthText(), value_ ? *value_ : Dimension(), Range(), policy_.get(),
                                   fieldName_.ToStdWstring());
    if (!message) return true;
    field->SetFocus();
    field->SelectAll();
    ShowValidationConflict(wxString(*message), parent);
    return false;
}

bool CDimensionValidator::TransferToWindow()
{
    if (!CheckValidator()) return false;
    if (value_) {
        const wxString text(perMinute_ ? RateFieldText(*value_) : DimensionFieldText(*value_));
        Field()->SetValue(text);
        filledText_ = text;
        filled_ = *value_;
    }
    TestValue();
    return true;
}

bool CDimensionValidator::TransferFromWindow()
{
    if (!CheckValidator()) return false;
    if (!value_) return true;
    // A text as it was written, which the user has not typed over.
    if (filled_ && !Field()->IsModified() && Field()->GetValue() == filledText_) {
        *value_ = *filled_;
        return true;
    }
    // A disabled field is not the user's to correct (Validate passes it):
    // a text that is not a length leaves the length as it was.
    return value_->FromString(LengthText(), true) || !Field()->IsEnabled();
}

void CDimensionValidator::OnChar(wxKeyEvent& event)
{
    if (GetWindow()) {
        const int key = event.GetKeyCode();
        // Codes below 32 (Backspace, Tab, Enter), 127 (Delete) and above 300
        // (arrows, Home, End, function keys) always pass.
        const bool accepted = key <= 127 && (std::strchr(DimensionAcceptedChars, static_cast<char>(key)) ||
                                             (perMinute_ && key == '/'));
        const bool refused = key >= 32 && key <= 300 && key != 127 && !accepted;
        if (refused) {
            if (!wxValidator::IsSilent()) wxBell();
            return;  // swallowed
        }
    }
    event.Skip();
}

void CDimensionValidator::OnKillFocus(wxFocusEvent& event)
{
    wxTextCtrl* field = GetWindow() ? Field() : nullptr;
    // A dialog being destroyed may already have destroyed the length its
    // fields are bound to when a field loses the focus.
    if (field && !field->IsBeingDeleted() && CheckValidator() && TestValue()) {
        field->Freeze();
        TransferFromWindow();
        TransferToWindow();  // the text in the length's own form
        field->Thaw();
        wxWindow* parent = field->GetParent();
        if (parent && parent->IsShown()) {
            // The dialog's update handlers see the new value at once.
            wxUpdateUIEvent update(field->GetId());
            update.SetEventObject(field);
            field->GetEventHandler()->ProcessEvent(update);
        }
    }
    event.Skip();
}

void CDimensionValidator::OnSetFocus(wxFocusEvent& event)
{
    if (wxTextCtrl* field = GetWindow() ? Field() : nullptr) field->SelectAll();
    event.Skip();
}

void CDimensionValidator::OnLeftDown(wxMouseEvent& event)
{
    wxWindow* window = GetWindow();
    if (!window) return;
    if (wxWindow::FindFocus() == window) {
        event.Skip();  // the caret goes where the user clicked
        return;
    }
    // The first click only takes the focus, keeping the whole text selected.
    window->SetFocus();
}

namespace {

CDimensionValidator MakeWithPolicy(Dimension* value, const wxString& name,
                                   std::shared_ptr<DimensionValidatorPolicyImpl> policy)
{
    CDimensionValidator validator(value);
    validator.SetPolicy(std::move(policy));
    if (!name.empty()) validator.SetFieldName(name);
    return validator;
}

}  // namespace

CDimensionValidator MakePositiveDimValidator(Dimension* value, const wxString& name)
{
    return MakeWithPolicy(value, name, std::make_shared<PositiveDimPolicy>());
}

CDimensionValidator MakePositiveOrZeroDimValidator(Dimension* value, const wxString& name)
{
    return MakeWithPolicy(value, name, std::make_shared<PositiveOrZeroDimPolicy>());
}

CDimensionValidator MakePositiveRateValidator(Dimension* value, const wxString& name)
{
    CDimensionValidator validator = MakePositiveDimValidator(value, name);
    validator.SetPerMinute(true);
    return validator;
}
