// Drawings another program wrote: LibreCAD's part library (Debian
// librecad-data, /usr/share/librecad/library, GPL-2), 1,272 DXF files, most
// of whose arcs and circles leave out their z. Checked against ezdxf and
// shapely (data/extrude/library_reference.py, one run over all files):
// - every drawing keeps every entity ezdxf reads in its model space;
// - every drawing gives the odd-rule area of the outlines that shapely finds
//   (closed curves, and the faces that its polygonize finds among the open
//   pieces), or tells which of its pieces close no outline: no outline is
//   lost without a word;
// - a seeded sample of the drawings in which ezdxf and shapely find closed
//   outlines (whose pieces meet two at a time and all close) extrudes into a plate that admesh finds closed, whose volume
//   is the outlines' odd-rule area times the thickness.
// The reference run takes about 20 s of Python for the whole library and the
// reading about 9 s under the sanitizers: the library is the test. The
// extrusion and admesh run on a seeded sample (kSampleSize drawings, about
// 3 s) rather than on all 673 drawings whose outlines have one reading.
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
#include "support/reader_files.h"

namespace librecad_library_test {

namespace {

using rivelto::test::AdmeshFigure;
using rivelto_test::FilesUnder;
using rivelto_test::RunCommand;
using rivelto_test::ScratchFolder;
using rivelto_test::ShellQuote;

const std::string kLibrary = "/usr/share/librecad/library";
const std::string kReference = std::string(RIVELTO_TEST_DATA) + "/extrude/library_reference.py";

// Drawings extruded and checked with admesh, drawn with a fixed seed from
// those with closed outlines.
constexpr std::size_t kSampleSize = 40;
constexpr unsigned kSampleSeed = 20261213;

// Difference allowed between the plate's volume and the reference area
// times the thickness: 0.1 % of it (both flatten curves within 0.001
// units), and the band within which the loader's reduction of the outlines
// moves them (a fifth of its chaining tolerance, 0.0254 mm or 0.001 inch)
// along their length. The reduction alone takes 0.5 % of a circle of
// radius 0.5 mm.
constexpr double kVolumeTolerance = 0.001;
double ReductionBand(const DrawingContours& drawing)
{
    return (drawing.unitsKnown && drawing.metric ? 0.0254 : 0.001) / 5;
}

struct Reference {
    std::map<std::string, int> counts;  // model-space entities by type
    double area = 0;                    // odd-rule area of the closed outlines, delivered units²
    int outlines = 0;
    int branches = 0;   // points where three or more open pieces meet
    double length = 0;  // of the closed outlines
    int open = 0;       // stretches of open pieces that close no outline
    bool read = true;   // ezdxf could read the file
};

// One Python run over all drawings.
std::map<std::string, Reference> ReadReferences(const std::vector<std::string>& paths, const ScratchFolder& folder)
{
    std::string list;
    for (const std::string& p : paths) list += p + "\n";
    const std::string listFile = folder.Write("drawings.txt", list);
    int status = -1;
    const std::string out =
        RunCommand("/usr/bin/python3 " + ShellQuote(kReference) + " < " + ShellQuote(listFile) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, Reference> references;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() != 7) {
            ADD_FAILURE() << "reference line: " << line;
            continue;
        }
        Reference r;
        std::istringstream counts(fields[1]);
        for (std::string count; counts >> count;) {
            const std::size_t eq = count.find('=');
            if (eq != std::string::npos) r.counts[count.substr(0, eq)] = std::stoi(count.substr(eq + 1));
        }
        r.area = std::stod(fields[2]);
        r.outlines = std::stoi(fields[3]);
        r.branches = std::stoi(fields[4]);
        r.length = std::stod(fields[5]);
        r.open = std::stoi(fields[6]);
        r.read = fields[1].rfind("ERROR", 0) != 0;
        references[fields[0]] = r;
    }
    return references;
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
    static void SetUpTestSuite()
    {
        drawings_ = new std::vector<std::string>(FilesUnder(kLibrary, ".dxf"));
        folder_ = new ScratchFolder();
        references_ = new std::map<std::string, Reference>(ReadReferences(*drawings_, *folder_));
    }
    static void TearDownTestSuite()
    {
        delete references_;
        delete folder_;
        delete drawings_;
    }
    void SetUp() override
    {
        ASSERT_GE(drawings_->size(), 1000u) << "scripts/setup installs librecad-data";
        ASSERT_EQ(references_->size(), drawings_->size());
    }

    static std::vector<std::string>* drawings_;
    static ScratchFolder* folder_;
    static std::map<std::string, Reference>* references_;
};

std::vector<std::string>* LibreCadLibrary::drawings_ = nullptr;
ScratchFolder* LibreCadLibrary::folder_ = nullptr;
std::map<std::string, Reference>* LibreCadLibrary::references_ = nullptr;

TEST_F(LibreCadLibrary, EveryDrawingKeepsEveryEntityEzdxfReads)
{
    int withoutZ = 0;  // drawings with arcs or circles that leave out z (540)
    for (const std::string& path : *drawings_) {
        SCOPED_TRACE(path);
        const Reference& ref = references_->at(path);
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
    EXPECT_GT(withoutZ, 500);
}

TEST_F(LibreCadLibrary, DrawingsWithOutlinesBecomeClosedPlatesOfTheirArea)
{
    // Drawings whose pieces meet two at a time and all close outlines.
    std::vector<std::string> withOutlines;
    for (const std::string& path : *drawings_) {
        const Reference& r = references_->at(path);
        if (r.outlines > 0 && r.area > 0 && r.branches == 0 && r.open == 0) withOutlines.push_back(path);
    }
    ASSERT_GT(withOutlines.size(), 100u);
    std::shuffle(withOutlines.begin(), withOutlines.end(), std::mt19937(kSampleSeed));
    withOutlines.resize(std::min(withOutlines.size(), kSampleSize));

    const double thickness = 2;
    for (const std::string& path : withOutlines) {
        SCOPED_TRACE(path);
        const Reference& ref = references_->at(path);
        DrawingContours drawing;
        const std::string failure = ReadDrawingContours(path, drawing);
        EXPECT_EQ(failure, "");
        // In millimetres, as the extrusion command makes the plate; a
        // drawing of unknown unit is taken as millimetres.
        const double mm = drawing.unitsKnown ? DrawingUnitMm(drawing.metric) : 1.0;
        for (CPolyline& outline : drawing.closed) outline.Scale(mm);
        const auto model = failure.empty() ? MakeExtrudedModel(drawing.closed, thickness) : nullptr;
        EXPECT_NE(model, nullptr);
        if (!model) continue;
        const std::vector<CFace> faces = model->GetObject(0)->GetTriangles();

        const std::string stl = folder_->File("plate.stl");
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

TEST_F(LibreCadLibrary, EveryDrawingGivesItsOutlinesOrSaysWhichPiecesCloseNone)
{
    // Each drawing ezdxf reads falls in one of these; "left" must stay empty.
    struct Tally {
        int matches = 0;         // the outlines have the reference's area (some with open pieces told)
        int matchesTelling = 0;  // of those, how many tell of pieces that close nothing
        int messages = 0;        // the area differs, and the pieces that close nothing are told
        int nothing = 0;         // neither the reference nor the program finds an outline
        int unread = 0;          // no reference: ezdxf cannot read the file
        int toldAlone = 0;       // open pieces told where the reference leaves none
        std::vector<std::string> left;  // the area differs without a word
    } tally;
    for (const std::string& path : *drawings_) {
        const Reference& ref = references_->at(path);
        if (!ref.read) {
            ++tally.unread;
            continue;
        }
        DrawingContours drawing;
        const std::string failure = ReadDrawingContours(path, drawing);
        const double area = drawing.closed.empty() ? 0 : OddRuleArea(drawing.closed);
        const bool told = drawing.left.openPieces > 0;
        // 0.1 % for curves flattened by two programs, and the band in which
        // the loader's reduction moves the outlines.
        const double allowed = kVolumeTolerance * ref.area + ref.length * ReductionBand(drawing);
        if (ref.area == 0 && drawing.closed.empty()) {
            ++tally.nothing;
            // A drawing without outlines says so, naming its kind.
            EXPECT_EQ(failure, "The DXF file contained no closed vectors.") << path;
        } else if (std::fabs(area - ref.area) <= allowed) {
            ++tally.matches;
            tally.matchesTelling += told;
            EXPECT_EQ(failure, "") << path;
        } else if (told) {
            ++tally.messages;
            std::cout << "differs, open pieces told: " << path << ": " << area << " for " << ref.area << ", "
                      << drawing.left.openPieces << " pieces open\n";
        } else {
            tally.left.push_back(path + ": " + std::to_string(area) + " for " + std::to_string(ref.area));
        }
        // Pieces told open where shapely closes everything: ends that the
        // program finds a little apart (beyond the join tolerance).
        tally.toldAlone += told && ref.open == 0;
    }
    std::cout << "LibreCAD library: " << tally.matches << " match the reference (" << tally.matchesTelling
              << " telling of open pieces), " << tally.messages << " differ and tell of open pieces, "
              << tally.left.size() << " differ without a word, " << tally.nothing << " have no outline, "
              << tally.unread << " ezdxf cannot read; " << tally.toldAlone
              << " tell of open pieces where the reference leaves none\n";
    EXPECT_TRUE(tally.left.empty()) << ::testing::PrintToString(tally.left);
    EXPECT_GT(tally.matches, 900);
}

}  // namespace

}  // namespace librecad_library_test
