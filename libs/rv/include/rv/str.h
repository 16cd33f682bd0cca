#pragma once
// Text and numbers: conversion between UTF-8 narrow text and wide text,
// trimming, lower-casing, line splitting, locale-independent number
// formatting and parsing, rounding, hexadecimal text and angle conversion.
//
// Narrow text is UTF-8. Wide text holds one code point per wchar_t (UTF-32
// on Linux). A UTF-16 surrogate pair that arrives as two wide characters (a
// high one, D800-DBFF, directly followed by a low one, DC00-DFFF) is written
// as the one code point it stands for; a lone surrogate is written as its
// own three-byte sequence. Whatever cannot be converted becomes "?".
//
// Every function is safe on any thread; none keeps state between calls.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// ---- Conversions between UTF-8 and wide text (never fail) ----------------

// Clears out, then appends the decoding of the UTF-8 input. A stray
// continuation byte, a byte F8-FF and a sequence cut short by an ASCII byte
// or by the end of the input each give "?"; a sequence cut short by a new
// lead byte is dropped without a mark. Overlong forms pass through.
void Utf8ToWide(std::wstring& out, std::string_view in);
void Utf8ToWide(std::wstring& out, const char* in);  // NUL-terminated; null is empty

// Clears out, then appends the UTF-8 encoding of the wide input; a character
// above U+10FFFF (or negative) becomes "?".
void WideToUtf8(std::string& out, std::wstring_view in);
void WideToUtf8(std::string& out, const wchar_t* in);  // NUL-terminated; null is empty

std::string ToNarrow(const std::wstring& text);
std::string ToNarrow(const wchar_t* text);
std::string ToNarrow(const std::string& text);  // already UTF-8: a copy
std::string WideToUtf8Copy(std::wstring_view text);

std::wstring ToWide(const std::string& text);
std::wstring ToWide(const char* text);
std::wstring ToWide(const std::wstring& text);  // a copy
std::wstring Utf8ToWideCopy(std::string_view text);

// The same bytes as WideToUtf8, but a character it cannot encode (above
// U+10FFFF, or negative) throws std::range_error("bad conversion") instead
// of becoming "?". Used for file paths, where a "?" would name another file.
std::string WideToUtf8Codecvt(const std::wstring& text);
std::string WideToUtf8Codecvt(const wchar_t* text);

// Writes the UTF-8 encoding of the wide text to a narrow stream.
std::ostream& operator<<(std::ostream& stream, const std::wstring& text);
// Reads one white-space-delimited token and stores its decoding.
std::istream& operator>>(std::istream& stream, std::wstring& text);

// ---- Text edits ------------------------------------------------------------

// In place: removes the leading and trailing runs of ASCII white space
// (bytes 0x80 and above never count as white space).
void trim(std::string& text);
// In place: removes the leading and trailing runs of characters that the
// global C++ locale classifies as space.
void trim(std::wstring& text);
std::string trimmed(std::string text);
std::wstring trimmed(std::wstring text);
void StrTrim(std::string& text);
void StrTrimW(std::wstring& text);

// In place: A-Z become a-z; every other character is left alone.
void toLower(std::string& text);
void toLower(std::wstring& text);

// In place: removes every occurrence of c.
void RemoveChar(std::string& text, char c);

// The lines of the text: every carriage return is removed first, then the
// text is cut at each line feed. A final line feed gives no empty last line;
// an empty text gives no lines.
std::vector<std::string> separateIntoLines(const std::string& text);

// True when the text is not empty and its last character is c.
bool endsWith(const std::string& text, char c);

// ---- Numbers and text --------------------------------------------------------

// Fixed-point text of value with |decimals| digits after a point, rounded to
// nearest from the stored double as printf's %f does; never an exponent. The
// decimal mark is always a point, whatever the process locale. A negative
// value that shows as zero is written without its sign ("0.00", not "-0.00").
std::string formatNumber(double value, int decimals);
// The same as wide text, written into out (cleared first).
void formatNumber(double value, int decimals, std::wstring& out);

// Copies with every comma replaced by a point; the char* form works in place
// on a NUL-terminated text (null is ignored).
std::string CommaToDot(std::string text);
std::wstring CommaToDot(std::wstring text);
void CommaToDot(char* text);

// The float in fixed notation with precision digits after a point, whatever
// the process locale (no digit grouping).
std::string FloatToString(float value, int precision);

// A decimal number read from the start of a NUL-terminated text, independent
// of the locale: blanks and tabs, an optional sign, digits with a point or a
// comma as decimal mark, an optional exponent (e or E). Anything after the
// number is ignored. 0.0 when there is no number (or text is null). An
// integer part too long for 64 bits is clamped to 9223372036854775807;
// fraction digits beyond the eighteenth are ignored.
double ParseNumber(const char* text);

// value rounded half away from zero to decimals digits, through one extra
// digit of the stored double: RoundTo(1.005, 2) is 1.0 because 1.005 is
// stored as 1.00499999...; -0.0001 rounds to -0.0.
double RoundTo(double value, int decimals);

double RadToDeg(double radians);
double DegToRad(double degrees);

bool IsDigit(char c);  // 0 to 9

// Hexadecimal digits to a 32-bit value (modulo 2^32: only the last eight
// digits count); 0xFFFFFFFF at the first character that is not a digit, 0 for
// an empty text. The narrow forms accept a-f in either case; the wide form
// reads the low byte of each character and accepts upper-case A-F only.
std::uint32_t HexToUInt(const char* text);
std::uint32_t HexToUInt(const std::string& text);
std::uint32_t HexToUInt(const std::wstring& text);

// Upper-case hexadecimal with the fewest digits, at least one, no prefix.
std::string ToHex(unsigned value);
// Two upper-case hexadecimal digits per byte, high nibble first, with the
// separator between bytes.
std::string BytesToHex(const std::vector<std::uint8_t>& bytes, std::string_view separator = {});
