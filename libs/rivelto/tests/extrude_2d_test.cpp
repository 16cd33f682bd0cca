// The extrusion of flat drawings: the plate's faces face outward and close,
// for outlines drawn either way, nested or crossing; drawings made by ezdxf
// and SVG drawings become plates that admesh finds closed, of the odd-rule
// area times the thickness, at their size in millimetres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/file_writer_3d.h"
#include "rv/str.h"
#include "support/admesh_report.h"
#include "support/dxf_text.h"
#include "support/mesh_manifold.h"
#include "support/reader_files.h"

namespace extrude_2d_test {

namespace {

using rivelto::test::AdmeshFigure;
using rivelto_test::RunCommand;
using rv::test::EntitiesSection;
using rivelto_test::ScratchFolder;
using rivelto_test::ShellQuote;
using rivelto::test::FindMeshFaults;

const std::string kData = std::string(RIVELTO_TEST_DATA) + "/extrude/";

CPolyline Polygon(std::initializer_list<Point2d> corners)
{
    CPolyline p;
    for (const Point2d& c : corners) p.Add(c);
    return p;
}

CPolyline Square(double x, double y, double s, bool ccw = true)
{
    CPolyline p = Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
    if (!ccw) p.Reverse();
    return p;
}

// A circle of 720 points, counter-clockwise.
CPolyline Circle(double x, double y, double r)
{
    CPolyline p;
    for (int i = 0; i < 720; ++i) {
        const double a = 2 * std::numbers::pi * i / 720;
        p.Add(Point(x + r * std::cos(a), y + r * std::sin(a), 0));
    }
    return p;
}

// The odd-rule area of the crossing circles below, counted on a grid of
// cell centres 0.01 apart.
double CrossingCirclesArea()
{
    const struct {
        double x, y, r;
    } circles[] = {{5, 5, 6}, {10, 5, 2.5}, {5, 10, 2.5}};  // the doubled circle cancels itself
    const double step = 0.01;
    double area = 0;
    for (double x = -3 + step / 2; x < 13; x += step)
        for (double y = -3 + step / 2; y < 13; y += step) {
            int inside = 0;
            for (const auto& c : circles) inside += (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) < c.r * c.r;
            area += (inside % 2) * step * step;
        }
    return area;
}

// The odd-rule area of the scribble below, counted on a grid of cell
// centres 0.0001 apart (a ray to +X crosses its sides an odd number of
// times).
double ScribbleArea()
{
    const Point2d corners[] = {{0.01765, 0.01701}, {0.01341, 0.03044}, {0.00951, 0.04691}, {0.02242, 0.00108},
                               {0.01393, 0.02938}, {0.00322, 0.03794}, {0.02244, 0.01613}};
    const double step = 0.0001;
    double area = 0;
    for (double x = step / 2; x < 0.03; x += step)
        for (double y = step / 2; y < 0.05; y += step) {
            bool inside = false;
            for (std::size_t i = 0, j = std::size(corners) - 1; i < std::size(corners); j = i++) {
                const Point2d& a = corners[i];
                const Point2d& b = corners[j];
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
            }
            area += inside * step * step;
        }
    return area;
}

// The volume the faces enclose, positive when they face outward.
double SignedVolume(const std::vector<CFace>& faces)
{
    double sum = 0;
    for (const CFace& f : faces) sum += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3)));
    return sum / 6;
}

TEST(ExtrudeContours, PlatesFaceOutwardAndClose)
{
    struct Case {
        const char* why;
        std::vector<CPolyline> contours;
        double area;  // of the odd-rule region, mm²
        double tolerance = 1e-4;  // relative to the area, as the volume's
    };
    CPolyline closedRing = Square(0, 0, 10);
    closedRing.Add(closedRing.First());
    const Case cases[] = {
        {"a ring, both outlines counter-clockwise", {Square(0, 0, 10), Square(3, 3, 4)}, 84},
        {"a ring, both clockwise", {Square(0, 0, 10, false), Square(3, 3, 4, false)}, 84},
        {"a ring with its closing point repeated", {closedRing, Square(3, 3, 4)}, 84},
        {"nested islands drawn every way", {Square(0, 0, 10, false), Square(1, 1, 8), Square(2, 2, 6, false),
                                            Square(3, 3, 4, false)}, 100 - 64 + 36 - 16},
        // The points the tessellator's reduction drops (within 1e-4 of the
        // line) are left out of the walls too.
        {"points on a side that the reduction drops",
         {Polygon({{0, 0}, {2, 0.00003}, {5, -0.00002}, {7, 0.00001}, {10, 0}, {10, 10}, {0, 10}})}, 100},
        {"two overlapping squares (a corner on a triangle's edge)", {Square(0, 0, 10), Square(5, 5, 10, false)},
         150},
        {"a figure eight", {Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 50},
        {"separate pieces", {Square(0, 0, 1), Square(5, 0, 2, false)}, 5},
        // LibreCAD's kinetics/kin47.dxf: circles that cross each other and
        // the same circle drawn twice.
        {"crossing circles, one drawn twice", {Circle(5, 5, 6), Circle(10, 5, 2.5), Circle(0, 5, 2.5),
                                               Circle(0, 5, 2.5), Circle(5, 10, 2.5)},
         CrossingCirclesArea(), 2e-3},  // the reference area is counted on a grid
        {"outlines that share a side", {Square(0, 0, 10), Polygon({{10, 0}, {15, 5}, {10, 10}})}, 125},
        {"squares touching at a corner", {Square(0, 0, 5), Square(5, 5, 5)}, 50},
        {"a square inside another touching its side", {Square(0, 0, 10), Square(0, 2, 4)}, 84},
        // Three fans about one corner: each gets a corner of its own.
        {"three triangles touching at a point",
         {Polygon({{0, 0}, {4, -1}, {4, 1}}), Polygon({{0, 0}, {-2, 4}, {-4, 3}}),
          Polygon({{0, 0}, {-3, -4}, {-1, -4}})},
         4 + 5 + 4},
        {"a square touching itself at a corner", {Polygon({{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {5, 10}, {5, 5},
                                                           {0, 5}})}, 50},
        // LibreCAD's block/block14.dxf: corners in line across an arrow's
        // stem, where the tessellator leaves triangles without area.
        {"corners in line across a notch",
         {Polygon({{15, 0}, {15, -5}, {10, -5}, {20, -10}, {30, -5}, {25, -5}, {25, 0}, {40, 0}, {40, 30}, {0, 30},
                   {0, 0}})},
         1300},
        // Far from the origin single precision moves the corners the
        // tessellator makes where sides cross, and turns slivers over.
        {"a scribble of crossing sides far from the origin",
         {Polygon({{3000.01765, 2000.01701}, {3000.01341, 2000.03044}, {3000.00951, 2000.04691},
                   {3000.02242, 2000.00108}, {3000.01393, 2000.02938}, {3000.00322, 2000.03794},
                   {3000.02244, 2000.01613}})},
         // Single precision there moves each corner by up to 1.2e-4 mm, which
         // moves sides of the 0.05 mm scribble by a fifth of its area.
         ScribbleArea(), 0.2},
    };
    const double thickness = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<CFace> faces;
        std::vector<CPolyline> outlines;
        bool closedPlate = false;
        ExtrudeContours(c.contours, faces, thickness, &outlines, &closedPlate);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(closedPlate);
        // Closed and 2-manifold, every face with an area and its normal.
        const rivelto::test::MeshFaults faults = FindMeshFaults(faces);
        EXPECT_TRUE(faults.None()) << faults.Text();
        EXPECT_NEAR(SignedVolume(faces), c.area * thickness, c.tolerance * c.area);
        for (const CFace& f : faces) {
            EXPECT_TRUE(f.CheckOrder());
            const bool bottom = f.p1.z == 0 && f.p2.z == 0 && f.p3.z == 0;
            const bool top = f.p1.z == thickness && f.p2.z == thickness && f.p3.z == thickness;
            const Pointf expected = bottom ? Pointf(0, 0, -1) : top ? Pointf(0, 0, 1) : f.normal;
            EXPECT_TRUE(f.normal.IsEqualExact(expected));
            EXPECT_TRUE(bottom || top || f.normal.z == 0);
            EXPECT_NEAR(f.normal.Length(), 1, 1e-6);
        }
        for (const CPolyline& o : outlines) {
            EXPECT_GT(o.Size(), 2);
            EXPECT_FALSE(o.First() == o.Last());
        }
    }
}

TEST(ExtrudeContours, WallsFaceAwayFromTheSolid)
{
    // A ring drawn clockwise outside and counter-clockwise inside: a point
    // just outside each wall's middle, along its normal, lies outside the
    // ring.
    std::vector<CFace> faces;
    ExtrudeContours({Square(0, 0, 10, false), Square(3, 3, 4)}, faces, 1);
    const auto inRing = [](const Point& p) {
        const auto in = [&](double lo, double hi) { return p.x > lo && p.x < hi && p.y > lo && p.y < hi; };
        return in(0, 10) && !in(3, 7);
    };
    int walls = 0;
    for (const CFace& f : faces) {
        if (f.normal.z != 0) continue;
        ++walls;
        const Point middle = (Point(f.p1) + Point(f.p2) + Point(f.p3)) / 3;
        EXPECT_FALSE(inRing(middle + Point(f.normal) * 0.01));
        EXPECT_TRUE(inRing(middle - Point(f.normal) * 0.01));
    }
    EXPECT_EQ(walls, 16);
}

TEST(ExtrudeContours, ScribblesOfCrossingSidesGivePlatesWithoutFaults)
{
    // Outlines of random corners cross each other and themselves all over:
    // many corners where the region's border passes twice, many cut points
    // that single precision moves, slivers and needles. Drawn small and
    // large, near the origin and far from it, down to a 0.05 mm scribble
    // 3 m out, which single precision holds in 200 of its steps.
    struct Case {
        double offset;  // of the drawing from the origin, mm
        double size;    // of the box the corners are drawn in, mm
    };
    const Case cases[] = {{0, 0.05}, {0, 5}, {0, 500}, {300, 0.05}, {300, 50}, {3000, 0.05}, {3000, 5}, {3000, 500}};
    for (const Case& c : cases) {
        std::mt19937 draw(20261214);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE("offset " + std::to_string(c.offset) + ", size " + std::to_string(c.size) + ", trial " +
                         std::to_string(trial));
            std::vector<CPolyline> outlines(1 + trial % 3);
            for (CPolyline& outline : outlines)
                for (int i = 0; i < 4 + trial % 7; ++i)
                    outline.Add(Point(c.offset + c.size * unit(draw), 0.7 * c.offset + c.size * unit(draw), 0));
            std::vector<CFace> faces;
            bool closedPlate = false;
            ExtrudeContours(outlines, faces, 1, nullptr, &closedPlate);
            const rivelto::test::MeshFaults faults = FindMeshFaults(faces);
            EXPECT_TRUE(faults.None()) << faults.Text();
            EXPECT_TRUE(closedPlate);
            EXPECT_GE(SignedVolume(faces), 0);
        }
    }
}

TEST(ExtrudeContours, APlateWhoseTouchingFansCannotBeKeptApartSaysItMayNotBeClosed)
{
    // Two scribbles of crossing sides 30 m from the origin, where single
    // precision has steps of 0.002 mm: at one corner where the region's
    // border passes twice, no point of the grid fits a corner of its own
    // for a fan that is no crumb. The plate has an edge of four facets
    // there, and says so.
    const auto scribble = [](std::initializer_list<Point2d> corners) {
        CPolyline p;
        for (const Point2d& c : corners) p.Add(Point(30000 + c.x, 21000 + c.y, 0));
        return p;
    };
    const std::vector<CPolyline> outlines = {
        scribble({{0.189, 2.851}, {0.183, 0.303}, {2.181, 4.657}, {1.403, 1.643}, {0.623, 0.879}, {0.852, 2.631},
                  {0.137, 2.275}, {3.784, 4.681}, {3.125, 2.893}, {2.425, 4.886}, {4.573, 3.651}}),
        scribble({{2.256, 0.469}, {3.881, 4.717}, {2.415, 2.669}, {1.773, 2.436}, {1.817, 3.520}, {2.771, 3.830},
                  {3.701, 0.288}, {4.710, 1.119}, {1.725, 2.658}, {0.210, 2.054}, {0.353, 1.446}})};
    std::vector<CFace> faces;
    bool closedPlate = true;
    ExtrudeContours(outlines, faces, 1, nullptr, &closedPlate);
    EXPECT_FALSE(closedPlate);
    EXPECT_FALSE(FindMeshFaults(faces).None());
    closedPlate = true;
    EXPECT_NE(MakeExtrudedModel(outlines, 1, &closedPlate), nullptr);
    EXPECT_FALSE(closedPlate);
    EXPECT_EQ(ToNarrow(PlateMayNotBeClosedText()), "Where outlines touch at a corner the part may not be closed.");
}

TEST(ExtrudeContours, NothingToFill)
{
    std::vector<CFace> faces;
    ExtrudeContours({Polygon({{0, 0}, {5, 0.00001}, {10, 0}}), CPolyline()}, faces, 1);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(MakeExtrudedModel({}, 1), nullptr);
}

TEST(MakeExtrudedModel, OneObjectWithTheOutlinesAtBothHeights)
{
    const auto model = MakeExtrudedModel({Square(0, 0, 10), Square(3, 3, 4, false)}, 2);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->Is2D());
    ASSERT_EQ(model->GetObjectCount(), 1);
    const auto object = model->GetObject(0);
    EXPECT_EQ(object->GetKind(), rvPolygonObject::kPlain);
    const std::vector<CPolylinef> loops = object->GetClosedLoops();
    ASSERT_EQ(loops.size(), 4u);
    int bottom = 0, top = 0;
    for (const CPolylinef& loop : loops) {
        EXPECT_EQ(loop.Size(), 5);
        EXPECT_TRUE(loop.First().IsEqualExact(loop.Last()));
        (loop.First().z == 0 ? bottom : top) += loop.First().z == 0 || loop.First().z == 2;
    }
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(top, 2);
    const BoundingBox box = object->GetBounds();
    EXPECT_TRUE(box.min.IsEqualExact({0, 0, 0}));
    EXPECT_TRUE(box.max.IsEqualExact({10, 10, 2}));
}

// admesh's report for a binary STL.
struct AdmeshReport {
    std::string text;
    double Value(const std::string& label) const { return AdmeshFigure(text, label); }
};

AdmeshReport Admesh(const std::string& path)
{
    int status = -1;
    AdmeshReport r{RunCommand("admesh " + ShellQuote(path) + " 2>&1", &status)};
    EXPECT_EQ(status, 0) << r.text;
    return r;
}

TEST(Extrusion, DrawingsBecomeClosedPlatesAtTheirSize)
{
    constexpr double kPi = std::numbers::pi;
    constexpr double kInch2 = 25.4 * 25.4;
    struct Case {
        const char* file;
        bool metric;       // the units the drawing gives
        double area;       // odd-rule area, mm²
        int parts;         // separate pieces
        double width, height;  // mm
    };
    const Case cases[] = {
        {"ring.dxf", true, 1200 - 64 * kPi, 1, 40, 30},
        {"islands.dxf", true, 10000 - 6400 + 3600 - (200 + 25 * kPi) + 200, 3, 140, 100},
        {"halves_inch.dxf", false, 4 * kInch2, 2, 5 * 25.4, 25.4},
        {"halves_mm.dxf", true, 400, 2, 50, 10},
        {"plate_mm.svg", false, 3200 - 100 * kPi - 200, 1, 80, 40},
        {"shapes_in.svg", false, (1 + kPi / 4) * kInch2, 2, 3 * 25.4, 25.4},
    };
    const double thickness = 3;
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DrawingContours drawing;
        ASSERT_EQ(ReadDrawingContours(kData + c.file, drawing), "");
        EXPECT_TRUE(drawing.unitsKnown);
        EXPECT_EQ(drawing.metric, c.metric);
        EXPECT_TRUE(drawing.open.empty());
        for (CPolyline& contour : drawing.closed) contour.Scale(DrawingUnitMm(drawing.metric));
        const auto model = MakeExtrudedModel(drawing.closed, thickness);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetObjectCount(), 1);
        const std::vector<CFace> faces = model->GetObject(0)->GetTriangles();
        EXPECT_GT(SignedVolume(faces), 0);

        const std::string stl = folder.File(std::string(c.file) + ".stl");
        rv::STLWriter writer;
        ASSERT_TRUE(writer.Open(ToWide(stl).c_str()));
        for (const CFace& f : faces) ASSERT_TRUE(writer.AddTriangle(f.p1, f.p2, f.p3, f.normal));
        ASSERT_TRUE(writer.Close());
        const AdmeshReport r = Admesh(stl);
        EXPECT_EQ(r.Value("Number of parts       :"), c.parts) << r.text;
        EXPECT_EQ(r.Value("Total disconnected facets        :"), 0) << r.text;
        EXPECT_EQ(r.Value("Edges fixed           :"), 0) << r.text;
        EXPECT_EQ(r.Value("Facets reversed       :"), 0) << r.text;
        EXPECT_EQ(r.Value("Backwards edges       :"), 0) << r.text;
        // Curves flattened within 0.001 mm leave the area short by far less
        // than 0.1 %.
        EXPECT_NEAR(r.Value("Volume   :"), c.area * thickness, 0.001 * c.area * thickness) << r.text;
        EXPECT_NEAR(r.Value("Max X =") - r.Value("Min X ="), c.width, 0.01) << r.text;
        EXPECT_NEAR(r.Value("Max Y =") - r.Value("Min Y ="), c.height, 0.01) << r.text;
        EXPECT_NEAR(r.Value("Min Z ="), 0, 1e-6) << r.text;
        EXPECT_NEAR(r.Value("Max Z ="), thickness, 1e-6) << r.text;
    }
}

TEST(Extrusion, OutlinesTouchingAtCornersGiveTheSamePlateInEveryOrder)
{
    // Two squares touching at a corner, a square with a hole touching the
    // first at another, and a square whose triangular hole touches its own
    // corner: taken in every order, each outline from another corner and
    // every other one turned round, the plate is the same closed 2-manifold
    // of the same volume, in which admesh finds no edge to mend (every
    // sixtieth order written as an STL for it).
    const std::vector<CPolyline> outlines = {Square(0, 0, 10), Square(10, 10, 10), Square(10, -10, 10, false),
                                             Square(12, -8, 6), Square(30, 0, 10),
                                             Polygon({{30, 0}, {34, 1}, {31, 4}})};
    constexpr double kArea = 100 + 100 + (100 - 36) + (100 - 7.5);
    const double thickness = 2;
    std::vector<std::size_t> order(outlines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    ScratchFolder folder;
    std::vector<std::string> stls;
    int orders = 0;
    do {
        // A square's hole comes after it or before it; every order of the
        // six is 720, every third of them (the holes' places among them
        // all) is enough.
        if (orders++ % 3 != 0) continue;
        std::vector<CPolyline> drawn;
        for (std::size_t k = 0; k < order.size(); ++k) {
            CPolyline outline = outlines[order[k]];
            std::rotate(outline.points_.begin(), outline.points_.begin() + static_cast<std::ptrdiff_t>(k % 3),
                        outline.points_.end());
            if ((orders + k) % 2 == 1) outline.Reverse();
            drawn.push_back(std::move(outline));
        }
        std::vector<CFace> faces;
        bool closedPlate = false;
        ExtrudeContours(drawn, faces, thickness, nullptr, &closedPlate);
        std::string named = "order";
        for (const std::size_t i : order) named += " " + std::to_string(i);
        SCOPED_TRACE(named);
        EXPECT_TRUE(closedPlate);
        const rivelto::test::MeshFaults faults = FindMeshFaults(faces);
        EXPECT_TRUE(faults.None()) << faults.Text();
        // Each fan moved off a shared corner by a few steps of single
        // precision (1e-5 mm here) takes a sliver of some 1e-4 mm².
        EXPECT_NEAR(SignedVolume(faces), kArea * thickness, 0.002);
        if (orders % 60 != 1) continue;
        const std::string stl = folder.File("order" + std::to_string(orders) + ".stl");
        rv::STLWriter writer;
        ASSERT_TRUE(writer.Open(ToWide(stl).c_str()));
        for (const CFace& f : faces) ASSERT_TRUE(writer.AddTriangle(f.p1, f.p2, f.p3, f.normal));
        ASSERT_TRUE(writer.Close());
        stls.push_back(stl);
    } while (std::next_permutation(order.begin(), order.end()));
    // admesh's exact edge check (-e) and its whole repair pass, each STL
    // alone; only the repair pass counts the parts.
    ASSERT_EQ(stls.size(), 12u);
    for (const std::string& stl : stls)
        for (const char* option : {"-e ", ""}) {
            int status = -1;
            const std::string report = RunCommand("admesh " + std::string(option) + ShellQuote(stl) + " 2>&1", &status);
            EXPECT_EQ(status, 0) << report;
            // The squares touch at corners only, which joins no parts.
            if (*option == 0) EXPECT_EQ(AdmeshFigure(report, "Number of parts       :"), 4) << report;
            for (const char* label : {"Edges fixed           :", "Facets reversed       :", "Backwards edges       :",
                                      "Degenerate facets     :", "Total disconnected facets        :"})
                EXPECT_EQ(AdmeshFigure(report, label), 0) << report;
        }
}

TEST(Extrusion, OutlinesTouchingAtACornerWithASpikeThereGiveAClosedPlate)
{
    // Two squares of side 10 that share the corner (10, 10), one or both
    // with a spike of no width at that corner, as drawings of hatched parts
    // give (LinuxCNC's lathe macro picture): a side that runs on past the
    // corner along the other square's side (on it or just inside it) and
    // back, or a spike out into the other square and back to the corner.
    // Turned, scaled and far from the origin, every plate is a closed
    // 2-manifold of both squares' area, in which admesh finds nothing to
    // mend (all plates in one STL, each lifted clear of the one before).
    enum class Spike { kNone, kAlongTheOtherSide, kJustInsideTheOtherSide, kIntoTheOther };
    struct Form {
        const char* why;
        Spike first, second;
    };
    const Form forms[] = {
        {"the first runs on along the second's side", Spike::kAlongTheOtherSide, Spike::kNone},
        {"both run on along the other's side", Spike::kAlongTheOtherSide, Spike::kAlongTheOtherSide},
        {"the first runs on just inside the second's side", Spike::kJustInsideTheOtherSide, Spike::kNone},
        {"both run on just inside the other's side", Spike::kJustInsideTheOtherSide,
         Spike::kJustInsideTheOtherSide},
        {"the first pokes into the second", Spike::kIntoTheOther, Spike::kNone},
        {"both poke into the other", Spike::kIntoTheOther, Spike::kIntoTheOther},
    };
    // The first square (0, 0)-(10, 10), the second (10, 10)-(20, 20), each
    // counter-clockwise, with its spike of length w at (10, 10); a spike
    // just inside the other's side is off it by `inside` × w.
    const auto squares = [](Spike first, Spike second, double w, double inside) {
        std::vector<Point2d> a = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        if (first == Spike::kAlongTheOtherSide) a = {{0, 0}, {10, 0}, {10, 10 + w}, {10, 10}, {0, 10}};
        if (first == Spike::kJustInsideTheOtherSide)
            a = {{0, 0}, {10, 0}, {10 + inside * w, 10 + w}, {10, 10}, {0, 10}};
        if (first == Spike::kIntoTheOther) a = {{0, 0}, {10, 0}, {10, 10}, {10 + w, 10 + w / 2}, {10, 10}, {0, 10}};
        std::vector<Point2d> b = {{20, 10}, {20, 20}, {10, 20}, {10, 10}};
        if (second == Spike::kAlongTheOtherSide) b = {{20, 10}, {20, 20}, {10, 20}, {10, 10 - w}, {10, 10}};
        if (second == Spike::kJustInsideTheOtherSide)
            b = {{20, 10}, {20, 20}, {10, 20}, {10 - inside * w, 10 - w}, {10, 10}};
        if (second == Spike::kIntoTheOther) b = {{20, 10}, {20, 20}, {10, 20}, {10, 10}, {10 - w / 2, 10 - w}, {10, 10}};
        return std::vector<std::vector<Point2d>>{a, b};
    };
    const double thickness = 2;
    ScratchFolder folder;
    const std::string stl = folder.File("spikes.stl");
    rv::STLWriter writer;
    ASSERT_TRUE(writer.Open(ToWide(stl).c_str()));
    double lift = 0, facets = 0;
    // Extrudes the outlines, checks the plate and adds it to the STL.
    const auto expectClosedPlate = [&](const std::vector<CPolyline>& outlines, double area, double tolerance) {
        std::vector<CFace> faces;
        bool closedPlate = false;
        ExtrudeContours(outlines, faces, thickness, nullptr, &closedPlate);
        EXPECT_TRUE(closedPlate);
        const rivelto::test::MeshFaults faults = FindMeshFaults(faces);
        EXPECT_TRUE(faults.None()) << faults.Text();
        EXPECT_NEAR(SignedVolume(faces), area * thickness, tolerance * thickness);
        const Point up(0, 0, lift);
        for (const CFace& f : faces)
            EXPECT_TRUE(writer.AddTriangle(Point(f.p1) + up, Point(f.p2) + up, Point(f.p3) + up, Point(f.normal)));
        facets += static_cast<double>(faces.size());
        lift += 2 * thickness;
    };
    for (const Form& form : forms)
        for (const double w : {0.001, 0.01, 0.05})
            for (const double inside : {1e-5, 1e-4, 1e-3})
                for (const double degrees : {0.0, 23.0, 90.0})
                    for (const double scale : {0.1, 1.0, 10.0})
                        for (const Point2d& at : {Point2d(0, 0), Point2d(226.187, -171.665)}) {
                            SCOPED_TRACE(std::string(form.why) + ", spike " + std::to_string(w) + " (inside " +
                                         std::to_string(inside) + "), turned " + std::to_string(degrees) + "°, ×" +
                                         std::to_string(scale) + " at " + std::to_string(at.x) + ", " +
                                         std::to_string(at.y));
                            const double turn = degrees * std::numbers::pi / 180;
                            std::vector<CPolyline> outlines;
                            for (const std::vector<Point2d>& square : squares(form.first, form.second, w, inside)) {
                                CPolyline outline;
                                for (const Point2d& p : square)
                                    outline.Add(Point2d(at.x + scale * (p.x * std::cos(turn) - p.y * std::sin(turn)),
                                                        at.y + scale * (p.x * std::sin(turn) + p.y * std::cos(turn))));
                                outlines.push_back(std::move(outline));
                            }
                            // Each fan moved off the shared corner by a few
                            // steps of single precision takes a sliver far
                            // under 1e-5 of the area; the reduction (within
                            // 1e-4 mm) may cut the corner by a spike as
                            // short, moving a side of 10 × scale by up to
                            // 1e-4 mm at one end.
                            const double area = 200 * scale * scale;
                            expectClosedPlate(outlines, area, 1e-5 * area + 1e-4 * 10 * scale);
                        }
    {
        // Four outlines about such a corner in LinuxCNC's lathe macro
        // picture (mm, the corner moved to the origin): the first runs on
        // 0.034 past the corner that it shares with the fourth, just inside
        // the fourth's side, and the third crosses the fourth's other side
        // near the corner. A square 300 mm off gives the grid of single
        // precision that the whole drawing has; the odd-rule area worked
        // out by shapely, the tolerance the reduction's (1e-4 mm) on sides
        // of about 1 mm.
        SCOPED_TRACE("LinuxCNC's lathe macro picture");
        const std::vector<CPolyline> outlines = {
            Polygon({{0.53078314096492818, 0.89037092620850444},
                     {0.065196317077635513, 0.10325912728629305},
                     {-0.018192464565458977, -0.028814004770566726},
                     {2.6126133434445364e-07, 6.6298156298216782e-08}}),
            Polygon({{-0.085529301920587386, -1.1209323396809623},
                     {0.31856626832581014, -0.49394851166616149},
                     {0.51624006063502748, -0.17502619861176072},
                     {0.93841500818652435, 0.53651960603315274}}),
            Polygon({{0.93841500818652435, 0.53651960603315274},
                     {0.48247302958370142, 0.27584405579548843},
                     {0.41063570498752711, 0.21978215593154005},
                     {0.62755028834700965, 0.58936512829254184}}),
            Polygon({{2.6126133434445364e-07, 6.6298156298216782e-08},
                     {0.48247302958370142, 0.27584405579548843},
                     {0.41063570498752711, 0.21978215593154005},
                     {0.25558628934055605, -0.044393829888207392},
                     {0.062316432569673452, -0.36006954416907888},
                     {-0.33818533787371052, -0.98813332887434058},
                     {-0.41765602001785851, -0.66149386735699522}}),
            Square(300, 0, 1)};
        expectClosedPlate(outlines, 0.349012427 + 1, 1e-4);
    }
    ASSERT_TRUE(writer.Close());
    for (const char* option : {"-e ", ""}) {
        SCOPED_TRACE(std::string("admesh ") + option);
        int status = -1;
        const std::string report = RunCommand("admesh " + std::string(option) + ShellQuote(stl) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Number of facets                 :"), facets) << report;
        for (const char* label : {"Edges fixed           :", "Facets reversed       :", "Backwards edges       :",
                                  "Degenerate facets     :", "Facets removed        :", "Facets added          :",
                                  "Normals fixed         :", "Total disconnected facets        :"})
            EXPECT_EQ(AdmeshFigure(report, label), 0) << report;
    }
}

TEST(Extrusion, CrossingCirclesOfADrawingCloseThePlate)
{
    // LibreCAD's kin47.dxf: where its circles cross, the tessellator makes
    // points that single precision cannot tell apart; the plate still
    // closes, with the odd-rule area ezdxf and shapely give (76.5515494 in
    // drawing units, less what the loader's reduction of 0.0002 units along
    // the 202 units of outline may take).
    DrawingContours drawing;
    ASSERT_EQ(ReadDrawingContours(kData + "librecad_kin47.dxf", drawing), "");
    std::vector<CFace> faces;
    ExtrudeContours(drawing.closed, faces, 2);
    const rivelto::test::MeshFaults faults = FindMeshFaults(faces);
    EXPECT_TRUE(faults.None()) << faults.Text();
    EXPECT_NEAR(SignedVolume(faces), 76.5515494 * 2, 0.001 * 76.55 * 2 + 202 * 0.0002 * 2);
}

TEST(Extrusion, DxfDrawingReportsWhatItLeftOut)
{
    DrawingContours drawing;
    ASSERT_EQ(ReadDrawingContours(kData + "ring.dxf", drawing), "");
    // The block references are counted, their circles not placed; the paper
    // space's frame is no outline.
    EXPECT_EQ(drawing.dxf.insertsLeftOut, 2);
    EXPECT_EQ(drawing.closed.size(), 2u);
    EXPECT_EQ(ToNarrow(InsertsLeftOutText(2)), "Block references (INSERT) are not placed; left out of the part: 2");
    EXPECT_TRUE(InsertsLeftOutText(0).empty());
}

TEST(Extrusion, SvgDrawingsAreSeenAsDrawn)
{
    // The triangular hole's square corner is at the top right in the file
    // (y down): so it is in the part, seen from above with y up.
    DrawingContours drawing;
    ASSERT_EQ(ReadDrawingContours(kData + "plate_mm.svg", drawing), "");
    const CPolyline* triangle = nullptr;
    for (const CPolyline& c : drawing.closed)
        if (c.GetBoundingBox().min.x > 60 / 25.4 - 1e-3) triangle = &c;
    ASSERT_NE(triangle, nullptr);
    const BoundingBox box = triangle->GetBoundingBox();
    int atTopRight = 0;
    for (const Point& p : triangle->points_)
        atTopRight += std::fabs(p.x - box.max.x) < 1e-3 && std::fabs(p.y - box.max.y) < 1e-3;
    EXPECT_GT(atTopRight, 0);
    int atBottomLeft = 0;
    for (const Point& p : triangle->points_)
        atBottomLeft += std::fabs(p.x - box.min.x) < 1e-3 && std::fabs(p.y - box.min.y) < 1e-3;
    EXPECT_EQ(atBottomLeft, 0);
}

std::string Number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// An LWPOLYLINE through the points, closed or open.
std::string Lwpolyline(std::initializer_list<Point2d> points, bool closed)
{
    std::string text = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(points.size()) + "\n70\n" + (closed ? "1" : "0") + "\n";
    for (const Point2d& p : points) text += "10\n" + Number(p.x) + "\n20\n" + Number(p.y) + "\n";
    return text;
}

std::string Line(Point2d a, Point2d b)
{
    return "0\nLINE\n8\n0\n10\n" + Number(a.x) + "\n20\n" + Number(a.y) + "\n11\n" + Number(b.x) + "\n21\n" +
           Number(b.y) + "\n";
}

TEST(Extrusion, EveryLoopOfTheDrawingsPiecesIsAnOutline)
{
    // Small drawings of the faults LibreCAD's library showed, each in the
    // order given and reversed: the plate has the odd-rule area that
    // ezdxf and shapely give, and the pieces that close nothing are told,
    // with the first open end in drawing coordinates.
    const std::vector<std::string> awSharedTwice = {
        Line({2.5, 8}, {5, 3}), Line({0, 3}, {2.5, 8}), Line({0, 3}, {5, 3}), Line({0, 3}, {5, 3}),
        Line({5, 3}, {5, 0}), Line({5, 0}, {0, 0}), Line({0, 0}, {0, 3})};
    std::vector<std::string> awSharedOnce = awSharedTwice;
    awSharedOnce.erase(awSharedOnce.begin() + 3);
    const std::vector<std::string> diodePin = {
        Line({0, 25}, {-5, 15}), Line({-5, 15}, {5, 15}), Line({5, 15}, {0, 25}), Line({0, 25}, {-5, 25}),
        Line({0, 25}, {5, 25}), Line({0, 27.5}, {0, 40}), Line({0, 15}, {0, 0}), Line({0, 27.5}, {-5, 27.5}),
        Line({0, 27.5}, {5, 27.5})};
    // Three triangles around the origin, each an open polyline from it and
    // a line back: six ends meet there.
    const std::vector<std::string> sixEnds = {
        Lwpolyline({{0, 0}, {4, 1}, {3, 4}}, false), Line({3, 4}, {0, 0}),
        Lwpolyline({{0, 0}, {-3, 4}, {-4, 1}}, false), Line({-4, 1}, {0, 0}),
        Lwpolyline({{0, 0}, {-1, -4}, {1, -4}}, false), Line({1, -4}, {0, 0})};
    struct Case {
        const char* why;
        std::vector<std::string> entities;
        double area;
        int openPieces;
        Point2d openEnd{}, openEndReversed{};  // the first open end, in the order given and reversed
    };
    const Case cases[] = {
        {"a rectangle and a triangle on its corners, two closed polylines (wt3)",
         {Lwpolyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true), Lwpolyline({{10, 0}, {10, 5}, {0, 0}}, true)}, 25, 0},
        {"a rectangle and a triangle on its top side, the side drawn twice (aw31)", awSharedTwice, 27.5, 0},
        {"the same, the side drawn once", awSharedOnce, 27.5, 0},
        {"a triangle whose apex ends two bars, three ends there (Diode-PIN)", diodePin, 50, 6, {-5, 25}, {5, 27.5}},
        {"six ends at one point", sixEnds, 17, 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (reversed ? ", reversed" : ""));
            std::vector<std::string> entities = c.entities;
            if (reversed) std::reverse(entities.begin(), entities.end());
            DrawingContours drawing;
            const std::string text = EntitiesSection(std::accumulate(entities.begin(), entities.end(), std::string()));
            ASSERT_EQ(ReadDrawingContours(folder.Write("pieces.dxf", text), drawing), "");
            std::vector<CFace> faces;
            ExtrudeContours(drawing.closed, faces, 1);
            EXPECT_NEAR(SignedVolume(faces), c.area, 1e-6 * c.area);
            EXPECT_EQ(drawing.left.openPieces, c.openPieces);
            if (c.openPieces > 0) {
                const Point2d end = reversed ? c.openEndReversed : c.openEnd;
                EXPECT_TRUE(drawing.left.firstOpenEnd.IsEqualExact(Point(end)));
            }
        }
    }
    ChainReport six;
    six.openPieces = 6;
    six.firstOpenEnd = Point(-5, 25.125, 0);
    EXPECT_EQ(ToNarrow(OpenPiecesText(six, {1, false, L"mm"})),
              "Pieces that close no outline are left out of the part: 6; the first open end is at (-5, 25.125) mm");
    EXPECT_TRUE(OpenPiecesText(ChainReport{}, {}).empty());
}

TEST(Extrusion, AGapThatNearlyClosesIsToldWhereTheUserSeesIt)
{
    // An SVG (1/72 in a user unit): a closed rectangle, and an open path
    // round a square from (7.2, 7.2) that stops 0.5 units short of its
    // start. The drawing is 164.8 units across (from 7.2 to 172), so its
    // join tolerance is 0.0419 units: the gap lies beyond the widest bridge
    // (8 tolerances, 0.335), within 16 (0.67). The gap is told at the end
    // that stops short (the path's last point, its last side pointing at
    // the first corner) in the drawing's own coordinates, the points of its
    // page, y down; a loose line far from everything is no gap.
    ScratchFolder folder;
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200pt\" height=\"100pt\">"
        "<path d=\"M100 0 L172 0 L172 72 L100 72 Z\"/>"
        "<path d=\"M7.2 7.2 L72 7.2 L72 72 L7.2 72 L7.2 7.7\"/>"
        "<path d=\"M180 90 L190 90\"/></svg>";
    DrawingContours drawing;
    ASSERT_EQ(ReadDrawingContours(folder.Write("gap.svg", svg), drawing), "");
    EXPECT_EQ(drawing.left.openPieces, 2);
    EXPECT_EQ(drawing.left.nearPieces, 1);
    // 1e-6 in: the numbers as the SVG reader scales them.
    EXPECT_NEAR(drawing.left.firstGap.x, 0.1, 1e-6);
    EXPECT_NEAR(drawing.left.firstGap.y, -7.7 / 72, 1e-6);
    EXPECT_EQ(ToNarrow(NearGapsText(drawing.left, drawing.axes)),
              "Pieces that come near closing an outline do not close it; area may be missing from the part. Such "
              "pieces: 1; the first gap is at (7.2, 7.7) pt");
    EXPECT_TRUE(NearGapsText(ChainReport{}, {}).empty());
}

TEST(Extrusion, AnOpenPathEndingOnAClosedPathIsResolvedWithIt)
{
    // An SVG (1/72 in a user unit): a closed square of 1 in, and a tab
    // 0.5 × 0.5 in drawn as an open path whose ends lie on the square's
    // right side (a T at each end). The square and the tab are both solid:
    // 1.25 in², nothing left out. A closed path that nothing ends on stays
    // as drawn: the hole of 0.25 in² inside the square.
    ScratchFolder folder;
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200pt\" height=\"100pt\">"
        "<path d=\"M0 0 L72 0 L72 72 L0 72 Z\"/>"
        "<path d=\"M72 18 L108 18 L108 54 L72 54\"/>"
        "<path d=\"M18 18 L54 18 L54 54 L18 54 Z\"/></svg>";
    DrawingContours drawing;
    ASSERT_EQ(ReadDrawingContours(folder.Write("tab.svg", svg), drawing), "");
    std::vector<CFace> faces;
    ExtrudeContours(drawing.closed, faces, 1);
    // The sides are straight and kept exactly.
    EXPECT_NEAR(SignedVolume(faces), 1.25 - 0.25, 1e-9);
    EXPECT_EQ(drawing.left.openPieces, 0);
    EXPECT_EQ(drawing.left.nearPieces, 0);
}

TEST(Extrusion, ADamagedNumberRefusesTheDrawing)
{
    // 8 bits flipped in a digit make 0.0q5 of 0.005: nothing is read from
    // it, and the reader names its line.
    ScratchFolder folder;
    for (const bool damagedFirst : {false, true}) {
        SCOPED_TRACE(damagedFirst ? "the damaged polyline first" : "the damaged polyline last");
        std::string damaged = Lwpolyline({{0, 0}, {10, 0}, {10, 5}, {0.005, 5}}, true);
        damaged.replace(damaged.find("0.005"), 5, "0.0q5");
        const std::string sound = Lwpolyline({{20, 0}, {30, 0}, {30, 5}}, true);
        const std::string text = EntitiesSection(damagedFirst ? damaged + sound : sound + damaged);
        DrawingContours drawing;
        EXPECT_EQ(ReadDrawingContours(folder.Write("damaged.dxf", text), drawing), "Error reading DXF file.");
        ASSERT_FALSE(drawing.dxf.errors.empty());
        const int line = damagedFirst ? 26 : 46;
        EXPECT_EQ(ToNarrow(drawing.dxf.errors.back()), "LINE " + std::to_string(line) + ": Not a number: 0.0q5");
    }
}

// The DXF text without its closing ENDSEC and EOF, to which more entities
// and the closing are added.
std::string WithoutEnd(const std::string& dxf)
{
    return dxf.substr(0, dxf.rfind("\n0\nENDSEC") + 1);
}

TEST(Extrusion, DrawingsThatGiveNoPlate)
{
    ScratchFolder folder;
    const std::string lines = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n"
                              "0\nLINE\n8\n0\n10\n5\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n";
    struct Case {
        const char* why;
        std::string name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"no extension", "drawing", lines, "File name has no extension."},
        {"a DXF cut short", "cut.dxf", lines.substr(0, lines.size() - 6), "Error reading DXF file."},
        {"not a DXF", "text.dxf", "hello\n", "Error reading DXF file."},
        {"open lines only", "open.dxf", lines, "The DXF file contained no closed vectors."},
        // A curve of radius 0 closes on one point and bounds nothing.
        {"open lines and a CIRCLE of radius 0", "point_circle.dxf",
         WithoutEnd(lines) + "0\nCIRCLE\n8\n0\n10\n2\n20\n2\n40\n0\n0\nENDSEC\n0\nEOF\n",
         "The DXF file contained no closed vectors."},
        {"open lines and an ARC of radius 0", "point_arc.dxf",
         WithoutEnd(lines) + "0\nARC\n8\n0\n10\n2\n20\n2\n40\n0\n50\n0\n51\n0\n0\nENDSEC\n0\nEOF\n",
         "The DXF file contained no closed vectors."},
        {"a broken SVG", "broken.svg", "<svg", "Error reading SVG file."},
        {"another kind of file", "part.txt", lines, "Not a DXF or SVG file."},
        {"an SVG of open paths only", "open.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"72pt\" height=\"72pt\"><path d=\"M0 0 L10 0\"/></svg>",
         "The SVG file contained no closed vectors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DrawingContours drawing;
        EXPECT_EQ(ReadDrawingContours(folder.Write(c.name, c.text), drawing), c.message);
    }
    // A DXF without unit variables leaves the units to the user.
    DrawingContours unknown;
    const std::string square = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n"
                               "10\n100\n20\n50\n10\n0\n20\n50\n0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(ReadDrawingContours(folder.Write("square.DXF", square), unknown), "");
    EXPECT_FALSE(unknown.unitsKnown);
    // Inside a plate, curves of radius 0 are neither holes nor parts.
    const std::string points = WithoutEnd(square) +
                               "0\nCIRCLE\n8\n0\n10\n20\n20\n20\n40\n0\n"
                               "0\nARC\n8\n0\n10\n60\n20\n20\n40\n0\n50\n0\n51\n90\n0\nENDSEC\n0\nEOF\n";
    DrawingContours plate;
    ASSERT_EQ(ReadDrawingContours(folder.Write("points.dxf", points), plate), "");
    ASSERT_EQ(plate.closed.size(), 1u);
    EXPECT_EQ(plate.closed[0].Size(), 4);
    EXPECT_EQ(DrawingUnitMm(true), 1.0);
    EXPECT_EQ(DrawingUnitMm(false), 25.4);
}

}  // namespace

}  // namespace extrude_2d_test
