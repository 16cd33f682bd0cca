// What a drawing leaves open is told, read as the extrusion command reads
// it (support/part_drawing.h), in DXF and SVG and at a tenth, once and ten
// times the size: an outline drawn open is told at both its open ends, a
// chain of lines left inside a plate too, and a small feature whose last
// line stops short of its plate is joined or its gap told, never lost in
// silence, alike whichever way the drawing is turned; lettering and a
// sheet's frame are no gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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

std::wstring GapsText(const Read& read)
{
    return NearGapsText(read.drawing.left, read.drawing.axes);
}

}  // namespace

// p where Placed puts it: scaled, turned about the origin, moved.
P PlacedPoint(P p, const Place& place)
{
    const double t = place.degrees * kPi / 180;
    const double x = p.x * place.scale, y = p.y * place.scale;
    return {std::cos(t) * x - std::sin(t) * y + place.shift.x * place.scale,
            std::sin(t) * x + std::cos(t) * y + place.shift.y * place.scale};
}

TEST(DrawingOpenEnds, AnOutlineDrawnOpenIsToldAtBothItsOpenEnds)
{
    ScratchFolder folder;
    // Holes of every closed kind: a bore Ø20 about (30, 30), a square
    // 20 × 20.
    const double bore = kPi * 10 * 10, square = 20 * 20;
    const Drawing holes = {Circle({30, 30}, 10), Polyline({{60, 20}, {80, 20}, {80, 40}, {60, 40}}, true)};
    const Drawing closedPlate = {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true)};
    struct Case {
        const char* drawing;
        Drawing entities;
        std::vector<P> told;  // the open ends named, as drawn (mm, y up)
        double area;          // by hand, mm²
        const char* byHand;
        // The outlines read as if an open piece round them were not drawn,
        // and that piece's open ends.
        int inOpen;
        std::vector<P> openEnds;
    };
    const Case cases[] = {
        // Three sides of the plate as one polyline without its closed flag:
        // the plate is not closed, so its holes are what closes, read as
        // parts; told at both open ends, and that the holes inside it are
        // read without it.
        {"a plate polyline without its closed flag, with holes",
         Drawing{Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, false)} + holes, {{0, 0}, {0, 60}},
         bore + square, "the holes as parts: pi 10^2 + 20^2", 2, {{0, 0}, {0, 60}}},
        {"the same polyline drawn from its other end",
         Drawing{Polyline({{0, 60}, {100, 60}, {100, 0}, {0, 0}}, false)} + holes, {{0, 0}, {0, 60}},
         bore + square, "the holes as parts: pi 10^2 + 20^2", 2, {{0, 0}, {0, 60}}},
        {"a plate of three LINEs, the fourth left out, with holes",
         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60}), Line({100, 60}, {0, 60})} + holes,
         {{0, 0}, {0, 60}}, bore + square, "the holes as parts: pi 10^2 + 20^2", 2, {{0, 0}, {0, 60}}},
        // An open chain of three LINEs inside a closed plate: the plate kept,
        // the chain told at both its ends; it surrounds nothing.
        {"a chain of three LINEs inside a closed plate",
         closedPlate + Drawing{Line({20, 10}, {30, 20}), Line({30, 20}, {50, 20}), Line({50, 20}, {60, 10})},
         {{20, 10}, {60, 10}}, 6000, "the plate", 0, {}},
        {"the same chain drawn from its other end",
         closedPlate + Drawing{Line({60, 10}, {50, 20}), Line({50, 20}, {30, 20}), Line({30, 20}, {20, 10})},
         {{20, 10}, {60, 10}}, 6000, "the plate", 0, {}},
        // A square of LINEs round the bore inside the plate, its left side
        // left out: the bore stays a hole of the plate, and is told as read
        // without the open square round it.
        {"an open square of LINEs round a bore inside a closed plate",
         closedPlate + Drawing{Circle({30, 30}, 10), Line({16, 16}, {44, 16}), Line({44, 16}, {44, 44}),
                               Line({44, 44}, {16, 44})},
         {{16, 16}, {16, 44}}, 6000 - bore, "6000 - pi 10^2", 1, {{16, 16}, {16, 44}}},
        // A sheet's frame drawn open round a closed plate with its bore: the
        // part as drawn; the plate is told as read without the frame, its
        // bore not (the plate lies between).
        {"a frame polyline without its closed flag round a closed plate with a bore",
         Drawing{Polyline({{-20, -20}, {120, -20}, {120, 80}, {-20, 80}}, false)} + closedPlate +
             Drawing{Circle({30, 30}, 10)},
         {{-20, -20}, {-20, 80}}, 6000 - bore, "6000 - pi 10^2", 1, {{-20, -20}, {-20, 80}}},
        // Lines that surround nothing: an axis across, a chain of two LINEs
        // beside the bore.
        {"a plate with a bore, an axis across it and a bent line beside the bore",
         closedPlate + Drawing{Circle({30, 30}, 10), Line({-5, 30}, {105, 30}), Line({60, 10}, {80, 10}),
                               Line({80, 10}, {80, 50})},
         {}, 6000 - bore, "6000 - pi 10^2", 0, {}},
    };
    // A curve is flattened within 0.001 mm and thinned within 0.005 mm: the
    // bore's 62.8 mm of outline may be off by 0.4 mm²; straight sides are
    // kept exactly.
    const double tolerance = 0.4;
    // Written to four decimals, far from the origin at x10.
    const auto within = [](const Place& place) { return 1e-3 * place.scale + 1e-4; };
    const std::vector<Place> places = {{0.1, 0, {0, 0}}, {1, 23, {-700, 1200}}, {10, 90, {450, -80}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byHand);
        ForEveryPlaceAndForm(folder, c.drawing, c.entities, places, EveryForm(), [&](const Read& read, const Place& place,
                                                                                     Format) {
            ASSERT_TRUE(read.failure.empty()) << read.failure;
            const double s2 = place.scale * place.scale;
            EXPECT_NEAR(read.area, c.area * s2, tolerance * s2);
            const std::vector<P> named = PlacesNamed(OpenText(read), read);
            for (const P& end : c.told)
                EXPECT_TRUE(Names(named, PlacedPoint(end, place), within(place)))
                    << "(" << end.x << ", " << end.y << ") not named in: " << ToNarrow(OpenText(read));
            const std::wstring inOpen = OutlinesInOpenRunsText(read.drawing.left, read.drawing.axes);
            EXPECT_EQ(read.drawing.left.outlinesInOpenRuns, c.inOpen) << ToNarrow(inOpen);
            const std::vector<P> ends = PlacesNamed(inOpen, read);
            ASSERT_EQ(ends.size(), c.openEnds.size()) << ToNarrow(inOpen);
            for (const P& end : c.openEnds)
                EXPECT_TRUE(Names(ends, PlacedPoint(end, place), within(place)))
                    << "(" << end.x << ", " << end.y << ") not named in: " << ToNarrow(inOpen);
        });
    }
}

// p turned by `degrees` counter-clockwise about the origin, as Turned turns
// a drawing.
P TurnedPoint(P p, double degrees)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

TEST(DrawingOpenEnds, ASmallFeaturesGapIsToldAndReadsAlikeTurnedOrNot)
{
    // A square tab `across` wide on the plate of LINEs, its last LINE
    // stopping `gap` short of the plate's side: whatever its size, joined
    // when the gap is within the joins' reach (four join tolerances, 0.1 on
    // a plate 100 across: a gap of 0.05), otherwise lost and its gap told
    // at its place; in DXF and SVG, at every scale, turned by 0°, 23° or
    // 90°, it reads the same.
    ScratchFolder folder;
    const auto tab = [](double across, double gap) {
        return PlateOfLines() + Drawing{Line({100, 30}, {100 + across, 30}),
                                        Line({100 + across, 30}, {100 + across, 30 + across}),
                                        Line({100 + across, 30 + across}, {100 + gap, 30 + across})};
    };
    for (const double across : {0.5, 1.0, 2.0, 10.0})
        for (const double gap : {0.05, 0.15, 0.3, 0.45})
            for (const Format format : {Format::kDxf, Format::kSvg})
                for (const double scale : kScales)
                    for (const double degrees : {0.0, 23.0, 90.0}) {
                        SCOPED_TRACE("tab " + std::to_string(across) + " short by " + std::to_string(gap) + ", " +
                                     FormatName(format) + " at x" + std::to_string(scale) + ", turned " +
                                     std::to_string(degrees));
                        const Read read = ReadAsTheCommandDoes(folder, Turned(Scaled(tab(across, gap), scale), degrees),
                                                               format);
                        ASSERT_TRUE(read.failure.empty()) << read.failure;
                        const bool joined = gap < 0.1;
                        // The plate's corners are kept exactly; the tab is
                        // whole or gone, to a hundredth of its area.
                        const double area = (6000 + (joined ? across * across : 0)) * scale * scale;
                        EXPECT_NEAR(read.area, area, 0.01 * across * across * scale * scale);
                        if (joined) continue;
                        // Its gap is told at the free end the user must
                        // move, written to four decimals; and its open end.
                        const P end = TurnedPoint({(100 + gap) * scale, (30 + across) * scale}, degrees);
                        const std::vector<P> gaps = PlacesNamed(GapsText(read), read);
                        ASSERT_EQ(gaps.size(), 1u) << "no gap told: " << read.warning;
                        EXPECT_TRUE(Names(gaps, end, 1e-3 * scale + 1e-4)) << ToNarrow(GapsText(read));
                        EXPECT_TRUE(Names(PlacesNamed(OpenText(read), read), end, 1e-3 * scale + 1e-4))
                            << ToNarrow(OpenText(read));
                    }
}

TEST(DrawingOpenEnds, AGapIsNamedAtTheFreeEndToMoveWhateverTheOrderAndTheForm)
{
    // Squares 10 across left open inside the plate of LINEs, each by a gap
    // of 0.3 between its two free ends (12 join tolerances: past the joins,
    // within the near gaps), lost and told. The user closes a gap by
    // moving one end; the one named is worked out from the geometry alone,
    // so that the entities' order, the direction they were drawn in and
    // the file's form do not move it:
    // - a square from (60, 20) round to its last side, which stops 0.3
    //   short of the first corner: that side's end (60, 20.3) points at
    //   the corner, the first side leaves the corner square to the gap, so
    //   the end that stops short is named;
    // - a square open in the middle of its bottom side, from (65, 20) to
    //   (64.7, 20): both ends point at each other, and the end of the
    //   shorter stub (4.7 against 5) is named, (64.7, 20).
    ScratchFolder folder;
    struct Case {
        const char* drawing;
        std::vector<P> corners;  // drawn in turn, open
        P named;
    };
    const Case cases[] = {
        {"a square's last side 0.3 short of its first corner", {{60, 20}, {70, 20}, {70, 30}, {60, 30}, {60, 20.3}},
         {60, 20.3}},
        {"a square open in the middle of its bottom side",
         {{65, 20}, {70, 20}, {70, 30}, {60, 30}, {60, 20}, {64.7, 20}},
         {64.7, 20}},
    };
    enum class Order { kLines, kLinesReversed, kLinesBackwards, kPolyline, kPolylineBackwards };
    const auto drawn = [](std::vector<P> corners, Order order) {
        if (order == Order::kLinesBackwards || order == Order::kPolylineBackwards)
            std::reverse(corners.begin(), corners.end());
        if (order == Order::kPolyline || order == Order::kPolylineBackwards)
            return PlateOfLines() + Drawing{Polyline(corners, false)};
        Drawing lines;
        for (std::size_t k = 1; k < corners.size(); ++k) lines.push_back(Line(corners[k - 1], corners[k]));
        return PlateOfLines() + lines;
    };
    const Order orders[] = {Order::kLines, Order::kLinesReversed, Order::kLinesBackwards, Order::kPolyline,
                            Order::kPolylineBackwards};
    // Every scale and every turn, paired so that the sweep stays lean.
    struct Place {
        double scale, degrees;
    };
    const Place places[] = {{0.1, 0}, {1, 23}, {10, 90}};
    for (const Case& c : cases)
        for (const Order order : orders)
            for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg, Format::kSvgShapes})
                for (const auto [scale, degrees] : places) {
                    SCOPED_TRACE(std::string(c.drawing) + ", drawn " + std::to_string(static_cast<int>(order)) +
                                 ", " + FormatName(format) + " at x" + std::to_string(scale) + ", turned " +
                                 std::to_string(degrees));
                    Drawing drawing = Turned(Scaled(drawn(c.corners, order), scale), degrees);
                    // Every entity in the other order, the plate last.
                    if (order == Order::kLinesReversed) std::reverse(drawing.begin(), drawing.end());
                    const Read read = ReadAsTheCommandDoes(folder, drawing, format);
                    ASSERT_TRUE(read.failure.empty()) << read.failure;
                    EXPECT_NEAR(read.area, 6000 * scale * scale, 1e-6 * 6000 * scale * scale);
                    const std::vector<P> gaps = PlacesNamed(GapsText(read), read);
                    ASSERT_EQ(gaps.size(), 1u) << "no gap told: " << read.warning;
                    // Written to four decimals.
                    const P named = TurnedPoint({c.named.x * scale, c.named.y * scale}, degrees);
                    EXPECT_TRUE(Names(gaps, named, 1e-3 * scale + 1e-4)) << ToNarrow(GapsText(read));
                }
}

TEST(DrawingOpenEnds, LetteringAndASheetsFrameAreNoGap)
{
    // A sheet 297 × 210 with an inner border 10 in, zone ticks 5 long drawn
    // out from it every 50, and a title block of LINEs ending on it; the
    // plate of LINEs on it, lettered in LINEs 2.5, 5 and 10 high beside it,
    // on it, standing on its bottom side inside it, in the title block and
    // across its top side (letters whose
    // strokes stop short of each other by a good share of their length: an
    // F whose bars stop 0.12 h short of its stem, an H whose bar stops
    // 0.12 h short of a post, a T whose stem stops 0.1 h below its bar).
    // No gap is told, in DXF or SVG, at any scale; a tab 1.5 × 1.5 on the
    // plate whose last LINE stops 0.6 short of it is (eight join tolerances
    // of the sheet), among the same lettering.
    ScratchFolder folder;
    const auto letters = [](double x, double y, double h) {
        const auto line = [&](double x0, double y0, double x1, double y1) {
            return Line({x + x0 * h, y + y0 * h}, {x + x1 * h, y + y1 * h});
        };
        return Drawing{line(0, 0, 0, 1),     line(0.12, 1, 0.72, 1), line(0.12, 0.52, 0.56, 0.52),
                       line(1.2, 0, 1.2, 1), line(1.8, 0, 1.8, 1),   line(1.2, 0.52, 1.68, 0.52),
                       line(2.2, 1, 3, 1),   line(2.6, 0, 2.6, 0.9)};
    };
    const double x0 = -40, y0 = -100, width = 297, height = 210;
    Drawing sheet = {Polyline(Box(x0, y0, x0 + width, y0 + height), true),
                     Polyline(Box(x0 + 10, y0 + 10, x0 + width - 10, y0 + height - 10), true)};
    for (double x = x0 + 50; x < x0 + width - 20; x += 50)
        sheet = sheet + Drawing{Line({x, y0 + 10}, {x, y0 + 5}), Line({x, y0 + height - 10}, {x, y0 + height - 5})};
    for (double y = y0 + 50; y < y0 + height - 20; y += 50)
        sheet = sheet + Drawing{Line({x0 + 10, y}, {x0 + 5, y}), Line({x0 + width - 10, y}, {x0 + width - 5, y})};
    const double left = x0 + width - 190, right = x0 + width - 10, bottom = y0 + 10;
    sheet = sheet + Drawing{Line({left, bottom}, {left, bottom + 40}), Line({left, bottom + 40}, {right, bottom + 40}),
                            Line({left, bottom + 20}, {right, bottom + 20}),
                            Line({right - 90, bottom}, {right - 90, bottom + 20})};
    sheet = sheet + letters(left + 5, bottom + 25, 5) + letters(left + 5, bottom + 5, 2.5);
    for (const double h : {2.5, 5.0, 10.0})
        sheet = sheet + letters(110, 4 * h, h) + letters(10 + 12 * h, 30, h) + letters(10 + 12 * h, 0, h);
    for (const double h : {5.0, 10.0}) sheet = sheet + letters(10 + 6 * h, 60 - 0.3 * h, h);
    for (const bool tab : {false, true})
        for (const Format format : {Format::kDxf, Format::kSvg})
            for (const double scale : kScales) {
                SCOPED_TRACE(std::string(tab ? "with" : "without") + " a tab, " + FormatName(format) + " at x" +
                             std::to_string(scale));
                Drawing drawing = sheet + PlateOfLines();
                if (tab)
                    drawing = drawing + Drawing{Line({100, 30}, {101.5, 30}), Line({101.5, 30}, {101.5, 31.5}),
                                                Line({101.5, 31.5}, {100.6, 31.5})};
                const Read read = ReadAsTheCommandDoes(folder, Scaled(drawing, scale), format);
                ASSERT_TRUE(read.failure.empty()) << read.failure;
                const std::vector<P> gaps = PlacesNamed(GapsText(read), read);
                ASSERT_EQ(gaps.size(), tab ? 1u : 0u) << ToNarrow(GapsText(read));
                if (tab) EXPECT_TRUE(Names(gaps, {100.6 * scale, 31.5 * scale}, 1e-3 * scale + 1e-4)) << ToNarrow(GapsText(read));
            }
}

}  // namespace drawing_open_ends_test
