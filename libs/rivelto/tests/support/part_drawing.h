#pragma once
// Part drawings the tests draw themselves, entity by entity, in millimetres
// with y up as the part is seen, written as the files other programs write
// (a metric DXF of AutoCAD 2000, a metric DXF of release 12, an SVG file in
// millimetres) and read as the extrusion command reads them
// (ReadDrawingContours, the outlines in millimetres, MakeExtrudedModel).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "support/reader_files.h"

namespace rivelto_test {

struct P {
    double x = 0, y = 0;
};

// One entity of a drawing.
struct Entity {
    enum class Kind {
        kLine,      // from a to b
        kArc,       // centre a, radius r, counter-clockwise from `from` to `to` degrees
        kCircle,    // centre a, radius r
        kPolyline,  // points, each with the bulge of the side after it (DXF 42); closed or open
    } kind = Kind::kLine;
    P a, b;
    double r = 0, from = 0, to = 0;
    std::vector<P> points;
    std::vector<double> bulges;
    bool closed = false;
};

Entity Line(P a, P b);
Entity Arc(P centre, double r, double from, double to);
Entity Circle(P centre, double r);
Entity Polyline(std::vector<P> points, bool closed, std::vector<double> bulges = {});

using Drawing = std::vector<Entity>;
Drawing operator+(Drawing a, const Drawing& b);

// The drawing scaled by s about the origin.
Drawing Scaled(Drawing drawing, double s);
// The drawing turned by `degrees` counter-clockwise about the origin.
Drawing Turned(Drawing drawing, double degrees);
// The drawing moved by d.
Drawing Shifted(Drawing drawing, P d);
// Each LINE of the drawing as an open polyline of two points.
Drawing AsPolylines(Drawing drawing);
// The point at `degrees` on the circle about centre of radius r.
P Polar(P centre, double r, double degrees);

// A drawing's extent: its box with round entities and bulged sides whole.
struct Extent {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Extent DrawingExtent(const Drawing& drawing);

// A plate 100 × 60 of four LINEs with its corner at (x, y).
Drawing PlateOfLines(double x = 0, double y = 0);

// A sheet 3,000 × 1,500 mm with its corner at the origin, as drafters lay
// parts out on one: four other plates 100 × 60 of four LINEs, each with a
// bore CIRCLE Ø20 in its middle, near the sheet's corners, and the sheet's
// frame of four LINEs round them.
constexpr double kSheetWidth = 3000, kSheetHeight = 1500;
Drawing PartsBeside();
// The four plates' area by hand: each less its bore.
double PartsBesideArea();
Drawing SheetFrame();

// A strip 2h wide along the angle t (degrees) about the origin, from the
// circle of radius a to that of radius b: two LINEs ending on both circles.
Drawing Spoke(double a, double b, double h, double t);
// The area of the strip |y| <= h, x > 0, within the circle of radius r
// about the origin: the integral of 2 sqrt(r^2 - y^2).
double StripInCircle(double r, double h);

// A wheel about the origin: a rim of CIRCLEs of radii 50 and `rim`, a hub
// CIRCLE of radius `hub` with a bore CIRCLE of radius `bore`, and n spokes
// 2h wide of two LINEs each from the hub to the rim, the first along x; and
// its area by hand.
Drawing Wheel(int n, double h, double rim, double hub, double bore);
double WheelArea(int n, double h, double rim, double hub, double bore);

// A number as the files write it (ten significant digits).
std::string Number(double v);

enum class Format {
    kDxf,     // AutoCAD 2000 ($ACADVER AC1015), in millimetres ($INSUNITS 4), polylines as LWPOLYLINE
    kDxfR12,  // release 12 ($ACADVER AC1009), metric ($MEASUREMENT 1), polylines as POLYLINE with VERTEX and SEQEND
    kSvg,     // SVG in millimetres, read as inches
    // The same SVG with each entity as the shape element drawing programs
    // write for it where there is one: a LINE as a line, a CIRCLE as a
    // circle, a polyline without bulges as a polyline or a polygon, a closed
    // polyline of two straight sides and two half-circle ends (a slot) as a
    // rect with round corners, turned as the slot is; the others as paths.
    kSvgShapes,
};
const char* FormatName(Format format);

std::string DxfText(const Drawing& drawing, Format format = Format::kDxf);

// The drawing as an SVG file in millimetres, y down as SVG has it: a point
// (x, y) of the part is (x, −y) in the file, its view box 10 mm round the
// drawing. The reader takes the view box's corner as its origin, so that
// the part is seen moved by `shift`.
struct SvgPage {
    std::string text;
    P shift;
};
SvgPage SvgText(const Drawing& drawing, bool shapes = false);

// The drawing read as the extrusion command reads it: the plate's area in
// mm² (from the volume of a plate 1 mm thick), the reading's failure, the warning, and the
// drawing as read. The area is 0 when no plate is made.
struct Read {
    double area = 0;
    std::string failure;
    std::string warning;
    std::optional<P> place;  // named by the warning, in millimetres with y up, as drawn
    DrawingContours drawing;  // as read, in the drawing's units
    double mm = 1;            // millimetres per drawing unit
    // A point p of the part (millimetres, y up) is (p + shift) / mm in the
    // drawing as read.
    P shift;
};
Read ReadAsTheCommandDoes(const ScratchFolder& folder, const Drawing& entities, Format format);

// Where a sweep reads a drawing: scaled about the origin by `scale`, then
// turned about it by `degrees`, then moved by `shift` times the scale.
struct Place {
    double scale = 1, degrees = 0;
    P shift = {};
};
// The drawing at `place`.
Drawing Placed(const Drawing& drawing, const Place& place);
// The point of the part (millimetres, y up, as drawn at 1:1) that a
// reading of it at `place` names at p.
P Unplaced(P p, const Place& place);
// Reads the drawing at each place in each form, each under a trace that
// names the drawing (`name`), the form and the place, and hands the reading
// to `check`.
void ForEveryPlaceAndForm(const ScratchFolder& folder, const std::string& name, const Drawing& drawing,
                          const std::vector<Place>& places, const std::vector<Format>& formats,
                          const std::function<void(const Read&, const Place&, Format)>& check);
// The places a text of the reading names ("(x, y)"), in their order, as
// drawn: millimetres with y up, taken back as `Read::place` is.
std::vector<P> PlacesNamed(const std::wstring& text, const Read& read);
// The forms a drawing is read in: both DXFs, SVG paths and SVG shapes.
const std::vector<Format>& EveryForm();

// The area an outline as read bounds, whichever way it runs, in the
// drawing's units squared.
double OutlineArea(const CPolyline& outline);

// Whether p lies inside the polygon (even-odd).
bool Inside(const std::vector<P>& polygon, P p);
// The rectangle from (x0, y0) to (x1, y1) as a polygon.
std::vector<P> Box(double x0, double y0, double x1, double y1);

}  // namespace rivelto_test
