// The cut-out's paths from the part's exact outline seen from above: a
// small round hole meshed ever more finely gives the same path; slots open
// to the part's side are cut all round by every cutter that fits them and
// named by one that does not, however the net of the part would fall.
// Parts made here as meshes, calculated through a set-up as the program
// calculates them.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/plate_meshes.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace op_cutout_outline_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.025;  // mm
constexpr double kFloat = 1e-5;       // heights pass through floats

struct Segment {
    Point a, b;
};

double SegmentDistance(const Point& p, const Segment& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

double Nearest(const Point& p, const std::vector<Segment>& cuts)
{
    double nearest = 1e9;
    for (const Segment& s : cuts) nearest = std::min(nearest, SegmentDistance(p, s));
    return nearest;
}

// The feed moves at height z whose both ends `keep` holds.
template <class Keep>
std::vector<Segment> CutsAt(const std::vector<OutputCall>& calls, double z, Keep keep)
{
    std::vector<Segment> cuts;
    Point at(0, 0, 1000);
    for (const OutputCall& c : calls) {
        Point to = at;
        if (c.kind == OutputCall::Kind::Feed || c.kind == OutputCall::Kind::Rapid) to = c.a;
        else if (c.kind == OutputCall::Kind::RapidXY) to = Point(c.a.x, c.a.y, at.z);
        else if (c.kind == OutputCall::Kind::Plunge || c.kind == OutputCall::Kind::RapidZ) to.z = c.value;
        else if (c.kind == OutputCall::Kind::Retract) to.z = 1000;
        if (c.kind == OutputCall::Kind::Feed && std::fabs(at.z - z) < kFloat && std::fabs(to.z - z) < kFloat &&
            keep(at) && keep(to))
            cuts.push_back({at, to});
        at = to;
    }
    return cuts;
}

// The largest distance from an end of a move of either lap to the other.
double Apart(const std::vector<Segment>& a, const std::vector<Segment>& b)
{
    double apart = 0.0;
    for (const Segment& s : a) apart = std::max({apart, Nearest(s.a, b), Nearest(s.b, b)});
    for (const Segment& s : b) apart = std::max({apart, Nearest(s.a, a), Nearest(s.b, a)});
    return apart;
}

// The plates below: FineHolePlate's, the Ø3.6 hole through it at (20, 15).
constexpr double kHoleX = kFineHole.x, kHoleY = kFineHole.y, kHole = kFineHole.diameter;

// The lap round the hole at the bottom of the part's cut-out with 1/8 inch,
// the whole 40 × 30 × 5 stock machined: the feed moves at z 0 inside the
// hole. Fails the test when there is a notice, the hole is not cut or its
// wall is left by more than the tolerance anywhere (measured against the
// true circle).
std::vector<Segment> HoleLap(const std::vector<Triangle>& part)
{
    constexpr double kDiameter = 3.175;
    std::shared_ptr<rvOp2D> op;
    CutOutWholeStock(part, BoundingBox(Point(0, 0, 0), Point(40, 30, 5)), kDiameter, 5.0, kTolerance, op);
    if (!op) return {};
    EXPECT_EQ(op->GetNotice(), L"");
    const std::vector<Segment> lap = CutsAt(Replay(*op), 0.0, [&](const Point& p) {
        return std::hypot(p.x - kHoleX, p.y - kHoleY) < 0.5 * kHole;
    });
    EXPECT_FALSE(lap.empty()) << "the hole is not cut";
    if (lap.empty()) return lap;
    double left = 0.0;
    for (int k = 0; k < 720; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 720;
        const Point w(kHoleX + 0.5 * kHole * std::cos(a), kHoleY + 0.5 * kHole * std::sin(a), 0.0);
        left = std::max(left, Nearest(w, lap) - 0.5 * kDiameter);
    }
    EXPECT_LE(left, kTolerance) << "wall left";
    return lap;
}

// The hole meshed with 1,024 to 8,192 sides (the sanitizers take two) as
// hole_plate.h meshes it: the lap round it at the bottom is the same within
// the tolerance however finely the hole is meshed. (The outline's crack
// sealing once handed the hole's offset a loop of nanometre edges and
// folded turns that took minutes to offset at 8,192 sides.)
TEST(CutoutOutline, AFinelyMeshedHoleGivesTheSamePath)
{
    std::vector<Segment> first;
    const std::vector<int> kSides =
        rv::test::SanitizedBuild() ? std::vector<int>{1024, 2048} : std::vector<int>{1024, 4096, 8192};
    for (const int sides : kSides) {
        SCOPED_TRACE(sides);
        const std::vector<Segment> lap = HoleLap(HolePlateTriangles(FineHolePlate(sides)));
        if (lap.empty()) continue;
        if (first.empty()) first = lap;
        else EXPECT_LE(Apart(lap, first), kTolerance) << "the path differs from the one of 1,024 sides";
    }
}

// The same hole meshed as other programs mesh it gives the same lap as
// hole_plate.h's mesh: every path lies within a quarter of the tolerance of
// where the cutter stands free round the true outline, which the meshes
// share within a micrometre, so two laps lie within half the tolerance.
// (The outline's clean-up once covered how hole_plate.h meshes a hole, not
// every mesh.)
TEST(CutoutOutline, AHoleMeshedAnyWayGivesTheSamePath)
{
    constexpr double kApart = 0.5 * kTolerance;
    struct Mesher {
        const char* name;
        std::vector<Triangle> (*mesh)(const HolePlate&);
    };
    const Mesher kMeshers[] = {
        {"Delaunay faces of their borders alone, sides split in eight, walls in quads",
         [](const HolePlate& p) { return DelaunayPlateTriangles(p, p.sizeX / 8.0, 0.0, false); }},
        {"Delaunay faces and walls", [](const HolePlate& p) { return DelaunayPlateTriangles(p, 2.5, 0.1); }},
        {"10 mm tiles fanned, the hole in a strip",
         [](const HolePlate& p) { return TileFanPlateTriangles(p, 10.0, 1.0); }},
        {"Delaunay faces, written as floats 500 mm away",
         [](const HolePlate& p) { return WrittenAsFloats(DelaunayPlateTriangles(p, 2.5), 500.0); }},
        {"faces fanned from the plate's corners, split at random inner points into slivers",
         [](const HolePlate& p) { return SplitCornerFanPlateTriangles(p, 100000); }},
    };
    const std::vector<int> kSides =
        rv::test::SanitizedBuild() ? std::vector<int>{1024} : std::vector<int>{1024, 8192};
    for (const int sides : kSides) {
        SCOPED_TRACE(sides);
        const HolePlate plate = FineHolePlate(sides);
        const std::vector<Segment> reference = HoleLap(HolePlateTriangles(plate));
        if (reference.empty()) continue;
        for (const Mesher& mesher : kMeshers) {
            SCOPED_TRACE(mesher.name);
            const std::vector<Segment> lap = HoleLap(mesher.mesh(plate));
            if (!lap.empty()) EXPECT_LE(Apart(lap, reference), kApart);
        }
    }
}

// The moves of the part's cut-out with 1/8 inch as a user sets it up, the
// stock flush with the plate: the whole stock machined, or 5 mm round the
// part (the set-up then traces the part's outline for its region).
std::vector<OutputCall> CutOutMoves(const std::vector<Triangle>& part, const HolePlate& plate, bool wholeStock)
{
    std::shared_ptr<rvOp2D> op;
    CutOutWholeStock(part, BoundingBox(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness)), 3.175, 2.5,
                     kTolerance, op, wholeStock ? std::nullopt : std::optional<double>(5.0));
    if (!op) return {};
    EXPECT_EQ(op->GetNotice(), L"");
    return Replay(*op);
}

// The hole meshed every way that puts the same corners on the part's
// outline, as other programs mesh it (slivers fanned from the corners and
// split at random points among them), listed in another order or opened
// from an STL file (slivers dropped, cracks left), gives the very same
// program as the corner fan, move for move, whichever region is machined:
// the moves follow the shape, not its triangles. Holes of 2,048 and 4,096
// sides, so finely meshed that the outline closes two or more of their
// sides in a row as a crack and keeps the chord. (A fan split at random
// points once gave other moves than a Delaunay mesh of the same hole.)
TEST(CutoutOutline, TheSameHoleFromAnyMesherGivesTheSameMoves)
{
    std::vector<PlateMesher> meshers = SameCornerMeshers();
    meshers.insert(meshers.begin() + 1, {"Delaunay faces with points inside, listed backwards", [](const HolePlate& p) {
                                             std::vector<Triangle> t = DelaunayPlateTriangles(p, 2.5);
                                             std::reverse(t.begin(), t.end());
                                             return t;
                                         }});
    const std::vector<int> kSides =
        rv::test::SanitizedBuild() ? std::vector<int>{2048} : std::vector<int>{2048, 4096};
    for (const int sides : kSides) {
        const HolePlate plate = FineHolePlate(sides);
        for (const bool wholeStock : {false, true}) {
            // The whole stock in the shipped build only (the sanitizers take
            // seconds).
            if (wholeStock && rv::test::SanitizedBuild()) continue;
            const std::vector<OutputCall> reference = CutOutMoves(CornerFanPlateTriangles(plate), plate, wholeStock);
            ASSERT_FALSE(reference.empty());
            for (const PlateMesher& mesher : meshers) {
                SCOPED_TRACE(::testing::Message() << mesher.name << ", " << sides << " sides"
                                                  << (wholeStock ? ", the whole stock" : ", 5 mm round the part"));
                const std::vector<OutputCall> moves = CutOutMoves(mesher.mesh(plate), plate, wholeStock);
                const auto [at, was] = std::mismatch(moves.begin(), moves.end(), reference.begin(), reference.end());
                if (at == moves.end() && was == reference.end()) continue;
                ADD_FAILURE() << "call " << (at - moves.begin()) << " of " << moves.size()
                              << " differs from the corner fan's (of " << reference.size() << "): "
                              << (at != moves.end() ? ::testing::PrintToString(*at) : "none") << " for "
                              << (was != reference.end() ? ::testing::PrintToString(*was) : "none");
            }
        }
    }
}

}  // namespace

}  // namespace op_cutout_outline_test
