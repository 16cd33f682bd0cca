/*
 * Spells binary data as hex pairs, high half first.
 */
#include "support/hex_bytes.h"

namespace rv::test {

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that 0xFF gives index 15 and not a negative one.
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace rv::test
