#include "rivelto/polygon_object_build.h"

#include "camlib/hole.h"
#include "rivelto/polygon_object.h"
#include "rv/json_value.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace polygon_object_build_test {

namespace {

using rivelto::test::Box;
using rivelto::test::CountMesh;
using rivelto::test::Line;
using rivelto::test::MeshCounts;
using rivelto::test::PlateHole;
using rivelto::test::PlateHoles;
using rivelto::test::PlateWithHoles;
using rivelto::test::SamePoints;
using rivelto::test::UvSphere;

constexpr double kHoleTolerance = 0.127;  // the drill command's, 0.005 inch

// Edge finding switched for one test and put back afterwards.
class EdgeFindingSwitch {
public:
    explicit EdgeFindingSwitch(bool on) : was_(IsEdgeFindingEnabled()) { SetEdgeFindingEnabled(on); }
    ~EdgeFindingSwitch() { SetEdgeFindingEnabled(was_); }

private:
    bool was_;
};

int DegenerateCount(const std::vector<CFace>& faces)
{
    return static_cast<int>(std::count_if(faces.begin(), faces.end(), [](const CFace& f) {
        return f.p1.IsEqualExact(f.p2) || f.p2.IsEqualExact(f.p3) || f.p1.IsEqualExact(f.p3);
    }));
}

TEST(PolygonObjectBuildTest, ExportedMeshesWeldIntoClosedSurfaces)
{
    struct Case {
        const char* name;
        std::vector<CFace> soup;
        int throughHoles;
    };
    const Case cases[] = {
        {"plate 40 x 20 x 5 with 64-gon holes of 6 and 10", PlateWithHoles(20.0, 5.0, 64, {3.0, 5.0}), 2},
        {"UV sphere of radius 12", UvSphere(Point(50, 40, 12), 12.0, 16, 32), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int degenerate = DegenerateCount(c.soup);
        ASSERT_GT(degenerate, 0);  // the exporter's habit is present
        const auto object = MakePolygonObject(0, c.soup);
        EXPECT_EQ(object->TriangleCount(), static_cast<int>(c.soup.size()) - degenerate);
        const MeshCounts m = CountMesh(object->GetTriangles());
        EXPECT_EQ(m.edgesNotOfTwoFaces, 0);
        EXPECT_EQ(m.edgesSameWay, 0);
        EXPECT_EQ(m.vertices - m.edges + m.faces, 2 - 2 * c.throughHoles);
    }
}

// The object as a job file gives it back: written to JSON text, parsed and
// read into a new object.
std::shared_ptr<rvPolygonObject> ReadBack(rvPolygonObject& object)
{
    json_value written;
    EXPECT_TRUE(object.Archive(written, json_archive_write));
    std::string text;
    written.ToString(text);
    json_value parsed;
    EXPECT_TRUE(parsed.Parse(text));
    auto back = std::make_shared<rvPolygonObject>(rvPolygonObject::kPlain);
    EXPECT_TRUE(back->Archive(parsed, json_archive_read));
    return back;
}

bool IsClosed(const CPolylinef& p)
{
    return p.Size() > 2 && p.First().IsEqualExact(p.Last());
}

TEST(PolygonObjectBuildTest, ABuiltObjectHasTheEdgeRecordsThatReadingFindsAgain)
{
    // The file keeps six decimals of every point.
    constexpr double kFileRounding = 1e-6;
    struct Case {
        const char* name;
        std::vector<CFace> soup;
        // The edge records of the fresh object: closed outlines, then the
        // chains that close nothing.
        int closed;
        int open;
    };
    const Case cases[] = {
        // Top and bottom rim of each hole, the top and bottom outline of the
        // plate (pieces joined at its corners), the four upright corners.
        {"plate with round holes of 64 corners", PlateWithHoles(20.0, 5.0, 64, {3.0, 5.0}), 6, 4},
        // Hole walls creased at every corner: the rims come in pieces and
        // are joined; the walls' upright edges stay open.
        {"plate with holes of 16 corners", PlateWithHoles(20.0, 5.0, 16, {3.0, 5.0}), 6, 4 + 2 * 16},
        // Top and bottom outline, the four upright edges.
        {"box", Box(Point(5, 5, 0), Point(35, 25, 10)), 2, 4},
        {"smooth sphere", UvSphere(Point(50, 40, 12), 12.0, 16, 32), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = MakePolygonObject(0, c.soup);
        const PolygonEdgeList edges = *built->GetEdges();
        const auto closed = std::count_if(edges.begin(), edges.end(),
                                          [](const PolygonEdge& e) { return IsClosed(e.polyline); });
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(static_cast<int>(edges.size()) - closed, c.open);

        const auto back = ReadBack(*built);
        const PolygonEdgeList again = *back->GetEdges();
        ASSERT_EQ(again.size(), edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(again[i].uuid, edges[i].uuid);
            EXPECT_TRUE(SamePoints(again[i].polyline, edges[i].polyline, kFileRounding));
        }
    }
}

TEST(PolygonObjectBuildTest, FindHolesGivesEachBoreOnce)
{
    const std::vector<double> radii = {3.0, 5.0};
    const std::vector<PlateHole> expected = PlateHoles(20.0, radii);
    struct Case {
        const char* name;
        int sides;
    };
    // Walls of 16 corners are creased at each corner: the rims are found in
    // pieces of one side each and are whole only once joined.
    for (const Case& c : {Case{"holes of 64 corners", 64}, Case{"holes of 16 corners", 16}}) {
        SCOPED_TRACE(c.name);
        const auto plate = MakePolygonObject(0, PlateWithHoles(20.0, 5.0, c.sides, radii));
        std::vector<hole> holes;
        FindHoles(plate, holes, 0.0, kHoleTolerance);
        ASSERT_EQ(holes.size(), expected.size());
        for (std::size_t i = 0; i < holes.size(); ++i) {
            SCOPED_TRACE(i);
            // Float corners: 1e-4 mm.
            EXPECT_NEAR(holes[i].p.x, expected[i].x, 1e-4);
            EXPECT_NEAR(holes[i].p.y, expected[i].y, 1e-4);
            EXPECT_NEAR(holes[i].diameter, 2.0 * expected[i].radius, 1e-4);
            EXPECT_EQ(holes[i].zmin, 0.0);
            EXPECT_EQ(holes[i].zmax, 5.0);
            EXPECT_EQ(holes[i].profiles.size(), 2u);  // top and bottom rims
            EXPECT_EQ(holes[i].type, HoleType::Unknown);
            EXPECT_TRUE(holes[i].enabled);
        }
        // A second search over the same object merges with what is there.
        FindHoles(plate, holes, 0.0, kHoleTolerance);
        ASSERT_EQ(holes.size(), 2u);
        EXPECT_EQ(holes[0].profiles.size(), 4u);
    }
}

TEST(PolygonObjectBuildTest, FindHolesIgnoresRecordsOfFewerThanTenPoints)
{
    // Nine points on a circle: round, but too few.
    CPolylinef nine;
    for (int i = 0; i < 9; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 9;
        nine.Add(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f);
    }
    const auto object = MakePolygonObjectPtr(0, {}, {nine}, {});
    std::vector<hole> holes;
    FindHoles(object, holes, 0.0, kHoleTolerance);
    EXPECT_TRUE(holes.empty());
}

TEST(PolygonObjectBuildTest, WeldingDropsOnlyTrianglesThatCollapse)
{
    const Point a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    const Point up(0, 0, 1);
    struct Case {
        const char* name;
        std::vector<CFace> soup;
        int kept;
    };
    const Case cases[] = {
        {"corners 0.001 apart share a cell", {CFace(a, Point(0.001, 0.0009, 0), c, up)}, 0},
        {"a sliver across three cells stays", {CFace(a, b, Point(5, 0.003, 0), up)}, 1},
        {"order of the rest kept",
         {CFace(a, b, c, up), CFace(a, a, c, up), CFace(b, Point(10, 10, 0), c, up)},
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto object = MakePolygonObject(0, k.soup);
        EXPECT_EQ(object->TriangleCount(), k.kept);
    }
    const auto object = MakePolygonObject(
        0, {CFace(a, b, c, up), CFace(a, a, c, up), CFace(b, Point(10, 10, 0), c, up)});
    EXPECT_TRUE(object->GetTriangle(1).p1.IsEqualExact(Pointf(b)));
}

TEST(PolygonObjectBuildTest, TrianglesSharingAnEdgeShareItsVertices)
{
    // Two halves of a square whose shared corners differ by less than the
    // welding cell: one border loop of four corners, no diagonal.
    const Point up(0, 0, 1);
    const std::vector<CFace> soup = {CFace(Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0), up),
                                     CFace(Point(0.0004, 0, 0), Point(10, 10.0004, 0), Point(0, 10, 0), up)};
    const auto object = MakePolygonObject(0, soup);
    ASSERT_EQ(object->GetClosedLoops().size(), 1u);
    EXPECT_EQ(object->GetClosedLoops()[0].Size(), 5);
    EXPECT_TRUE(object->GetOpenChains().empty());
    ASSERT_EQ(object->GetEdges()->size(), 1u);
}

TEST(PolygonObjectBuildTest, EdgeFindingOffStillWeldsAndFilters)
{
    EdgeFindingSwitch off(false);
    std::vector<CFace> soup = Box(Point(0, 0, 0), Point(1, 1, 1));
    soup.push_back(CFace(Point(0, 0, 0), Point(0, 0, 0), Point(1, 0, 0), Point(0, 0, 1)));
    const auto object = MakePolygonObject(0, soup);
    EXPECT_EQ(object->TriangleCount(), 12);
    EXPECT_TRUE(object->GetClosedLoops().empty());
    EXPECT_TRUE(object->GetOpenChains().empty());
    EXPECT_TRUE(object->GetEdges()->empty());

    std::vector<CPolylinef> open(1), closed(1);
    EXPECT_FALSE(FindEdgesIfEnabled({}, {}, open, closed));
    EXPECT_EQ(open.size(), 1u);  // untouched
}

TEST(PolygonObjectBuildTest, TriangleLimitIsInclusive)
{
    const int was = GetEdgeFindingMaxTriangles();
    const std::vector<CFace> soup = Box(Point(0, 0, 0), Point(1, 1, 1));
    struct Case {
        int limit;
        bool found;
    };
    for (const Case& c : {Case{12, true}, Case{11, false}}) {
        SCOPED_TRACE(c.limit);
        SetEdgeFindingMaxTriangles(c.limit);
        std::vector<CPolylinef> open, closed;
        FindEdgesOfTriangles(soup, open, closed);
        EXPECT_EQ(open.size(), c.found ? 12u : 0u);
    }
    SetEdgeFindingMaxTriangles(was);
}

BoundingBox BoxOf(const CPolyline2d& outline)
{
    BoundingBox box;
    for (const Point2d& p : outline.points_) box.Extend(Point(p.x, p.y, 0));
    return box;
}

TEST(PolygonObjectBuildTest, TopOutlineOfASquarePlate)
{
    const auto plate = MakePolygonObject(0, Box(Point(0, 0, 0), Point(20, 20, 3)));
    const int cells = 200;
    const auto outlines = TopOutline({plate}, cells);
    ASSERT_EQ(outlines.size(), 1u);
    const double cell = 20.4 / cells;
    const BoundingBox box = [&] {
        BoundingBox b;
        for (const Point2d& p : outlines[0].points_) b.Extend(Point(p.x, p.y, 0));
        return b;
    }();
    // At the plate's edge within one cell, so 0.2 mm inside the map's
    // border on every side.
    EXPECT_NEAR(box.Min().x, 0.0, cell);
    EXPECT_NEAR(box.Min().y, 0.0, cell);
    EXPECT_NEAR(box.Max().x, 20.0, cell);
    EXPECT_NEAR(box.Max().y, 20.0, cell);
    EXPECT_LE(outlines[0].points_.size(), 8u);  // straight runs reduced
}

TEST(PolygonObjectBuildTest, TopOutlineOfThePlateHasItsHoles)
{
    const std::vector<double> radii = {3.0, 5.0};
    const auto plate = MakePolygonObject(0, PlateWithHoles(20.0, 5.0, 64, radii));
    // A holding-tab object far away is left out.
    const auto tab = MakePolygonObject(rvPolygonObject::kSupport, Box(Point(100, 0, 0), Point(110, 5, 5)));
    const int cells = 400;
    const double cell = 40.4 / cells;
    const auto outlines = TopOutline({plate, tab}, cells);
    // The outline first (its start cell is met first, from the top row
    // down), then the holes, the upper start first: the larger hole's top
    // row lies higher.
    ASSERT_EQ(outlines.size(), 3u);
    const std::vector<PlateHole> holes = PlateHoles(20.0, radii);
    struct Case {
        const char* name;
        int outline;
        double x0, y0, x1, y1;  // the shape's box
        // How far the outline's box and its points may lie from the shape,
        // in cells. The rasteriser puts a corner into the cell whose square
        // holds it and writes every cell a side passes through, and the
        // outline runs round the covered cells' squares: each extreme of a
        // box lies in a covered square bordering the outline, so within one
        // cell of it.
        double boxCells;
        // Points: the inner corners of the steps round a curve lie up to
        // sqrt 2 cells from it where only the cells it crosses are covered,
        // and the corners' snapping to cell centres and the side lines'
        // truncation to cells move that by up to half a cell more.
        double worstCells;
    };
    const PlateHole& small = holes[0];
    const PlateHole& large = holes[1];
    const Case cases[] = {
        {"outline", 0, 0, 0, 40, 20, 1.0, 1.0},
        {"hole of 10", 1, large.x - large.radius, large.y - large.radius, large.x + large.radius,
         large.y + large.radius, 1.0, 1.92},
        {"hole of 6", 2, small.x - small.radius, small.y - small.radius, small.x + small.radius,
         small.y + small.radius, 1.0, 1.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolyline2d& outline = outlines[static_cast<std::size_t>(c.outline)];
        const BoundingBox box = BoxOf(outline);
        EXPECT_NEAR(box.Min().x, c.x0, c.boxCells * cell);
        EXPECT_NEAR(box.Min().y, c.y0, c.boxCells * cell);
        EXPECT_NEAR(box.Max().x, c.x1, c.boxCells * cell);
        EXPECT_NEAR(box.Max().y, c.y1, c.boxCells * cell);
        double worst = 0.0;
        for (const Point2d& p : outline.points_) {
            double d = 0.0;
            if (c.outline == 0) {
                d = std::min({std::abs(p.x - c.x0), std::abs(p.x - c.x1), std::abs(p.y - c.y0), std::abs(p.y - c.y1)});
            } else {
                const double cx = (c.x0 + c.x1) / 2.0, cy = (c.y0 + c.y1) / 2.0;
                d = std::abs(std::hypot(p.x - cx, p.y - cy) - (c.x1 - c.x0) / 2.0);
            }
            worst = std::max(worst, d);
        }
        EXPECT_LE(worst, c.worstCells * cell);
    }
}

TEST(PolygonObjectBuildTest, TopOutlineOfNothingIsEmpty)
{
    EXPECT_TRUE(TopOutline({}, 8000).empty());
    // A corner at infinity, as a damaged file may give: no outline, no
    // conversion of an infinite size.
    const float inf = std::numeric_limits<float>::infinity();
    const auto object = MakePolygonObjectPtr(
        0, {CFace(Point(0, 0, 0), Point(inf, 0, 0), Point(0, 1, 0), Point(0, 0, 1))}, {}, {});
    EXPECT_TRUE(TopOutline({object}, 100).empty());
}

}  // namespace

}  // namespace polygon_object_build_test
