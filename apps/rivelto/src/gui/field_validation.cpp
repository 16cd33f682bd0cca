#include "gui/field_validation.h"

#include "dialog_logic/field_ranges.h"
#include "gui/message_box.h"

#include <wx/textctrl.h>

#include <optional>

namespace {

bool Report(wxTextCtrl* field, const std::optional<std::wstring>& message)
{
    return message ? ReportFieldError(field, *message) : true;
}

}  // namespace

bool ReportFieldError(wxTextCtrl* field, const std::wstring& message)
{
    // The application's error box, the one the UI host shows for
    // CRivelto::ShowError (gui/message_box.h).
    ShowErrorBox(message);
    field->SelectAll();
    field->SetFocus();
    return false;
}

bool ValidateLengthRange(wxTextCtrl* field, double valueMM, bool displayMM, double minMM, double maxMM,
                         double minInch, double maxInch, const std::wstring& fieldName)
{
    return Report(field, CheckLengthRange(valueMM, displayMM, minMM, maxMM, minInch, maxInch, fieldName));
}

bool ValidatePositiveLength(wxTextCtrl* field, double valueMM, bool displayMM, const std::wstring& fieldName)
{
    return Report(field, CheckPositiveLength(valueMM, displayMM, fieldName));
}

bool ValidateDoubleRange(wxTextCtrl* field, double value, int decimals, double minimum, double maximum,
                         const std::wstring& fieldName)
{
    return Report(field, CheckDoubleRange(value, decimals, minimum, maximum, fieldName));
}

bool ValidateIntRange(wxTextCtrl* field, int value, int minimum, int maximum, const std::wstring& fieldName)
{
    return Report(field, CheckIntRange(value, minimum, maximum, fieldName));
}
