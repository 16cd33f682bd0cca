#include "gui/field_helpers.h"

#include "dialog_logic/field_text.h"
#include "gui/translation.h"

#include <wx/checkbox.h>
#include <wx/clntdata.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// What a field was last filled with, kept on the control (and deleted with
// it).
class FillRecord : public wxClientData {
public:
    explicit FillRecord(FieldFill fill) : fill(std::move(fill)) {}
    FieldFill fill;
};

// Replaces the text without a text event and leaves the control unmodified;
// any earlier fill is forgotten.
void WriteText(wxTextCtrl* text, const wxString& value)
{
    text->SelectNone();
    text->ChangeValue(value);
    text->DiscardEdits();
    text->SetClientObject(nullptr);
}

// Writes the fill's text and keeps the fill.
void WriteFill(wxTextCtrl* text, FieldFill fill)
{
    WriteText(text, wxString::FromUTF8(fill.text));
    text->SetClientObject(new FillRecord(std::move(fill)));
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

}  // namespace

std::optional<FieldFill> FieldFillOf(wxTextCtrl* text)
{
    // Whatever the user typed is taken as typed, the same text included.
    if (text->IsModified()) return std::nullopt;
    if (const auto* record = dynamic_cast<const FillRecord*>(text->GetClientObject())) return record->fill;
    return std::nullopt;
}

void KeepFieldFill(wxTextCtrl* text, FieldFill fill)
{
    text->SetClientObject(new FillRecord(std::move(fill)));
}

void SetUnitsLabel(wxWindow* window, bool displayMM)
{
    window->SetLabel(Translated(displayMM ? "All units are mm" : "All units are in inches"));
}

void SetLengthUnitSuffix(wxWindow* window, bool displayMM)
{
    window->SetLabel(Translated(displayMM ? "mm" : "in"));
}

void SetFeedUnitSuffix(wxWindow* window, bool displayMM)
{
    window->SetLabel(Translated(displayMM ? "mm/min" : "in/min"));
}

void SetWindowLabel(wxWindow* window, const std::string& text)
{
    window->SetLabel(wxString::FromUTF8(text));
}

void SetWindowLabelW(wxWindow* window, const std::wstring& text)
{
    window->SetLabel(wxString(text));
}

void SetLengthLabel(wxControl* control, double mm, bool displayMM, int decimals)
{
    control->SetLabelText(FormatLength(mm, displayMM, decimals));
}

void SetLengthLabelWithUnit(wxControl* control, double mm, bool displayMM, int decimals)
{
    control->SetLabelText(FormatLengthWithUnit(mm, displayMM, decimals));
}

void SetTextValue(wxTextCtrl* text, const std::string& value)
{
    WriteText(text, wxString::FromUTF8(value));
}

void SetTextValueW(wxTextCtrl* text, const std::wstring& value)
{
    WriteText(text, wxString(value));
}

void SetLengthValue(wxTextCtrl* text, double mm, bool displayMM, int decimals)
{
    WriteFill(text, FillLength(mm, displayMM, decimals));
}

void SetDoubleValue(wxTextCtrl* text, double value, int decimals)
{
    WriteFill(text, FillDouble(value, decimals));
}

void SetIntValue(wxTextCtrl* text, int value)
{
    WriteText(text, wxString(std::to_string(value)));
}

void SetChoiceBool(wxChoice* choice, bool value)
{
    choice->SetSelection(value ? 1 : 0);
}

void SetChoiceIndex(wxChoice* choice, int index)
{
    choice->SetSelection(index);
}

void SetCheckBox(wxCheckBox* box, bool value)
{
    box->SetValue(value);
}

bool GetTextString(wxTextCtrl* text, std::string& value)
{
    value = Utf8(text->GetValue());
    return true;
}

bool GetTextValue(wxTextCtrl* text, wxString& value)
{
    value = text->GetValue();
    return true;
}

bool GetLengthValue(wxTextCtrl* text, double& mm, bool displayMM)
{
    mm = ReadLengthField(FieldFillOf(text), Utf8(text->GetValue()), displayMM);
    return true;
}

bool GetDoubleValue(wxTextCtrl* text, double& value)
{
    value = ReadDoubleField(FieldFillOf(text), Utf8(text->GetValue()));
    return true;
}

bool GetIntValue(wxTextCtrl* text, int& value)
{
    return ParseInt(Utf8(text->GetValue()), value);
}

bool GetChoiceBool(wxChoice* choice, bool& value)
{
    value = choice->GetSelection() > 0;
    return true;
}

bool GetChoiceIndex(wxChoice* choice, int& index)
{
    index = choice->GetSelection();  // wxNOT_FOUND is -1
    return index >= 0;
}

void GetCheckBox(wxCheckBox* box, bool& value)
{
    value = box->GetValue();
}
