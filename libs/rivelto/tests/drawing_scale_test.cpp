// The same drawing reads the same at any scale and in any unit or none: the
// drawing's size (DrawingSize) gives its join tolerance, so a DXF drawing
// without a unit joins its ends as the same drawing in millimetres does,
// and a drawing at a tenth or ten times the scale as at one. Each drawing is
// written by the test as a DXF file at ×1, ×0.1 and ×10 in millimetres,
// without a unit, and without a unit at ×0.001 (a part drawn in metres);
// its area is worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "rivelto/drawing_scale.h"
#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"
#include "support/drawing_library.h"
#include "support/reader_files.h"

namespace drawing_scale_test {

namespace {

using rivelto_test::ScratchFolder;

constexpr double kPi = std::numbers::pi;

std::string Number(double v)
{
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// DXF entities at a scale, in the drawing's numbers.
struct Writer {
    double scale = 1;
    std::string text;

    std::string At(int code, double v) const { return std::to_string(code) + "\n" + Number(v * scale) + "\n"; }
    void Line(double x0, double y0, double x1, double y1)
    {
        text += "0\nLINE\n8\n0\n" + At(10, x0) + At(20, y0) + At(11, x1) + At(21, y1);
    }
    void Circle(double x, double y, double r) { text += "0\nCIRCLE\n8\n0\n" + At(10, x) + At(20, y) + At(40, r); }
    // A closed LWPOLYLINE; each vertex with the bulge of the side after it.
    void Polyline(const std::vector<std::vector<double>>& vertices)
    {
        text += "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(vertices.size()) + "\n70\n1\n";
        for (const std::vector<double>& v : vertices)
            text += At(10, v[0]) + At(20, v[1]) + (v.size() > 2 ? "42\n" + Number(v[2]) + "\n" : "");
    }
};

struct Case {
    const char* why;
    void (*draw)(Writer&);
    double area;  // mm² at ×1, by hand
    const char* byHand;
    double tolerance;  // mm² at ×1: the curves' flattening and reduction
    bool told;         // a warning names a gap
};

void Plate(Writer& w)
{
    w.Line(0, 0, 100, 0);
    w.Line(100, 0, 100, 60);
    w.Line(100, 60, 0, 60);
    w.Line(0, 60, 0, 0);
}

// The half width of a strip |y − 30| <= 2 across a circle r 20 about (50, 30):
// the x where its sides meet the circle.
const double kAcross = std::sqrt(20.0 * 20.0 - 2.0 * 2.0);

const Case kCases[] = {
    {"a bar of two lines across a bore Ø40, each ending exactly on the circle (whose 200 points lie up to "
     "0.0025 inside it)",
     [](Writer& w) {
         Plate(w);
         w.Circle(50, 30, 20);
         w.Line(50 - kAcross, 28, 50 + kAcross, 28);
         w.Line(50 - kAcross, 32, 50 + kAcross, 32);
     },
     6000 - kPi * 400 + (4 * kAcross + 800 * std::asin(2.0 / 20)),
     "100 x 60 - pi 20^2 + the strip |y - 30| <= 2 within the circle", 1.2, false},
    {"a window 40 x 30 with a rib 4 wide whose lower line stops 0.3 short of the window's right side",
     [](Writer& w) {
         Plate(w);
         w.Line(30, 15, 70, 15);
         w.Line(70, 15, 70, 45);
         w.Line(70, 45, 30, 45);
         w.Line(30, 45, 30, 15);
         w.Line(30, 28, 69.7, 28);
         w.Line(30, 32, 70, 32);
     },
     6000 - 40 * 30, "100 x 60 - 40 x 30: the rib lost, and told", 0.01, true},
    {"a slot of one closed polyline of two half-turn bulges, a symmetry axis across the plate",
     [](Writer& w) {
         Plate(w);
         w.Polyline({{40, 25, 0}, {60, 25, 1}, {60, 35, 0}, {40, 35, 1}});
         w.Line(-10, 30, 110, 30);
     },
     6000 - (20 * 10 + kPi * 25), "100 x 60 - (20 x 10 + pi 5^2)", 0.2, false},
};

struct Form {
    const char* name;
    double scale;          // of the drawing's numbers
    const char* header;    // the unit's group, or none
    double toMm;           // what a drawing number is in millimetres (the user's choice when no unit)
};

const Form kForms[] = {
    {"millimetres", 1, "9\n$INSUNITS\n70\n4\n", 1},
    {"millimetres at a tenth", 0.1, "9\n$INSUNITS\n70\n4\n", 1},
    {"millimetres at ten times", 10, "9\n$INSUNITS\n70\n4\n", 1},
    {"no unit", 1, "", 1},
    {"no unit, numbers in metres", 0.001, "", 1000},
};

TEST(DrawingScale, TheSameDrawingReadsTheSameAtAnyScaleAndInAnyUnit)
{
    ScratchFolder folder;
    for (const Case& c : kCases) {
        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(c.why) + ", " + form.name);
            Writer w{form.scale, {}};
            c.draw(w);
            const std::string path = folder.Write(
                "drawing.dxf", "0\nSECTION\n2\nHEADER\n" + std::string(form.header) + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                                   w.text + "0\nENDSEC\n0\nEOF\n");
            DrawingContours drawing;
            ASSERT_EQ(ReadDrawingContours(path, drawing), "");
            // In millimetres at ×1: the drawing's numbers scaled back.
            const double mm = form.toMm;
            for (CPolyline& outline : drawing.closed) outline.Scale(mm);
            const auto model = MakeExtrudedModel(drawing.closed, 1.0);
            ASSERT_NE(model, nullptr);
            double volume = 0;
            for (const CFace& f : model->GetObject(0)->GetTriangles())
                volume += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3))) / 6;
            const double atOne = form.scale * mm;
            EXPECT_NEAR(volume / (atOne * atOne), c.area, c.tolerance) << c.byHand;
            const std::wstring warning = rivelto_test::DrawingWarning(drawing);
            EXPECT_EQ(!warning.empty(), c.told) << ToNarrow(warning);
            double x = 0, y = 0;
            if (c.told && rivelto_test::PlaceNamedIn(warning, x, y)) {
                // Named in the drawing's own numbers, at the gap (69.7, 28).
                EXPECT_NEAR(x / form.scale, 69.7, 0.5) << ToNarrow(warning);
                EXPECT_NEAR(y / form.scale, 28, 0.5) << ToNarrow(warning);
            }
        }
    }
}

// Pieces of a drawing in drawing units.
CPolyline Piece(std::vector<Point> points)
{
    CPolyline p;
    p.points_ = std::move(points);
    return p;
}

std::vector<CPolyline> PlateOfLines(double s, double dx = 0, double dy = 0)
{
    return {Piece({{dx, dy, 0}, {dx + 100 * s, dy, 0}}), Piece({{dx + 100 * s, dy, 0}, {dx + 100 * s, dy + 60 * s, 0}}),
            Piece({{dx + 100 * s, dy + 60 * s, 0}, {dx, dy + 60 * s, 0}}), Piece({{dx, dy + 60 * s, 0}, {dx, dy, 0}})};
}

TEST(DrawingScale, TheSizeIsThePartsWhateverIsDrawnBesideIt)
{
    // The 100 x 60 plate: 100 across, drawn as LINEs or as one polyline,
    // anywhere, at any scale; a stray entity far away, a construction line
    // drawn far past the part, or one piece drawn in many, changes nothing
    // much.
    const auto size = [](const std::vector<CPolyline>& pieces) {
        return DrawingSize({&pieces});
    };
    const double plate = size(PlateOfLines(1));
    EXPECT_NEAR(plate, 100, 0.1);
    EXPECT_NEAR(size(PlateOfLines(0.1)), plate / 10, 1e-9 * plate);
    EXPECT_NEAR(size(PlateOfLines(10)), plate * 10, 1e-9 * plate);
    EXPECT_NEAR(size(PlateOfLines(1, 5000, -5000)), plate, 1e-6 * plate);
    const CPolyline outline = Piece({{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}, {0, 0, 0}});
    EXPECT_NEAR(size({outline}), plate, 1e-9);
    // One polyline round a small square: the plate, not the square.
    EXPECT_NEAR(size({outline, Piece({{80, 32, 0}, {90, 32, 0}, {90, 42, 0}, {80, 42, 0}, {80, 32.3, 0}})}), plate,
                1);
    std::vector<CPolyline> broken;
    for (int k = 0; k < 100; ++k) broken.push_back(Piece({{k * 1.0, 0, 0}, {k + 1.0, 0, 0}}));
    const std::vector<CPolyline> sides = PlateOfLines(1);
    broken.insert(broken.end(), sides.begin() + 1, sides.end());
    EXPECT_NEAR(size(broken), plate, 1e-9);

    struct Beside {
        const char* why;
        CPolyline piece;
    };
    const Beside besides[] = {
        {"a stray line at (100000, 100000)", Piece({{100000, 100000, 0}, {100001, 100000, 0}})},
        {"a construction line 10 km long through the plate", Piece({{-5e6, 30, 0}, {5e6, 30, 0}})},
        {"a stray line 1e8 long far away", Piece({{0, 1e7, 0}, {1e8, 1e7, 0}})},
    };
    for (const Beside& b : besides) {
        SCOPED_TRACE(b.why);
        std::vector<CPolyline> pieces = PlateOfLines(1);
        pieces.push_back(b.piece);
        pieces.push_back(Piece({{10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}, {10, 10, 0}}));
        EXPECT_NEAR(size(pieces), 100, 2);
    }
    // Two shapes side by side, apart: both, as far as they reach.
    const auto square = [](double x) {
        return Piece({{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}, {x, 0, 0}});
    };
    EXPECT_NEAR(size({square(0), square(30)}), 40, 0.5);
    EXPECT_EQ(size({}), 0.0);
    EXPECT_EQ(size({Piece({{1, 1, 0}})}), 0.0);
}

}  // namespace

}  // namespace drawing_scale_test
