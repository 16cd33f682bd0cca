// Inflating damaged zlib streams: Decompress and the exact-size array forms
// agree on every input (a stream that inflates to n bytes fills exactly n
// bytes and no other size), and what inflated deflates and inflates back to
// itself. Given a limit, Decompress keeps to it: the stream inflates exactly
// when it did without one and fits, and one that does not fit leaves an
// empty output and a message. The first input byte chooses the room given
// to the array forms and the limit.
#include "rv/compress.h"

#include "fuzz_script.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) return 0;
    const unsigned choice = bytes[0];
    const std::string stream(reinterpret_cast<const char*>(bytes + 1), size - 1);

    std::string inflated = "unchanged";
    const bool ok = Decompress(stream, inflated);
    if (ok) {
        std::string again;
        std::string back;
        FuzzCheck(Compress(inflated, again));
        FuzzCheck(Decompress(again, back) && back == inflated);
    }

    const std::uint64_t limit = choice * 131u % (inflated.size() + 2);
    std::string capped = "stale";
    std::wstring error = L"stale";
    const bool cappedOk = Decompress(stream, capped, limit, error);
    FuzzCheck(cappedOk == (ok && inflated.size() <= limit));
    FuzzCheck(cappedOk == error.empty());
    FuzzCheck(capped == (inflated.size() <= limit ? inflated : std::string()));

    // The array forms: room for exactly what Decompress gave, or a room the
    // input chooses, which must fail unless it is that size.
    const std::vector<unsigned char> input(stream.begin(), stream.end());
    const std::uint64_t bytesOut = inflated.size();
    const std::uint64_t n = (choice & 0x80) ? (choice & 0x7F) : bytesOut / 4 + (choice & 1);
    std::vector<std::int32_t> ints(n);
    const bool intsOk = DecompressInts(input, ints.data(), n);
    FuzzCheck(intsOk == (ok && n * 4 == bytesOut));
    if (intsOk) FuzzCheck(n == 0 || std::memcmp(ints.data(), inflated.data(), bytesOut) == 0);

    const std::uint64_t shorts = (choice & 0x80) ? (choice & 0x7F) : bytesOut / 2;
    std::vector<std::uint16_t> halves(shorts);
    const bool shortsOk = DecompressShorts(input, halves.data(), shorts);
    FuzzCheck(shortsOk == (ok && shorts * 2 == bytesOut));

    const std::uint64_t floats = bytesOut / 4;
    std::vector<float> singles(floats);
    FuzzCheck(DecompressFloats(input, singles.data(), floats) == (ok && floats * 4 == bytesOut));
    return 0;
}
