/*
 * Compresses and inflates strings and number arrays held whole in memory, through the shared zlib
 * loops. Arrays go in as their raw memory, so the result follows the machine's byte order and
 * stores no element count: the reader must already know n. Strings inflate into output that grows
 * up to a limit, while arrays must fill the caller's room exactly.
 */
#include "rv/compress.h"

#include "rv/translate.h"

#include "zlib_stream.h"

using rv::zlib_stream::Deflate;
using rv::zlib_stream::Inflate;
using rv::zlib_stream::InflateExact;

namespace {

// Deflate asks its hook after every call whether to go on; this one never stops it.
constexpr auto kNoHook = [] { return true; };

template <class T>
bool CompressArray(const T* values, std::uint64_t n, std::vector<unsigned char>& output, int level)
{
    return Deflate(reinterpret_cast<const unsigned char*>(values), n * sizeof(T), level, output, kNoHook);
}

// Room for n elements must exist at values. With three floats the stream has to give 12 bytes,
// neither 8 nor 16. After a false result the room may already be partly overwritten.
template <class T>
bool DecompressArray(const std::vector<unsigned char>& input, T* values, std::uint64_t n)
{
    return InflateExact(input.data(), input.size(), reinterpret_cast<unsigned char*>(values), n * sizeof(T));
}

}  // namespace

bool Compress(const std::string& input, std::string& output)
{
    return Deflate(reinterpret_cast<const unsigned char*>(input.data()), input.size(), 9, output, kNoHook);
}

bool Decompress(const std::string& input, std::string& output, std::uint64_t limit)
{
    bool overLimit = false;
    return Inflate(reinterpret_cast<const unsigned char*>(input.data()), input.size(), output, limit, overLimit);
}

// A failure past the limit leaves output empty, but damaged data can leave the bytes inflated
// before the damage, so output counts only when the result is true.
bool Decompress(const std::string& input, std::string& output, std::uint64_t limit, std::wstring& error)
{
    bool overLimit = false;
    if (Inflate(reinterpret_cast<const unsigned char*>(input.data()), input.size(), output, limit, overLimit)) {
        error.clear();
        return true;
    }
    error = overLimit ? TranslateText("The compressed data inflates to more bytes than can be read:") + L" " +
                            std::to_wstring(limit)
                      : TranslateText("The compressed data is damaged or cut short");
    return false;
}

bool CompressFloats(const float* values, std::uint64_t n, std::vector<unsigned char>& output)
{
    return CompressArray(values, n, output, 9);
}

// best trades time for size (level 9 against 1); DecompressShorts reads either, as inflating needs
// no level.
bool CompressShorts(const std::uint16_t* values, std::uint64_t n, std::vector<unsigned char>& output, bool best)
{
    return CompressArray(values, n, output, best ? 9 : 1);
}

bool CompressInts(const std::int32_t* values, std::uint64_t n, std::vector<unsigned char>& output, bool best)
{
    return CompressArray(values, n, output, best ? 9 : 1);
}

bool DecompressFloats(const std::vector<unsigned char>& input, float* values, std::uint64_t n)
{
    return DecompressArray(input, values, n);
}

bool DecompressShorts(const std::vector<unsigned char>& input, std::uint16_t* values, std::uint64_t n)
{
    return DecompressArray(input, values, n);
}

bool DecompressInts(const std::vector<unsigned char>& input, std::int32_t* values, std::uint64_t n)
{
    return DecompressArray(input, values, n);
}
