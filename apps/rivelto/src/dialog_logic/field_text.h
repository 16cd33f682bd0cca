#pragma once
// The texts of dialog fields: numbers and lengths as a field shows them and
// as they are read back from what the user typed. Lengths are millimetres in
// the model; a field shows them in the display units, millimetres (3
// decimals) or inches (4 decimals), chosen by the caller's displayMM (the
// preference "DisplayMM").
//
// Numbers are written with a point whatever the process locale and read
// with a point or a comma. No text written here has a minus sign before a
// value that shows as zero ("-0", "-0.000"), at any number of decimals.
//
// Pure functions, safe on any thread. The window forms that put these texts
// into controls are in gui/field_helpers.h.
#include <optional>
#include <string>

// 0 for a value strictly between -0.00001 and 0.00001; any other value,
// the limits themselves included, unchanged.
double SnapToZero(double value);

// The value in fixed notation with |decimals| digits after a point, rounded
// to nearest ("{:.3f}" for 3); a negative value that shows as zero is
// written without its sign.
std::string FormatFixed(double value, int decimals);
std::wstring FormatFixedW(double value, int decimals);

// The text a length field shows for a length in millimetres: snapped to
// zero first (SnapToZero, before any conversion), in inches when displayMM
// is false; decimals 0 or more replaces the unit's 3 or 4, a negative value
// (callers pass -1) keeps it. 12.3456 → "12.346" / "0.4860".
std::string FormatLength(double mm, bool displayMM, int decimals);
// The same followed by " mm" or " in".
std::string FormatLengthWithUnit(double mm, bool displayMM, int decimals);
// A plain number, no unit conversion: snapped to zero, decimals digits (3
// when decimals is negative).
std::string FormatDouble(double value, int decimals);

// A number read from the start of a field's text (UTF-8): blanks and tabs,
// an optional sign, digits with a point or a comma as decimal mark, an
// optional exponent; anything after the number is ignored and a text
// without digits reads as 0. Never fails; a number beyond the range of a
// double reads as an infinity, which the range checks refuse
// (dialog_logic/field_ranges.h).
double ParseDouble(const std::string& text);
// A number that is the whole text (UTF-8): blanks around it, an optional
// sign, digits with a point or a comma as decimal mark, an optional
// exponent. Empty for anything else, a number beyond the range of a double
// included ("", "abc", "1.5x", "1e999").
std::optional<double> ParseWholeNumber(const std::string& text);
// The value with at most decimals digits after a point, trailing zeros and
// a bare point dropped: 1.5 at 3 decimals is "1.5", 2 is "2"; snapped to
// zero first (SnapToZero).
std::string FormatTrimmed(double value, int decimals);
// The same for a length in the display units, returned in millimetres:
// "1,5" in inches is 38.1 mm.
double ParseLength(const std::string& text, bool displayMM);
// An integer in base 10 after optional white space and a sign. True only
// when the whole text is that integer. When the text begins with an integer
// followed by anything else, out is that integer ("12abc" → 12, "4.5" → 4)
// and the result is false; a text with no integer at its start gives 0 and
// false; an integer beyond the range of an int gives the nearest int and
// false (never a value wrapped into range).
bool ParseInt(const std::string& text, int& out);

// ---- What a field was filled with ----------------------------------------
//
// A field shows a value rounded to its decimals; OK with nothing typed must
// give back the value itself, not the rounded text (a depth of 1.0717 in
// shown as "1.072" stays 1.0717 in). So a field keeps what it was filled
// with, and a text still equal to the text written gives back the value
// written, exactly; any other text is read as typed.

// The text written into a field and the value behind it (millimetres for a
// length, the number itself otherwise).
struct FieldFill {
    std::string text;
    double value = 0.0;
};

// A length field's fill: FormatLength's text for mm.
FieldFill FillLength(double mm, bool displayMM, int decimals);
// A number field's fill: FormatDouble's text for value.
FieldFill FillDouble(double value, int decimals);
// A whole-number field's fill: FormatTrimmed's text for value.
FieldFill FillTrimmed(double value, int decimals);

// The value a fill gives back for the field's text: fill's value while the
// text is fill's text, nothing for any other text or without a fill.
std::optional<double> UnchangedValue(const std::optional<FieldFill>& fill, const std::string& text);
// A length field read back in millimetres: the filled value while its text
// is unchanged, else ParseLength of the text.
double ReadLengthField(const std::optional<FieldFill>& fill, const std::string& text, bool displayMM);
// A number field read back: the filled value while its text is unchanged,
// else ParseDouble of the text.
double ReadDoubleField(const std::optional<FieldFill>& fill, const std::string& text);
