#pragma once
// The deflate and inflate loops shared by the compression helpers. zlib
// counts in 32-bit units, so buffers of any size are handed over in pieces
// of at most 1 GiB.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace rv::zlib_stream {

constexpr std::size_t kBufferSize = 32768;  // bytes of output per deflate/inflate call
constexpr std::uint64_t kMaxPiece = 1u << 30;

inline void Append(std::string& out, const unsigned char* bytes, std::size_t n)
{
    out.append(reinterpret_cast<const char*>(bytes), n);
}

inline void Append(std::vector<unsigned char>& out, const unsigned char* bytes, std::size_t n)
{
    out.insert(out.end(), bytes, bytes + n);
}

// Hands the next piece of [next, next + left) to the stream once it has used
// the previous one. Returns true when the last piece has been handed over.
inline bool FeedInput(z_stream& stream, const unsigned char*& next, std::uint64_t& left)
{
    if (stream.avail_in == 0 && left > 0) {
        const auto piece = std::min(left, kMaxPiece);
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = static_cast<uInt>(piece);
        next += piece;
        left -= piece;
    }
    return left == 0;
}

// Deflates size bytes at level into out with the zlib wrapper. afterCall runs
// after every deflate call and returns false to stop (the result is then
// false). False with out unchanged when the stream cannot be set up.
template <class Output, class AfterCall>
bool Deflate(const unsigned char* in, std::uint64_t size, int level, Output& out, AfterCall afterCall)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.clear();
    unsigned char buffer[kBufferSize];
    int rc = Z_OK;
    do {
        const bool last = FeedInput(stream, in, size);
        stream.next_out = buffer;
        stream.avail_out = kBufferSize;
        rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        Append(out, buffer, kBufferSize - stream.avail_out);
        if (!afterCall()) {
            rc = Z_STREAM_ERROR;
            break;
        }
    } while (rc == Z_OK);
    deflateEnd(&stream);
    return rc == Z_STREAM_END;
}

// Inflates a zlib stream into out, 32 KiB per call, never past limit bytes.
// True only when the stream ended within the limit; false with out unchanged
// when the inflater cannot be set up. A stream that would give more than
// limit bytes stops there: false, overLimit set and out emptied (its memory
// handed back).
template <class Output>
bool Inflate(const unsigned char* in, std::uint64_t size, Output& out, std::uint64_t limit, bool& overLimit)
{
    overLimit = false;
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK) return false;
    out.clear();
    unsigned char buffer[kBufferSize];
    int rc = Z_OK;
    do {
        FeedInput(stream, in, size);
        stream.next_out = buffer;
        stream.avail_out = kBufferSize;
        rc = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = kBufferSize - stream.avail_out;
        if (got > limit - out.size()) {
            overLimit = true;
            Output().swap(out);
            break;
        }
        Append(out, buffer, got);
    } while (rc == Z_OK);
    inflateEnd(&stream);
    return !overLimit && rc == Z_STREAM_END;
}

// Inflates a zlib stream straight into room bytes at out. True only when the
// stream ended and exactly room bytes came out.
inline bool InflateExact(const unsigned char* in, std::uint64_t size, unsigned char* out, std::uint64_t room)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK) return false;
    unsigned char none = 0;  // zlib wants an output pointer even for no room
    if (!out) out = &none;
    std::uint64_t produced = 0;
    int rc = Z_OK;
    do {
        FeedInput(stream, in, size);
        const auto piece = std::min(room - produced, kMaxPiece);
        stream.next_out = out + produced;
        stream.avail_out = static_cast<uInt>(piece);
        rc = inflate(&stream, Z_NO_FLUSH);
        produced += piece - stream.avail_out;
    } while (rc == Z_OK);
    inflateEnd(&stream);
    return rc == Z_STREAM_END && produced == room;
}

}  // namespace rv::zlib_stream
