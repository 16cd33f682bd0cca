// Drawings another program wrote: LibreCAD's part library (Debian
// librecad-data, /usr/share/librecad/library, GPL-2), 1,272 DXF files, most
// of whose arcs and circles leave out their z. Checked against ezdxf and
// shapely (data/extrude/library_reference.py, one run over all files shared
// by the drawing tests, support/drawing_library.h):
// - every drawing keeps every entity ezdxf reads in its model space;
// - every drawing gives the odd-rule area of the outlines as drawn that
//   shapely finds (closed curves and chains of pieces meeting two by two as
//   they are, a line that only crosses them changing nothing; of the faces
//   that its polygonize finds among the other pieces, with the outlines
//   they end on, those that an odd number of sides of closed outlines
//   part from the outside, lines that only divide counting none, and
//   strips drawn between two lines as a pair across a hole made material), or
//   warns of pieces that come near closing an outline, naming a place of
//   the area it lost: no outline is lost without a word (bar the few
//   drawings of kKnownDifferences, each listed with its reason and
//   reported);
// - every drawing whose area the faces' rule decides (the reference's area
//   differs from the one it would have if every face of its pieces were
//   solid) is drawn beside its plate, for people to look at, in
//   test-artefacts/librecad-faces beside the test program;
// - a seeded sample of the drawings in which ezdxf and shapely find closed
//   outlines (whose pieces meet two at a time and all close) extrudes into
//   a plate that admesh finds closed, whose volume is the outlines'
//   odd-rule area times the thickness.
// The reference run takes about 20 s of Python for the whole library, and
// is kept for the next runs. The shipped build sweeps the whole library;
// the sanitizer build a sample and the drawings whose outlines a rule once
// lost. The extrusion and admesh run on a seeded sample (kSampleSize
// drawings) rather than on all 673 drawings whose outlines have one reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rivelto/contour_tessellator.h"
#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/dxf_reader.h"
#include "rv/file_writer_3d.h"
#include "rv/str.h"
#include "support/admesh_report.h"
#include "support/drawing_library.h"
#include "support/drawing_picture.h"
#include "support/part_drawing.h"
#include "support/reader_files.h"
#include "support/scratch_dir.h"

namespace librecad_library_test {

namespace {

using rivelto::test::AdmeshFigure;
using rivelto_test::RunCommand;
using rivelto_test::ScratchFolder;
using rivelto_test::ShellQuote;
using Reference = rivelto_test::LibraryReference;
using rivelto_test::P;

const std::string kReferenceScript = std::string(RIVELTO_TEST_DATA) + "/extrude/library_reference.py";

// Drawings extruded and checked with admesh, drawn with a fixed seed from
// those with closed outlines.
constexpr std::size_t kSampleSize = 40;
constexpr unsigned kSampleSeed = 20261213;

// Difference allowed between the plate's volume and the reference area
// times the thickness: 0.1 % of it (both flatten curves within 0.001
// units), and the band within which the loader's reduction of the outlines
// moves them (a fifth of its chaining tolerance, which follows the
// drawing's size) along their length. The reduction alone takes 0.5 % of a
// circle of radius 0.5 mm in a drawing 100 mm across.
constexpr double kVolumeTolerance = 0.001;
double ReductionBand(const DrawingContours& drawing)
{
    return drawing.joinTolerance / 5;
}

// Whether an ARC or CIRCLE of the file leaves out its z (group 30).
bool HasArcWithoutZ(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string entity;
    bool z = false;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        trim(code);
        trim(value);
        if (code == "0") {
            if ((entity == "ARC" || entity == "CIRCLE") && !z) return true;
            entity = value;
            z = false;
        } else if (code == "30") {
            z = true;
        }
    }
    return false;
}

class LibreCadLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(rivelto_test::FilesInLibrary({rivelto_test::kLibreCadLibrary}, ".dxf"), 1000u)
            << "scripts/setup installs librecad-data";
        ASSERT_EQ(References().size(), Drawings().size());
    }
    static const std::vector<std::string>& Drawings() { return rivelto_test::LibreCadDrawings(); }
    static const std::map<std::string, Reference>& References() { return rivelto_test::LibreCadReferences(); }
    // At least this many of the drawings: the whole library's count, or
    // the same share of a sample.
    static double AtLeast(int ofTheLibrary, double shareOfASample)
    {
        return rivelto_test::SweepsWholeLibraries() ? ofTheLibrary
                                                    : shareOfASample * static_cast<double>(Drawings().size());
    }
};

TEST_F(LibreCadLibrary, EveryDrawingKeepsEveryEntityEzdxfReads)
{
    int withoutZ = 0;  // drawings with arcs or circles that leave out z (540)
    for (const std::string& path : Drawings()) {
        SCOPED_TRACE(path);
        const Reference& ref = References().at(path);
        DxfReader reader(false);  // records: one per circle, arc and ellipse
        ASSERT_TRUE(reader.ReadFile(ToWide(path)));
        std::map<std::string, int> read;
        for (const DxfBlock& layer : reader.Layers()) {
            read["POINT"] += static_cast<int>(layer.points.size());
            read["CIRCLE"] += static_cast<int>(layer.circles.size());
            read["ARC"] += static_cast<int>(layer.arcs.size());
            read["ELLIPSE"] += static_cast<int>(layer.ellipses.size());
            read["polylines"] += static_cast<int>(layer.polylines.size());
        }
        const auto count = [&](const char* type) {
            const auto it = ref.counts.find(type);
            return it == ref.counts.end() ? 0 : it->second;
        };
        for (const char* type : {"POINT", "CIRCLE", "ARC", "ELLIPSE"}) EXPECT_EQ(read[type], count(type)) << type;
        // Lines, polylines and splines all become polylines.
        EXPECT_EQ(read["polylines"], count("LINE") + count("LWPOLYLINE") + count("POLYLINE") + count("SPLINE"));
        EXPECT_EQ(reader.InsertsLeftOut(), count("INSERT"));
        // The only texts: the block references that are not placed.
        for (const std::wstring& error : reader.Errors())
            EXPECT_NE(ToNarrow(error).find("INSERT BLOCK NOT IMPLEMENTED"), std::string::npos) << ToNarrow(error);
        withoutZ += HasArcWithoutZ(path);
    }
    EXPECT_GT(withoutZ, AtLeast(500, 0.3));
}

TEST_F(LibreCadLibrary, DrawingsWithOutlinesBecomeClosedPlatesOfTheirArea)
{
    // Drawings whose pieces meet two at a time and all close outlines.
    std::vector<std::string> withOutlines;
    for (const std::string& path : Drawings()) {
        const Reference& r = References().at(path);
        if (r.outlines > 0 && r.area > 0 && r.branches == 0 && r.open == 0) withOutlines.push_back(path);
    }
    ASSERT_GT(static_cast<double>(withOutlines.size()), AtLeast(100, 0.03));
    std::shuffle(withOutlines.begin(), withOutlines.end(), std::mt19937(kSampleSeed));
    withOutlines.resize(std::min(withOutlines.size(), kSampleSize));

    const double thickness = 2;
    const ScratchFolder folder;
    for (const std::string& path : withOutlines) {
        SCOPED_TRACE(path);
        const Reference& ref = References().at(path);
        const rivelto_test::ReadDrawing& read = rivelto_test::LibraryDrawing(path);
        DrawingContours drawing = read.drawing;
        const std::string& failure = read.failure;
        EXPECT_EQ(failure, "");
        // In millimetres, as the extrusion command makes the plate; a
        // drawing of unknown unit is taken as millimetres.
        const double mm = drawing.unitsKnown ? DrawingUnitMm(drawing.metric) : 1.0;
        for (CPolyline& outline : drawing.closed) outline.Scale(mm);
        const auto model = failure.empty() ? MakeExtrudedModel(drawing.closed, thickness) : nullptr;
        EXPECT_NE(model, nullptr);
        if (!model) continue;
        const std::vector<CFace> faces = model->GetObject(0)->GetTriangles();

        const std::string stl = folder.File("plate.stl");
        rv::STLWriter writer;
        ASSERT_TRUE(writer.Open(ToWide(stl).c_str()));
        for (const CFace& f : faces) ASSERT_TRUE(writer.AddTriangle(f.p1, f.p2, f.p3, f.normal));
        ASSERT_TRUE(writer.Close());
        int status = -1;
        const std::string report = RunCommand("admesh " + ShellQuote(stl) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Edges fixed           :"), 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Facets removed        :"), 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Facets added          :"), 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Facets reversed       :"), 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Backwards edges       :"), 0) << report;
        EXPECT_EQ(AdmeshFigure(report, "Total disconnected facets        :"), 0) << report;
        const double expected = ref.area * mm * mm * thickness;
        const double band = ref.length * ReductionBand(drawing) * mm * mm * thickness;
        EXPECT_NEAR(AdmeshFigure(report, "Volume   :"), expected, kVolumeTolerance * expected + band) << report;
    }
}

// The odd-rule area of the outlines, from their odd-rule boundaries (which
// run counter-clockwise around the solid).
double OddRuleArea(const std::vector<CPolyline>& outlines)
{
    double area = 0;
    for (const CPolyline& loop : OddRuleBoundaries(outlines))
        for (int k = 1; k + 1 < loop.Size(); ++k) area += (loop[k] - loop[0]).CrossZ(loop[k + 1] - loop[0]) / 2;
    return area;
}

// How far from the area a drawing lost the place its warning names may lie,
// in join tolerances: the widest gap the join bridges is 8 of them, and a
// gap a warning names is left open by no more than a few such bridges.
constexpr double kPlaceTolerances = 16;

// The distance, in delivered units, from the place each warning names to
// the area by which the program's outlines and the reference's differ:
// one run of the reference script (--places) over the drawings given.
std::map<std::string, double> PlaceDistances(const std::vector<std::string>& paths)
{
    std::map<std::string, double> distances;
    if (paths.empty()) return distances;
    std::string input;
    for (const std::string& path : paths) {
        const DrawingContours& drawing = rivelto_test::LibraryDrawing(path).drawing;
        double x = 0, y = 0;
        rivelto_test::PlaceNamedIn(rivelto_test::DrawingWarning(drawing), x, y);
        input += "drawing\t" + path + "\t" + formatNumber(x, 9) + "\t" + formatNumber(y, 9) + "\n";
        for (const CPolyline& outline : drawing.closed) {
            input += "outline\t";
            for (const Point& p : outline.points_) input += formatNumber(p.x, 9) + " " + formatNumber(p.y, 9) + " ";
            input += "\n";
        }
    }
    const ScratchFolder folder;
    const std::string file = folder.Write("places.txt", input);
    int status = -1;
    const std::string out = RunCommand(
        "/usr/bin/python3 " + ShellQuote(kReferenceScript) + " --places < " + ShellQuote(file) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    for (std::string path, distance; std::getline(lines, path, '\t') && std::getline(lines, distance);)
        distances[path] = std::stod(distance);
    return distances;
}

// Drawings whose area differs from the reference's, each for a reason seen
// in the drawing itself: both readings can be defended, or the program's is
// wrong and not mended yet. Only these are tolerated, and each is reported.
struct KnownDifference {
    const char* drawing;  // the path within the library
    const char* reason;
};
const KnownDifference kKnownDifferences[] = {
    {"power_station/ed142.dxf",
     "the bar's ends are hatched by lines 0.16 apart, and the reference, at the drawing's join tolerance (0.0145), takes "
     "the white middle between them as a hole; the program keeps the bar as drawn, material whole"},
    {"sheets/A2V.dxf",
     "the title block's lettering (x 230 to 245, y 25 to 40) is read stroke by stroke, 3.2 units^2 apart from the "
     "reference; the warning names a gap of that lettering 1.6 units from the nearest letter read otherwise, past "
     "the place tolerance, now that no speck of the crossings lies nearer"},
    {"sheets/A3V.dxf", "the sheet of A2V.dxf, its title block alike"},
    {"elektro/power/pe8.dxf",
     "the triangle 5 across inside the Ø15 circle has its base LINE 0.05 short of both corners (1 % of its size, 39 "
     "of its own join tolerances): it is left out and told as pieces that close no outline, as it is drawn alone; "
     "the reference closes it as a hole"},
};

// The reason a drawing is known to differ, or null.
const char* KnownDifferenceOf(const std::string& path)
{
    for (const KnownDifference& known : kKnownDifferences) {
        const std::string name = std::string("/") + known.drawing;
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
            return known.reason;
    }
    return nullptr;
}

TEST_F(LibreCadLibrary, EveryDrawingGivesItsOutlinesOrWarnsWhereItLostArea)
{
    // Each drawing ezdxf reads falls in one of these; "left" must stay empty.
    struct Tally {
        int matches = 0;         // the outlines have the reference's area (some with a warning)
        int matchesTelling = 0;  // of those, how many warn
        int told = 0;            // the area differs, and the warning names a place of the lost area
        int nothing = 0;         // neither the reference nor the program finds an outline
        int unread = 0;          // no reference: ezdxf cannot read the file
        int toldAlone = 0;       // a warning where the reference leaves no open piece
        int known = 0;           // the area differs, as kKnownDifferences says
        std::vector<std::string> left;  // the area differs without a word, or the warning names another place
    } tally;
    std::vector<std::string> differing;  // with a warning that names a place
    std::vector<std::string> listed;     // known to differ, and differing
    for (const std::string& path : Drawings()) {
        const Reference& ref = References().at(path);
        if (!ref.read) {
            ++tally.unread;
            continue;
        }
        const rivelto_test::ReadDrawing& read = rivelto_test::LibraryDrawing(path);
        const DrawingContours& drawing = read.drawing;
        const double area = drawing.closed.empty() ? 0 : OddRuleArea(drawing.closed);
        const std::wstring warning = rivelto_test::DrawingWarning(drawing);
        double x = 0, y = 0;
        const bool placeNamed = rivelto_test::PlaceNamedIn(warning, x, y);
        // 0.1 % for curves flattened by two programs, and the band in which
        // the loader's reduction moves the outlines.
        const double allowed = kVolumeTolerance * ref.area + ref.length * ReductionBand(drawing);
        if (ref.area == 0 && drawing.closed.empty()) {
            ++tally.nothing;
            // A drawing without outlines says so, naming its kind.
            EXPECT_EQ(read.failure, "The DXF file contained no closed vectors.") << path;
        } else if (std::fabs(area - ref.area) <= allowed) {
            ++tally.matches;
            tally.matchesTelling += !warning.empty();
            EXPECT_EQ(read.failure, "") << path;
        } else if (const char* reason = KnownDifferenceOf(path)) {
            ++tally.known;
            listed.push_back(path);
            std::cout << "differs, known: " << path << ": " << area << " for " << ref.area << ": " << reason << "\n";
        } else if (placeNamed) {
            differing.push_back(path);
        } else {
            tally.left.push_back(path + ": " + std::to_string(area) + " for " + std::to_string(ref.area));
        }
        tally.toldAlone += !warning.empty() && ref.open == 0;
    }
    // Told: the warning names a place of the area lost.
    const std::map<std::string, double> distances = PlaceDistances(differing);
    for (const std::string& path : differing) {
        const DrawingContours& drawing = rivelto_test::LibraryDrawing(path).drawing;
        const double tolerance = kPlaceTolerances * 5 * ReductionBand(drawing);  // the join tolerance, 5 bands
        const auto it = distances.find(path);
        const double distance = it == distances.end() ? -1 : it->second;
        const std::string line = path + ": " + std::to_string(OddRuleArea(drawing.closed)) + " for " +
                                 std::to_string(References().at(path).area) + ", the warning's place " +
                                 std::to_string(distance) + " from the area lost: " +
                                 ToNarrow(rivelto_test::DrawingWarning(drawing));
        if (distance >= 0 && distance <= tolerance) {
            ++tally.told;
            std::cout << "differs, told where: " << line << "\n";
        } else {
            tally.left.push_back(line);
        }
    }
    std::cout << "LibreCAD drawings: " << tally.matches << " of " << Drawings().size() << " match the reference ("
              << tally.matchesTelling << " with a warning), " << tally.told
              << " differ and the warning names where, " << tally.left.size() << " differ without a word, "
              << tally.known << " differ as listed, " << tally.nothing << " have no outline, " << tally.unread << " ezdxf cannot read; " << tally.toldAlone
              << " warn where the reference leaves no open piece\n";
    EXPECT_TRUE(tally.left.empty()) << ::testing::PrintToString(tally.left);
    // A drawing listed that no longer differs leaves the list.
    if (rivelto_test::SweepsWholeLibraries()) {
        EXPECT_EQ(listed.size(), std::size(kKnownDifferences));
    }
    EXPECT_GT(tally.matches, AtLeast(900, 0.7));
}

// Drawings whose fill the lines leave open, or a line of which stops short
// of closing a face, each with the warning's kind and a box, worked out from
// the drawing, in which the place it names lies.
struct ToldAt {
    const char* drawing;
    const char* warning;  // how the warning begins
    double x0, y0, x1, y1;
};
const ToldAt kToldAt[] = {
    // A belt's line starts 0.028 short of its pulley, at (3.32, -0.971).
    {"elektro/relay/n14.dxf", "Pieces that come near closing", 3.27, -1.03, 3.37, -0.92},
    // A support triangle whose legs stand on a line, inside a ring's bore:
    // between its legs, above its base at y = 5.
    {"kinetics/kin11.dxf", "Lines that meet other pieces only where they end", -3.5, 5, -0.5, 6.4},
    // A wire rectangle closed through the transformer's circles.
    {"elektro/power/pe19.dxf", "Lines that meet other pieces only where they end", 0, 0, 24.48, 22.33},
    // Wires from terminal to terminal closing a loop round the coils.
    {"elektro/relay/tt_t.dxf", "Lines that meet other pieces only where they end", 0, 0, 22, 20},
};

TEST_F(LibreCadLibrary, FillsTheLinesLeaveOpenAndLinesShortOfClosingAreToldWhere)
{
    for (const ToldAt& told : kToldAt) {
        SCOPED_TRACE(told.drawing);
        const std::string path = std::string(rivelto_test::kLibreCadLibrary) + "/" + told.drawing;
        const std::wstring warning = rivelto_test::DrawingWarning(rivelto_test::LibraryDrawing(path).drawing);
        // The line of the warning's kind (one line of the message each).
        const std::string all = ToNarrow(warning);
        const std::size_t at = all.rfind(std::string("\n") + told.warning) != std::string::npos
                                   ? all.rfind(std::string("\n") + told.warning) + 1
                                   : all.rfind(told.warning, 0);
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        double x = 0, y = 0;
        ASSERT_TRUE(rivelto_test::PlaceNamedIn(ToWide(line), x, y)) << all;
        EXPECT_TRUE(x > told.x0 && x < told.x1 && y > told.y0 && y < told.y1) << ToNarrow(warning);
    }
}

// Ends joined across a gap wider than the join tolerance are told only
// where they close an outline of material (6 drawings of the library: the
// plates of alg29 and pe8, kin100's, kin117's and kin130's parts, pe25's
// wiring); the title sheets and templates, whose lettering is drawn as
// LINEs with gaps in its strokes, stay quiet. A join is named at the free
// end to move, as a gap is: alg29's first is the 0.0167 gap between the
// LINE drawn from (0, 20) down to (0, 0) and the ARC about (15, 46) of
// radius 30 from 240.018°, which starts at (0.0083, 20.0144). The LINE
// points at the ARC's start 30° off its own direction, the ARC meets the
// gap square (its tangent there is at 90° to the gap), so (0, 20), the
// LINE's end, is named.
TEST_F(LibreCadLibrary, OnlyOutlinesOfMaterialAreToldJoinedAcrossAGap)
{
    int told = 0;
    for (const std::string& path : Drawings()) {
        const DrawingContours& drawing = rivelto_test::LibraryDrawing(path).drawing;
        told += drawing.left.wideJoins > 0;
        if (path.find("/sheets/") != std::string::npos || path.find("/templates/") != std::string::npos)
            EXPECT_EQ(drawing.left.wideJoins, 0) << path << ": " << ToNarrow(WideJoinsText(drawing.left, drawing.axes));
    }
    if (rivelto_test::SweepsWholeLibraries()) EXPECT_LE(told, 6);
    const DrawingContours& alg29 =
        rivelto_test::LibraryDrawing(std::string(rivelto_test::kLibreCadLibrary) + "/algoritm/alg29.dxf").drawing;
    EXPECT_EQ(ToNarrow(WideJoinsText(alg29.left, alg29.axes)),
              "Ends that stop short of each other by more than the drawing's join tolerance are joined across the "
              "gap, closing an outline; check the part there. Such joins: 2; the first is at (0, 20) drawing units");
}

// The valve symbols whose heater wire crosses itself in a lens (two ARCs
// of radius 1.25 about centres 1.25 apart, the wire running on through the
// valve's envelope) keep each lens a hole in the envelope, beside the
// material under the wire. Each: the lenses' middles, on the line through
// the circles' centres halfway between them, and a point of the envelope
// 1.25 below each.
struct ValveHeaters {
    const char* drawing;
    std::vector<P> lenses;
};

// How many of the closed outlines have p inside (the odd rule).
int OutlinesAround(const std::vector<CPolyline>& outlines, const P& p)
{
    int count = 0;
    for (const CPolyline& outline : outlines) {
        std::vector<P> polygon;
        for (const Point& q : outline.points_) polygon.push_back({q.x, q.y});
        count += rivelto_test::Inside(polygon, p);
    }
    return count;
}

TEST_F(LibreCadLibrary, ValveHeatersThatCrossThemselvesKeepTheirLensesHoles)
{
    const ValveHeaters valves[] = {
        {"elektro/electro-vacuum-iso/Valve-ECF80.dxf", {{8.125, 10}, {21.875, 10}}},
        {"elektro/electro-vacuum-iso/Valve-ECL86.dxf", {{8.125, 10}, {21.875, 10}}},
        {"elektro/electro-vacuum-iso/Valve-Tri-double.dxf", {{8.125, 10}, {21.875, 10}}},
        {"elektro/electro-vacuum-iso/Valve-Triode-Pen.dxf", {{8.125, 10}, {21.875, 10}}},
    };
    for (const ValveHeaters& valve : valves) {
        SCOPED_TRACE(valve.drawing);
        const std::string path = std::string(rivelto_test::kLibreCadLibrary) + "/" + valve.drawing;
        if (!std::ifstream(path)) {
            std::cout << "not installed: " << path << "\n";
            continue;
        }
        const rivelto_test::ReadDrawing& read = rivelto_test::LibraryDrawing(path);
        EXPECT_EQ(read.failure, "");
        for (const P& lens : valve.lenses) {
            EXPECT_EQ(OutlinesAround(read.drawing.closed, lens) % 2, 0) << lens.x << ", " << lens.y;
            EXPECT_EQ(OutlinesAround(read.drawing.closed, {lens.x, lens.y - 1.25}) % 2, 1) << lens.x << ", " << lens.y;
        }
    }
}

// No drawing's outlines hold an island (or a hole) smaller than the join
// tolerance squared: the specks between crossings a hair apart (curves
// drawn over each other, flattened apart) are no part of the plate. Closed
// entities of no area (a LINE of no length, a polyline of two points) give
// outlines of none, which add nothing.
TEST_F(LibreCadLibrary, NoOutlineIsASpeckSmallerThanTheJoinToleranceSquared)
{
    std::vector<std::string> specks;
    for (const std::string& path : Drawings()) {
        const DrawingContours& drawing = rivelto_test::LibraryDrawing(path).drawing;
        const double least = drawing.joinTolerance * drawing.joinTolerance;
        for (const CPolyline& outline : drawing.closed) {
            const double area = rivelto_test::OutlineArea(outline);
            if (area > 0 && area < least)
                specks.push_back(path + ": " + std::to_string(area) + " at (" +
                                 std::to_string(outline.points_.front().x) + ", " +
                                 std::to_string(outline.points_.front().y) + ")");
        }
    }
    EXPECT_TRUE(specks.empty()) << ::testing::PrintToString(specks);
}

TEST_F(LibreCadLibrary, DrawingsWhoseFacesTheRuleDecidesArePicturedBesideTheirPlates)
{
    const std::string folder = rv::test::TestArtefactFolder("librecad-faces");
    std::vector<std::string> pictured;
    for (const std::string& path : Drawings()) {
        const Reference& ref = References().at(path);
        const rivelto_test::ReadDrawing& read = rivelto_test::LibraryDrawing(path);
        const double allowed = kVolumeTolerance * ref.area + ref.length * ReductionBand(read.drawing);
        if (!ref.read || std::fabs(ref.area - ref.everyFaceSolidArea) <= allowed) continue;
        SCOPED_TRACE(path);
        std::string name = path.substr(std::string(rivelto_test::kLibreCadLibrary).size() + 1);
        std::replace(name.begin(), name.end(), '/', '-');
        EXPECT_TRUE(rivelto_test::WriteDrawingPicture(folder + name + ".png", rivelto_test::DrawnPieces(path),
                                                      read.drawing.closed));
        pictured.push_back(name);
        std::cout << "pictured: " << folder << name << ".png: " << ref.area << ", every face solid "
                  << ref.everyFaceSolidArea << "\n";
    }
    // A ring of two circles split by four lines, and a transistor whose
    // base bar lies inside its circle, are among them.
    if (rivelto_test::SweepsWholeLibraries()) {
        for (const char* name : {"plan-gasification-ga1.dxf", "elektro-transistor-iso-Transistor-NPN.dxf"})
            EXPECT_NE(std::find(pictured.begin(), pictured.end(), name), pictured.end()) << name;
    }
}

}  // namespace

}  // namespace librecad_library_test

