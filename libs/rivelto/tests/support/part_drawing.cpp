/*
 * Draws test parts from lines, arcs, circles and polylines, writes them as DXF or SVG text and
 * measures the plate that the library's reader and extruder make of it. Builders and transforms
 * pass drawings by value with y up; y is turned over only while SVG text is written.
 * ForEveryPlaceAndForm drives the whole path: place, write to the scratch folder, read back, hand
 * to the caller's check. The page shift found while writing an SVG travels with the reading, so
 * that places can be taken back to the part.
 */
#include "support/part_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"
#include "support/drawing_library.h"
#include "support/dxf_text.h"

namespace rivelto_test {

Entity Line(P a, P b)
{
    Entity e;
    e.a = a;
    e.b = b;
    return e;
}

Entity Arc(P centre, double r, double from, double to)
{
    Entity e;
    e.kind = Entity::Kind::kArc;
    e.a = centre;
    e.r = r;
    e.from = from;
    e.to = to;
    return e;
}

Entity Circle(P centre, double r)
{
    Entity e;
    e.kind = Entity::Kind::kCircle;
    e.a = centre;
    e.r = r;
    return e;
}

Entity Polyline(std::vector<P> points, bool closed, std::vector<double> bulges)
{
    Entity e;
    e.kind = Entity::Kind::kPolyline;
    // Every point needs a bulge, because the extent and both writers index the two lists together.
    // A short list is filled with 0 (straight sides), a longer one cut. This must come before the
    // points are moved away.
    bulges.resize(points.size(), 0.0);
    e.points = std::move(points);
    e.bulges = std::move(bulges);
    e.closed = closed;
    return e;
}

Drawing operator+(Drawing a, const Drawing& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Drawing Scaled(Drawing drawing, double s)
{
    const auto scale = [s](P& p) { p = {p.x * s, p.y * s}; };
    for (Entity& e : drawing) {
        scale(e.a);
        scale(e.b);
        e.r *= s;
        for (P& p : e.points) scale(p);
    }
    return drawing;
}

Drawing Shifted(Drawing drawing, P d)
{
    const auto move = [&](P& p) { p = {p.x + d.x, p.y + d.y}; };
    for (Entity& e : drawing) {
        move(e.a);
        move(e.b);
        for (P& p : e.points) move(p);
    }
    return drawing;
}

Drawing Placed(const Drawing& drawing, const Place& place)
{
    // The shift is in the part's own size, so it is multiplied by the scale, and it is applied
    // last, unturned. With scale 2, 90 degrees and shift (5, 0), the point (10, 0) goes to (20,
    // 0), (0, 20) and then (10, 20).
    return Shifted(Turned(Scaled(drawing, place.scale), place.degrees),
                   {place.shift.x * place.scale, place.shift.y * place.scale});
}

P Unplaced(P p, const Place& place)
{
    // Undoes Placed in reverse order: move back, turn by the negative angle, divide by the scale,
    // which must not be 0.
    const double t = -place.degrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
    const P unshifted{p.x - place.shift.x * place.scale, p.y - place.shift.y * place.scale};
    return {(unshifted.x * c - unshifted.y * s) / place.scale, (unshifted.x * s + unshifted.y * c) / place.scale};
}

void ForEveryPlaceAndForm(const ScratchFolder& folder, const std::string& name, const Drawing& drawing,
                          const std::vector<Place>& places, const std::vector<Format>& formats,
                          const std::function<void(const Read&, const Place&, Format)>& check)
{
    for (const Place& place : places)
        for (const Format format : formats) {
            SCOPED_TRACE(name + " (" + FormatName(format) + ", x" + Number(place.scale) + ", turned " +
                         Number(place.degrees) + ", moved " + Number(place.shift.x) + ", " + Number(place.shift.y) +
                         ")");
            check(ReadAsTheCommandDoes(folder, Placed(drawing, place), format), place, format);
        }
}

std::vector<P> PlacesNamed(const std::wstring& text, const Read& read)
{
    std::vector<P> places;
    // A y-down drawing names places from its page's corner, so the shift is taken off and y turned
    // over. For a 100 × 60 plate at the origin the shift is (10, -70), and (110, 10) on the page
    // is the part's (100, 60).
    for (const auto& [x, y] : PlacesNamedIn(text))
        places.push_back(read.drawing.axes.yDown ? P{x - read.shift.x, -y - read.shift.y} : P{x, y});
    return places;
}

const std::vector<Format>& EveryForm()
{
    static const std::vector<Format> forms = {Format::kDxf, Format::kDxfR12, Format::kSvg, Format::kSvgShapes};
    return forms;
}

double OutlineArea(const CPolyline& outline)
{
    double area = 0;
    const std::vector<Point>& q = outline.points_;
    // Shoelace sum, the last point joined to the first. An outline that repeats its first point at
    // the end only adds a zero term.
    for (std::size_t k = 0; k < q.size(); ++k) area += q[k].CrossZ(q[(k + 1) % q.size()]) / 2;
    return std::fabs(area);
}

Drawing Turned(Drawing drawing, double degrees)
{
    const double t = degrees * std::numbers::pi / 180;
    const double c = std::cos(t), s = std::sin(t);
    const auto turn = [&](P& p) { p = {p.x * c - p.y * s, p.x * s + p.y * c}; };
    for (Entity& e : drawing) {
        turn(e.a);
        turn(e.b);
        for (P& p : e.points) turn(p);
        // Only arcs are written with these angles, so turning them on other kinds changes nothing.
        // Bulges are left alone because they are relative to their chord.
        e.from += degrees;
        e.to += degrees;
    }
    return drawing;
}

Drawing AsPolylines(Drawing drawing)
{
    for (Entity& e : drawing)
        if (e.kind == Entity::Kind::kLine) e = Polyline({e.a, e.b}, false);
    return drawing;
}

P Polar(P centre, double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
}

Extent DrawingExtent(const Drawing& drawing)
{
    // The limits start inside out so that the first entity sets all four; the box means nothing
    // for an empty drawing.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    const auto grow = [&](P p, double r) {
        x0 = std::min(x0, p.x - r);
        y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r);
        y1 = std::max(y1, p.y + r);
    };
    for (const Entity& e : drawing) {
        if (e.kind == Entity::Kind::kLine) {
            grow(e.a, 0);
            grow(e.b, 0);
        } else if (e.kind != Entity::Kind::kPolyline) {
            grow(e.a, e.r);
        }
        // A bulged side lies within its chord's length of its first point.
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            // A straight side has bulge 0 and adds just its point. A half-circle on a chord of 10
            // has bulge 1 and widens the box by 10 about the side's first point.
            const P q = e.points[(i + 1) % e.points.size()];
            grow(e.points[i], std::hypot(q.x - e.points[i].x, q.y - e.points[i].y) * std::fabs(e.bulges[i]));
        }
    }
    return {x0, y0, x1, y1};
}

Drawing PlateOfLines(double x, double y)
{
    return {Line({x, y}, {x + 100, y}), Line({x + 100, y}, {x + 100, y + 60}), Line({x + 100, y + 60}, {x, y + 60}),
            Line({x, y + 60}, {x, y})};
}

Drawing PartsBeside()
{
    Drawing parts;
    for (const P corner : {P{100, 100}, P{2800, 100}, P{100, 1300}, P{2800, 1300}})
        parts = parts + PlateOfLines(corner.x, corner.y) + Drawing{Circle({corner.x + 50, corner.y + 30}, 10)};
    return parts;
}

double PartsBesideArea()
{
    return 4 * (100 * 60 - std::numbers::pi * 100);
}

Drawing SheetFrame()
{
    return {Line({0, 0}, {kSheetWidth, 0}), Line({kSheetWidth, 0}, {kSheetWidth, kSheetHeight}),
            Line({kSheetWidth, kSheetHeight}, {0, kSheetHeight}), Line({0, kSheetHeight}, {0, 0})};
}

Drawing Spoke(double a, double b, double h, double t)
{
    const double c = std::cos(t * std::numbers::pi / 180), s = std::sin(t * std::numbers::pi / 180);
    Drawing lines;
    // Before turning, the edge at height o meets the circle of radius a at x = sqrt(a² - o²), so
    // its ends lie on both circles. With a = 10 and h = 6 the edges start at (8, ±6). h must not
    // exceed either radius, or a root is taken of a negative number.
    for (const double o : {-h, h}) {
        const double x0 = std::sqrt(a * a - o * o), x1 = std::sqrt(b * b - o * o);
        lines.push_back(Line({x0 * c - o * s, x0 * s + o * c}, {x1 * c - o * s, x1 * s + o * c}));
    }
    return lines;
}

double StripInCircle(double r, double h)
{
    // At h = r this gives πr²/2, the half disc; h must not be larger than r.
    return h * std::sqrt(r * r - h * h) + r * r * std::asin(h / r);
}

Drawing Wheel(int n, double h, double rim, double hub, double bore)
{
    Drawing wheel = {Circle({0, 0}, 50), Circle({0, 0}, rim), Circle({0, 0}, hub), Circle({0, 0}, bore)};
    for (int k = 0; k < n; ++k) wheel = wheel + Spoke(hub, rim, h, 360.0 * k / n);
    return wheel;
}

double WheelArea(int n, double h, double rim, double hub, double bore)
{
    constexpr double kPi = std::numbers::pi;
    // The outer ring, the hub ring and n spokes. A spoke's ends are curved, so it is the strip
    // within the rim less the strip within the hub. Spokes overlapping outside the hub would be
    // counted twice.
    return kPi * (50 * 50 - rim * rim) + kPi * (hub * hub - bore * bore) +
           n * (StripInCircle(rim, h) - StripInCircle(hub, h));
}

std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

const char* FormatName(Format format)
{
    switch (format) {
    case Format::kDxf: return "DXF 2000";
    case Format::kDxfR12: return "DXF R12";
    case Format::kSvg: return "SVG";
    case Format::kSvgShapes: return "SVG shapes";
    }
    return "";
}

std::string DxfText(const Drawing& drawing, Format format)
{
    const bool r12 = format == Format::kDxfR12;
    std::string groups;
    const auto group = [&groups](int code, const std::string& value) {
        groups += std::to_string(code) + "\n" + value + "\n";
    };
    for (const Entity& e : drawing) {
        switch (e.kind) {
        case Entity::Kind::kLine:
            group(0, "LINE");
            group(8, "0");
            group(10, Number(e.a.x));
            group(20, Number(e.a.y));
            group(11, Number(e.b.x));
            group(21, Number(e.b.y));
            break;
        case Entity::Kind::kArc:
        case Entity::Kind::kCircle:
            group(0, e.kind == Entity::Kind::kArc ? "ARC" : "CIRCLE");
            group(8, "0");
            group(10, Number(e.a.x));
            group(20, Number(e.a.y));
            group(30, "0");
            group(40, Number(e.r));
            if (e.kind == Entity::Kind::kArc) {
                group(50, Number(e.from));
                group(51, Number(e.to));
            }
            break;
        case Entity::Kind::kPolyline:
            // Release 12 has no LWPOLYLINE, so each point is an entity of its own; group 66
            // announces the vertices and SEQEND ends them.
            if (r12) {
                // A POLYLINE, its VERTEX entities and SEQEND.
                group(0, "POLYLINE");
                group(8, "0");
                group(66, "1");
                group(70, e.closed ? "1" : "0");
                for (std::size_t i = 0; i < e.points.size(); ++i) {
                    group(0, "VERTEX");
                    group(8, "0");
                    group(10, Number(e.points[i].x));
                    group(20, Number(e.points[i].y));
                    group(30, "0");
                    if (e.bulges[i] != 0) group(42, Number(e.bulges[i]));
                }
                group(0, "SEQEND");
                group(8, "0");
                break;
            }
            group(0, "LWPOLYLINE");
            // The subclass markers, which ezdxf needs for a polyline.
            group(100, "AcDbEntity");
            group(8, "0");
            group(100, "AcDbPolyline");
            group(90, std::to_string(e.points.size()));
            group(70, e.closed ? "1" : "0");
            for (std::size_t i = 0; i < e.points.size(); ++i) {
                group(10, Number(e.points[i].x));
                group(20, Number(e.points[i].y));
                if (e.bulges[i] != 0) group(42, Number(e.bulges[i]));
            }
            break;
        }
    }
    return rv::test::WithHeader(r12 ? "9\n$ACADVER\n1\nAC1009\n9\n$MEASUREMENT\n70\n1\n"
                                    : "9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n",
                                groups);
}

namespace {

// The slot's rect: a closed polyline of four points whose first and third
// sides are straight and whose second and fourth bulge into half-circles
// the same way, as a rect element with round corners in the file's
// coordinates (y down), turned about its middle; empty for any other
// entity.
std::string SlotRect(const Entity& e)
{
    // Bulges can be compared exactly because moving, turning and scaling leave them untouched.
    // Ends that are not exact half-circles are written as a path.
    if (e.kind != Entity::Kind::kPolyline || !e.closed || e.points.size() != 4 || e.bulges[0] != 0 ||
        e.bulges[2] != 0 || std::fabs(e.bulges[1]) != 1 || e.bulges[3] != e.bulges[1])
        return {};
    const P p0 = e.points[0], p1 = e.points[1], p2 = e.points[2];
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y), width = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // The middle, and the way the sides run, in the file.
    const double cx = (p0.x + p2.x) / 2, cy = -(p0.y + p2.y) / 2;
    // y is negated because the file runs downwards: a side going straight up the part gives -90, a
    // counter-clockwise turn on the page.
    const double degrees = std::atan2(-(p1.y - p0.y), p1.x - p0.x) * 180 / std::numbers::pi;
    // The rect lies along x about the middle before it is turned, and reaches half a width past
    // the straight sides at each end. Points (0, 0), (40, 0), (40, 10), (0, 10) with bulges 0, 1,
    // 0, 1 give the middle (20, -5), x -5, y -10, width 50, height 10 and radius 5.
    return "<rect x=\"" + Number(cx - (length + width) / 2) + "\" y=\"" + Number(cy - width / 2) + "\" width=\"" +
           Number(length + width) + "\" height=\"" + Number(width) + "\" rx=\"" + Number(width / 2) + "\" ry=\"" +
           Number(width / 2) + "\" transform=\"rotate(" + Number(degrees) + " " + Number(cx) + " " + Number(cy) +
           ")\"/>\n";
}

}  // namespace

SvgPage SvgText(const Drawing& drawing, bool shapes)
{
    constexpr double kPi = std::numbers::pi;
    const auto [x0, y0, x1, y1] = DrawingExtent(drawing);
    // The top edge is -(y1 + 10) because y is turned over. A 100 × 60 plate at the origin gives
    // the view box -10 -70 120 80.
    const double vx = x0 - 10, vy = -(y1 + 10), vw = x1 - x0 + 20, vh = y1 - y0 + 20;
    const auto at = [](P p) { return Number(p.x) + "," + Number(-p.y); };
    // An arc counter-clockwise with y up runs the negative way in the file.
    const auto arcTo = [&at](double r, double sweepDegrees, P end) {
        // The two flags are large-arc, set above half a turn, and sweep, which is 1 for clockwise
        // on the page.
        return " A " + Number(r) + "," + Number(r) + " 0 " + (std::fabs(sweepDegrees) > 180 ? "1" : "0") + " " +
               (sweepDegrees > 0 ? "0" : "1") + " " + at(end);
    };
    std::string body;
    for (const Entity& e : drawing) {
        const bool straight = std::all_of(e.bulges.begin(), e.bulges.end(), [](double b) { return b == 0; });
        if (shapes && e.kind == Entity::Kind::kLine) {
            body += "<line x1=\"" + Number(e.a.x) + "\" y1=\"" + Number(-e.a.y) + "\" x2=\"" + Number(e.b.x) +
                    "\" y2=\"" + Number(-e.b.y) + "\"/>\n";
            continue;
        }
        if (shapes && e.kind == Entity::Kind::kPolyline && straight) {
            std::string points;
            for (const P& p : e.points) points += (points.empty() ? "" : " ") + at(p);
            body += std::string(e.closed ? "<polygon" : "<polyline") + " points=\"" + points + "\"/>\n";
            continue;
        }
        // Straight polylines were dealt with above, so one that comes here has a bulge. Whatever
        // is no slot goes on to the switch.
        if (shapes && !SlotRect(e).empty()) {
            body += SlotRect(e);
            continue;
        }
        switch (e.kind) {
        case Entity::Kind::kLine: body += "<path d=\"M " + at(e.a) + " L " + at(e.b) + "\"/>\n"; break;
        case Entity::Kind::kArc: {
            // An ARC runs counter-clockwise from `from` to `to`, the sweep
            // below 360 degrees.
            double sweep = std::fmod(e.to - e.from, 360.0);
            // From 350 to 10 degrees fmod gives -340, and the sweep becomes 20.
            if (sweep <= 0) sweep += 360;
            body += "<path d=\"M " + at(Polar(e.a, e.r, e.from)) + arcTo(e.r, sweep, Polar(e.a, e.r, e.from + sweep)) +
                    "\"/>\n";
            break;
        }
        case Entity::Kind::kCircle:
            body += "<circle cx=\"" + Number(e.a.x) + "\" cy=\"" + Number(-e.a.y) + "\" r=\"" + Number(e.r) +
                    "\"/>\n";
            break;
        case Entity::Kind::kPolyline: {
            std::string d = "M " + at(e.points[0]);
            // The closing side is written out as well, since it may be an arc and Z can only draw
            // a straight line.
            const std::size_t sides = e.closed ? e.points.size() : e.points.size() - 1;
            for (std::size_t i = 0; i < sides; ++i) {
                const P p = e.points[i], q = e.points[(i + 1) % e.points.size()];
                if (e.bulges[i] == 0) {
                    d += " L " + at(q);
                    continue;
                }
                // A bulge is tan(θ/4) of the side's arc, θ positive
                // counter-clockwise; its radius is the chord over 2 sin(θ/2).
                const double theta = 4 * std::atan(e.bulges[i]);
                const double chord = std::hypot(q.x - p.x, q.y - p.y);
                // The radius uses the size of the angle, the sweep keeps its sign. Bulge 1 on a
                // chord of 10 gives 180 degrees and radius 5.
                d += arcTo(chord / (2 * std::sin(std::fabs(theta) / 2)), theta * 180 / kPi, q);
            }
            body += "<path d=\"" + d + (e.closed ? " Z" : "") + "\"/>\n";
            break;
        }
        }
    }
    const std::string box = Number(vx) + " " + Number(vy) + " " + Number(vw) + " " + Number(vh);
    // Width and height in mm equal the view box, so one unit is one millimetre. The shift moves
    // the box's top left corner to the origin with y still up.
    return {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                Number(vw) + "mm\" height=\"" + Number(vh) + "mm\" viewBox=\"" + box +
                "\">\n"
                "<g fill=\"none\" stroke=\"#000\" stroke-width=\"0.25\">\n" +
                body + "</g>\n</svg>\n",
            {-vx, vy}};
}

namespace {

// Adds up the signed tetrahedra between the origin and each triangle. What lies outside the solid
// cancels out as long as the faces wind consistently; faces wound inside out give a negative
// volume.
double SignedVolume(const std::vector<CFace>& faces)
{
    double sum = 0;
    for (const CFace& f : faces) sum += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3)));
    return sum / 6;
}

}  // namespace

Read ReadAsTheCommandDoes(const ScratchFolder& folder, const Drawing& entities, Format format)
{
    P shift;
    std::string path;
    const bool svg = format == Format::kSvg || format == Format::kSvgShapes;
    if (svg) {
        const SvgPage page = SvgText(entities, format == Format::kSvgShapes);
        // The name is the same each time, so a new reading overwrites the last file in the folder.
        path = folder.Write("part.svg", page.text);
        shift = page.shift;
    } else {
        path = folder.Write("part.dxf", DxfText(entities, format));
    }
    Read read;
    read.failure = ReadDrawingContours(path, read.drawing);
    read.warning = ToNarrow(DrawingWarning(read.drawing));
    // A drawing names places in its own coordinates: a DXF one in its
    // units as drawn, an SVG one in millimetres on its page, y down from
    // the page's corner, which the part sees at −shift.
    double x = 0, y = 0;
    // The place stays empty when the warning names none. It is in millimetres already, so mm is
    // not applied to it.
    if (PlaceNamedIn(DrawingWarning(read.drawing), x, y))
        read.place = svg ? P{x - shift.x, -y - shift.y} : P{x, y};
    read.mm = svg ? 25.4 : 1.0;
    read.shift = shift;
    if (!read.failure.empty()) return read;
    // A copy is scaled, because read.drawing has to stay in the drawing's own units.
    std::vector<CPolyline> closed = read.drawing.closed;
    for (CPolyline& outline : closed) outline.Scale(read.mm);
    const double thickness = 1;
    // Without a model the area stays 0. The sign is kept, so a plate with its faces inside out
    // shows up as a negative area.
    if (const auto model = MakeExtrudedModel(closed, thickness))
        read.area = SignedVolume(model->GetObject(0)->GetTriangles()) / thickness;
    return read;
}

bool Inside(const std::vector<P>& polygon, P p)
{
    bool in = false;
    for (std::size_t k = 0, j = polygon.size() - 1; k < polygon.size(); j = k++) {
        const P& a = polygon[k];
        const P& b = polygon[j];
        // A side counts when exactly one end is above p, so level sides are skipped and the
        // division is never by 0. For (5, 5) in Box(0, 0, 10, 10) the side at x = 10 lies to the
        // right and counts, the one at x = 0 does not, and the point is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
    }
    return in;
}

std::vector<P> Box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace rivelto_test
