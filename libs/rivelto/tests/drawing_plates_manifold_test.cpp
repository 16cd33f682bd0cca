// Every drawing that other programs wrote and that extrudes gives a plate
// that is a closed 2-manifold: each edge carried by exactly two facets that
// run it opposite ways, no facet without area, every stored normal that of
// its winding. The drawings: LibreCAD's part library (Debian
// librecad-data, /usr/share/librecad/library, GPL-2: 1,272 DXF files), the
// scalable Adwaita icons (Debian adwaita-icon-theme, which GTK needs: SVG
// drawings of curves that cross and touch) and the SVG pictures LinuxCNC
// ships (linuxcnc-uspace, the G-code checker's package). Checked twice:
// in-process on the facets as an STL reader sees them
// (support/mesh_manifold.h), which names the drawing and the place, and by
// admesh, whose exact edge check (-e) and whole repair pass find nothing to
// mend. For admesh the plates of a collection are written into one STL
// file, each lifted above the one before so that no two touch, and the two
// passes run side by side: about 2 s for the LibreCAD library, where one
// admesh run per drawing takes a minute. Only when admesh finds something
// are the plates written one by one to name the drawings. The drawings are
// read once for all drawing tests (support/drawing_library.h); the
// sanitizer build keeps to a sample of each collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/file_writer_3d.h"
#include "rv/str.h"
#include "support/admesh_report.h"
#include "support/drawing_library.h"
#include "support/mesh_manifold.h"
#include "support/reader_files.h"

namespace drawing_plates_manifold_test {

namespace {

using rivelto::test::AdmeshFigure;
using rivelto_test::RunCommand;
using rivelto_test::ScratchFolder;
using rivelto_test::ShellQuote;

const char* const kLibreCad = "/usr/share/librecad/library";
const char* const kAdwaita = "/usr/share/icons/Adwaita/scalable";
const char* const kLinuxCnc[] = {"/usr/share/linuxcnc", "/usr/share/gmoccapy", "/usr/share/qtvcp"};

// The plates' thickness and the lift from one plate to the next in the
// file admesh reads (mm): whole numbers, so that every z is exact in single
// precision and the lifted plates are the plates.
constexpr double kThickness = 2;
constexpr double kLift = 4;

// The plate of a drawing, in millimetres as the extrusion command makes it
// (a drawing of unknown unit taken as millimetres); empty with the reason
// when there is none.
std::vector<CFace> PlateOf(const std::string& path, std::string& why)
{
    const rivelto_test::ReadDrawing& read = rivelto_test::LibraryDrawing(path);
    why = read.failure;
    if (!why.empty()) return {};
    DrawingContours drawing = read.drawing;
    const double mm = drawing.unitsKnown ? DrawingUnitMm(drawing.metric) : 1.0;
    for (CPolyline& outline : drawing.closed) outline.Scale(mm);
    const auto model = MakeExtrudedModel(drawing.closed, kThickness);
    if (!model) {
        why = "No closed faces were generated.";
        return {};
    }
    return model->GetObject(0)->GetTriangles();
}

void WriteStl(rv::STLWriter& writer, const std::vector<CFace>& faces, double lift)
{
    const Point up(0, 0, lift);
    for (const CFace& f : faces)
        writer.AddTriangle(Point(f.p1) + up, Point(f.p2) + up, Point(f.p3) + up, Point(f.normal));
}

// What admesh mended or found wrong, by its report's labels; what it did
// not print counts as found.
struct AdmeshPass {
    const char* option;
    std::string report;
};

const char* const kAdmeshFaults[] = {"Degenerate facets     :", "Edges fixed           :",
                                     "Facets removed        :", "Facets added          :",
                                     "Facets reversed       :", "Backwards edges       :",
                                     "Normals fixed         :", "Total disconnected facets        :"};

bool AdmeshFindsNothing(const std::string& report)
{
    return std::all_of(std::begin(kAdmeshFaults), std::end(kAdmeshFaults),
                       [&](const char* label) { return AdmeshFigure(report, label) == 0; });
}

// admesh -e and admesh's whole repair pass over the STL file, side by side.
std::vector<AdmeshPass> RunAdmesh(const std::string& stl)
{
    std::vector<AdmeshPass> passes = {{"-e", {}}, {"", {}}};
    std::string command;
    for (std::size_t i = 0; i < passes.size(); ++i)
        command += "admesh " + std::string(passes[i].option) + " " + ShellQuote(stl) + " > " +
                   ShellQuote(stl + std::to_string(i) + ".txt") + " 2>&1 & ";
    int status = -1;
    RunCommand(command + "wait", &status);
    EXPECT_EQ(status, 0);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        std::ifstream in(stl + std::to_string(i) + ".txt");
        passes[i].report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return passes;
}

// Extrudes every drawing, checks each plate in-process, then all of them
// with admesh; how many extruded.
std::size_t ExpectManifoldPlates(const std::vector<std::string>& drawings)
{
    ScratchFolder folder;
    const std::string all = folder.File("plates.stl");
    rv::STLWriter writer;
    EXPECT_TRUE(writer.Open(ToWide(all).c_str()));
    std::vector<std::string> extruded;
    std::map<std::string, int> notExtruded;  // by the reading's or extrusion's message
    double facets = 0;
    for (const std::string& path : drawings) {
        std::string why;
        const std::vector<CFace> plate = PlateOf(path, why);
        if (!why.empty()) {
            ++notExtruded[why];
            continue;
        }
        const rivelto::test::MeshFaults faults = rivelto::test::FindMeshFaults(plate);
        EXPECT_TRUE(faults.None()) << path << ": " << faults.Text();
        WriteStl(writer, plate, kLift * static_cast<double>(extruded.size()));
        facets += static_cast<double>(plate.size());
        extruded.push_back(path);
    }
    EXPECT_TRUE(writer.Close());
    std::string counts = std::to_string(extruded.size()) + " of " + std::to_string(drawings.size()) + " extruded";
    for (const auto& [why, count] : notExtruded) counts += "; " + std::to_string(count) + " not: " + why;
    ::testing::Test::RecordProperty("plates", counts);

    bool found = false;
    for (const AdmeshPass& pass : RunAdmesh(all)) {
        SCOPED_TRACE(std::string("admesh ") + pass.option);
        EXPECT_EQ(AdmeshFigure(pass.report, "Number of facets                 :"), facets) << pass.report;
        found = found || !AdmeshFindsNothing(pass.report);
        EXPECT_TRUE(AdmeshFindsNothing(pass.report)) << pass.report;
    }
    // Which drawings admesh finds fault with (the first ten).
    int named = 0;
    for (std::size_t i = 0; found && i < extruded.size() && named < 10; ++i) {
        std::string why;
        const std::string one = folder.File("plate.stl");
        rv::STLWriter single;
        EXPECT_TRUE(single.Open(ToWide(one).c_str()));
        WriteStl(single, PlateOf(extruded[i], why), 0);
        EXPECT_TRUE(single.Close());
        for (const AdmeshPass& pass : RunAdmesh(one)) {
            if (AdmeshFindsNothing(pass.report)) continue;
            ++named;
            ADD_FAILURE() << extruded[i] << ", admesh " << pass.option << ":\n" << pass.report;
        }
    }
    return extruded.size();
}

// At least this share of the drawings extrude: the whole library's count,
// or a share of a sample.
double AtLeast(double ofTheLibrary, double shareOfASample, std::size_t drawings)
{
    return rivelto_test::SweepsWholeLibraries() ? ofTheLibrary : shareOfASample * static_cast<double>(drawings);
}

// The SVG collections' sample in the sanitizer build.
constexpr std::size_t kSvgSample = 40;

TEST(DrawingPlates, EveryPlateOfLibreCadsLibraryIsAClosedManifoldThatAdmeshLeavesAlone)
{
    ASSERT_GE(rivelto_test::FilesInLibrary({kLibreCad}, ".dxf"), 1000u) << "scripts/setup installs librecad-data";
    const std::vector<std::string>& drawings = rivelto_test::LibreCadDrawings();
    // 1,087 of 1,272 when this was written; fewer means drawings stopped
    // extruding.
    EXPECT_GE(static_cast<double>(ExpectManifoldPlates(drawings)), AtLeast(1080, 0.7, drawings.size()));
}

TEST(DrawingPlates, EveryPlateOfTheAdwaitaIconsIsAClosedManifoldThatAdmeshLeavesAlone)
{
    ASSERT_GE(rivelto_test::FilesInLibrary({kAdwaita}, ".svg"), 500u) << "GTK's icon theme, adwaita-icon-theme";
    const std::vector<std::string> drawings = rivelto_test::LibraryFiles({kAdwaita}, ".svg", kSvgSample);
    EXPECT_GE(ExpectManifoldPlates(drawings), 0.9 * static_cast<double>(drawings.size()));
}

TEST(DrawingPlates, EveryPlateOfLinuxCncsDrawingsIsAClosedManifoldThatAdmeshLeavesAlone)
{
    // The pictures of LinuxCNC's screens and macros: a lathe drawing of
    // hatched parts among them, whose hatching crosses and touches itself.
    const std::vector<std::string> folders(std::begin(kLinuxCnc), std::end(kLinuxCnc));
    ASSERT_GE(rivelto_test::FilesInLibrary(folders, ".svg"), 50u) << "scripts/setup installs linuxcnc-uspace";
    const std::vector<std::string> drawings = rivelto_test::LibraryFiles(folders, ".svg", kSvgSample);
    EXPECT_GE(ExpectManifoldPlates(drawings), 0.8 * static_cast<double>(drawings.size()));
}

}  // namespace

}  // namespace drawing_plates_manifold_test
