#include "gui/point_number_validator.h"

#include "dialog_logic/field_text.h"
#include "gui/field_helpers.h"
#include "gui/message_box.h"
#include "gui/translation.h"

#include <wx/textctrl.h>

#include <utility>

PointNumberValidator::PointNumberValidator(double* value, int decimals, EmptyText empty)
    : value_(value), decimals_(decimals), empty_(empty)
{
}

PointNumberValidator::PointNumberValidator(const PointNumberValidator& other)
    : wxValidator(other), value_(other.value_), decimals_(other.decimals_), empty_(other.empty_)
{
    Copy(other);
}

wxObject* PointNumberValidator::Clone() const
{
    return new PointNumberValidator(*this);
}

wxTextCtrl* PointNumberValidator::Field() const
{
    return wxDynamicCast(GetWindow(), wxTextCtrl);
}

bool PointNumberValidator::Validate(wxWindow* parent)
{
    wxTextCtrl* field = Field();
    if (!field || !field->IsEnabled()) return true;
    if (ParseWholeNumber(field->GetValue().utf8_string())) return true;
    field->SetFocus();
    field->SelectAll();
    if (empty_ == EmptyText::Quiet && field->IsEmpty()) return false;
    ShowValidationConflict(wxString::Format(Translated("'%s' is not a number"), field->GetValue()), parent);
    return false;
}

bool PointNumberValidator::TransferToWindow()
{
    wxTextCtrl* field = Field();
    if (!field) return false;
    if (value_) {
        FieldFill fill = FillTrimmed(*value_, decimals_);
        field->SetValue(wxString::FromUTF8(fill.text));
        KeepFieldFill(field, std::move(fill));
    }
    return true;
}

bool PointNumberValidator::TransferFromWindow()
{
    wxTextCtrl* field = Field();
    if (!field) return false;
    if (!value_) return true;
    const std::string text = field->GetValue().utf8_string();
    if (const std::optional<double> kept = UnchangedValue(FieldFillOf(field), text)) {
        *value_ = *kept;
        return true;
    }
    const std::optional<double> number = ParseWholeNumber(text);
    if (!number) return !field->IsEnabled();
    *value_ = *number;
    return true;
}
