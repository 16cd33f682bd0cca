// A perforated panel drawn as a DXF file (a plate of four LINEs, 528
// CIRCLEs of Ø16 mm at a pitch of 18 mm) opens and extrudes as the command
// does, into the plate with every hole: large enough (529 outlines, 67,588
// points after thinning) that its outlines are resolved in groups and its
// caps filled in bands, as for a panel of 100,000 holes
// (bench/drawing_outlines.cpp times those). The same panel
// shifted and with its entities in reverse order gives the same plate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "support/dxf_text.h"
#include "support/mesh_manifold.h"
#include "support/reader_files.h"

namespace perforated_plate_test {

namespace {

constexpr int kColumns = 24, kRows = 22;  // 528 holes
constexpr double kPitch = 18, kRadius = 8, kMargin = 10;
constexpr double kWidth = (kColumns - 1) * kPitch + 2 * kMargin;   // 434
constexpr double kHeight = (kRows - 1) * kPitch + 2 * kMargin;     // 398

std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The panel with its corner at (dx, dy), the circles in reading order or in
// reverse, the plate's LINEs last or first.
std::string PanelDxf(double dx, double dy, bool reversed)
{
    std::vector<std::string> entities;
    const auto line = [&](double x0, double y0, double x1, double y1) {
        entities.push_back("0\nLINE\n8\n0\n10\n" + Number(x0 + dx) + "\n20\n" + Number(y0 + dy) + "\n11\n" +
                           Number(x1 + dx) + "\n21\n" + Number(y1 + dy) + "\n");
    };
    line(0, 0, kWidth, 0);
    line(kWidth, 0, kWidth, kHeight);
    line(kWidth, kHeight, 0, kHeight);
    line(0, kHeight, 0, 0);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            entities.push_back("0\nCIRCLE\n8\n0\n10\n" + Number(kMargin + column * kPitch + dx) + "\n20\n" +
                               Number(kMargin + row * kPitch + dy) + "\n30\n0\n40\n" + Number(kRadius) + "\n");
    std::string groups;
    if (reversed)
        for (auto it = entities.rbegin(); it != entities.rend(); ++it) groups += *it;
    else
        for (const std::string& e : entities) groups += e;
    return rv::test::WithHeader("9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n", groups);
}

struct Plate {
    double joinTolerance = 0;  // of the drawing's size, mm
    double area = 0;          // of the top cap, mm²
    int outer = 0, holes = 0;  // outlines of the region: counter-clockwise, clockwise
    rivelto::test::MeshFaults faults;
};

double SignedArea(const CPolyline& outline)
{
    double twice = 0;
    const std::vector<Point>& p = outline.points_;
    for (std::size_t i = 0; i < p.size(); ++i) twice += p[i].CrossZ(p[(i + 1) % p.size()]);
    return twice / 2;
}

Plate Extruded(const std::string& dxf)
{
    rivelto_test::ScratchFolder folder;
    DrawingContours drawing;
    EXPECT_EQ(ReadDrawingContours(folder.Write("panel.dxf", dxf), drawing), "");
    std::vector<CFace> faces;
    std::vector<CPolyline> region;
    ExtrudeContours(drawing.closed, faces, 2.0, &region);
    Plate plate;
    plate.joinTolerance = drawing.joinTolerance;
    for (const CFace& f : faces)
        if (f.normal.z > 0.5) plate.area += (Point(f.p2) - Point(f.p1)).CrossZ(Point(f.p3) - Point(f.p1)) / 2;
    for (const CPolyline& outline : region) ++(SignedArea(outline) > 0 ? plate.outer : plate.holes);
    plate.faults = rivelto::test::FindMeshFaults(faces);
    return plate;
}

TEST(PerforatedPlate, EveryHoleIsKeptWhereverThePanelLiesAndInAnyOrder)
{
    // By hand: the plate less 528 discs of r = 8. The reader draws a
    // circle as 199 equal chords and the drawing is thinned within a fifth
    // of its join tolerance (which follows its size: 0.11 mm for a panel
    // 434 mm across), which takes at most 2/3 · 2πr · tol / 5 from a disc
    // (π r² = 201): 0.76 mm² each, 400 mm² over all. A hole filled or a
    // disc kept would be off by 201 each: the count of holes tells those,
    // the area a plate filled the wrong way.
    const double byHand = kWidth * kHeight - kColumns * kRows * std::numbers::pi * kRadius * kRadius;  // 66571.3
    const Plate plate = Extruded(PanelDxf(0, 0, false));
    EXPECT_EQ(plate.outer, 1);
    EXPECT_EQ(plate.holes, kColumns * kRows);
    const double thinned = kColumns * kRows * 2.0 / 3 * 2 * std::numbers::pi * kRadius * plate.joinTolerance / 5;
    EXPECT_NEAR(plate.area, byHand, thinned);
    EXPECT_TRUE(plate.faults.None()) << plate.faults.Text();

    // Shifted, the corners round to other numbers of single precision
    // (steps of 3e-5 mm out there): 1.5e-5 mm on each, 0.3 mm² over all.
    const Plate moved = Extruded(PanelDxf(120.25, -80.5, true));
    EXPECT_EQ(moved.outer, 1);
    EXPECT_EQ(moved.holes, kColumns * kRows);
    EXPECT_NEAR(moved.area, plate.area, 0.3);
    EXPECT_TRUE(moved.faults.None()) << moved.faults.Text();
}

}  // namespace

}  // namespace perforated_plate_test
