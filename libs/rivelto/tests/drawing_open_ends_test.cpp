// What a drawing leaves open is told, read as the extrusion command reads
// it (support/part_drawing.h), in DXF and SVG and at a tenth, once and ten
// times the size: an outline drawn open is told at both its open ends, a
// chain of lines left inside a plate too, and a small feature whose last
// line stops short of its plate is kept or told, never lost in silence,
// alike whichever way the drawing is turned.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rv/str.h"
#include "support/part_drawing.h"
#include "support/reader_files.h"

namespace drawing_open_ends_test {

namespace {

using namespace rivelto_test;

constexpr double kPi = std::numbers::pi;
constexpr Format kFormats[] = {Format::kDxf, Format::kDxfR12, Format::kSvg};
constexpr double kScales[] = {0.1, 1.0, 10.0};

// The places a text names ("(x, y)"), as drawn: millimetres with y up, the
// drawing's own coordinates taken back as ReadAsTheCommandDoes takes its
// warning's place back.
std::vector<P> PlacesNamed(const std::wstring& text, const Read& read, Format format)
{
    static const std::wregex place(LR"(\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\))");
    std::vector<P> places;
    for (auto it = std::wsregex_iterator(text.begin(), text.end(), place); it != std::wsregex_iterator(); ++it) {
        const double x = std::stod((*it)[1].str()), y = std::stod((*it)[2].str());
        places.push_back(format == Format::kSvg ? P{x - read.shift.x, -y - read.shift.y} : P{x, y});
    }
    return places;
}

// Whether the places hold p, within `within`.
bool Names(const std::vector<P>& places, P p, double within)
{
    for (const P& q : places)
        if (std::hypot(q.x - p.x, q.y - p.y) <= within) return true;
    return false;
}

std::wstring OpenText(const Read& read)
{
    return OpenPiecesText(read.drawing.left, read.drawing.axes);
}

// The plate 100 × 60 of four LINEs from (0, 0).
Drawing PlateOfLines()
{
    return {Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60}), Line({100, 60}, {0, 60}), Line({0, 60}, {0, 0})};
}

}  // namespace

TEST(DrawingOpenEnds, AnOutlineDrawnOpenIsToldAtBothItsOpenEnds)
{
    ScratchFolder folder;
    // Holes of every closed kind: a bore Ø20, a square 20 × 20.
    const Drawing holes = {Circle({30, 30}, 10), Polyline({{60, 20}, {80, 20}, {80, 40}, {60, 40}}, true)};
    struct Case {
        const char* drawing;
        Drawing entities;
        std::vector<P> told;  // the open ends named, as drawn (mm, y up)
        double area;          // when a plate is made: by hand, mm²; 0 for any
    };
    const Case cases[] = {
        // Three sides of the plate as one polyline without its closed flag:
        // whatever the holes make of it, its open ends are told.
        {"a plate polyline without its closed flag, with holes",
         Drawing{Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, false)} + holes, {{0, 0}, {0, 60}}, 0},
        {"a plate of three LINEs, the fourth left out, with holes",
         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60}), Line({100, 60}, {0, 60})} + holes,
         {{0, 0}, {0, 60}}, 0},
        // An open chain of three LINEs inside a closed plate: the plate kept,
        // the chain told at both its ends.
        {"a chain of three LINEs inside a closed plate",
         {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true), Line({20, 10}, {30, 20}), Line({30, 20}, {50, 20}),
          Line({50, 20}, {60, 10})},
         {{20, 10}, {60, 10}}, 6000},
        {"the same chain drawn from its other end",
         {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true), Line({60, 10}, {50, 20}), Line({50, 20}, {30, 20}),
          Line({30, 20}, {20, 10})},
         {{20, 10}, {60, 10}}, 6000},
    };
    for (const Case& c : cases)
        for (const Format format : kFormats)
            for (const double scale : kScales) {
                SCOPED_TRACE(std::string(c.drawing) + ", " + FormatName(format) + " at x" + std::to_string(scale));
                const Read read = ReadAsTheCommandDoes(folder, Scaled(c.entities, scale), format);
                const std::vector<P> named = PlacesNamed(OpenText(read), read, format);
                // The drawing's places are written to four decimals.
                for (const P& end : c.told)
                    EXPECT_TRUE(Names(named, {end.x * scale, end.y * scale}, 1e-3 * scale + 1e-4))
                        << "(" << end.x << ", " << end.y << ") not named in: " << ToNarrow(OpenText(read));
                if (c.area > 0) {
                    EXPECT_TRUE(read.failure.empty()) << read.failure;
                    EXPECT_NEAR(read.area, c.area * scale * scale, 1e-6 * c.area * scale * scale);
                }
            }
}

TEST(DrawingOpenEnds, ASmallFeaturesGapIsToldAndReadsAlikeTurnedOrNot)
{
    // A square tab `across` wide on the plate of LINEs, its last LINE
    // stopping `gap` short of the plate's side: kept (the plate and the
    // tab), or lost and told, never lost in silence; turned by 0°, 23° or
    // 90° it reads the same.
    ScratchFolder folder;
    const auto tab = [](double across, double gap) {
        return PlateOfLines() + Drawing{Line({100, 30}, {100 + across, 30}),
                                        Line({100 + across, 30}, {100 + across, 30 + across}),
                                        Line({100 + across, 30 + across}, {100 + gap, 30 + across})};
    };
    for (const double across : {0.5, 1.0, 2.0, 10.0})
        for (const double gap : {0.05, 0.15, 0.3, 0.45})
            for (const Format format : {Format::kDxf, Format::kSvg})
                for (const double scale : kScales) {
                    if (gap >= across) continue;
                    int kept = -1;
                    for (const double degrees : {0.0, 23.0, 90.0}) {
                        SCOPED_TRACE("tab " + std::to_string(across) + " short by " + std::to_string(gap) + ", " +
                                     FormatName(format) + " at x" + std::to_string(scale) + ", turned " +
                                     std::to_string(degrees));
                        const Read read = ReadAsTheCommandDoes(folder, Turned(Scaled(tab(across, gap), scale), degrees),
                                                               format);
                        ASSERT_TRUE(read.failure.empty()) << read.failure;
                        const double plate = 6000 * scale * scale, whole = (6000 + across * across) * scale * scale;
                        // The plate's corners are kept exactly; the tab is
                        // whole or gone.
                        const double within = 0.01 * across * across * scale * scale;
                        const bool isWhole = std::fabs(read.area - whole) < within;
                        EXPECT_TRUE(isWhole || std::fabs(read.area - plate) < within) << read.area;
                        // Lost, its open end is told: the end that stops
                        // short, not the one on the plate.
                        const P stops = {(100 + gap) * scale, (30 + across) * scale};
                        const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
                        const P end = {c * stops.x - s * stops.y, s * stops.x + c * stops.y};
                        if (!isWhole)
                            EXPECT_TRUE(Names(PlacesNamed(OpenText(read), read, format), end, 1e-3 * scale + 1e-4))
                                << ToNarrow(OpenText(read));
                        // Short by up to 16 join tolerances (0.41 on a
                        // plate 100 across) and a fifth of the three sides
                        // drawn up to the gap, a tab 1 × 1 or larger is
                        // told as a gap, near the end that stops short (a
                        // 1 × 1 tab short by 0.3); a smaller one at its
                        // open end.
                        const bool gapTold = across >= 1 && gap <= 0.3 && gap <= 0.2 * (3 * across - gap);
                        if (!isWhole && read.place) {
                            EXPECT_LT(std::hypot(read.place->x - end.x, read.place->y - end.y), gap * scale);
                        }
                        if (!isWhole && gapTold) {
                            EXPECT_TRUE(read.place) << "no gap told: " << read.warning;
                        }
                        if (kept < 0) kept = isWhole;
                        EXPECT_EQ(isWhole, kept == 1) << "read otherwise than unturned";
                    }
                }
}

}  // namespace drawing_open_ends_test
