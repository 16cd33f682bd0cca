// The relief's height image: the grey levels of small reliefs, and the PNG
// file read back by an independent decoder (python3 with zlib only) and by
// the program's own picture reader; a file that cannot be written leaves
// nothing behind.
#include "rivelto/relief_image.h"

#include "rv/platform/file_system.h"
#include "support/grey_png_text.h"
#include "support/relief_fixtures.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace relief_image_test {

namespace {

using rivelto::test::DecodeGreyPng;
using rivelto::test::GreyPngText;
using rivelto::test::MakeRelief;
using rv::test::ScratchDir;

// The PNG file as the independent decoder reads it.
std::string Decode(const std::string& path)
{
    return DecodeGreyPng(std::string(RIVELTO_TEST_DATA) + "/../../../camlib/tests/data/png_grey.py", path);
}

// What it must read: the picture's red channel.
std::string Expected(const ReliefPicture& picture)
{
    return GreyPngText(picture.Width(), picture.Height(), [&](int x, int y) { return picture.Pixel(x, y)[0]; });
}

// The picture's rows, top first, as hex grey levels, checking that the
// three channels are equal.
std::string Greys(const ReliefPicture& picture)
{
    std::string text = Expected(picture);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const unsigned char* p = picture.Pixel(x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << ", " << y;
        }
    return text.substr(text.find('\n') + 1);
}

struct Case {
    const char* why;
    std::vector<std::vector<double>> rows;  // heights, grid row 0 (lowest y) first
    double baseZ;                           // the relief's base height: not part of the picture
    std::string greys;                      // picture rows, top first
};

const Case kCases[] = {
    {"flat: all black", {{3, 3, 3}, {3, 3, 3}}, 0, "000000\n000000\n"},
    {"two levels: 0 and 255 only", {{1, 5, 1}, {5, 1, 5}}, 0, "ff00ff\n00ff00\n"},
    // Cell (0, 0) bottom left, cell (W − 1, H − 1) top right.
    {"corners", {{10, 0, 0}, {0, 0, 0}, {0, 0, 20}}, 0, "0000ff\n000000\n7f0000\n"},
    {"half-way truncates to 127", {{0, 1, 2}, {0, 0, 0}}, 0, "000000\n007fff\n"},
    // Range 0 .. 3: 85 per unit.
    {"linear in height, base height left out", {{0, 1}, {2, 3}}, 40, "aaff\n0055\n"},
    {"negative heights", {{-2, -1}, {-1.5, 0}}, 0, "3fff\n007f\n"},
};

std::shared_ptr<rvReliefModel> ReliefOf(const Case& c)
{
    const int h = static_cast<int>(c.rows.size()), w = static_cast<int>(c.rows.front().size());
    return MakeRelief(w, h, 0.5, 0.5, Point(7, -3, c.baseZ), [&](int ix, int iy) {
        return c.rows[static_cast<std::size_t>(iy)][static_cast<std::size_t>(ix)];
    });
}

TEST(ReliefImage, GreyLevelsFromLowestToHighestWithTheFirstRowAtTheBottom)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const auto relief = ReliefOf(c);
        const ReliefPicture picture = MakeReliefImage(*relief->GetGrid(), &ReliefPoint::z);
        EXPECT_EQ(picture.Width(), relief->GetCellsX());
        EXPECT_EQ(picture.Height(), relief->GetCellsY());
        EXPECT_EQ(Greys(picture), c.greys);
    }
}

TEST(ReliefImage, RangeOfTheCells)
{
    const auto relief = MakeRelief(3, 2, 1, 1, Point(0, 0, 5), [](int ix, int iy) { return ix - 2.0 * iy; });
    const ReliefRange range = GetReliefRange(*relief->GetGrid(), &ReliefPoint::z);
    EXPECT_EQ(range.lowest, -2.0);
    EXPECT_EQ(range.highest, 2.0);
    const ReliefRange none = GetReliefRange(ReliefGrid(), &ReliefPoint::z);
    EXPECT_TRUE(std::isnan(none.lowest) && std::isnan(none.highest));
    EXPECT_FALSE(MakeReliefImage(ReliefGrid(), &ReliefPoint::z).IsValid());
}

TEST(ReliefImage, PngFileReadsBackAsThePicture)
{
    ScratchDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const auto relief = ReliefOf(c);
        const ReliefPicture picture = MakeReliefImage(*relief->GetGrid(), &ReliefPoint::z);
        // Any name: the file is PNG whatever its extension.
        for (const char* name : {"relief.png", "relief.jpg"}) {
            SCOPED_TRACE(name);
            const std::string path = dir.File(name);
            ASSERT_TRUE(relief->SaveAsPng(path));
            EXPECT_EQ(Decode(path), Expected(picture));
            ReliefPicture read;
            std::string error;
            ASSERT_TRUE(ReadReliefPicture(path, read, error)) << error;
            EXPECT_EQ(read, picture);
        }
    }
}

TEST(ReliefImage, UnwritableTargetLeavesNoFile)
{
    ScratchDir dir;
    const auto relief = ReliefOf(kCases[1]);
    const std::string missing = dir.File("no such folder/relief.png");
    EXPECT_FALSE(relief->SaveAsPng(missing));
    EXPECT_FALSE(rv::platform::PathExists(missing));

    // A file that exists keeps what it held when the new one cannot be
    // written in its place (a folder of the same name).
    const std::string folder = dir.File("taken.png");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_FALSE(relief->SaveAsPng(folder));
    EXPECT_EQ(dir.Listing(), "taken.png");
}

}  // namespace

namespace {

// A picture opened as a relief and saved as a PNG comes back within one grey
// level, the darkest and brightest greys exactly: read black low, and read
// black high (its grey levels then come back turned over).
TEST(ReliefImage, APictureOpenedAndExportedComesBackWithinOneGreyLevel)
{
    constexpr int kW = 23, kH = 17;
    std::vector<unsigned char> rgb;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Every level from 0 to 255 turns up, scattered over the cells.
            const int index = y * kW + x;
            const auto grey = static_cast<unsigned char>((index * 97) % 256);
            rgb.insert(rgb.end(), {grey, grey, grey});
        }
    const ReliefPicture picture(kW, kH, rgb);
    struct Case {
        const char* why;
        bool invert;  // black high
    };
    const Case cases[] = {{"black low", false}, {"black high", true}};
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rvReliefModel relief;
        ASSERT_TRUE(relief.CreateFromImage(picture, 0.5, 4.0, c.invert, nullptr));
        const std::string path = dir.File("round trip.png");
        ASSERT_TRUE(relief.SaveAsPng(path));
        ReliefPicture read;
        std::string error;
        ASSERT_TRUE(ReadReliefPicture(path, read, error)) << error;
        ASSERT_EQ(read.Width(), kW);
        ASSERT_EQ(read.Height(), kH);
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int grey = picture.Pixel(x, y)[0];
                const int expected = c.invert ? 255 - grey : grey;
                const int got = read.Pixel(x, y)[0];
                worst = std::max(worst, std::abs(got - expected));
                if (expected == 0 || expected == 255) {
                    EXPECT_EQ(got, expected) << x << ", " << y;
                }
            }
        EXPECT_LE(worst, 1);
    }
}

}  // namespace

}  // namespace relief_image_test
