// A part reads the same alone and on a large sheet beside other parts: the
// flattening of its circles follows their own size, never the extent of
// the drawing they lie in. A hole of Ø8 is read within 0.005 mm of its
// circle on a sheet 3,000 × 1,500 mm as alone, in every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/part_drawing.h"

namespace sheet_drawing_test {

namespace {

using namespace rivelto_test;

constexpr double kSheetWidth = 3000, kSheetHeight = 1500;

// A plate 100 × 60 of four LINEs with its corner at (x, y).
Drawing PlateOfLines(double x, double y)
{
    return {Line({x, y}, {x + 100, y}), Line({x + 100, y}, {x + 100, y + 60}), Line({x + 100, y + 60}, {x, y + 60}),
            Line({x, y + 60}, {x, y})};
}

// The sheet: its frame of four LINEs round 3,000 × 1,500 and four other
// plates of LINEs, each with a bore, spread over it.
Drawing SheetBeside()
{
    Drawing sheet = {Line({0, 0}, {kSheetWidth, 0}), Line({kSheetWidth, 0}, {kSheetWidth, kSheetHeight}),
                     Line({kSheetWidth, kSheetHeight}, {0, kSheetHeight}), Line({0, kSheetHeight}, {0, 0})};
    for (const P corner : {P{100, 100}, P{2800, 100}, P{100, 1300}, P{2800, 1300}})
        sheet = sheet + PlateOfLines(corner.x, corner.y) + Drawing{Circle({corner.x + 50, corner.y + 30}, 10)};
    return sheet;
}

// The drawing moved by d.
Drawing Moved(Drawing drawing, P d)
{
    const auto move = [&](P& p) {
        p.x += d.x;
        p.y += d.y;
    };
    for (Entity& e : drawing) {
        move(e.a);
        if (e.kind == Entity::Kind::kLine) move(e.b);
        for (P& p : e.points) move(p);
    }
    return drawing;
}

// How a circle was read: the outline whose points all lie within 1.5 r of
// its centre (millimetres, y up), its points, and how far its chords and
// points stray from the circle.
struct ReadCircle {
    int outlines = 0;  // such outlines
    std::size_t points = 0;
    double farthest = 0;  // of its points and chords from the circle
};

ReadCircle CircleAsRead(const Read& read, P centre, double r)
{
    ReadCircle found;
    for (const CPolyline& outline : read.drawing.closed) {
        std::vector<P> points;
        for (const Point& q : outline.points_) points.push_back({q.x * read.mm - read.shift.x, q.y * read.mm - read.shift.y});
        const auto distance = [&](P p) { return std::hypot(p.x - centre.x, p.y - centre.y); };
        if (points.empty() || !std::all_of(points.begin(), points.end(), [&](P p) { return distance(p) < 1.5 * r; }))
            continue;
        ++found.outlines;
        found.points = points.size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const P a = points[i], b = points[(i + 1) % points.size()];
            found.farthest = std::max({found.farthest, std::fabs(distance(a) - r),
                                       r - distance({(a.x + b.x) / 2, (a.y + b.y) / 2})});
        }
    }
    return found;
}

TEST(SheetDrawing, AHoleIsReadAsFinelyOnASheetAsAlone)
{
    // The reader draws a CIRCLE as 199 chords (4e-4 mm from a circle of
    // r = 4); within 0.005 mm of it the hole keeps at most those and no
    // fewer than 60 (a regular 60-gon lies 0.0055 mm inside).
    constexpr double kWithin = 0.005;
    const P hole = {30, 30};
    const Drawing part = PlateOfLines(0, 0) + Drawing{Circle(hole, 4), Circle({70, 30}, 10)};
    const P place = {1400, 700};
    ScratchFolder folder;
    for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg}) {
        for (const bool onSheet : {false, true}) {
            SCOPED_TRACE(std::string(FormatName(format)) + (onSheet ? ", on the sheet" : ", alone"));
            const Drawing drawing = onSheet ? SheetBeside() + Moved(part, place) : part;
            const Read read = ReadAsTheCommandDoes(folder, drawing, format);
            const P centre = onSheet ? P{hole.x + place.x, hole.y + place.y} : hole;
            const ReadCircle circle = CircleAsRead(read, centre, 4);
            ASSERT_EQ(circle.outlines, 1);
            EXPECT_LE(circle.farthest, kWithin);
            EXPECT_GE(circle.points, 60u);
            EXPECT_LE(circle.points, 200u);
        }
    }
}

}  // namespace

}  // namespace sheet_drawing_test
