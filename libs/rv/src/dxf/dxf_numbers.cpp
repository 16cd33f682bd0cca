/*
 * Reads doubles and ints from DXF value lines with std::from_chars, which ignores the locale. The
 * parse functions report no failure and fall back to 0, so a real 0 looks like unreadable text;
 * the whole-number tests tell them apart by also requiring that the text is used up. Nothing is
 * kept between calls.
 */
#include "dxf/dxf_numbers.h"

#include <charconv>
#include <limits>

namespace rv::dxf {
namespace {

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

}  // namespace

double ParseDouble(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    else if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, so that "-+1" is no number.
    if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value unchanged here, so the exponent's sign picks the result:
        // "1e-400" gives 0, "1e400" infinity.
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

bool IsWholeNumber(std::string_view text)
{
    text = SkipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range still counts as a number, so "1e400" passes; "12x" fails, and so does a
    // trailing blank.
    return result.ec != std::errc::invalid_argument && result.ptr == text.data() + text.size();
}

int ParseInt(std::string_view text)
{
    text = SkipBlanks(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12.7" gives 12, since reading stops at the point.
    return result.ec == std::errc() ? value : 0;
}

}  // namespace rv::dxf

namespace rv::dxf {

bool IsWholeInteger(std::string_view text)
{
    text = SkipBlanks(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int FlagBits(double value)
{
    // The range is tested first because converting a double that int cannot hold is undefined; NaN
    // fails the comparisons and gives 0.
    return value >= 0 && value < 2147483647.0 ? static_cast<int>(value) : 0;
}

}  // namespace rv::dxf
