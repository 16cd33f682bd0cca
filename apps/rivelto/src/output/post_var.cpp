#include "output/post_var.h"

#include "output/post_var_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

PostVar::PostVar() = default;

PostVar::PostVar(const char* format)
{
    taken_ = false;
    if (!format || !ReadFormat(format)) throw "PostVar::PostVar() Error reading format";
}

bool PostVar::ReadFormat(const std::string& format)
{
    PostVarFields fields;
    if (!SplitPostVarFormat(format, fields) || !ValidateNumFormat(fields.number)) return false;
    if (fields.letter.size() > MaxLetterLength) return false;
    const double scale = fields.scale.size() <= 1 ? 1.0 : LeadingNumber(std::string_view(fields.scale).substr(1));
    if (!std::isfinite(scale)) return false;

    PostVar read(*this);
    read.name_ = fields.name;
    read.letter_ = fields.letter;
    read.numberFormat_ = fields.number;
    read.always_ = fields.mark.empty() || fields.mark[0] != '#';
    read.scale_ = scale;
    // Width and decimals: "+" first, then zeros (the zero-padding flag), then
    // the width digit, then optionally "." and the decimals digit.
    const std::string& number = fields.number;
    std::size_t at = 0;
    read.plus_ = number[0] == '+';
    if (read.plus_) ++at;
    const std::size_t point = number.find('.');
    const std::size_t widthAt = (point == std::string::npos ? number.size() : point) - 1;
    read.zeroPad_ = widthAt > at || number[widthAt] == '0';
    read.width_ = number[widthAt] - '0';
    read.decimals_ = point == std::string::npos ? 6 : number[point + 1] - '0';
    if (!read.Print(read.value_)) return false;
    read.taken_ = false;
    read.failed_ = false;
    *this = read;
    return true;
}

bool PostVar::ValidateNumFormat(const std::string& text)
{
    return IsPostNumberFormat(text);
}

bool PostVar::ValidateScale(const std::string& text)
{
    return IsPlainDecimal(text);
}

bool PostVar::SetValue(double x, bool force)
{
    text_.clear();
    // Plain equality: a NaN never equals, so it goes on to fail below.
    if (!always_ && !force && !unsettled_ && x == value_) return true;
    if (!Print(x)) {
        failed_ = true;
        unsettled_ = true;
        return false;
    }
    failed_ = false;
    unsettled_ = false;
    value_ = x;
    taken_ = false;
    return true;
}

const std::string& PostVar::TakeText()
{
    if (!always_ && taken_) text_.clear();
    taken_ = true;
    return text_;
}

const std::string& PostVar::SetAndTake(double x)
{
    SetValue(x, false);
    return TakeText();
}

const std::string& PostVar::ForceAndTake(double x)
{
    ForceValue(x);
    return TakeText();
}

double PostVar::WrittenNumber(double x) const
{
    // Rounded by arithmetic where the printed digits are certain: x times
    // the scale in units of the last digit is a whole number below 2^52 once
    // rounded, and lies clear of a half way between two (by more than its own
    // rounding, a few parts in 10^16). The integer divided by the exact power
    // of ten is then the double nearest the printed decimal, as reading the
    // text gives it; near a half way the text decides.
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals_ >= 0 && decimals_ <= 9) {
        const double units = x * scale_ * kPowers[decimals_];
        const double whole = std::nearbyint(units);
        if (std::fabs(whole) < 0x1p52 && 0.5 - std::fabs(units - whole) > 1e-15 * std::fabs(units))
            return whole / kPowers[decimals_];
    }
    PostVar copy = *this;
    if (!copy.Print(x)) return std::numeric_limits<double>::quiet_NaN();
    const char* const begin = copy.text_.data() + letter_.size();
    const char* const end = copy.text_.data() + copy.text_.size();
    // The number as printed: blanks of the width first, "+" of the flag.
    const char* at = begin;
    while (at < end && *at == ' ') ++at;
    if (at < end && *at == '+') ++at;
    double number = 0.0;
    const auto read = std::from_chars(at, end, number);
    if (read.ec != std::errc()) return std::numeric_limits<double>::quiet_NaN();
    return number;
}

double PostVar::Step() const
{
    return std::pow(10.0, -decimals_);
}

bool PostVar::Print(double x)
{
    text_.clear();
    const double scaled = x * scale_;
    if (!std::isfinite(scaled) || letter_.size() >= MaxTextLength) return false;

    char buffer[MaxTextLength];
    std::memcpy(buffer, letter_.data(), letter_.size());
    char* const numberAt = buffer + letter_.size();
    char* const end = buffer + MaxTextLength;
    // std::to_chars ignores the locale: always a point as decimal mark.
    char* digitsAt = numberAt;
    if (plus_ && !std::signbit(scaled)) *digitsAt++ = '+';
    if (digitsAt >= end) return false;
    const auto printed = std::to_chars(digitsAt, end, scaled, std::chars_format::fixed, decimals_);
    if (printed.ec != std::errc()) return false;
    std::size_t length = static_cast<std::size_t>(printed.ptr - numberAt);

    // Pad to the width as printf does: zeros after the sign, else blanks
    // before the number.
    const std::size_t width = static_cast<std::size_t>(width_);
    if (numberAt + width > end) return false;
    if (length < width) {
        const std::size_t pad = width - length;
        const std::size_t signs = (zeroPad_ && (*numberAt == '+' || *numberAt == '-')) ? 1 : 0;
        std::memmove(numberAt + signs + pad, numberAt + signs, length - signs);
        std::memset(numberAt + signs, zeroPad_ ? '0' : ' ', pad);
        length = width;
    }
    text_.assign(buffer, numberAt + length);
    return true;
}
