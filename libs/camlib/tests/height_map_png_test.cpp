#include "camlib/dimensioned_data_map.h"
#include "camlib/triangle_rasterizer.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace height_map_png_test {

namespace {

using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

// The picture as an independent decoder (python3 with zlib only) reads it:
// "<w> <h> <depth> <colour type> <interlace>", then one hex line per row,
// top row first; "error: ..." when the file is not a sound PNG.
std::string Decode(const std::string& path)
{
    int status = 0;
    const std::string script = std::string(RIVELTO_TEST_DATA) + "/png_grey.py";
    return RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(path) + " 2>&1", &status);
}

// The map with rows given bottom (y = 0) first.
dimensioned_data_map<float> MapOf(const std::vector<std::vector<float>>& rows)
{
    dimensioned_data_map<float> map;
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    map.Init(0, 0, w, h, 1.0, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) map.SetCell(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return map;
}

TEST(HeightMapPng, AnIndependentDecoderReadsTheSizeAndTheGreyLevels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<float>> rows;  // map rows, y = 0 first
        std::string decoded;                   // header, then picture rows top first
    } const cases[] = {
        // Range 0 .. 3: 255 / 3 = 85 per unit, 1.5 truncates to 127; the map's
        // last row is the picture's first.
        {"levels, y up",
         {{0, 1, 2, 3, 0}, {3, 3, 3, 3, 3}, {1.5f, 0, 0, 0, 3}},
         "5 3 8 0 0\n7f000000ff\nffffffffff\n0055aaff00\n"},
        {"all equal is black", {{7, 7}, {7, 7}}, "2 2 8 0 0\n0000\n0000\n"},
        // Heights beyond +-100000 still span black to white.
        {"far above zero", {{150000, 150002}}, "2 1 8 0 0\n00ff\n"},
        {"far below zero", {{-250000, -249998}}, "2 1 8 0 0\n00ff\n"},
        // A cell that is not a number neither widens the range nor breaks it.
        {"not a number is black", {{nan, 2, 4}}, "3 1 8 0 0\n0000ff\n"},
        {"one pixel", {{-3}}, "1 1 8 0 0\n00\n"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MapOf(c.rows);
        const std::string path = dir.File("map.png");
        ASSERT_TRUE(TriangleRasterizer(map).WritePng(path));
        EXPECT_EQ(Decode(path), c.decoded);
    }
}

TEST(HeightMapPng, AWideMapWithSeveralRowFiltersDecodes)
{
    // 300 x 200: a rippled ramp, a band of equal rows and a band of noise,
    // so that the encoder picks different row filters (sub, up and Paeth);
    // every pixel is checked.
    dimensioned_data_map<float> map;
    map.Init(0, 0, 300, 200, 1.0, 0.0f);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            float v = static_cast<float>((x * 7 + y * 3) % 256) + ((x / 5 + y) % 3 == 0 ? 0.0f : 0.5f);
            if (y >= 100 && y < 150) v = static_cast<float>((x * x / 7) % 256);
            if (y >= 150) v = static_cast<float>(((x * 13) ^ (y * 7)) % 256);
            map.SetCell(x, y, v);
        }
    ScratchDir dir;
    const std::string path = dir.File("ramp.png");
    ASSERT_TRUE(TriangleRasterizer(map).WritePng(path));
    std::istringstream decoded(Decode(path));
    std::string header;
    std::getline(decoded, header);
    ASSERT_EQ(header, "300 200 8 0 0");
    // Range 0 .. 255.5: scale 255 / 255.5.
    const double scale = 255.0 / 255.5;
    for (int r = 0; r < 200; ++r) {
        std::string line;
        ASSERT_TRUE(std::getline(decoded, line)) << "row " << r;
        ASSERT_EQ(line.size(), 600u) << "row " << r;
        const int y = 199 - r;
        for (int x = 0; x < 300; ++x) {
            const int expected = static_cast<int>(std::trunc(*map.GetCell(x, y) * scale));
            const int got = std::stoi(line.substr(static_cast<std::size_t>(2 * x), 2), nullptr, 16);
            ASSERT_EQ(got, expected) << x << ", " << y;
        }
    }
}

TEST(HeightMapPng, WritingAgainGivesTheSameFile)
{
    // Nothing carries over from one write to the next (no flip left on).
    auto map = MapOf({{0, 1}, {2, 3}, {4, 5}});
    ScratchDir dir;
    ASSERT_TRUE(TriangleRasterizer(map).WritePng(dir.File("a.png")));
    ASSERT_TRUE(TriangleRasterizer(map).WritePng(dir.File("b.png")));
    const std::string a = ScratchDir::Read(dir.File("a.png"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ScratchDir::Read(dir.File("b.png")));
    EXPECT_EQ(Decode(dir.File("a.png")), "2 3 8 0 0\nccff\n6699\n0033\n");
}

TEST(HeightMapPng, FailuresAreReportedAndLeaveNoFile)
{
    ScratchDir dir;
    auto map = MapOf({{1, 2}});
    struct Case {
        const char* name;
        std::string path;
        bool emptyMap;
    } const cases[] = {
        {"missing folder", dir.File("no/such/folder/map.png"), false},
        {"empty map", dir.File("empty.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dimensioned_data_map<float> empty;
        EXPECT_FALSE(TriangleRasterizer(c.emptyMap ? empty : map).WritePng(c.path));
    }
    EXPECT_EQ(dir.Listing(), "");
}

TEST(HeightMapPng, AUtf8PathNamesTheFile)
{
    ScratchDir dir;
    auto map = MapOf({{1, 2}});
    const std::string path = dir.File("h\xC3\xB6he.png");  // "höhe.png"
    ASSERT_TRUE(TriangleRasterizer(map).WritePng(path));
    EXPECT_EQ(dir.Listing(), "h\xC3\xB6he.png");
    EXPECT_EQ(Decode(path), "2 1 8 0 0\n00ff\n");
}

}  // namespace

}  // namespace height_map_png_test
