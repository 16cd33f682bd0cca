#include "rivelto/relief_picture.h"

#include "support/relief_fixtures.h"
#include "support/scratch_dir.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <zlib.h>

// An encoder and a decoder of the test's own, compiled privately here: the
// decoder's process-wide flip is set below to show that the program's reader
// does not share it.
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace relief_picture_test {

namespace {

using rivelto::test::MakePicture;
using rv::test::ScratchDir;

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

enum class Kind { Png, Bmp, Jpeg };

// The file of a picture with the given channels (1 grey, 3 RGB, 4 RGBA; the
// grey and alpha taken from the red and green bytes).
std::string Encode(const ReliefPicture& picture, Kind kind, int channels)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const unsigned char* p = picture.Pixel(x, y);
            if (channels == 1) pixels.push_back(p[0]);
            if (channels >= 3) pixels.insert(pixels.end(), p, p + 3);
            if (channels == 4) pixels.push_back(p[1]);
        }
    std::string out;
    const int w = picture.Width(), h = picture.Height();
    switch (kind) {
    case Kind::Png: stbi_write_png_to_func(Append, &out, w, h, channels, pixels.data(), w * channels); break;
    case Kind::Bmp: stbi_write_bmp_to_func(Append, &out, w, h, channels, pixels.data()); break;
    case Kind::Jpeg: stbi_write_jpg_to_func(Append, &out, w, h, channels, pixels.data(), 100); break;
    }
    return out;
}

bool Decode(const std::string& bytes, ReliefPicture& out, std::string& error, const ReliefPictureLimits& limits = {})
{
    return DecodeReliefPicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, error, limits);
}

// Distinct rows and columns: a flip or a swap of channels shows.
ReliefPicture Pattern(int w, int h)
{
    return MakePicture(w, h, [](int x, int y, unsigned char rgb[3]) {
        rgb[0] = static_cast<unsigned char>(20 * x + 3 * y);
        rgb[1] = static_cast<unsigned char>(255 - 30 * y);
        rgb[2] = static_cast<unsigned char>(x * y);
    });
}

TEST(ReliefPicture, RecordKeepsItsBytesWhole)
{
    ReliefPicture p(3, 2);
    EXPECT_EQ(p.Bytes().size(), 18u);
    EXPECT_TRUE(p.IsValid());
    EXPECT_FALSE(ReliefPicture().IsValid());
    p.SetPixel(2, 1, 1, 2, 3);
    EXPECT_EQ(p.Bytes()[15], 1);
    EXPECT_EQ(p.Pixel(2, 1)[2], 3);
    EXPECT_EQ(rv::test::ThrownMessage([&] { p.Pixel(3, 0); }), "ReliefPicture - pixel outside the picture");
    EXPECT_EQ(rv::test::ThrownMessage([] { ReliefPicture(2, 2, std::vector<unsigned char>(11)); }),
              "ReliefPicture - the bytes do not fill the picture");
    EXPECT_EQ(rv::test::ThrownMessage([] { ReliefPicture(-1, 2); }), "ReliefPicture - negative size");
}

TEST(ReliefPicture, KindsAndChannelsDecodeToRgbFromTheTop)
{
    // Someone else's decoder flips its pictures: ours does not follow.
    stbi_set_flip_vertically_on_load(1);
    const ReliefPicture picture = Pattern(7, 5);
    struct Case {
        const char* name;
        Kind kind;
        int channels;
        int tolerance;  // per byte: JPEG is lossy
    };
    const Case cases[] = {
        {"PNG, RGB", Kind::Png, 3, 0},
        {"PNG, RGB with alpha", Kind::Png, 4, 0},
        {"BMP, RGB", Kind::Bmp, 3, 0},
        {"JPEG at the best quality", Kind::Jpeg, 3, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefPicture out;
        std::string error;
        ASSERT_TRUE(Decode(Encode(picture, c.kind, c.channels), out, error)) << error;
        ASSERT_EQ(out.Width(), 7);
        ASSERT_EQ(out.Height(), 5);
        for (std::size_t i = 0; i < out.Bytes().size(); ++i)
            ASSERT_NEAR(out.Bytes()[i], picture.Bytes()[i], c.tolerance) << i;
    }
    // A grey picture becomes three equal bytes per pixel.
    ReliefPicture out;
    std::string error;
    ASSERT_TRUE(Decode(Encode(picture, Kind::Png, 1), out, error)) << error;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(out.Pixel(x, y)[0], picture.Pixel(x, y)[0]);
            EXPECT_EQ(out.Pixel(x, y)[2], picture.Pixel(x, y)[0]);
        }
    stbi_set_flip_vertically_on_load(0);
}

TEST(ReliefPicture, RefusalsLeaveThePictureAsItWas)
{
    const std::string png = Encode(Pattern(300, 200), Kind::Png, 3);
    // A header that claims 100000 × 1 pixels, with its checksum, and nothing
    // after it but the end.
    std::string huge = png.substr(0, 33);
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = static_cast<char>(0x86);
    huge[19] = static_cast<char>(0xa0);
    const uLong headerCrc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<char>((headerCrc >> (8 * (3 - k))) & 0xFF);
    huge += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    struct Case {
        const char* why;
        std::string bytes;
        ReliefPictureLimits limits;
        const char* message;
    };
    const Case cases[] = {
        {"a GIF", "GIF89a\x01\x00\x01\x00", {}, "The file is not a BMP, JPEG or PNG picture"},
        {"text", "P3 1 1 255 0 0 0", {}, "The file is not a BMP, JPEG or PNG picture"},
        {"nothing", "", {}, "The file is not a BMP, JPEG or PNG picture"},
        {"wider than allowed", png, {250, 1000000}, "The picture is too large"},
        {"more pixels than allowed", png, {1000, 50000}, "The picture is too large"},
        {"a header beyond the side limit", huge, {}, "The picture is too large"},
        {"cut short", png.substr(0, png.size() / 2), {}, nullptr},
        {"a BMP header only", Encode(Pattern(4, 4), Kind::Bmp, 3).substr(0, 20), {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReliefPicture out(2, 2);
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, out, error, c.limits));
        EXPECT_EQ(out, ReliefPicture(2, 2));
        if (c.message) EXPECT_EQ(error, c.message);
        else EXPECT_FALSE(error.empty());
    }
}

// A Huffman table of more codes than a JPEG table holds (the decoder would
// write past its table): refused before decoding. Under the sanitizers the
// decoder's overrun would end the test.
TEST(ReliefPicture, JpegTableOfTooManyCodesIsRefused)
{
    std::string jpeg = Encode(Pattern(8, 8), Kind::Jpeg, 3);
    const std::size_t dht = jpeg.find("\xff\xc4");
    ASSERT_NE(dht, std::string::npos);
    ReliefPicture out;
    std::string error;
    ASSERT_TRUE(Decode(jpeg, out, error)) << error;
    // The first table's 16 code counts, after the length and the class byte.
    for (int k = 0; k < 16; ++k) jpeg[dht + 5 + static_cast<std::size_t>(k)] = static_cast<char>(k < 2 ? 200 : 0);
    out = ReliefPicture(2, 2);
    EXPECT_FALSE(Decode(jpeg, out, error));
    EXPECT_EQ(error, "The picture cannot be read: bad DHT header");
    EXPECT_EQ(out, ReliefPicture(2, 2));
}

// A PNG file made byte by byte: the header, the chunks given (type and
// data), the end.
std::string Chunk(const std::string& type, const std::string& data)
{
    std::string out;
    const auto be32 = [&](std::uint32_t v) {
        for (int k = 3; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    be32(static_cast<std::uint32_t>(data.size()));
    out += type + data;
    const std::string crcOf = type + data;
    be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(crcOf.data()), static_cast<uInt>(crcOf.size()))));
    return out;
}

std::string Header(int w, int h, int depth, int colourType, bool interlaced)
{
    std::string data(13, '\0');
    data[2] = static_cast<char>(w >> 8);
    data[3] = static_cast<char>(w & 0xFF);
    data[6] = static_cast<char>(h >> 8);
    data[7] = static_cast<char>(h & 0xFF);
    data[8] = static_cast<char>(depth);
    data[9] = static_cast<char>(colourType);
    data[12] = interlaced ? 1 : 0;
    return Chunk("IHDR", data);
}

std::string Deflated(const std::string& raw)
{
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(length);
    return out;
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

TEST(ReliefPicture, InterlacedPngDecodes)
{
    // 5 × 3 RGB in the seven passes of Adam7, pixel (x, y) = (50x, 80y, 7).
    const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::string raw;
    for (int p = 0; p < 7; ++p) {
        if (x0[p] >= 5 || y0[p] >= 3) continue;
        for (int y = y0[p]; y < 3; y += dy[p]) {
            raw += '\0';
            for (int x = x0[p]; x < 5; x += dx[p]) raw += {static_cast<char>(50 * x), static_cast<char>(80 * y), 7};
        }
    }
    const std::string png = kSignature + Header(5, 3, 8, 2, true) + Chunk("IDAT", Deflated(raw)) + Chunk("IEND", "");
    ReliefPicture out;
    std::string error;
    ASSERT_TRUE(Decode(png, out, error)) << error;
    EXPECT_EQ(out.Pixel(4, 2)[0], 200);
    EXPECT_EQ(out.Pixel(4, 2)[1], 160);
    EXPECT_EQ(out.Pixel(3, 1)[2], 7);
}

// What the decoder would not check, refused before it runs.
TEST(ReliefPicture, PngTrapsAreRefused)
{
    const std::string header = Header(16, 16, 8, 2, false);
    // The rows of a 16 × 16 RGB picture, and ten megabytes of zeros that
    // deflate to about ten kilobytes.
    const std::string rows(16 * (1 + 16 * 3), '\0');
    const std::string bomb(10 << 20, '\0');
    const std::string good = Deflated(rows);
    struct Case {
        const char* why;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"image data that inflates to megabytes",
         kSignature + header + Chunk("IDAT", Deflated(bomb)) + Chunk("IEND", ""),
         "The picture cannot be read: the image data inflates beyond the picture's size"},
        {"a first image-data chunk of no bytes",
         kSignature + header + Chunk("IDAT", "") + Chunk("IDAT", good) + Chunk("IEND", ""),
         "The picture cannot be read: empty image data"},
        {"a chunk longer than the file",
         kSignature + header + Chunk("IDAT", good).substr(0, 20),
         "The picture cannot be read: a chunk runs past the end of the file (it is cut short or damaged)"},
        {"damaged image data", kSignature + header + Chunk("IDAT", "\x78\x9c\xff\xff\xff\xff") + Chunk("IEND", ""),
         "The picture cannot be read: damaged image data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReliefPicture out(2, 2);
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, out, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(out, ReliefPicture(2, 2));
    }
    // The same picture with sound data, and an empty chunk after it, reads.
    ReliefPicture out;
    std::string error;
    EXPECT_TRUE(Decode(kSignature + header + Chunk("IDAT", good) + Chunk("IDAT", "") + Chunk("IEND", ""), out, error))
        << error;
}

// Pictures cut short or with a bit changed, as a broken download or a bad
// disk leaves them: a 97 × 61 picture with hard black and white edges and a
// grey ramp, in each kind. A cut anywhere is refused with a reason that says
// the file is cut short or damaged, and the picture is left as it was. A
// changed bit is caught in a PNG (every chunk carries a checksum); a BMP or
// JPEG has no checksum, so there the reader only has to stay sound: refuse
// with a reason or give a whole picture.
TEST(ReliefPicture, CutShortOrDamagedPicturesAreRefusedWithTheirFault)
{
    const ReliefPicture picture = MakePicture(97, 61, [](int x, int y, unsigned char rgb[3]) {
        const unsigned char v = (x / 8 + y / 8) % 2 ? 255 : (x > 60 ? static_cast<unsigned char>(4 * y) : 0);
        rgb[0] = rgb[1] = rgb[2] = v;
    });
    struct Case {
        Kind kind;
        int channels;
        bool flipsCaught;  // a changed bit is always refused
    };
    const Case cases[] = {{Kind::Png, 1, true}, {Kind::Png, 3, true}, {Kind::Bmp, 3, false},
                          {Kind::Bmp, 4, false}, {Kind::Jpeg, 3, false}, {Kind::Jpeg, 1, false}};
    std::srand(20261213);
    for (const Case& c : cases) {
        const std::string whole = Encode(picture, c.kind, c.channels);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " with " + std::to_string(c.channels) + " channels");
        ReliefPicture out(1, 1);
        std::string error;
        ASSERT_TRUE(Decode(whole, out, error)) << error;
        for (int k = 0; k < 25; ++k) {
            // Cut anywhere after the signature.
            const std::size_t keep = 8 + static_cast<std::size_t>(std::rand()) % (whole.size() - 8);
            SCOPED_TRACE("cut to " + std::to_string(keep) + " of " + std::to_string(whole.size()) + " bytes");
            ReliefPicture before(1, 1);
            error.clear();
            EXPECT_FALSE(Decode(whole.substr(0, keep), before, error));
            EXPECT_TRUE(before == ReliefPicture(1, 1));
            EXPECT_EQ(error.rfind("The picture cannot be read: ", 0), 0u) << error;
        }
        for (int k = 0; k < 25; ++k) {
            std::string damaged = whole;
            const std::size_t at = 8 + static_cast<std::size_t>(std::rand()) % (whole.size() - 8);
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (std::rand() % 8)));
            SCOPED_TRACE("bit changed at byte " + std::to_string(at));
            ReliefPicture result(1, 1);
            error.clear();
            const bool read = Decode(damaged, result, error);
            if (c.flipsCaught) {
                EXPECT_FALSE(read);
                EXPECT_NE(error.find("damaged"), std::string::npos) << error;
            }
            if (read) EXPECT_TRUE(result.IsValid());
            else EXPECT_EQ(error.rfind("The picture cannot be read: ", 0), 0u) << error;
        }
    }
}

TEST(ReliefPicture, ReadFromAFile)
{
    ScratchDir dir;
    const ReliefPicture picture = Pattern(6, 4);
    const std::string path = dir.Write("picture.png", Encode(picture, Kind::Png, 3));
    ReliefPicture out;
    std::string error;
    ASSERT_TRUE(ReadReliefPicture(path, out, error)) << error;
    EXPECT_EQ(out, picture);
    EXPECT_FALSE(ReadReliefPicture(dir.File("missing.png"), out, error));
    EXPECT_EQ(error, "The picture file cannot be read");
    EXPECT_EQ(out, picture);
}

}  // namespace

}  // namespace relief_picture_test
