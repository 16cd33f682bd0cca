// A part reads the same alone and on a large sheet beside other parts: the
// flattening of its circles follows their own size, and its joins and gaps
// the size of its own pieces, never the extent of the drawing they lie in.
// Holes of Ø3 to Ø50, drawn as CIRCLEs, bulged polylines, ARC pairs,
// CIRCLEs with centre marks across and slots of ARCs and LINEs, are read
// within 0.005 mm of their circles on a sheet 3,000 × 1,500 mm as alone, in
// every format; parts of the hand tables
// read to the same area on the sheet as alone, a corner left open is told
// at its place on the sheet as alone, and so is a corner joined across a
// gap wider than the join tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rv/str.h"
#include "support/drawing_library.h"
#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace sheet_drawing_test {

namespace {

using namespace rivelto_test;

const double kPartsBesideArea = PartsBesideArea();
Drawing SheetBeside()
{
    return SheetFrame() + PartsBeside();
}

// How a round outline was read: the outline whose points all lie within
// 1.5 r of the segment from a to b (millimetres, y up), its points, and how
// far its chords and points stray from the points r from that segment (a
// circle when a is b, a slot with half-circle ends about a and b).
struct ReadCircle {
    int outlines = 0;  // such outlines
    std::size_t points = 0;
    double farthest = 0;  // of its points and chords from the circle
};

ReadCircle RoundAsRead(const Read& read, P a, P b, double r)
{
    const auto distance = [&](P p) {
        const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    };
    ReadCircle found;
    for (const CPolyline& outline : read.drawing.closed) {
        std::vector<P> points;
        for (const Point& q : outline.points_) points.push_back({q.x * read.mm - read.shift.x, q.y * read.mm - read.shift.y});
        if (points.empty() || !std::all_of(points.begin(), points.end(), [&](P p) { return distance(p) < 1.5 * r; }))
            continue;
        ++found.outlines;
        found.points = points.size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const P p = points[i], q = points[(i + 1) % points.size()];
            found.farthest = std::max({found.farthest, std::fabs(distance(p) - r),
                                       r - distance({(p.x + q.x) / 2, (p.y + q.y) / 2})});
        }
    }
    return found;
}


TEST(SheetDrawing, HolesAreReadWithin5MicronsOfTheirCirclesOnASheetAsAlone)
{
    // A CIRCLE or an ARC is read as chords which stray 1.25e-4 r from it
    // (0.0031 mm at Ø50), a bulge within 0.001 mm, an SVG arc within
    // 0.01 pt (0.0035 mm); thinned, each hole stays within 0.005 mm of its
    // circle, on the sheet as alone. A Ø8 hole keeps at least 60 points (a
    // regular 60-gon lies 0.0055 mm inside). A hole drawn in one piece is
    // read to the same points on the sheet as alone; one of several pieces
    // (two ARCs, a CIRCLE with centre marks across it, a slot of two ARCs
    // and two LINEs, its ends on the arcs) is joined with its plate on the
    // sheet and not alone, and held to its circle alike. Each hole is drawn
    // twice: along the middle of the plate, and again near its top side,
    // 3 mm of wall from it (nearer than 1/256 of the sheet, farther than
    // 1/256 of the part alone); either way each hole of whatever form is
    // read to the same points on the sheet as alone, joined at the
    // tolerance of its own pieces whatever the sheet.
    constexpr double kWithin = 0.005;
    struct Hole {
        double d;
        P c;
    };
    // Along the middle of a plate 300 × 200 of LINEs, each further than
    // 1/256 of the sheet (11.7 mm) from the plate's sides and the next.
    const Hole middle[] = {{3, {20, 50}},   {5, {40, 50}},   {8, {62, 50}},  {12, {90, 50}},
                           {20, {125, 50}}, {30, {170, 50}}, {50, {235, 50}}};
    enum class Form { kCircle, kBulged, kArcs, kMarked, kSlot };
    // The same holes near the top side: 3 mm of wall above each (its top
    // mark 1 mm from the side).
    const auto holesOf = [&](Form form) {
        std::vector<Hole> holes(std::begin(middle), std::end(middle));
        for (const Hole& hole : middle)
            holes.push_back({hole.d, {hole.c.x, 197 - (form == Form::kSlot ? 0.75 : 0.5) * hole.d}});
        return holes;
    };
    const auto formName = [](Form form) {
        switch (form) {
        case Form::kCircle: return "CIRCLEs";
        case Form::kBulged: return "bulged polylines";
        case Form::kArcs: return "two ARCs each";
        case Form::kMarked: return "CIRCLEs with centre marks across, 2 mm past";
        case Form::kSlot: return "upright slots of two ARCs and two LINEs";
        }
        return "";
    };
    // The centres of a slot's ends: its straight sides are half its width
    // long.
    const auto slotEnds = [](const Hole& hole) {
        return std::pair{P{hole.c.x, hole.c.y - hole.d / 4}, P{hole.c.x, hole.c.y + hole.d / 4}};
    };
    const P place = {1400, 700};
    ScratchFolder folder;
    for (const Form form : {Form::kCircle, Form::kBulged, Form::kArcs, Form::kMarked, Form::kSlot}) {
        Drawing part = {Line({0, 0}, {300, 0}), Line({300, 0}, {300, 200}), Line({300, 200}, {0, 200}),
                        Line({0, 200}, {0, 0})};
        const std::vector<Hole> holes = holesOf(form);
        for (const Hole& hole : holes) {
            const double r = hole.d / 2;
            const P c = hole.c;
            const auto [low, high] = slotEnds(hole);
            switch (form) {
            case Form::kCircle: part.push_back(Circle(c, r)); break;
            case Form::kBulged: part.push_back(Polyline({{c.x + r, c.y}, {c.x - r, c.y}}, true, {1, 1})); break;
            case Form::kArcs: part = part + Drawing{Arc(c, r, 0, 180), Arc(c, r, 180, 360)}; break;
            case Form::kMarked:
                part = part + Drawing{Circle(c, r), Line({c.x - r - 2, c.y}, {c.x + r + 2, c.y}),
                                      Line({c.x, c.y - r - 2}, {c.x, c.y + r + 2})};
                break;
            case Form::kSlot:
                part = part + Drawing{Arc(low, r, 180, 360), Line({low.x + r, low.y}, {high.x + r, high.y}),
                                      Arc(high, r, 0, 180), Line({high.x - r, high.y}, {low.x - r, low.y})};
                break;
            }
        }
        for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg, Format::kSvgShapes}) {
            std::vector<ReadCircle> alone;
            for (const bool onSheet : {false, true}) {
                const Drawing drawing = onSheet ? SheetBeside() + Shifted(part, place) : part;
                const Read read = ReadAsTheCommandDoes(folder, drawing, format);
                const P shift = onSheet ? place : P{};
                for (std::size_t k = 0; k < holes.size(); ++k) {
                    const Hole& hole = holes[k];
                    SCOPED_TRACE(std::string(formName(form)) + ", " + FormatName(format) +
                                 (onSheet ? ", on the sheet" : ", alone") + ", Ø" + Number(hole.d) +
                                 (k < std::size(middle) ? " in the middle" : " near the side"));
                    auto [low, high] = form == Form::kSlot ? slotEnds(hole) : std::pair{hole.c, hole.c};
                    for (P* p : {&low, &high}) *p = {p->x + shift.x, p->y + shift.y};
                    const ReadCircle circle = RoundAsRead(read, low, high, hole.d / 2);
                    ASSERT_EQ(circle.outlines, 1);
                    EXPECT_LE(circle.farthest, kWithin);
                    if (hole.d == 8 && form != Form::kSlot) EXPECT_GE(circle.points, 60u);
                    // An SVG file's points are single precision, 6e-8 of
                    // the page (0.0001 mm on the sheet), rounded some four
                    // times on the way in, so that the thinning may keep
                    // another of two points alike; a DXF's differ by the
                    // rounding of the sheet's coordinates. A slot's arcs,
                    // ends kept, are thinned within a fifth of the slot's
                    // own tolerance, which lies as near as 1.2 times their
                    // chords' stray (Ø3): about 1 % of their points, kept
                    // or not, may change with that rounding.
                    const bool svg = format == Format::kSvg || format == Format::kSvgShapes;
                    if (!onSheet) {
                        alone.push_back(circle);
                    } else {
                        if (form == Form::kSlot)
                            EXPECT_NEAR(static_cast<double>(circle.points), static_cast<double>(alone[k].points),
                                        0.02 * static_cast<double>(alone[k].points));
                        else
                            EXPECT_EQ(circle.points, alone[k].points);
                        EXPECT_NEAR(circle.farthest, alone[k].farthest, svg ? 5e-4 : 2e-4);
                    }
                }
            }
        }
    }
}

// Parts of the hand tables, with their areas by hand (or lost, and where
// the warning must say so), read alone and placed on a sheet among others.
struct Part {
    std::string why;
    Drawing entities;
    double area;                   // NaN: no plate is made of it
    double tolerance;              // of the area alone: the curves' thinning, or 0 when no plate is made
    double sheetTolerance;         // of the area among the parts beside it
    // The free end a warning must name at the gap, the one the user moves
    // to close it (within 0.001 mm: four decimals are written).
    std::optional<P> gap;
    // The gap is joined, and told as joined wider than the join tolerance.
    bool joined = false;
    // An open piece is told at both its ends, in either order: `gap` and
    // this one.
    std::optional<P> otherEnd = std::nullopt;
};

// What the reading tells of pieces left out or gaps, the places it names
// in their order and the first (millimetres, y up, as drawn).
struct Told {
    std::wstring text;
    std::vector<P> places;
    std::optional<P> place;
};

Told TellingOf(const Read& read)
{
    Told told;
    told.text = DrawingWarning(read.drawing);
    const std::wstring open = OpenPiecesText(read.drawing.left, read.drawing.axes);
    if (!open.empty()) told.text += (told.text.empty() ? L"" : L"\n") + open;
    told.places = PlacesNamed(told.text, read);
    if (!told.places.empty()) told.place = told.places.front();
    return told;
}

// Whether the first places named are the ends moved by `at`, in any
// order, each within `within`.
bool NamedFirst(const std::vector<P>& places, std::vector<P> ends, P at, double within)
{
    if (places.size() < ends.size()) return false;
    for (std::size_t i = 0, count = ends.size(); i < count; ++i) {
        const auto end = std::find_if(ends.begin(), ends.end(), [&](const P& e) {
            return std::hypot(places[i].x - at.x - e.x, places[i].y - at.y - e.y) <= within;
        });
        if (end == ends.end()) return false;
        ends.erase(end);
    }
    return true;
}

std::vector<Part> Parts()
{
    constexpr double kPi = std::numbers::pi;
    const Drawing bore = {Circle({50, 30}, 10)};
    // A bore's 63 mm of circle thinned within 0.005 mm takes at most
    // 2/3 · 63 · 0.005 = 0.2 mm², alone and on a sheet (and each of the
    // four beside it). A circle that lines end on is thinned as finely
    // however large the sheet, so a wheel reads on it as alone, within its
    // own 1.5 mm² and the four bores' 0.8.
    std::vector<Part> parts = {
        {"plate of 4 lines, a circle bore", PlateOfLines(0, 0) + bore, 6000 - kPi * 100, 0.4, 1.2, std::nullopt},
        {"plate of 4 lines, a Ø8 hole and a bore", PlateOfLines(0, 0) + bore + Drawing{Circle({20, 30}, 4)},
         6000 - kPi * 116, 0.4, 1.2, std::nullopt},
        {"a wheel with 6 spokes of two lines each", Shifted(Wheel(6, 3, 40, 10, 5), {50, 50}),
         WheelArea(6, 3, 40, 10, 5), 1.5, 2.3, std::nullopt},
        {"plate of 4 lines overshooting its corners by 2, a circle bore",
         Drawing{Line({-2, 0}, {102, 0}), Line({100, -2}, {100, 62}), Line({102, 60}, {-2, 60}),
                 Line({0, 62}, {0, -2})} + bore,
         6000 - kPi * 100, 0.4, 1.2, std::nullopt},
        // Ends within the join tolerance (0.0254 mm for a part 100 mm
        // across) meet without a word.
        {"plate of 4 lines whose top right corner is open by 0.01 mm, a circle bore",
         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 59.99}), Line({100, 60}, {0, 60}), Line({0, 60}, {0, 0})} +
             bore,
         6000 - kPi * 100, 0.4, 1.2, std::nullopt}};
    // Corners open by 1.2 to 7.5 join tolerances are joined, and the join
    // is told at the free end to move: the right side, drawn up, stops
    // short of the corner, where the top side leaves it square to the gap.
    // The corner moves by half the gap at most.
    for (const double gap : {0.03, 0.1, 0.19})
        parts.push_back({"plate of 4 lines whose top right corner is open by " + Number(gap) + " mm, a circle bore",
                         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60 - gap}), Line({100, 60}, {0, 60}),
                                 Line({0, 60}, {0, 0})} +
                             bore,
                         6000 - kPi * 100, 0.4 + 100 * gap, 1.2 + 100 * gap, P{100, 60 - gap}, true});
    // Two closed outlines 0.2 mm apart all round are two outlines (a
    // frame), not one drawn twice: eight of a sheet's tolerance (0.76 mm)
    // would take them for one, and 0.0052 mm is the frame's own. The same
    // square drawn again 0.001 mm off is one.
    parts.push_back({"a frame of two closed squares 0.2 mm apart",
                     Drawing{Polyline(Box(0, 0, 20.4, 20.4), true), Polyline(Box(0.2, 0.2, 20.2, 20.2), true)},
                     20.4 * 20.4 - 20 * 20, 1e-3, 3, std::nullopt});
    parts.push_back({"a square drawn twice, 0.001 mm apart",
                     Drawing{Polyline(Box(0, 0, 20, 20), true), Polyline(Box(0.001, 0, 20.001, 20), true)}, 400,
                     0.1, 3, std::nullopt});
    // Wider gaps lose the plate, and the warning tells where, at the same
    // free end: a few join tolerances, and gaps a sheet's tolerance
    // (0.7 mm) would have bridged up to 8 times.
    for (const double gap : {0.3, 0.5, 2.5, 4.0, 5.0})
        parts.push_back({"plate of 4 lines whose top right corner is open by " + Number(gap) + " mm, a circle bore",
                         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60 - gap}), Line({100, 60}, {0, 60}),
                                 Line({0, 60}, {0, 0})} +
                             bore,
                         std::nan(""), 0, 0, P{100, 60 - gap}});
    // A plate drawn as one polyline with a corner rounded to r = 10 (a
    // bulge), its closing side stopping short of the first corner: its
    // curve thinned within 0.005 mm as a bore is (0.04 mm² at most), its
    // gap joined and told, or the plate lost and told, by the plate's own
    // size (0.0254 mm) as alone, never by the sheet's. The joined gap runs
    // along the side, so it takes no area. The gap is named at the free
    // end (0, gap); at 5 mm, beyond a near gap's reach, only the open piece
    // is told, at both its ends, (0, 5) and (0, 0), whichever first.
    const double rounded = 6000 - 100 + 25 * kPi - kPi * 100;
    for (const double gap : {0.03, 0.1, 0.19, 0.3, 2.5, 5.0}) {
        const bool joined = gap < 0.2;
        parts.push_back({"a plate of one polyline with a rounded corner, open by " + Number(gap) + " mm, a circle bore",
                         Drawing{Polyline({{0, 0}, {100, 0}, {100, 50}, {90, 60}, {0, 60}, {0, gap}}, false,
                                          {0, 0, std::tan(kPi / 8), 0, 0, 0})} +
                             bore,
                         joined ? rounded : std::nan(""), joined ? 0.3 : 0, joined ? 1.2 : 0, P{0, gap}, joined,
                         gap < 5 ? std::nullopt : std::optional(P{0, 0})});
    }
    // A square drawn twice 0.001 mm apart inside a plate is one hole, by
    // its own size's tolerance (0.005 mm) on the sheet as alone.
    parts.push_back({"a plate of 4 lines with a square hole drawn twice, 0.001 mm apart",
                     PlateOfLines(0, 0) + Drawing{Polyline(Box(40, 20, 60, 40), true),
                                                  Polyline(Box(40.001, 20, 60.001, 40), true)},
                     6000 - 400, 0.01, 1.0, std::nullopt});
    return parts;
}

TEST(SheetDrawing, APartReadsTheSameAloneAndOnASheetBesideOthers)
{
    // At a tenth and ten times the size in the shipped build; under the
    // sanitizers, which read the same code, as drawn.
    const double everywhere[] = {1.0};
    const double shippedOnly[] = {0.1, 10.0};
    const std::vector<double> scales = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const Part& drawn : Parts())
        for (const double scale : scales)
        for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg}) {
            // At s times the size: areas s² times, the thinning's share of
            // them s times (its 0.005 mm is the same at any size).
            Part part = drawn;
            part.entities = Scaled(drawn.entities, scale);
            part.area *= scale * scale;
            part.tolerance *= scale * std::max(1.0, scale);
            part.sheetTolerance = (part.sheetTolerance - 1.0) * scale * std::max(1.0, scale) + 1.0;
            for (std::optional<P>* end : {&part.gap, &part.otherEnd})
                if (*end) *end = P{(*end)->x * scale, (*end)->y * scale};
            // Clear of the plates beside and within the frame at every size
            // (1,000 × 1,000 at ×10).
            const P place = scale > 1 ? P{1400, 250} : P{1400, 700};
            const Read alone = ReadAsTheCommandDoes(folder, part.entities, format);
            // Beside others, whose area is known; and within the sheet's
            // frame too, which makes every part a hole in it.
            for (const bool framed : {false, true}) {
                SCOPED_TRACE(part.why + " (" + FormatName(format) + ", ×" + Number(scale) +
                             (framed ? ", in a frame)" : ")"));
                const Drawing sheet = (framed ? SheetBeside() : PartsBeside()) + Shifted(part.entities, place);
                const Read onSheet = ReadAsTheCommandDoes(folder, sheet, format);
                if (!std::isnan(part.area)) {
                    EXPECT_NEAR(alone.area, part.area, part.tolerance);
                    // Within the frame the parts are holes in the sheet.
                    if (!framed) EXPECT_NEAR(onSheet.area, kPartsBesideArea + part.area, part.sheetTolerance);
                    else
                        EXPECT_NEAR(onSheet.area, kSheetWidth * kSheetHeight - kPartsBesideArea - part.area,
                                    part.sheetTolerance);
                }
                const Told toldAlone = TellingOf(alone), toldOnSheet = TellingOf(onSheet);
                EXPECT_EQ(toldOnSheet.text.empty(), toldAlone.text.empty())
                    << ToNarrow(toldOnSheet.text) << " / " << ToNarrow(toldAlone.text);
                EXPECT_EQ(alone.drawing.left.wideJoins, part.joined ? 1 : 0) << ToNarrow(toldAlone.text);
                EXPECT_EQ(onSheet.drawing.left.wideJoins, part.joined ? 1 : 0) << ToNarrow(toldOnSheet.text);
                if (part.gap) {
                    const double nearGap = 1e-3;
                    std::vector<P> ends = {*part.gap};
                    if (part.otherEnd) ends.push_back(*part.otherEnd);
                    EXPECT_TRUE(NamedFirst(toldAlone.places, ends, {}, nearGap)) << ToNarrow(toldAlone.text);
                    EXPECT_TRUE(NamedFirst(toldOnSheet.places, ends, place, nearGap)) << ToNarrow(toldOnSheet.text);
                }
            }
        }
}

// What a reading makes of the part in the box from (0, 0) to `size` moved
// by `at` (millimetres), widened by `margin`: its outlines that lie within
// the box, each as its area and number of points, largest first, and what
// is told of it.
struct PartAsRead {
    std::vector<std::pair<double, std::size_t>> outlines;
    ChainReport left;
    std::optional<P> told;
    std::wstring text;
};

PartAsRead PartIn(const Read& read, P at, P size, double margin = 1)
{
    PartAsRead part;
    for (const CPolyline& outline : read.drawing.closed) {
        const bool within = std::all_of(outline.points_.begin(), outline.points_.end(), [&](const Point& q) {
            const double x = q.x * read.mm - read.shift.x - at.x, y = q.y * read.mm - read.shift.y - at.y;
            return x > -margin && y > -margin && x < size.x + margin && y < size.y + margin;
        });
        if (within) part.outlines.emplace_back(OutlineArea(outline) * read.mm * read.mm, outline.Size());
    }
    std::sort(part.outlines.begin(), part.outlines.end(), std::greater<>());
    part.left = read.drawing.left;
    const Told told = TellingOf(read);
    if (told.place) part.told = P{told.place->x - at.x, told.place->y - at.y};
    part.text = told.text;
    return part;
}

// The part reads where it lies as it reads alone: every outline with the
// same area (within `within` mm²) and points, the same joins, gaps, open
// pieces and lines read as ending on an outline told, at the same place
// (within 0.001 mm, the four decimals written, or `placeWithin`).
void ExpectReadAlike(const PartAsRead& there, const PartAsRead& alone, double within, bool samePoints = true,
                     double placeWithin = 1e-3)
{
    ASSERT_EQ(there.outlines.size(), alone.outlines.size());
    for (std::size_t k = 0; k < alone.outlines.size(); ++k) {
        EXPECT_NEAR(there.outlines[k].first, alone.outlines[k].first, within) << k;
        if (samePoints) EXPECT_EQ(there.outlines[k].second, alone.outlines[k].second) << k;
    }
    EXPECT_EQ(there.left.wideJoins, alone.left.wideJoins);
    EXPECT_EQ(there.left.nearPieces, alone.left.nearPieces);
    EXPECT_EQ(there.left.openPieces, alone.left.openPieces);
    EXPECT_EQ(there.left.overshoots, alone.left.overshoots);
    ASSERT_EQ(there.told.has_value(), alone.told.has_value()) << ToNarrow(there.text) << " / " << ToNarrow(alone.text);
    // A line read as ending on an outline names a face beside it, the one
    // that is material as read: where a frame round the part makes the
    // part a hole, another than alone.
    if (alone.told && alone.left.overshoots == 0) {
        SCOPED_TRACE(ToNarrow(there.text) + " / " + ToNarrow(alone.text));
        EXPECT_NEAR(there.told->x, alone.told->x, std::max(1e-3, placeWithin));
        EXPECT_NEAR(there.told->y, alone.told->y, std::max(1e-3, placeWithin));
    }
}

TEST(SheetDrawing, APartsReadDoesNotDependOnTheSheetItLiesOn)
{
    // Sheets 300 × 150 to 6,000 × 3,000 with 1 to 12 plates of LINEs
    // beside the part, the part in the first, a middle or the last place of
    // the sheet's grid, with and without the sheet's frame: every outline
    // of the part has the points and the area it has alone, and the same
    // joins, gaps and open pieces are told at the same places. An SVG
    // file's single precision moves a point by 6e-8 of the page (up to
    // 0.00036 mm on 6,000 mm), each side's area by its length times that.
    constexpr double kPi = std::numbers::pi;
    struct Case {
        const char* why;
        Drawing entities;
        P size;  // its box from (0, 0)
    };
    const Drawing bore = {Circle({50, 30}, 10)};
    const auto openBy = [&](double gap) {
        return Drawing{Polyline({{0, 0}, {100, 0}, {100, 50}, {90, 60}, {0, 60}, {0, gap}}, false,
                                {0, 0, std::tan(kPi / 8), 0, 0, 0})} +
               bore;
    };
    const Case cases[] = {
        {"a plate of one polyline with a rounded corner, open by 0.19 (joined and told)", openBy(0.19), {100, 60}},
        {"a plate of one polyline with a rounded corner, open by 2.5 (lost and told)", openBy(2.5), {100, 60}},
        {"a plate of 4 lines whose corner is open by 0.1, with holes of two ARCs 2 mm from its side",
         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 59.9}), Line({100, 60}, {0, 60}), Line({0, 60}, {0, 0}),
                 Arc({20, 56.5}, 1.5, 0, 180), Arc({20, 56.5}, 1.5, 180, 360), Arc({60, 54}, 4, 0, 180),
                 Arc({60, 54}, 4, 180, 360)},
         {100, 60}},
        {"a plate of 4 lines with a square hole drawn twice, 0.001 apart",
         PlateOfLines(0, 0) + Drawing{Polyline(Box(40, 20, 60, 40), true), Polyline(Box(40.001, 20, 60.001, 40), true)},
         {100, 60}},
    };
    // The sheet's grid: cells 150 × 100, a plate 100 × 60 in each.
    constexpr double kCellWidth = 150, kCellHeight = 100, kInCell = 20;
    ScratchFolder folder;
    for (const Case& c : cases)
        for (const Format format : {Format::kDxf, Format::kSvg}) {
            const PartAsRead alone = PartIn(ReadAsTheCommandDoes(folder, c.entities, format), {}, c.size);
            ASSERT_FALSE(alone.outlines.empty()) << c.why;
            for (const double width : {300.0, 1000.0, 3000.0, 6000.0}) {
                const double height = width / 2;
                const int columns = static_cast<int>(width / kCellWidth), rows = static_cast<int>(height / kCellHeight);
                const int cells = columns * rows;
                const auto cornerOf = [&](int k) {
                    return P{(k % columns) * kCellWidth + kInCell, (k / columns) * kCellHeight + kInCell};
                };
                for (const int partCell : {0, cells / 2, cells - 1})
                    for (const int others : {1, 4, 12}) {
                        if (others >= cells) continue;
                        const bool framed = others == 4;
                        SCOPED_TRACE(std::string(c.why) + " (" + FormatName(format) + ") on a sheet " + Number(width) +
                                     " × " + Number(height) + " in cell " + std::to_string(partCell) + " beside " +
                                     std::to_string(others) + (framed ? ", in its frame" : ""));
                        const P at = cornerOf(partCell);
                        Drawing sheet = Shifted(c.entities, at);
                        for (int k = 0, placed = 0; placed < others; ++k)
                            if (k != partCell) {
                                const P corner = cornerOf(k);
                                sheet = sheet + PlateOfLines(corner.x, corner.y);
                                ++placed;
                            }
                        if (framed)
                            sheet = sheet + Drawing{Line({0, 0}, {width, 0}), Line({width, 0}, {width, height}),
                                                    Line({width, height}, {0, height}), Line({0, height}, {0, 0})};
                        const PartAsRead onSheet = PartIn(ReadAsTheCommandDoes(folder, sheet, format), at, c.size);
                        const double within = format == Format::kDxf ? 1e-6 : 320 * 4 * 6e-8 * (width + 20);
                        ExpectReadAlike(onSheet, alone, within);
                    }
            }
        }
}

TEST(SheetDrawing, APartReadsAlikeAloneInFramesOfAnySizeAndAsAPlatesFeature)
{
    // A frame round a part holds it as a hole, as a plate holds a cut-out
    // of the part's shape: the part's tabs, gaps and joins read by its own
    // size within a frame 1.2 to 100 times its size, framed twice, in a
    // frame on the sheet beside four plates, and inside a plate, as alone.
    // Only an outline drawn again inside a part (a square twice, a polygon
    // over a CIRCLE) is joined as its part joins it: one hole in every
    // frame. Each part's area alone is worked out by hand; within a frame
    // it is compared outline for outline with the part alone.
    constexpr double kPi = std::numbers::pi;
    struct Case {
        std::string why;
        Drawing entities;  // its box from (0, 0)
        double area;       // alone, by hand
        double tolerance;  // of the area: the curves' thinning, an SVG file's single precision
        bool told;
    };
    const Drawing bore = {Circle({50, 30}, 10)};
    const Drawing plate = {Polyline(Box(0, 0, 100, 60), true)};
    std::vector<Case> cases;
    // A tab 20 × 10 of three LINEs on a plate's top side, its last LINE
    // stopping short of the plate: within a few of the plate's tolerances
    // (0.0254 mm) it is read as ending there, told; farther it is lost,
    // told as a near gap.
    for (const double gap : {0.03, 0.1, 0.3, 2.5})
        cases.push_back({"a plate polyline with a tab of LINEs stopping " + Number(gap) + " mm short of it",
                         plate + Drawing{Line({40, 60}, {40, 70}), Line({40, 70}, {60, 70}), Line({60, 70}, {60, 60 + gap})},
                         gap < 0.2 ? 6200.0 : 6000.0, 0.01, true});
    // A plate of LINEs whose corner is open: joined and told, or lost and
    // told, its bore read as a part.
    for (const double gap : {0.03, 0.1, 0.3, 2.5})
        cases.push_back({"a plate of 4 lines whose top right corner is open by " + Number(gap) + " mm, a circle bore",
                         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60 - gap}), Line({100, 60}, {0, 60}),
                                 Line({0, 60}, {0, 0})} +
                             bore,
                         gap < 0.2 ? 6000 - kPi * 100 : kPi * 100, gap < 0.2 ? 0.4 + 100 * gap : 0.2, true});
    cases.push_back({"a plate of 4 lines with a square hole drawn twice, 0.001 mm apart",
                     PlateOfLines(0, 0) + Drawing{Polyline(Box(40, 20, 60, 40), true),
                                                  Polyline(Box(40.001, 20, 60.001, 40), true)},
                     6000 - 400, 0.01, false});
    {
        // The polygon strays 0.0054 mm inside the circle, more than the
        // circle's own tolerance (0.0051 mm), less than the plate's.
        std::vector<P> polygon;
        for (int k = 0; k < 96; ++k) polygon.push_back(Polar({50, 30}, 10, 360.0 * k / 96));
        cases.push_back({"a plate polyline with a CIRCLE bore drawn again as a polygon of 96 sides",
                         plate + bore + Drawing{Polyline(polygon, true)}, 6000 - kPi * 100, 0.4, false});
    }
    // Round the part: frames of four LINEs (each k times the part's box,
    // about its middle), outermost first; on the sheet; or a plate drawn
    // as one closed polyline.
    struct Around {
        std::vector<double> frames;
        bool sheet = false, plate = false;
    };
    const double everywhere[] = {1.2, 16};
    const double shippedOnly[] = {2, 5, 10, 100};
    std::vector<Around> arounds;
    for (const double k : rv::test::CasesOfThisBuild(everywhere, shippedOnly)) arounds.push_back({{k}});
    arounds.push_back({{1.2}, true});
    arounds.push_back({{5}, true});
    arounds.push_back({{10, 1.2}});
    arounds.push_back({{1.5}, false, true});
    const auto aroundName = [](const Around& around) {
        std::string name = around.plate ? "inside a plate" : "in a frame";
        for (const double k : around.frames) name += " ×" + Number(k);
        return name + (around.sheet ? " on the sheet beside four plates" : "");
    };
    const double scalesEverywhere[] = {1.0};
    const double scalesShippedOnly[] = {0.1, 10.0};
    ScratchFolder folder;
    for (const Case& c : cases)
        for (const double scale : rv::test::CasesOfThisBuild(scalesEverywhere, scalesShippedOnly))
            for (const Format format : {Format::kDxf, Format::kSvg}) {
                const Drawing part = Scaled(c.entities, scale);
                const Extent box = DrawingExtent(part);
                const P size = {box.x1, box.y1};
                // Tighter than the frame ×1.2 leaves round the part.
                const double margin = scale;
                const Read alone = ReadAsTheCommandDoes(folder, part, format);
                {
                    SCOPED_TRACE(c.why + " (" + FormatName(format) + ", ×" + Number(scale) + ", alone)");
                    EXPECT_NEAR(alone.area, c.area * scale * scale, c.tolerance * scale * std::max(1.0, scale));
                    EXPECT_EQ(TellingOf(alone).text.empty(), !c.told) << ToNarrow(TellingOf(alone).text);
                }
                const PartAsRead asAlone = PartIn(alone, {}, size, margin);
                for (const Around& around : arounds) {
                    SCOPED_TRACE(c.why + " (" + FormatName(format) + ", ×" + Number(scale) + ", " +
                                 aroundName(around) + ")");
                    const double largest = around.frames.front();
                    if (around.sheet && (largest * size.x > kSheetWidth - 500 || largest * size.y > kSheetHeight - 400))
                        continue;
                    // On the sheet, the part's middle at the sheet's, clear
                    // of the plates near its corners.
                    const P at = around.sheet ? P{kSheetWidth / 2 - size.x / 2, 730 - size.y / 2} : P{};
                    Drawing drawing = Shifted(part, at);
                    for (const double k : around.frames) {
                        const double x0 = at.x + size.x * (1 - k) / 2, y0 = at.y + size.y * (1 - k) / 2;
                        const double x1 = x0 + k * size.x, y1 = y0 + k * size.y;
                        drawing = drawing + (around.plate ? Drawing{Polyline(Box(x0, y0, x1, y1), true)}
                                                          : Drawing{Line({x0, y0}, {x1, y0}), Line({x1, y0}, {x1, y1}),
                                                                    Line({x1, y1}, {x0, y1}), Line({x0, y1}, {x0, y0})});
                    }
                    if (around.sheet) drawing = SheetBeside() + drawing;
                    // An SVG file's single precision moves a point by
                    // 6e-8 of the page, rounded some four times on the way
                    // in. Its curves smaller than about 5 mm are flattened
                    // within a share of the drawing's curves' extent
                    // (between half and all of 0.01 pt): their points, not
                    // their place within 0.005 mm, follow the frame round
                    // them, so their points are compared from ×1.
                    const Extent page = DrawingExtent(drawing);
                    const double side = std::max(page.x1 - page.x0, page.y1 - page.y0) + 20;
                    const bool dxf = format == Format::kDxf;
                    const double within = dxf ? 1e-6 * std::max(1.0, scale * scale) : 320 * 4 * 6e-8 * side;
                    ExpectReadAlike(PartIn(ReadAsTheCommandDoes(folder, drawing, format), at, size, margin), asAlone,
                                    within, dxf || scale >= 1, dxf ? 0 : 4 * 6e-8 * side);
                }
            }
}

TEST(SheetDrawing, ClosedOutlinesCloseTogetherReadAlikeInEveryFormScaleAndPlace)
{
    // Closed outlines near each other, by hand: two that are a frame, one
    // drawn twice, and a plate round a bore, at a tenth, once and ten times
    // their size, alone and placed on the sheet of 3,000 × 1,500 mm beside
    // the four plates; in DXF, SVG paths and SVG shapes. An outline counts
    // as drawn twice within the join tolerance of its own part, never the
    // sheet's (0.76 mm). The bore is thinned within the larger of 0.005 mm
    // and 1/1600 of its size, which takes at most 2/3 of that times its
    // length off its area (0.52 mm² at r = 10); the plates beside take four
    // times that at most. An SVG file holds its points in single precision
    // (steps of 6e-8 of a coordinate, which reaches the part's size and the
    // 10 mm round it on the page, rounded some four times on the way in):
    // each side may move by that, which changes the area by its length
    // times that.
    constexpr double kPi = std::numbers::pi;
    struct Hand {
        const char* why;
        Drawing entities;
        double area;  // at ×1, mm²
        double r;     // the bore's radius, 0 for none
        double length, size;  // of all its outlines, and its larger side, at ×1 (mm)
    };
    const Hand parts[] = {
        {"two closed squares 0.2 mm apart (a frame)",
         {Polyline(Box(0, 0, 20.4, 20.4), true), Polyline(Box(0.2, 0.2, 20.2, 20.2), true)}, 20.4 * 20.4 - 400, 0, 161.6, 20.4},
        {"a square drawn twice, 0.001 mm apart",
         {Polyline(Box(0, 0, 20, 20), true), Polyline(Box(0.001, 0, 20.001, 20), true)}, 400, 0, 160, 20},
        {"a closed plate round a circle bore", {Polyline(Box(0, 0, 100, 60), true), Circle({50, 30}, 10)},
         6000 - 100 * kPi, 10, 320 + 20 * kPi, 100},
    };
    const P place = {1400, 700};
    const double besideTolerance = 4 * 2.0 / 3 * 2 * kPi * 10 * (20.0 / 1600);
    ScratchFolder folder;
    std::string table = "part | scale | form | by hand | alone | on the sheet\n";
    for (const Hand& part : parts)
        for (const double scale : {0.1, 1.0, 10.0})
            for (const Format format : {Format::kDxf, Format::kSvg, Format::kSvgShapes}) {
                SCOPED_TRACE(std::string(part.why) + " ×" + Number(scale) + " (" + FormatName(format) + ")");
                const Drawing drawn = Scaled(part.entities, scale);
                const double area = part.area * scale * scale;
                const double r = part.r * scale;
                const double tolerance = 2.0 / 3 * 2 * kPi * r * std::max(0.005, 2 * r / 1600) +
                                         part.length * scale * (part.size * scale + 10) * 4 * 6e-8;
                const Read alone = ReadAsTheCommandDoes(folder, drawn, format);
                const Read onSheet = ReadAsTheCommandDoes(folder, PartsBeside() + Shifted(drawn, place), format);
                EXPECT_NEAR(alone.area, area, tolerance);
                EXPECT_NEAR(onSheet.area - kPartsBesideArea, area, tolerance + besideTolerance);
                table += std::string(part.why) + " | " + Number(scale) + " | " + FormatName(format) + " | " +
                         Number(area) + " | " + Number(alone.area) + " | " + Number(onSheet.area - kPartsBesideArea) +
                         "\n";
            }
    ::testing::Test::RecordProperty("areas", table);
    if (std::getenv("RIVELTO_PRINT_TABLES")) std::printf("%s", table.c_str());
}

}  // namespace

}  // namespace sheet_drawing_test

