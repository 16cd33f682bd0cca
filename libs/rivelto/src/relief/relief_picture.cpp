// The picture decoder is stb_image, compiled here with private linkage and
// for BMP, JPEG and PNG only, so that nobody else can set its process-wide
// options (the vertical flip among them) under our feet: rows come out from
// the top, as stored.
#include "rivelto/relief_picture.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <zlib.h>

#include "rv/exception.h"
#include "rv/file_utils.h"

#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
// stb_image's own check of each side, before our limits are applied.
#define STBI_MAX_DIMENSIONS 89999
// Its buffers start zeroed: pixels a damaged file leaves undecoded come out
// black every time, never as what the memory held before.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
// stb_image 2.27 shifts by more than 31 bits, and lets signed sums wrap,
// while it decodes damaged JPEG data (its bit count can run below zero):
// arithmetic whose results it then discards, not memory it touches. Clang's
// undefined-behaviour checks skip these two kinds inside the decoder, so
// that the fuzzer looks past them for faults that matter; every other check
// (and the address sanitizer) stays on.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift", "signed-integer-overflow"))), apply_to = function)
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#endif

static_assert(STBI_MAX_DIMENSIONS == kReliefMaxSide, "stb_image's side limit is the relief's");

ReliefPicture::ReliefPicture(int width, int height)
{
    if (width < 0 || height < 0) throw rv::Exception("ReliefPicture - negative size");
    rgb_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    width_ = width;
    height_ = height;
}

ReliefPicture::ReliefPicture(int width, int height, std::vector<unsigned char> rgb)
{
    if (width < 0 || height < 0) throw rv::Exception("ReliefPicture - negative size");
    if (rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        throw rv::Exception("ReliefPicture - the bytes do not fill the picture");
    rgb_ = std::move(rgb);
    width_ = width;
    height_ = height;
}

std::size_t ReliefPicture::Offset(int x, int y) const
{
    if (x < 0 || x >= width_ || y < 0 || y >= height_) throw rv::Exception("ReliefPicture - pixel outside the picture");
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
}

const unsigned char* ReliefPicture::Pixel(int x, int y) const
{
    return rgb_.data() + Offset(x, y);
}

void ReliefPicture::SetPixel(int x, int y, unsigned char red, unsigned char green, unsigned char blue)
{
    unsigned char* p = rgb_.data() + Offset(x, y);
    p[0] = red;
    p[1] = green;
    p[2] = blue;
}

namespace {

bool StartsWith(const unsigned char* bytes, std::size_t size, const char* magic, std::size_t length)
{
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

bool IsKnownKind(const unsigned char* bytes, std::size_t size)
{
    return StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8) || StartsWith(bytes, size, "\xff\xd8\xff", 3) ||
           StartsWith(bytes, size, "BM", 2);
}

// The decoder builds a Huffman table of at most 256 codes from each table of
// a DHT segment without checking the count (stb_image 2.27): more codes
// write past the table. Every place where the decoder could meet a DHT
// marker (0xC4 after a 0xFF byte) is read here as the decoder would read it
// (bytes past the end read as 0), and a JPEG whose tables hold more than 256
// codes is refused before it reaches the decoder.
bool JpegTablesFit(const unsigned char* bytes, std::size_t size)
{
    const auto at = [&](std::size_t i) -> int { return i < size ? bytes[i] : 0; };
    for (std::size_t p = 1; p < size; ++p) {
        if (bytes[p] != 0xC4 || bytes[p - 1] != 0xFF) continue;
        std::size_t i = p + 1;
        long left = ((at(i) << 8) | at(i + 1)) - 2;
        i += 2;
        while (left > 0 && i < size) {
            ++i;  // table class and number
            int codes = 0;
            for (int k = 0; k < 16; ++k) codes += at(i++);
            if (codes > 256) return false;
            i += static_cast<std::size_t>(codes);
            left -= 17 + codes;
        }
    }
    return true;
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The size a PNG's header chunk (IHDR, first after the signature) states,
// read as the file says it; false when the file has no such chunk. The
// decoder's own look at the header fails on some pictures beyond the limits
// with a message that does not say so.
bool PngHeaderSize(const unsigned char* bytes, std::size_t size, std::uint32_t& width, std::uint32_t& height)
{
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    width = BigEndian32(bytes + 16);
    height = BigEndian32(bytes + 20);
    return true;
}

bool BeyondLimits(std::int64_t width, std::int64_t height, const ReliefPictureLimits& limits)
{
    return width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide ||
           width * height > limits.maxPixels;
}

// The bytes of filtered rows a PNG of this header holds once inflated: a
// filter byte and the packed pixels per row, per pass when interlaced.
std::uint64_t PngRawBytes(std::uint32_t width, std::uint32_t height, int depth, int colourType, bool interlaced)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(depth);
    const auto rows = [&](std::uint64_t w, std::uint64_t h) { return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
    if (!interlaced) return rows(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const std::uint64_t w = width > static_cast<std::uint32_t>(x0[p]) ? (width - x0[p] + dx[p] - 1) / dx[p] : 0;
        const std::uint64_t h = height > static_cast<std::uint32_t>(y0[p]) ? (height - y0[p] + dy[p] - 1) / dy[p] : 0;
        if (h > 0) total += rows(w, h);
    }
    return total;
}

// Every chunk of a PNG, up to IEND, lies within the file and matches its
// CRC-32 (of type and data): a file cut short or with a bit changed anywhere
// in its chunks is refused here, before anything reads its header. Empty
// when whole, else why not.
std::string PngChunksWhole(const unsigned char* bytes, std::size_t size)
{
    for (std::size_t i = 8;;) {
        if (size - i < 12) return "the file ends before its last chunk (it is cut short)";
        const std::uint32_t length = BigEndian32(bytes + i);
        const unsigned char* type = bytes + i + 4;
        if (length > size - i - 12) return "a chunk runs past the end of the file (it is cut short or damaged)";
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4 + length);
        if (crc != BigEndian32(type + 4 + length))
            return std::string("the checksum of a chunk (") + std::string(reinterpret_cast<const char*>(type), 4) +
                   ") does not match its content (the file is damaged)";
        if (std::memcmp(type, "IEND", 4) == 0) return {};
        i += 12 + static_cast<std::size_t>(length);
    }
}

// What the decoder (stb_image 2.27) does not check in a PNG, checked here
// by walking its chunks as it does, up to IEND:
// - a chunk longer than the file (it would reserve the length first);
// - a first image-data chunk of no bytes (it would copy nothing into no
//   buffer);
// - image data that inflates to more than the picture's rows (it grows its
//   output without bound, so a few kilobytes could ask for gigabytes).
// The image data is inflated here with zlib into a small buffer, counting.
bool PngFits(const unsigned char* bytes, std::size_t size, std::string& reason)
{
    std::uint64_t limit = 0;
    bool raw = false;  // deflate without the zlib header (an iPhone "CgBI" file)
    bool inflating = false;
    bool streamEnded = false;
    bool ended = false;  // IEND met
    std::uint64_t produced = 0;
    z_stream zs{};
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, [](z_stream* z) { return inflateEnd(z); });
    unsigned char scratch[16384];
    for (std::size_t i = 8; i + 8 <= size;) {
        const std::uint32_t length = BigEndian32(bytes + i);
        const unsigned char* type = bytes + i + 4;
        const unsigned char* data = bytes + i + 8;
        if (length > size - (i + 8) || size - (i + 8) - length < 4) {
            reason = "a chunk runs past the end of the file";
            return false;
        }

        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            const std::uint64_t rowBytes = PngRawBytes(BigEndian32(data), BigEndian32(data + 4), data[8], data[9], data[12] != 0);
            limit = rowBytes + rowBytes / 4 + 4096;
        } else if (std::memcmp(type, "CgBI", 4) == 0) {
            raw = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && !inflating) {
                reason = "empty image data";
                return false;
            }
            if (!inflating) {
                if (inflateInit2(&zs, raw ? -15 : 15) != Z_OK) throw std::bad_alloc();
                inflating = true;
            }
            zs.next_in = const_cast<unsigned char*>(data);
            zs.avail_in = length;
            while (zs.avail_in > 0 && !streamEnded) {
                zs.next_out = scratch;
                zs.avail_out = sizeof scratch;
                const int result = inflate(&zs, Z_NO_FLUSH);
                produced += sizeof scratch - zs.avail_out;
                if (produced > limit) {
                    reason = "the image data inflates beyond the picture's size";
                    return false;
                }
                if (result == Z_STREAM_END) streamEnded = true;
                else if (result == Z_MEM_ERROR) throw std::bad_alloc();
                else if (result != Z_OK && result != Z_BUF_ERROR) {
                    reason = "damaged image data";
                    return false;
                }
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        }
        i += 8 + static_cast<std::size_t>(length) + 4;
    }
    if (inflating && !streamEnded) {
        reason = "the image data ends early (the file is cut short or damaged)";
        return false;
    }
    if (!ended) {
        reason = "the file ends before its last chunk (it is cut short)";
        return false;
    }
    return true;
}

// A JPEG ends with its end-of-image marker (0xFF 0xD9) after the last
// start of scan; the decoder takes a file cut short in its image data
// without a word and fills the rest of the picture with grey. Bytes after
// the marker are allowed. In the image data a 0xFF byte is always followed
// by 0 or a restart marker, so the pair there is the marker.
bool JpegEnds(const unsigned char* bytes, std::size_t size)
{
    std::size_t scan = 0;
    for (std::size_t p = 1; p < size; ++p)
        if (bytes[p - 1] == 0xFF && bytes[p] == 0xDA) scan = p;
    if (scan == 0) return true;  // no scan: the decoder says what is missing
    for (std::size_t p = scan + 1; p < size; ++p)
        if (bytes[p - 1] == 0xFF && bytes[p] == 0xD9) return true;
    return false;
}

std::uint32_t LittleEndian32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The pixel rows of an uncompressed BMP (no compression or bit fields) lie
// within the file; the decoder reads past its end as zeros, so a file cut
// short gives black rows without a word. A compressed BMP is left to the
// decoder. Empty when they fit, else why not.
std::string BmpFits(const unsigned char* bytes, std::size_t size)
{
    if (size < 26) return "the file ends inside its header (it is cut short)";
    const std::uint64_t offset = LittleEndian32(bytes + 10);
    const std::uint32_t infoSize = LittleEndian32(bytes + 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    if (infoSize == 12) {
        width = bytes[18] | (bytes[19] << 8);
        height = bytes[20] | (bytes[21] << 8);
        bits = bytes[24] | (bytes[25] << 8);
    } else {
        if (size < 34) return "the file ends inside its header (it is cut short)";
        width = static_cast<std::int32_t>(LittleEndian32(bytes + 18));
        height = static_cast<std::int32_t>(LittleEndian32(bytes + 22));
        bits = bytes[28] | (bytes[29] << 8);
        compression = LittleEndian32(bytes + 30);
    }
    if (compression != 0 && compression != 3) return {};
    if (offset > size) return "its pixel data would start past the end of the file (it is cut short or damaged)";
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width < 0 ? -width : width) * bits + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    if (rowBytes != 0 && rows > (size - offset) / rowBytes)
        return "its pixel rows run past the end of the file (it is cut short)";
    return {};
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool DecodeReliefPicture(const unsigned char* bytes, std::size_t size, ReliefPicture& out, std::string& error,
                         const ReliefPictureLimits& limits)
{
    if (!bytes || !IsKnownKind(bytes, size)) {
        error = "The file is not a BMP, JPEG or PNG picture";
        return false;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "The picture file is too large";
        return false;
    }
    if (bytes[0] == 0xFF && !JpegTablesFit(bytes, size)) {
        error = "The picture cannot be read: bad DHT header";
        return false;
    }
    if (bytes[0] == 0x89) {
        const std::string fault = PngChunksWhole(bytes, size);
        if (!fault.empty()) {
            error = "The picture cannot be read: " + fault;
            return false;
        }
    }
    std::uint32_t pngWidth = 0;
    std::uint32_t pngHeight = 0;
    if (bytes[0] == 0x89 && PngHeaderSize(bytes, size, pngWidth, pngHeight) && pngWidth > 0 && pngHeight > 0 &&
        BeyondLimits(pngWidth, pngHeight, limits)) {
        error = "The picture is too large";
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        error = std::string("The picture cannot be read: ") + stbi_failure_reason();
        return false;
    }
    if (BeyondLimits(width, height, limits)) {
        error = "The picture is too large";
        return false;
    }
    std::string reason;
    if (bytes[0] == 0x89 && !PngFits(bytes, size, reason)) {
        error = "The picture cannot be read: " + reason;
        return false;
    }
    if (bytes[0] == 0xFF && !JpegEnds(bytes, size)) {
        error = "The picture cannot be read: its image data ends before the end-of-image marker (it is cut short)";
        return false;
    }
    if (bytes[0] == 'B') reason = BmpFits(bytes, size);
    if (!reason.empty()) {
        error = "The picture cannot be read: " + reason;
        return false;
    }
    int decodedWidth = 0;
    int decodedHeight = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 3));
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        if (reason && std::strcmp(reason, "outofmem") == 0) throw std::bad_alloc();
        error = std::string("The picture cannot be read: ") + (reason ? reason : "damaged data");
        return false;
    }
    // The header read twice must agree; a decoder that disagreed with
    // itself is not trusted with the limits.
    if (decodedWidth != width || decodedHeight != height) {
        error = "The picture cannot be read: its size is unclear";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    std::vector<unsigned char> rgb(pixels.get(), pixels.get() + count);
    out = ReliefPicture(width, height, std::move(rgb));
    return true;
}

bool ReadReliefPicture(const std::string& path, ReliefPicture& out, std::string& error,
                       const ReliefPictureLimits& limits)
{
    // The size is looked at before the bytes are read: a file beyond what
    // the decoder takes is refused without reading it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = "The picture file cannot be read";
        return false;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        error = "The picture file cannot be read";
        return false;
    }
    if (size > INT_MAX) {
        error = "The picture file is too large";
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error = "The picture file cannot be read";
        return false;
    }
    return DecodeReliefPicture(bytes.data(), bytes.size(), out, error, limits);
}
