// Hexadecimal text of numbers and bytes, and hexadecimal digits read back.
#include "rv/str.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint32_t kBadHex = 0xFFFFFFFF;

// The value of an upper-case hexadecimal digit, or -1.
int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

unsigned char ToUpperAscii(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Reads the digits from the last one backwards; arithmetic is modulo 2^32.
std::uint32_t NarrowHexToUInt(std::string_view text)
{
    std::uint32_t value = 0;
    std::uint32_t power = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const int digit = HexDigitValue(ToUpperAscii(static_cast<unsigned char>(*it)));
        if (digit < 0) return kBadHex;
        value += static_cast<std::uint32_t>(digit) * power;
        power *= 16;
    }
    return value;
}

}  // namespace

std::uint32_t HexToUInt(const char* text)
{
    return text ? NarrowHexToUInt(text) : 0;
}

std::uint32_t HexToUInt(const std::string& text)
{
    return NarrowHexToUInt(text);
}

std::uint32_t HexToUInt(const std::wstring& text)
{
    std::uint32_t value = 0;
    for (const wchar_t c : text) {
        const int digit = HexDigitValue(static_cast<unsigned char>(c & 0xFF));
        if (digit < 0) return kBadHex;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string ToHex(unsigned value)
{
    char buffer[2 * sizeof(unsigned)];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    do {
        *--p = kHexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return std::string(p, end);
}

std::string BytesToHex(const std::vector<std::uint8_t>& bytes, std::string_view separator)
{
    std::string text;
    if (bytes.empty()) return text;
    text.reserve(bytes.size() * (2 + separator.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text.append(separator);
        text.push_back(kHexDigits[bytes[i] >> 4]);
        text.push_back(kHexDigits[bytes[i] & 0xF]);
    }
    return text;
}
