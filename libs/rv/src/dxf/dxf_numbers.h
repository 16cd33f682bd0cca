#pragma once
// Numbers of DXF value lines, read the same whatever the process locale.
#include <string_view>

namespace rv::dxf {

// The decimal number at the start of text after blanks (an optional sign, a
// point as decimal mark, an optional exponent); what follows is ignored.
// 0 when there is none; ±infinity or 0 beyond the double range.
double ParseDouble(std::string_view text);

// Whether text, after blanks, is one number and nothing more: what
// ParseDouble reads, with nothing left over. Empty text is no number.
bool IsWholeNumber(std::string_view text);

// Whether text, after blanks, is one integer (an optional sign and
// digits) that fits an int, and nothing more.
bool IsWholeInteger(std::string_view text);

// The integer at the start of text after blanks; 0 when there is none or
// it does not fit an int.
int ParseInt(std::string_view text);

// A group 70 value as flag bits: none for a negative value or one beyond an
// int (a text such as "-1e20" is such a number, not the integer -1).
int FlagBits(double value);

}  // namespace rv::dxf
