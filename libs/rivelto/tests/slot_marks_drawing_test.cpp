// A slot's centre marks, as draughtsmen draw them on every form of slot a
// CAD program writes: a line across each round end through its centre
// where the straight sides end (vertical), a line along the slot through
// each centre (horizontal), or both, each ending on the slot or drawn on a
// little past it. A mark only crosses the slot: it never fills the slot's
// middle as the strip between two lines drawn across a hole, and nothing is
// told. Each drawing is written as DXF (AutoCAD 2000 and release 12) and as
// SVG (paths, and shape elements), at ×0.1, ×1 and ×10, as drawn and turned
// (support/part_drawing.h); each reads to the area worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace slot_marks_drawing_test {

namespace {

using namespace rivelto_test;

constexpr double kPi = std::numbers::pi;

// The plate 100 x 60, and a slot 30 c/c x 10 about (50, 30): its round
// ends r 5 about (35, 30) and (65, 30).
const Drawing kPlate = {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true)};
const P kEnds[] = {{35, 30}, {65, 30}};
constexpr double kRadius = 5;
constexpr double kArea = 100 * 60 - (30 * 10 + kPi * 5 * 5);  // 5621.46
const char* const kByHand = "100 x 60 - (30 x 10 + pi 5^2)";

struct SlotForm {
    const char* name;
    Drawing entities;
};
// The slot as one closed polyline whose two ends bulge into half-circles
// (an SVG rect with round corners among the shapes), as two LINEs and two
// ARCs, and as two CIRCLEs with their tangent LINEs.
const SlotForm kSlots[] = {
    {"one closed polyline with bulges", {Polyline({{35, 25}, {65, 25}, {65, 35}, {35, 35}}, true, {0, 1, 0, 1})}},
    {"two LINEs and two ARCs",
     {Line({35, 25}, {65, 25}), Arc({65, 30}, 5, -90, 90), Line({65, 35}, {35, 35}), Arc({35, 30}, 5, 90, 270)}},
    {"two CIRCLEs and their tangent LINEs",
     {Circle({35, 30}, 5), Circle({65, 30}, 5), Line({35, 25}, {65, 25}), Line({35, 35}, {65, 35})}},
};

// Each round end's centre mark, its lines reaching the radius and `past`
// beyond from the centre: across the end through the points where the
// straight sides end, along the slot through the end's apex, or both.
enum class Marks { kAcross, kAlong, kBoth };
const char* MarksName(Marks marks)
{
    switch (marks) {
    case Marks::kAcross: return "marks across its ends";
    case Marks::kAlong: return "marks along it";
    case Marks::kBoth: return "marks across its ends and along it";
    }
    return "";
}
Drawing CentreMarks(Marks marks, double past)
{
    const double h = kRadius + past;
    Drawing lines;
    for (const P& c : kEnds) {
        if (marks != Marks::kAlong) lines.push_back(Line({c.x, c.y - h}, {c.x, c.y + h}));
        if (marks != Marks::kAcross) lines.push_back(Line({c.x - h, c.y}, {c.x + h, c.y}));
    }
    return lines;
}

// The ends of the marks (LINEs) as drawn at `place`, in millimetres as the
// part is seen.
std::vector<P> DrawnEnds(const Drawing& marks, const Place& place)
{
    std::vector<P> ends;
    for (const Entity& line : Placed(marks, place)) {
        ends.push_back(line.a);
        ends.push_back(line.b);
    }
    return ends;
}

// Where the reading tells a piece left open: a point of the drawing as
// drawn, within 0.001 mm of one of the marks' ends (the file's points are
// written to ten digits, and an SVG's single-precision points move by 6e-8
// of the page's extent: 2e-4 mm on the sheet 3,000 mm wide).
void ExpectOpenEndsAsDrawn(const Read& r, const std::vector<P>& drawnEnds)
{
    const ChainReport& left = r.drawing.left;
    if (left.openPieces == 0) return;
    std::vector<Point> told = {left.firstOpenEnd};
    if (left.otherOpenEnd) told.push_back(*left.otherOpenEnd);
    for (const Point& q : told) {
        // The point in millimetres as the part is seen.
        const P p = {q.x * r.mm - r.shift.x, q.y * r.mm - r.shift.y};
        double nearest = INFINITY;
        for (const P& end : drawnEnds) nearest = std::min(nearest, std::hypot(p.x - end.x, p.y - end.y));
        EXPECT_LE(nearest, 0.001) << "an open end told at (" << p.x << ", " << p.y << ") mm";
    }
}

TEST(SlotMarks, CentreMarksOnOrJustPastEveryFormOfSlotOnlyCrossIt)
{
    // Each mark ends on the slot, or short of it or past it by a hair
    // (kOn, well under the join tolerance of every form at 1:1: 0.0098 mm
    // for the slot of LINEs and ARCs, 0.0254 mm for the polyline), stops
    // short by more than the tolerance, or runs past by a little or by as
    // much as draughtsmen draw.
    constexpr double kOn = 0.001;
    const double pasts[] = {-0.05, -0.01, -kOn, 0, kOn, 0.01, 0.05, 0.1, 0.5, 2};
    struct Place {
        double scale, degrees;
    };
    // Every scale as drawn and turned in the shipped build; under the
    // sanitizers each scale once, turned in turn.
    const Place everywhere[] = {{1, 0}, {0.1, 23}, {10, 90}};
    const Place shippedOnly[] = {{0.1, 0}, {10, 0}, {1, 23}, {10, 23}, {0.1, 90}, {1, 90}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    int read = 0;
    std::vector<std::string> failing;
    for (const SlotForm& slot : kSlots)
        for (const Marks marks : {Marks::kAcross, Marks::kAlong, Marks::kBoth})
            for (const double past : pasts)
                for (const Place& place : places)
                    for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg, Format::kSvgShapes}) {
                        const std::string name = std::string("a slot of ") + slot.name + ", " + MarksName(marks) +
                                                 " " + Number(past) + " past it (" + FormatName(format) + ", x" +
                                                 Number(place.scale) + ", turned " + Number(place.degrees) + ")";
                        SCOPED_TRACE(name);
                        const ::testing::TestResult& result =
                            *::testing::UnitTest::GetInstance()->current_test_info()->result();
                        const int before = result.total_part_count();
                        const Drawing drawing =
                            Turned(Scaled(kPlate + slot.entities + CentreMarks(marks, past), place.scale),
                                   place.degrees);
                        const Read r = ReadAsTheCommandDoes(folder, drawing, format);
                        ++read;
                        // The slot has 31.4 mm of curve at 1:1, flattened
                        // within a fixed distance and reduced within a fifth
                        // of the join tolerance: 0.2 mm² at 1:1, growing with
                        // the scale, with its square for the CIRCLEs' chords.
                        // A filled middle is 300 mm² off, a filled round end
                        // 39.
                        const double s2 = place.scale * place.scale;
                        EXPECT_EQ(r.failure, "");
                        EXPECT_NEAR(r.area, kArea * s2, 0.2 * std::max(place.scale, s2));
                        EXPECT_EQ(r.warning, "");
                        // A mark across an end that ends on the slot has no
                        // free end (one along the slot ends free in its
                        // middle); an end elsewhere is told where it is.
                        if (marks == Marks::kAcross && std::fabs(past) <= kOn)
                            EXPECT_EQ(r.drawing.left.openPieces, 0);
                        ExpectOpenEndsAsDrawn(r, DrawnEnds(CentreMarks(marks, past), {place.scale, place.degrees}));
                        if (result.total_part_count() != before)
                            failing.push_back(name + ": area " + std::to_string(r.area) + " for " +
                                              std::to_string(kArea * s2) + " (" + kByHand + ")" +
                                              (r.warning.empty() ? "" : ", warns: ") + r.warning);
                    }
    for (const std::string& line : failing) std::cout << "differs: " << line << "\n";
    std::cout << read << " drawings read\n";
}

TEST(SlotMarks, MarksAcrossTheEndsBesideTheirCentresOnlyCrossTheSlot)
{
    // Marks across both round ends drawn a little off their centres, so
    // that they cross the slot's sides or its round ends between the
    // points where the two meet, and run past it: the two are parallel and
    // cross the same hole, but lie 30 apart across a slot 10 high, so they
    // are no rib's sides and the slot's middle stays a hole. Inward they
    // cross the straight sides, outward the round ends.
    const double offsets[] = {-0.5, -0.01, 0.001, 0.1, 1};
    const double pasts[] = {0.5, 2};
    const Place everywhere[] = {{1, 0, {}}};
    const Place shippedOnly[] = {{0.1, 23, {}}, {10, 90, {}}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const SlotForm& slot : kSlots)
        for (const double offset : offsets)
            for (const double past : pasts) {
                const double h = kRadius + past;
                const double left = kEnds[0].x + offset, right = kEnds[1].x - offset, y = kEnds[0].y;
                const Drawing marks = {Line({left, y - h}, {left, y + h}), Line({right, y - h}, {right, y + h})};
                const std::string name = std::string("a slot of ") + slot.name + ", marks across its ends " +
                                         Number(offset) + " inward of their centres, " + Number(past) + " past it";
                ForEveryPlaceAndForm(folder, name, kPlate + slot.entities + marks, places, EveryForm(),
                                     [&](const Read& r, const Place& place, Format) {
                                         // As above: the slot's curves, 0.2 mm² at 1:1.
                                         const double s = place.scale, s2 = s * s;
                                         EXPECT_EQ(r.failure, "");
                                         EXPECT_NEAR(r.area, kArea * s2, 0.2 * std::max(s, s2));
                                         EXPECT_EQ(r.warning, "");
                                     });
            }
}

// Where the slot is drawn: alone, in its plate, in its plate inside a frame
// round it, and on a sheet 3,000 × 1,500 inside the sheet's frame beside
// other plates. Each closed outline round the slot turns every fill inside
// it, the slot's middle between its straight sides too; the area by hand.
struct Placing {
    const char* name;
    Drawing around;  // round the slot, at 1:1
    P at;            // the slot and its plate moved by this
    double area;     // mm² at 1:1, by hand
    double tolerance;  // mm² at 1:1 of what lies round the slot
    double length, size;  // of the sides round the slot, and the largest extent, at 1:1 (mm)
};
std::vector<Placing> Placings()
{
    constexpr double kSlot = 30 * 10 + kPi * 5 * 5;
    const Drawing frame = {Polyline({{-20, -20}, {120, -20}, {120, 80}, {-20, 80}}, true)};
    const P onSheet = {1400, 700};
    // The four bores beside it are thinned within 0.005 mm: 0.2 mm² each.
    return {{"alone", {}, {}, kSlot, 0, 0, 40},
            {"in a plate", kPlate, {}, kArea, 0, 320, 100},
            {"in a plate inside a frame 140 x 100", kPlate + frame, {}, 140 * 100 - kArea, 0, 800, 140},
            {"in a plate on a sheet 3,000 x 1,500 in its frame beside four other plates",
             Shifted(kPlate, onSheet) + SheetFrame() + PartsBeside(), onSheet,
             kSheetWidth * kSheetHeight - PartsBesideArea() - kArea, 0.8,
             320 + 2 * (kSheetWidth + kSheetHeight) + 4 * (320 + 20 * kPi), kSheetWidth}};
}

TEST(SlotMarks, EveryFormOfSlotReadsTheSameAloneInAPlateAndInFrames)
{
    // Marks of each kind, on the slot and past it.
    struct Marking {
        std::optional<Marks> marks;
        double past;
    };
    const Marking markings[] = {{std::nullopt, 0}, {Marks::kAcross, 0}, {Marks::kBoth, 0.5}, {Marks::kAcross, 2}};
    const Place everywhere[] = {{1, 0, {}}};
    const Place shippedOnly[] = {{0.1, 23, {}}, {10, 90, {}}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const SlotForm& slot : kSlots)
        for (const Marking& marking : markings)
            for (const Placing& placing : Placings()) {
                const Drawing slotDrawn =
                    slot.entities + (marking.marks ? CentreMarks(*marking.marks, marking.past) : Drawing{});
                const std::string name = std::string("a slot of ") + slot.name + ", " +
                                         (marking.marks ? MarksName(*marking.marks) : "no marks") + " " +
                                         Number(marking.past) + " past it, " + placing.name;
                ForEveryPlaceAndForm(
                    folder, name, placing.around + Shifted(slotDrawn, placing.at), places, EveryForm(),
                    [&](const Read& r, const Place& place, Format format) {
                        const double s = place.scale, s2 = s * s;
                        // The slot's curves as above (0.2 mm² at 1:1), the
                        // bores beside it, and an SVG file's single-precision
                        // points: each side may move by 6e-8 of the page's
                        // extent, some four times rounded. The slot's middle
                        // filled or lost is 221 mm² at 1:1.
                        const bool svg = format == Format::kSvg || format == Format::kSvgShapes;
                        const double tolerance = (0.2 + placing.tolerance) * std::max(s, s2) +
                                                 (svg ? placing.length * s * (placing.size * s + 10) * 4 * 6e-8 : 0);
                        EXPECT_EQ(r.failure, "");
                        EXPECT_NEAR(r.area, placing.area * s2, tolerance);
                        EXPECT_EQ(r.warning, "");
                        if (marking.marks == Marks::kAcross && marking.past == 0)
                            EXPECT_EQ(r.drawing.left.openPieces, 0);
                        if (marking.marks)
                            ExpectOpenEndsAsDrawn(
                                r, DrawnEnds(Shifted(CentreMarks(*marking.marks, marking.past), placing.at), place));
                    });
            }
}

}  // namespace

}  // namespace slot_marks_drawing_test
