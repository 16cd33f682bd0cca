#include "dialog_logic/height_scale_fields.h"

#include "dialog_logic/field_text.h"

#include "rv/dimension.h"

#include <cctype>
#include <cstddef>

namespace {

constexpr int kDecimals = 4;

std::string Height(double value)
{
    return FormatFixed(value, kDecimals);
}

// True when text starts (after blanks) with what ParseDouble reads as a
// number: an optional sign, then a digit, or a decimal mark and a digit.
bool StartsWithNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

}  // namespace

HeightScaleBefore HeightScaleBeforeTexts(const Dimension& minZ, const Dimension& maxZ)
{
    return {maxZ.ToWString(kDecimals, true), (maxZ - minZ).ToWString(kDecimals, true),
            minZ.ToWString(kDecimals, true)};
}

HeightRangeTexts HeightRangeTextsOf(double newMin, double newMax)
{
    return {Height(newMin), Height(newMax), Height(newMax - newMin)};
}

std::string HeightSizeText(const std::string& maxText, const std::string& minText)
{
    return Height(ParseDouble(maxText) - ParseDouble(minText));
}

HeightRangeTexts HeightRangeForSize(const std::string& maxText, const std::string& minText,
                                    const std::string& sizeText)
{
    const double middle = (ParseDouble(maxText) + ParseDouble(minText)) / 2.0;
    const double half = ParseDouble(sizeText) / 2.0;
    return {Height(middle - half), Height(middle + half), sizeText};
}

bool ReadHeightText(const std::string& text, double& value)
{
    if (!StartsWithNumber(text)) return false;
    value = ParseDouble(text);
    return true;
}
