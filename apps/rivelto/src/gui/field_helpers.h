#pragma once
// Putting values into a dialog's controls and reading them back. Lengths
// are millimetres in the model; a dialog shows them in the display units
// that the caller passes as displayMM (CRivelto::GetDisplayMM): millimetres
// with 3 decimals, or inches with 4. The texts are those of
// dialog_logic/field_text.h: a point as decimal mark whatever the locale,
// no minus sign before a zero, and a point or a comma read back.
//
// No writer sends a change event: a writer into a text control removes any
// selection, replaces the text without a text event and leaves the control
// not modified, so a dialog's own text handlers stay quiet while it fills
// its fields. Every function needs a live control of its kind. GUI thread
// only.
//
// A length or number field keeps the value it was written with: read back
// while its text is still the text written and the user has typed nothing
// in it, it gives that value exactly, not the value its rounded text reads
// as (dialog_logic/field_text.h, FieldFill). Any other writer into the
// field forgets the kept value.
//
// Typical use: in TransferToControls, SetLengthValue(stepDown, op.stepdown,
// mm, -1); on OK, GetLengthValue(stepDown, value, mm), then the range check
// of gui/field_validation.h, which keeps the dialog open when it fails.
#include "dialog_logic/field_text.h"

#include <optional>
#include <string>

class wxCheckBox;
class wxChoice;
class wxControl;
class wxString;
class wxTextCtrl;
class wxWindow;

// ---- Labels ------------------------------------------------------------------

// "All units are mm" or "All units are in inches" (translated).
void SetUnitsLabel(wxWindow* window, bool displayMM);
// "mm" or "in" (translated).
void SetLengthUnitSuffix(wxWindow* window, bool displayMM);
// "mm/min" or "in/min" (translated).
void SetFeedUnitSuffix(wxWindow* window, bool displayMM);
// The text as it is, untranslated (narrow text is UTF-8).
void SetWindowLabel(wxWindow* window, const std::string& text);
void SetWindowLabelW(wxWindow* window, const std::wstring& text);
// A length in millimetres as SetLengthValue would show it; an ampersand
// shows as itself.
void SetLengthLabel(wxControl* control, double mm, bool displayMM, int decimals);
// The same followed by " mm" or " in".
void SetLengthLabelWithUnit(wxControl* control, double mm, bool displayMM, int decimals);

// ---- Writers -----------------------------------------------------------------

// The text as it is (narrow text is UTF-8).
void SetTextValue(wxTextCtrl* text, const std::string& value);
void SetTextValueW(wxTextCtrl* text, const std::wstring& value);
// A length in millimetres shown in the display units; decimals 0 or more
// replaces the unit's 3 or 4, -1 keeps it. 12.3456 → "12.346" / "0.4860".
void SetLengthValue(wxTextCtrl* text, double mm, bool displayMM, int decimals);
// A plain number (no unit conversion) with decimals digits, 3 when
// decimals is negative.
void SetDoubleValue(wxTextCtrl* text, double value, int decimals);
void SetIntValue(wxTextCtrl* text, int value);
// Selects item 1 for true, item 0 for false.
void SetChoiceBool(wxChoice* choice, bool value);
void SetChoiceIndex(wxChoice* choice, int index);
void SetCheckBox(wxCheckBox* box, bool value);

// Keeps fill with the field, whose text the caller has just written (as the
// length and number writers do), until another writer of this file.
void KeepFieldFill(wxTextCtrl* text, FieldFill fill);

// ---- Readers -----------------------------------------------------------------

// The text (narrow: UTF-8); always true.
bool GetTextString(wxTextCtrl* text, std::string& value);
bool GetTextValue(wxTextCtrl* text, wxString& value);
// What the field was last filled with by SetLengthValue, SetDoubleValue or
// KeepFieldFill (its text may have been changed since); nothing after any
// other writer of this file, or once the user typed in the field (what the
// user types is read as typed, even the text that was there).
std::optional<FieldFill> FieldFillOf(wxTextCtrl* text);
// A length in the display units, in millimetres: the value the field was
// filled with while its text is unchanged; otherwise the number at the
// start of the text, a point or a comma as decimal mark, an optional
// exponent; anything after it is ignored and a text without digits reads as
// 0. Always true: the range check that follows refuses what does not fit
// (and anything not finite, as "1e999" reads).
bool GetLengthValue(wxTextCtrl* text, double& mm, bool displayMM);
// The same number, no unit conversion (the filled value while the text is
// unchanged); always true.
bool GetDoubleValue(wxTextCtrl* text, double& value);
// An integer in base 10; true only when the whole text is one (blanks and
// a sign before it allowed). "12abc" gives 12 and false; a text without an
// integer gives 0 and false; one beyond an int gives the nearest int and
// false.
bool GetIntValue(wxTextCtrl* text, int& value);
// True when an item after the first is selected (false when none is); the
// result is always true.
bool GetChoiceBool(wxChoice* choice, bool& value);
// The selected index, -1 and false when nothing is selected.
bool GetChoiceIndex(wxChoice* choice, int& index);
void GetCheckBox(wxCheckBox* box, bool& value);
