// The curves of an SVG drawing read as the extrusion command reads them:
// circles, slots, rounded rectangles, ellipses, a quarter circle drawn as
// one cubic and a parabola drawn as one quadratic, as path data and as
// shape elements, alone, in a plate and far out on a large sheet, scaled and
// turned. Each is measured against the curve it draws, worked out here, and
// against the same drawing read from DXF.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/svg_import.h"
#include "rv/polyline.h"
#include "support/outline_distance.h"
#include "support/part_drawing.h"
#include "support/reader_files.h"

namespace svg_curves_test {

namespace {

using rivelto_test::MaxDistanceToSegments;
using rivelto_test::ScratchFolder;
using std::numbers::pi;

// How near the read outline keeps to the curve drawn (mm): the reading's
// promise for every curve, on any sheet.
constexpr double kWithin = 0.005;

struct Q {
    double x = 0, y = 0;
};

// A closed curve as it is drawn in the file's own frame (y down), about the
// origin, at scale 1, in millimetres.
struct Shape {
    std::string name;
    std::string element;           // the SVG element, about the origin
    std::function<Q(double)> at;   // the true curve, u in [0, 1], once round
    double area = 0;               // by hand
    Q inside;                      // a point inside it
    rivelto_test::Drawing dxf;     // its DXF form (y up), empty when DXF has none here
};

std::string N(double v)
{
    return rivelto_test::Number(v);
}

std::string Path(const std::string& d)
{
    return "<path d=\"" + d + "\"/>";
}

// The point at angle t (radians, counter-clockwise in the file's frame seen
// with y down) on the ellipse of half-axes a, b.
Q OnEllipse(double a, double b, double t)
{
    return {a * std::cos(t), b * std::sin(t)};
}

Shape Circle(double d, bool path)
{
    const double r = d / 2;
    Shape s;
    s.name = "circle Ø" + N(d) + (path ? " as arcs" : "");
    s.element = path ? Path("M" + N(r) + " 0A" + N(r) + " " + N(r) + " 0 1 1 " + N(-r) + " 0A" + N(r) + " " + N(r) +
                            " 0 1 1 " + N(r) + " 0Z")
                     : "<circle r=\"" + N(r) + "\"/>";
    s.at = [r](double u) { return OnEllipse(r, r, 2 * pi * u); };
    s.area = pi * r * r;
    s.dxf = {rivelto_test::Circle({0, 0}, r)};
    return s;
}

Shape Ellipse(double a, double b, bool path)
{
    Shape s;
    s.name = "ellipse " + N(2 * a) + " × " + N(2 * b) + (path ? " as arcs" : "");
    s.element = path ? Path("M" + N(a) + " 0A" + N(a) + " " + N(b) + " 0 1 1 " + N(-a) + " 0A" + N(a) + " " + N(b) +
                            " 0 1 1 " + N(a) + " 0Z")
                     : "<ellipse rx=\"" + N(a) + "\" ry=\"" + N(b) + "\"/>";
    s.at = [a, b](double u) { return OnEllipse(a, b, 2 * pi * u); };
    s.area = pi * a * b;
    return s;
}

// A rectangle w × h with corners of radius r (a slot when r = h / 2).
Shape Rounded(const std::string& name, double w, double h, double r, bool path)
{
    const double x = w / 2 - r, y = h / 2 - r;  // the corners' centres
    Shape s;
    s.name = name + (path ? " as a path" : "");
    const std::string arc = "A" + N(r) + " " + N(r) + " 0 0 1 ";
    s.element = path ? Path("M" + N(-x) + " " + N(-h / 2) + "H" + N(x) + arc + N(w / 2) + " " + N(-y) + "V" + N(y) +
                            arc + N(x) + " " + N(h / 2) + "H" + N(-x) + arc + N(-w / 2) + " " + N(y) + "V" + N(-y) +
                            arc + N(-x) + " " + N(-h / 2) + "Z")
                     : "<rect x=\"" + N(-w / 2) + "\" y=\"" + N(-h / 2) + "\" width=\"" + N(w) + "\" height=\"" +
                           N(h) + "\" rx=\"" + N(r) + "\"/>";
    // Round the outline: four sides and four quarter circles, each a share
    // of the length.
    const double sides[4] = {2 * x, 2 * y, 2 * x, 2 * y};
    const double quarter = pi * r / 2;
    const double length = 2 * (2 * x + 2 * y) + 4 * quarter;
    s.at = [=](double u) {
        double along = u * length;
        // Corner centres and the side after each, starting at the top side (y = −h/2) going +x.
        const Q centres[4] = {{x, -y}, {x, y}, {-x, y}, {-x, -y}};
        const Q starts[4] = {{-x, -h / 2}, {w / 2, -y}, {x, h / 2}, {-w / 2, y}};
        const Q dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int k = 0; k < 4; ++k) {
            if (along <= sides[k]) return Q{starts[k].x + dirs[k].x * along, starts[k].y + dirs[k].y * along};
            along -= sides[k];
            if (along <= quarter || k == 3) {
                const double t = -pi / 2 + k * pi / 2 + std::min(along, quarter) / r;
                return Q{centres[k].x + r * std::cos(t), centres[k].y + r * std::sin(t)};
            }
            along -= quarter;
        }
        return starts[0];
    };
    s.area = w * h - (4 - pi) * r * r;
    // The DXF form: a closed polyline with a bulge of tan(90° / 4) at each
    // corner (1 for a slot's half circles, when the sides between vanish).
    const double bulge = std::tan(pi / 8);
    std::vector<rivelto_test::P> points;
    std::vector<double> bulges;
    const auto side = [&](rivelto_test::P a, rivelto_test::P b) {
        points.push_back(a);
        bulges.push_back(0);
        points.push_back(b);
        bulges.push_back(bulge);
    };
    side({-x, -h / 2}, {x, -h / 2});
    side({w / 2, -y}, {w / 2, y});
    side({x, h / 2}, {-x, h / 2});
    side({-w / 2, y}, {-w / 2, -y});
    // A slot's sides of no length go: its round ends are two corners each.
    std::vector<rivelto_test::P> p;
    std::vector<double> b;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const rivelto_test::P& next = points[(i + 1) % points.size()];
        if (std::hypot(next.x - points[i].x, next.y - points[i].y) < 1e-12) continue;
        p.push_back(points[i]);
        b.push_back(bulges[i]);
    }
    s.dxf = {rivelto_test::Polyline(p, true, b)};
    return s;
}

// A quarter of a circle of radius r drawn as one cubic with handles of
// k r, k = 4 (√2 − 1) / 3, closed by two radii.
Shape QuarterCubic(double r)
{
    const double k = 4 * (std::sqrt(2.0) - 1) / 3 * r;
    Shape s;
    s.name = "quarter circle R" + N(r) + " as one cubic";
    s.element = Path("M0 0H" + N(r) + "C" + N(r) + " " + N(k) + " " + N(k) + " " + N(r) + " 0 " + N(r) + "Z");
    const auto cubic = [r, k](double t) {
        const double m = 1 - t;
        const Q p[4] = {{r, 0}, {r, k}, {k, r}, {0, r}};
        const double w[4] = {m * m * m, 3 * m * m * t, 3 * m * t * t, t * t * t};
        Q q;
        for (int i = 0; i < 4; ++i) {
            q.x += w[i] * p[i].x;
            q.y += w[i] * p[i].y;
        }
        return q;
    };
    // Round: the radius out along x, the cubic, the radius back along y.
    s.at = [=](double u) {
        if (u < 0.25) return Q{4 * u * r, 0};
        if (u < 0.75) return cubic((u - 0.25) * 2);
        return Q{0, (1 - u) * 4 * r};
    };
    // Its area by Green's theorem, ½ ∮ x dy − y dx: the radii through the
    // origin add nothing, and along the cubic the integrand is of degree 5
    // in t, which three-point Gauss–Legendre integrates exactly.
    const double nodes[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
    const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    double area = 0;
    for (int i = 0; i < 3; ++i) {
        const double t = nodes[i], m = 1 - t;
        const Q q = cubic(t);
        // The derivative: 3 (m² (P1 − P0) + 2 m t (P2 − P1) + t² (P3 − P2)).
        const Q d = {3 * (m * m * 0 + 2 * m * t * (k - r) + t * t * (0 - k)),
                     3 * (m * m * k + 2 * m * t * (r - k) + t * t * 0)};
        area += weights[i] * (q.x * d.y - q.y * d.x) / 2;
    }
    s.area = area;
    s.inside = {r / 3, r / 3};
    return s;
}

// The parabola y = x² / c for |x| ≤ a, drawn as one quadratic, closed by the
// chord at y = a² / c: Archimedes' area, 4/3 of the triangle on the chord.
Shape Parabola(double a, double c)
{
    const double h = a * a / c;
    Shape s;
    s.name = "parabola of half-width " + N(a) + " as one quadratic";
    s.element = Path("M" + N(-a) + " " + N(h) + "Q0 " + N(-h) + " " + N(a) + " " + N(h) + "Z");
    s.at = [=](double u) {
        if (u < 0.5) {
            const double x = -a + 4 * a * u;
            return Q{x, x * x / c};
        }
        return Q{a - 4 * a * (u - 0.5), h};
    };
    s.area = 4.0 / 3 * a * h;
    s.inside = {0, h / 2};
    return s;
}

// Where a shape is put: scaled by s, turned by `degrees` (counter-clockwise
// as the part is seen, y up), its origin at `centre` (y up) of a page
// `height` high.
struct Placing {
    double s = 1, degrees = 0;
    rivelto_test::P centre;
    double height = 0;

    // A point of the shape's own frame (y down) on the part (y up).
    rivelto_test::P Part(const Q& q) const
    {
        const double c = std::cos(degrees * pi / 180), n = std::sin(degrees * pi / 180);
        const double x = s * q.x, y = -s * q.y;
        return {centre.x + c * x - n * y, centre.y + n * x + c * y};
    }
    // The SVG transform that takes the shape's frame to the page.
    std::string Transform() const
    {
        const double c = std::cos(degrees * pi / 180), n = std::sin(degrees * pi / 180);
        return "matrix(" + N(s * c) + " " + N(-s * n) + " " + N(s * n) + " " + N(s * c) + " " + N(centre.x) + " " +
               N(height - centre.y) + ")";
    }
};

// The drawings round a shape: nothing, a plate round it 100 mm across, or a
// sheet of 3,000 × 1,500 with the shape near its far corner and a plate
// beside; each scaled with the shape.
struct Context {
    const char* name;
    double width, height;  // the page (mm at scale 1)
    rivelto_test::P centre;
    std::vector<std::array<double, 4>> rects;  // x0, y0, x1, y1 (y up)
};

const Context kContexts[] = {
    {"alone", 120, 120, {60, 60}, {}},
    {"in a plate 100 across", 120, 120, {60, 60}, {{{10, 10, 110, 110}}}},
    {"far out on a sheet 3,000 across", 3020, 1520, {2920, 1420},
     {{{10, 10, 3010, 1510}}, {{100, 100, 400, 300}}, {{2700, 1350, 2840, 1490}}}},
};

std::string RectPath(const std::array<double, 4>& r, double s, double height)
{
    const auto y = [&](double v) { return N(height * s - v * s); };
    return Path("M" + N(r[0] * s) + " " + y(r[1]) + "H" + N(r[2] * s) + "V" + y(r[3]) + "H" + N(r[0] * s) + "Z");
}

// The closed outline read with the smallest box that holds p (mm, y up),
// in mm; empty when none does.
CPolyline OutlineAt(const std::vector<CPolyline>& closed, double mm, const std::function<Point(const Point&)>& toPart,
                    rivelto_test::P p)
{
    CPolyline best;
    double bestSide = std::numeric_limits<double>::infinity();
    for (const CPolyline& outline : closed) {
        CPolyline part;
        for (const Point& q : outline.points_) part.Add(toPart(q * mm));
        const BoundingBox box = part.GetBoundingBox();
        if (box.min.x > p.x || box.max.x < p.x || box.min.y > p.y || box.max.y < p.y) continue;
        const double side = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
        if (side < bestSide) {
            bestSide = side;
            best = part;
        }
    }
    return best;
}

double Area(const CPolyline& p)
{
    double a = 0;
    for (int i = 1; i < p.Size(); ++i) a += p[i - 1].x * p[i].y - p[i].x * p[i - 1].y;
    if (p.Size() > 1) a += p.Last().x * p.First().y - p.First().x * p.Last().y;
    return std::fabs(a / 2);
}

double Length(const CPolyline& p)
{
    double l = 0;
    for (int i = 1; i < p.Size(); ++i) l += p[i].DistanceXY(p[i - 1]);
    return l;
}

// The outline with the middle of each of its sides put in.
CPolyline WithMiddles(const CPolyline& p)
{
    CPolyline out;
    for (int i = 0; i < p.Size(); ++i) {
        if (i > 0) out.Add((p[i - 1] + p[i]) * 0.5);
        out.Add(p[i]);
    }
    if (p.Size() > 1) out.Add((p.Last() + p.First()) * 0.5);
    return out;
}

std::vector<Shape> HandShapes()
{
    std::vector<Shape> shapes;
    for (const double d : {3.0, 8.0, 20.0, 50.0})
        for (const bool path : {false, true}) shapes.push_back(Circle(d, path));
    for (const bool path : {false, true}) {
        shapes.push_back(Rounded("slot 30 × 10", 30, 10, 5, path));
        shapes.push_back(Rounded("slot 8 × 3", 8, 3, 1.5, path));
        shapes.push_back(Rounded("rounded rectangle 40 × 20 r 4", 40, 20, 4, path));
        shapes.push_back(Ellipse(15, 6, path));
    }
    shapes.push_back(QuarterCubic(25));
    shapes.push_back(Parabola(10, 10));
    return shapes;
}

TEST(SvgCurves, EveryCurveIsReadWithin5MicronsOfItsShapeAndWithTheAreaOfItsDxfForm)
{
    const std::vector<Shape> shapes = HandShapes();
    // Scale and turn together, as a user's drawings come.
    const struct {
        double s, degrees;
    } placings[] = {{0.1, 23}, {1, 0}, {10, 90}};
    ScratchFolder folder;
    for (const Shape& shape : shapes)
        for (const auto& [s, degrees] : placings)
                for (const Context& context : kContexts) {
                    SCOPED_TRACE(shape.name + ", ×" + N(s) + ", turned " + N(degrees) + "°, " + context.name);
                    const Placing placing{s, degrees, {context.centre.x * s, context.centre.y * s},
                                          context.height * s};
                    std::string body;
                    for (const auto& r : context.rects) body += RectPath(r, s, context.height);
                    body += "<g transform=\"" + placing.Transform() + "\">" + shape.element + "</g>";
                    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                             N(context.width * s) + "mm\" height=\"" + N(context.height * s) +
                                             "mm\" viewBox=\"0 0 " + N(context.width * s) + " " +
                                             N(context.height * s) + "\">" + body + "</svg>";
                    DrawingContours drawing;
                    ASSERT_EQ(ReadDrawingContours(folder.Write("curve.svg", text), drawing), "");
                    // Read in inches with y up from the page's top edge.
                    const double height = context.height * s;
                    const auto toPart = [height](const Point& p) { return Point(p.x, height + p.y, 0); };
                    const rivelto_test::P inside = placing.Part(shape.inside);
                    const CPolyline ours = OutlineAt(drawing.closed, 25.4, toPart, inside);
                    ASSERT_GT(ours.Size(), 2);
                    CPolyline truth;
                    constexpr int kSamples = 8000;  // chords within 1e-4 of the curve at ×10
                    for (int i = 0; i <= kSamples; ++i) {
                        const rivelto_test::P p = placing.Part(shape.at(static_cast<double>(i) / kSamples));
                        truth.Add(p.x, p.y, 0);
                    }
                    // Single precision holds the file's points (in points,
                    // 2.83 to the mm): about a step of the page's farthest
                    // coordinate covers half a step in x and in y.
                    const double rounding = std::ldexp(context.width * s, -23);
                    const double within = kWithin + rounding;
                    EXPECT_LE(MaxDistanceToSegments(WithMiddles(ours), truth), within);
                    // Within `within` of the curve all round: the area within
                    // the band of that width along it.
                    const double area = shape.area * s * s;
                    const double band = Length(truth) * within;
                    EXPECT_NEAR(Area(ours), area, band);
                    if (shape.dxf.empty()) continue;
                    // The same shape drawn in DXF, placed alike.
                    rivelto_test::Drawing dxf;
                    for (const auto& r : context.rects)
                        dxf.push_back(rivelto_test::Polyline(
                            {{r[0] * s, r[1] * s}, {r[2] * s, r[1] * s}, {r[2] * s, r[3] * s}, {r[0] * s, r[3] * s}},
                            true));
                    dxf = dxf + rivelto_test::Shifted(
                                    rivelto_test::Turned(rivelto_test::Scaled(shape.dxf, s), degrees), placing.centre);
                    DrawingContours fromDxf;
                    ASSERT_EQ(ReadDrawingContours(folder.Write("curve.dxf", rivelto_test::DxfText(dxf)), fromDxf), "");
                    const CPolyline theirs =
                        OutlineAt(fromDxf.closed, 1, [](const Point& p) { return p; }, inside);
                    ASSERT_GT(theirs.Size(), 2);
                    // Alike within the bands of both: the DXF reader's own
                    // flattening strays as far as it strays.
                    const double stray = MaxDistanceToSegments(WithMiddles(theirs), truth);
                    EXPECT_NEAR(Area(ours), Area(theirs), band + Length(truth) * stray);
                }
}

// The quarter circle drawn as one cubic strays outward from its circle by
// at most 2.73e-4 of the radius (by hand: the cubic with handles of
// 4 (√2 − 1) / 3 of the radius meets the circle at its ends and middle and
// lies outside between); read, its points keep to that band, 0.005 mm wide
// either side.
TEST(SvgCurves, AQuarterCircleDrawnAsOneCubicKeepsToItsCircle)
{
    ScratchFolder folder;
    for (const double r : {2.5, 25.0, 250.0}) {
        SCOPED_TRACE("R" + N(r));
        const Shape shape = QuarterCubic(r);
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(2 * r) + "mm\" height=\"" +
                                 N(2 * r) + "mm\" viewBox=\"0 0 " + N(2 * r) + " " + N(2 * r) +
                                 "\"><g transform=\"translate(" + N(r / 2) + " " + N(r / 2) + ")\">" + shape.element +
                                 "</g></svg>";
        DrawingContours drawing;
        ASSERT_EQ(ReadDrawingContours(folder.Write("quarter.svg", text), drawing), "");
        ASSERT_EQ(drawing.closed.size(), 1u);
        int onArc = 0;
        for (const Point& p : drawing.closed[0].points_) {
            // Back to the shape's frame (mm, y down, about the corner).
            const double x = p.x * 25.4 - r / 2, y = -p.y * 25.4 - r / 2;
            if (x < 1e-3 * r || y < 1e-3 * r) continue;  // on a radius
            ++onArc;
            const double radius = std::hypot(x, y);
            EXPECT_GE(radius, r - kWithin);
            EXPECT_LE(radius, r * (1 + 2.73e-4) + kWithin);
        }
        EXPECT_GE(onArc, 8);
    }
}

// A curve is flattened by its own size, not by the drawing round it: a
// plate 100 × 60 with holes reads the same alone, on a sheet of 3,000 ×
// 1,500 and beside other plates, where the sheet once set how finely its
// holes were flattened; the holes keep to their circles either way.
TEST(SvgCurves, APartsCurvesAreFlattenedAloneAsOnASheet)
{
    ScratchFolder folder;
    std::string part = Path("M20 20H120V80H20Z");
    const double diameters[] = {3, 8, 11, 14, 17, 24};
    const Q centres[] = {{25, 35}, {40, 35}, {58, 35}, {80, 35}, {30, 62}, {65, 62}};
    constexpr int kHoles = 6;
    for (int i = 0; i < kHoles; ++i)
        part += "<circle cx=\"" + N(centres[i].x) + "\" cy=\"" + N(centres[i].y) + "\" r=\"" +
                N(diameters[i] / 2) + "\"/>";
    const struct {
        const char* name;
        double width, height;
        std::string around;
    } contexts[] = {
        {"alone", 140, 100, ""},
        {"on a sheet", 3020, 1520, Path("M10 10H3010V1510H10Z")},
        {"beside other plates", 400, 100, Path("M150 20H250V80H150Z") + Path("M280 20H380V80H280Z")},
    };
    std::vector<std::vector<CPolyline>> reads;
    for (const auto& context : contexts) {
        SCOPED_TRACE(context.name);
        std::vector<CPolyline> closed, open;
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(context.width) +
                                 "mm\" height=\"" + N(context.height) + "mm\" viewBox=\"0 0 " + N(context.width) +
                                 " " + N(context.height) + "\">" + context.around + part + "</svg>";
        ASSERT_TRUE(LoadSvgPaths(folder.Write("part.svg", text), closed, open));
        ASSERT_GE(closed.size(), static_cast<std::size_t>(kHoles));
        // The holes are the last outlines; in mm, y down.
        std::vector<CPolyline> holes(closed.end() - kHoles, closed.end());
        for (int i = 0; i < kHoles; ++i) {
            holes[i].Scale(25.4);
            double farthest = 0;
            const Point centre(centres[i].x, centres[i].y, 0);
            for (const Point& p : WithMiddles(holes[i]).points_)
                farthest = std::max(farthest, std::fabs(p.DistanceXY(centre) - diameters[i] / 2));
            EXPECT_LE(farthest, kWithin) << "Ø" << diameters[i];
        }
        reads.push_back(holes);
    }
    for (std::size_t c = 1; c < reads.size(); ++c)
        for (int i = 0; i < kHoles; ++i) {
            SCOPED_TRACE(std::string(contexts[c].name) + ", Ø" + N(diameters[i]));
            ASSERT_EQ(reads[c][i].Size(), reads[0][i].Size());
            for (int k = 0; k < reads[0][i].Size(); ++k) EXPECT_EQ(reads[c][i][k].DistanceXY(reads[0][i][k]), 0.0);
        }
}

}  // namespace

}  // namespace svg_curves_test
