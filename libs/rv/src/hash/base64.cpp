/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through one 24-bit group
 * per step. The encoder pads its last group with '='. The decoder stops at the first character
 * outside the alphabet, '=' included, and reports no error: damaged text gives fewer bytes, and a
 * caller that must notice has to check the length or content itself.
 */
#include "rv/base64.h"

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet position of a character that IsBase64Char accepts.
unsigned Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 26;
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0') + 52;
    return c == '+' ? 62 : 63;
}

}  // namespace

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

std::string Base64Encode(const unsigned char* bytes, int length)
{
    std::string out;
    if (length <= 0) return out;
    const auto n = static_cast<std::size_t>(length);
    out.reserve((n + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned group = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = n - i;
    if (rest > 0) {
        // One or two bytes are left and the missing low bytes count as zero. The single byte 0x4D
        // makes the group 0x4D0000, whose sextets 19 and 16 give "TQ==".
        unsigned group = unsigned{bytes[i]} << 16;
        if (rest == 2) group |= unsigned{bytes[i + 1]} << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(const char* bytes, int length)
{
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes), length);
}

std::string Base64Decode(const std::string& text)
{
    // Finding the end first lets Sextet run without checks: it maps whatever is not a letter,
    // digit or '+' to 63.
    std::size_t end = 0;
    while (end < text.size() && text[end] != '=' && IsBase64Char(text[end])) ++end;

    std::string out;
    out.reserve(end / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= end; i += 4) {
        const unsigned group = (Sextet(text[i]) << 18) | (Sextet(text[i + 1]) << 12) |
                               (Sextet(text[i + 2]) << 6) | Sextet(text[i + 3]);
        out += static_cast<char>(group >> 16);
        out += static_cast<char>((group >> 8) & 0xFF);
        out += static_cast<char>(group & 0xFF);
    }
    const std::size_t rest = end - i;
    // Two leftover characters carry 12 bits, enough for one byte, and three carry two bytes. A
    // single one holds only 6 bits and is dropped.
    if (rest >= 2) {
        unsigned group = (Sextet(text[i]) << 18) | (Sextet(text[i + 1]) << 12);
        if (rest == 3) group |= Sextet(text[i + 2]) << 6;
        out += static_cast<char>(group >> 16);
        if (rest == 3) out += static_cast<char>((group >> 8) & 0xFF);
    }
    return out;
}
