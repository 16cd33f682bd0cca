/*
 * Inflates a zlib stream piece by piece, pulling compressed bytes from a callback and handing out
 * plain ones on each Read. Read returns 0 at the end of the stream and also on failure, and both
 * states are final. ReadToEnd tells them apart, and Error gives the text once something has
 * failed.
 */
#include "rv/inflate_reader.h"

#include <zlib.h>

#include <vector>

#include "rv/translate.h"

namespace rv {

// Held by pointer so that the z_stream keeps its address, since zlib's own state points back to
// it.
struct InflateReader::Stream {
    z_stream z{};
    bool open = false;
    std::vector<char> input = std::vector<char>(std::size_t{1} << 16);
    bool inputEnded = false;
};

InflateReader::InflateReader(Input input, std::uint64_t limit)
    : input_(std::move(input)), limit_(limit), stream_(std::make_unique<Stream>())
{
    stream_->open = inflateInit2(&stream_->z, 15) == Z_OK;
    if (!stream_->open) failed_ = true;
}

InflateReader::~InflateReader()
{
    if (stream_->open) inflateEnd(&stream_->z);
}

std::size_t InflateReader::Read(char* buffer, std::size_t room)
{
    if (ended_ || failed_ || room == 0) return 0;
    z_stream& z = stream_->z;
    // Capped to fit zlib's 32-bit count, and before the loop, which compares avail_out with room.
    room = std::min<std::size_t>(room, std::size_t{1} << 30);
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(room);
    // Goes round until at least one byte comes out, because a 0 would tell the caller that the
    // stream is over. A call that only consumed header bytes thus leads to another.
    while (z.avail_out == room) {
        if (z.avail_in == 0 && !stream_->inputEnded) {
            const std::size_t got = input_(stream_->input.data(), stream_->input.size());
            if (got == 0) stream_->inputEnded = true;
            z.next_in = reinterpret_cast<Bytef*>(stream_->input.data());
            z.avail_in = static_cast<uInt>(got);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        // No progress with no input left: the stream is cut short.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0 && !stream_->inputEnded)) {
            failed_ = true;
            return 0;
        }
        if (rc == Z_BUF_ERROR && stream_->inputEnded) {
            failed_ = true;
            return 0;
        }
    }
    const std::size_t got = room - z.avail_out;
    // produced_ never exceeds limit_, so the subtraction cannot wrap. The excess bytes are already
    // in buffer, but returning 0 keeps them from being counted.
    if (got > limit_ - produced_) {
        overLimit_ = true;
        failed_ = true;
        return 0;
    }
    produced_ += got;
    return got;
}

bool InflateReader::ReadToEnd()
{
    // The rest is inflated and thrown away, since zlib compares the checksum only at the end of
    // the stream.
    std::vector<char> scratch(std::size_t{1} << 16);
    while (Read(scratch.data(), scratch.size()) > 0) {
    }
    return ended_ && !failed_;
}

std::wstring InflateReader::Error() const
{
    if (overLimit_)
        return TranslateText("The compressed data inflates to more bytes than can be read:") + L" " +
               std::to_wstring(limit_);
    return TranslateText("The compressed data is damaged or cut short");
}

}  // namespace rv
