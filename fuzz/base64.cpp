// Base64 text of any content: decoding stops at the first character outside
// the alphabet (or "="), gives three bytes per full group and one or two for
// a final partial group, and encoding what was decoded gives back the text
// read up to its last full byte; any bytes encode and decode to themselves.
#include "rv/base64.h"

#include "fuzz_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const std::string decoded = Base64Decode(text);

    std::size_t read = 0;
    while (read < text.size() && IsBase64Char(text[read])) ++read;
    const std::size_t rest = read % 4;
    FuzzCheck(decoded.size() == read / 4 * 3 + (rest >= 2 ? rest - 1 : 0));

    // Re-encoding reproduces the full groups exactly; a partial group agrees
    // in the characters that carry whole bytes.
    const std::string encoded = Base64Encode(decoded.data(), static_cast<int>(decoded.size()));
    const std::size_t full = read / 4 * 4;
    FuzzCheck(encoded.compare(0, full, text, 0, full) == 0);
    if (rest >= 2) FuzzCheck(encoded[full] == text[full]);
    FuzzCheck(Base64Decode(encoded) == decoded);

    // The input as bytes: encoded text is all alphabet and padding, and
    // decodes to the same bytes.
    const std::string raw = Base64Encode(bytes, static_cast<int>(size));
    FuzzCheck(raw.size() == (size + 2) / 3 * 4);
    for (char c : raw) FuzzCheck(IsBase64Char(c) || c == '=');
    FuzzCheck(Base64Decode(raw) == text);
    return 0;
}
