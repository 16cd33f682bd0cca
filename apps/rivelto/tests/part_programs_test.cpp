// The programs of both set-ups of a quick flip (support/setup_programs.h)
// on parts made other ways than the box of the two-sided tables: the
// feature part with features from both sides, meshed by Open CASCADE; and a
// relief with a pocket whose rim, picked as a loop, runs over its slopes, so
// that a contour on it runs at the rim's lowest point. Each program lies in
// its block and cuts nothing of the part as the test places it, or the
// toolpath is left out and named once; which is worked out by hand per row.
#include "camlib/hole.h"
#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/bounding_box.h"
#include "rv/face.h"

#include "support/cutout_program.h"
#include "support/feature_part.h"
#include "support/hole_fixtures.h"
#include "support/inspect_job.h"
#include "support/loader_checks.h"
#include "support/round_feature_plate.h"
#include "support/setup_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace part_programs_test {

namespace {

using namespace rivelto::test;

// The feature part: a plate 80 × 60 × 12 with a dome on it, a pocket 4
// deep, two Ø6 holes through and a Ø3 hole 6 deep, and from below a pocket 5
// deep, a Ø10 counterbore 4 deep under a Ø5 hole and a 1.5 chamfer round
// the bottom edge, meshed by Open CASCADE to 0.01 mm and opened as an STL,
// as a quick flip on a block of 100 × 80 × 34.
const FeaturePart kFeature;

std::vector<hole> FeatureThroughHoles()
{
    std::vector<hole> holes;
    for (const FeatureHole& h : kFeature.holes)
        if (h.bottomZ == 0) holes.push_back(MakeHole(h.x, h.y, h.diameter, 0.0, kFeature.thickness));
    return holes;
}

// A loop of a mesher's polygons of circles: its extremes within 0.05.
constexpr double kMeshed = 0.05;

const ToolpathCase kFeatureCases[] = {
    {"Contour inside a hole's top rim", SideCut::Loop, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const FeatureHole& h = kFeature.holes[0];
         const double r = h.diameter / 2;
         const PolygonEdge* rim = LoopAt(m, h.x - r, h.y - r, h.x + r, h.y + r, kFeature.thickness, kMeshed);
         auto contour = ContourRound(rim, false, loop, "Contour inside a hole's top rim");
         if (contour) contour->SetTool(FlatMillMM(3, 4));
         return contour;
     },
     0.01 + kProgramPrinted},
    {"Pocket on the pocket's floor", SideCut::Cuts, SideCut::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kFeature.pocketMinX, kFeature.pocketMinY, kFeature.pocketMaxX,
                                kFeature.pocketMaxY, kFeature.pocketFloorZ),
                         4, "Pocket on the pocket's floor");
     },
     0.01 + kProgramPrinted},
    {"Drill through", SideCut::Holes, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         return DrillingOf(FeatureThroughHoles(), 6, 7, false, "Drill through");
     },
     0.01 + kProgramPrinted},
    {"Drill blind", SideCut::Cuts, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const FeatureHole& h = kFeature.holes[2];
         return DrillingOf({MakeHole(h.x, h.y, h.diameter, h.bottomZ, kFeature.thickness, HoleType::Blind)}, 3, 8,
                           false, "Drill blind");
     },
     0.01 + kProgramPrinted},
    {"Roughing", SideCut::Cuts, SideCut::Cuts, RoughingOn, 0.1 + kProgramPrinted},
    {"Pocket on the ceiling of the pocket from below", SideCut::LeftOut, SideCut::Cuts,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kFeature.underMinX, kFeature.underMinY, kFeature.underMaxX, kFeature.underMaxY,
                                kFeature.underCeilingZ),
                         4, "Pocket on the ceiling of the pocket from below");
     },
     0.01 + kProgramPrinted},
    {"Contour inside the counterbore's step", SideCut::LeftOut, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double r = kFeature.boreDiameter / 2;
         return ContourRound(LoopAt(m, kFeature.boreX - r, kFeature.boreY - r, kFeature.boreX + r,
                                    kFeature.boreY + r, kFeature.boreDepth, kMeshed),
                             false, loop, "Contour inside the counterbore's step");
     },
     0.01 + kProgramPrinted},
    {"Contour outside the chamfered bottom rim", SideCut::LeftOut, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double c = kFeature.chamfer;
         return ContourRound(LoopAt(m, kFeature.minX + c, kFeature.minY + c, kFeature.maxX - c, kFeature.maxY - c,
                                    0.0),
                             true, loop, "Contour outside the chamfered bottom rim");
     },
     0.01 + kProgramPrinted},
};

class FeaturePartPrograms : public SetupPrograms, public ::testing::WithParamInterface<const ToolpathCase*> {};

TEST_P(FeaturePartPrograms, EachProgramCutsThePartFromItsSideWithinTheBlockOrTheToolpathIsLeftOutAndNamedOnce)
{
    const ToolpathCase& c = *GetParam();
    const std::string path = dir.File("feature.stl");
    WriteFeaturePartStl(path, true);
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", LoaderParams(path, R"({"units":"mm","no_orient":true})")));
    ui.RunPendingCalls();
    model = PartOf(doc);
    ASSERT_NE(model, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(100, 80, 34)));
    std::vector<Point2d> holes;
    for (const hole& h : FeatureThroughHoles()) holes.push_back(h.p);
    ASSERT_NO_FATAL_FAILURE(RunCase(c, holes));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, FeaturePartPrograms,
                         ::testing::Values(&kFeatureCases[0], &kFeatureCases[1], &kFeatureCases[2], &kFeatureCases[3],
                                           &kFeatureCases[4], &kFeatureCases[5], &kFeatureCases[6],
                                           &kFeatureCases[7]),
                         [](const ::testing::TestParamInfo<const ToolpathCase*>& info) {
                             return LettersAndDigits(info.param->name);
                         });

// A relief, as a picture or a scan makes one: 60 × 50 on a solid base, its
// top z = h(x, y) over a 2 mm grid rolling between about 5 and 15, with a
// pocket x 20..36, y 16..30 whose floor lies flat at z 3 and whose upright
// walls meet the top along its rim, which runs over the slopes. Sides and a
// bottom at z 0, every face on the same grid.
constexpr double kReliefX = 60, kReliefY = 50, kReliefCell = 2;
constexpr double kReliefPocket[4] = {20, 16, 36, 30};
constexpr double kReliefFloor = 3;

double ReliefHeight(double x, double y)
{
    return static_cast<float>(10.0 + 3.0 * std::sin(x / 7.0) + 2.0 * std::cos(y / 6.0));
}

bool InReliefPocket(double x, double y)
{
    return x > kReliefPocket[0] && x < kReliefPocket[2] && y > kReliefPocket[1] && y < kReliefPocket[3];
}

std::vector<CFace> ReliefWithPocket()
{
    std::vector<CFace> faces;
    const int nx = static_cast<int>(kReliefX / kReliefCell), ny = static_cast<int>(kReliefY / kReliefCell);
    const auto at = [](int i, int j, double z) { return Point(i * kReliefCell, j * kReliefCell, z); };
    const auto top = [&at](int i, int j) {
        return at(i, j, ReliefHeight(i * kReliefCell, j * kReliefCell));
    };
    // An upright wall from z `low` up to the top along the grid edge a-b,
    // facing `out`.
    const auto wall = [&faces, &top](int ia, int ja, int ib, int jb, double low, const Point& out) {
        const Point a = top(ia, ja), b = top(ib, jb);
        AddQuad(faces, Point(a.x, a.y, low), Point(b.x, b.y, low), b, a, out);
    };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double cx = (i + 0.5) * kReliefCell, cy = (j + 0.5) * kReliefCell;
            AddQuad(faces, at(i, j, 0), at(i + 1, j, 0), at(i + 1, j + 1, 0), at(i, j + 1, 0), Point(0, 0, -1));
            if (InReliefPocket(cx, cy)) {
                AddQuad(faces, at(i, j, kReliefFloor), at(i + 1, j, kReliefFloor), at(i + 1, j + 1, kReliefFloor),
                        at(i, j + 1, kReliefFloor), Point(0, 0, 1));
                // The walls where the pocket meets the relief.
                if (!InReliefPocket(cx - kReliefCell, cy)) wall(i, j, i, j + 1, kReliefFloor, Point(1, 0, 0));
                if (!InReliefPocket(cx + kReliefCell, cy)) wall(i + 1, j, i + 1, j + 1, kReliefFloor, Point(-1, 0, 0));
                if (!InReliefPocket(cx, cy - kReliefCell)) wall(i, j, i + 1, j, kReliefFloor, Point(0, 1, 0));
                if (!InReliefPocket(cx, cy + kReliefCell)) wall(i, j + 1, i + 1, j + 1, kReliefFloor, Point(0, -1, 0));
            } else {
                const Point n = (top(i + 1, j) - top(i, j)).Cross(top(i, j + 1) - top(i, j));
                AddQuad(faces, top(i, j), top(i + 1, j), top(i + 1, j + 1), top(i, j + 1), n);
            }
            if (i == 0) wall(0, j, 0, j + 1, 0.0, Point(-1, 0, 0));
            if (i == nx - 1) wall(nx, j, nx, j + 1, 0.0, Point(1, 0, 0));
            if (j == 0) wall(i, 0, i + 1, 0, 0.0, Point(0, -1, 0));
            if (j == ny - 1) wall(i, ny, i + 1, ny, 0.0, Point(0, 1, 0));
        }
    return faces;
}

// The pocket's rim: the loop round the pocket that does not lie at one
// height (the floor's does).
const PolygonEdge* ReliefRim(const CPolygonModel2& model)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (std::fabs(box.min.x - kReliefPocket[0]) < 1e-4 && std::fabs(box.max.x - kReliefPocket[2]) < 1e-4 &&
            std::fabs(box.min.y - kReliefPocket[1]) < 1e-4 && std::fabs(box.max.y - kReliefPocket[3]) < 1e-4 &&
            box.max.z - box.min.z > 1.0)
            return &edge;
    }
    return nullptr;
}

// The Ø6 contour runs at the rim's lowest point. Outside it, it stands in
// the relief where the rim runs higher; inside, it runs 3 off the pocket's
// walls above its floor. From below both go through the base under the
// rim.
const ToolpathCase kReliefCases[] = {
    {"Contour outside the pocket's rim", SideCut::LeftOut, SideCut::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(ReliefRim(m), true, loop, "Contour outside the pocket's rim");
     },
     0.01 + kProgramPrinted},
    {"Contour inside the pocket's rim", SideCut::Loop, SideCut::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(ReliefRim(m), false, loop, "Contour inside the pocket's rim");
     },
     0.01 + kProgramPrinted},
    {"Roughing", SideCut::Cuts, SideCut::Cuts, RoughingOn, 0.1 + kProgramPrinted},
};

class ReliefPrograms : public SetupPrograms, public ::testing::WithParamInterface<const ToolpathCase*> {};

TEST_P(ReliefPrograms, EachProgramCutsThePartFromItsSideWithinTheBlockOrTheToolpathIsLeftOutAndNamedOnce)
{
    GivePart(PartModel(ReliefWithPocket()));
    ASSERT_NE(ReliefRim(*model), nullptr) << "the rim is a loop to pick";
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(70, 60, 24)));
    ASSERT_NO_FATAL_FAILURE(RunCase(*GetParam(), {}));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, ReliefPrograms,
                         ::testing::Values(&kReliefCases[0], &kReliefCases[1], &kReliefCases[2]),
                         [](const ::testing::TestParamInfo<const ToolpathCase*>& info) {
                             return LettersAndDigits(info.param->name);
                         });

}  // namespace

}  // namespace part_programs_test
