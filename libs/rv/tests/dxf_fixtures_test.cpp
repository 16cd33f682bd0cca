// The drawings made with ezdxf (tests/data/dxf): what each entity gives, and
// agreement with ezdxf's own flattening of the same entities.
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "support/dxf_text.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace dxf_fixtures_test {

namespace {

using rv::test::FindLayer;
using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

const std::string kData = std::string(RIVELTO_TEST_DATA) + "/dxf/";

// Each layer's one polyline: its size, ends, and, for circular pieces, the
// circle every point lies on.
struct Expected {
    const char* layer;
    int size;  // −1: not checked
    Point first, last;
    bool onCircle;
    Point centre;
    double radius;
};

void CheckLayers(const DxfReader& reader, const std::vector<Expected>& table)
{
    for (const Expected& e : table) {
        SCOPED_TRACE(e.layer);
        const DxfBlock* layer = FindLayer(reader, e.layer);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->polylines.size(), 1u);
        const CPolyline& p = layer->polylines[0];
        if (e.size >= 0) {
            EXPECT_EQ(p.Size(), e.size);
        }
        ASSERT_GT(p.Size(), 0);
        EXPECT_LT(p.First().Distance(e.first), 1e-9) << p.First();
        EXPECT_LT(p.Last().Distance(e.last), 1e-9) << p.Last();
        if (e.onCircle) {
            for (const Point& q : p.points_) EXPECT_NEAR(q.DistanceXY(e.centre), e.radius, 1e-9);
        }
    }
}

// Points of an ARC of radius r sweeping the angle (at least 200).
int ArcPoints(double sweepDegrees, double r)
{
    const double sweep = 6.28318530718 * sweepDegrees / 360.0;
    return static_cast<int>(std::ceil(std::max(200.0, sweep / std::acos(1.0 - 0.001 / r))));
}

std::vector<Expected> CommonEntities()
{
    const double d = std::numbers::pi / 180;
    return {
        {"LINE", 2, {1, 2, 0}, {11, 7, 0}, false, {}, 0},
        {"ARC", ArcPoints(20, 10), {5 + 10 * std::cos(350 * d), 5 + 10 * std::sin(350 * d), 0},
         {5 + 10 * std::cos(10 * d), 5 + 10 * std::sin(10 * d), 0}, true, {5, 5, 0}, 10},
        // Extrusion (0, 0, −1): the object's x is mirrored.
        {"ARC_MIRRORED", ArcPoints(90, 4), {-24, 0, 0}, {-20, 4, 0}, true, {-20, 0, 0}, 4},
        {"CIRCLE", 200, {5.5, -4, 0}, {5.5, -4, 0}, true, {3, -4, 0}, 2.5},
        {"CIRCLE_MIRRORED", 200, {-11, 1, 0}, {-11, 1, 0}, true, {-10, 1, 0}, 1},
    };
}

TEST(DxfFixtures, Release12)
{
    DxfReader reader(true);
    ASSERT_TRUE(reader.ReadFile(ToWide(kData + "entities_r12.dxf")));
    EXPECT_FALSE(reader.UnitsKnown());
    std::vector<Expected> table = CommonEntities();
    // Closed square (0,0)-(10,10): a half circle of bulge 1 below the first
    // side, a quarter-circle bulge of −0.5 on the third, back to the start.
    table.push_back({"POLYLINE", -1, {0, 0, 0}, {0, 0, 0}, false, {}, 0});
    CheckLayers(reader, table);
    const DxfBlock* point = FindLayer(reader, "POINT");
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->points.size(), 1u);
    EXPECT_TRUE(point->points[0].IsEqualExact({7, 8, 9}));
    // The block is stored (beside the drawing's own *Model_Space and
    // *Paper_Space), its circle tessellated; the INSERT places nothing.
    const auto bolt = std::find_if(reader.Blocks().begin(), reader.Blocks().end(),
                                   [](const DxfBlock& b) { return b.name == "BOLT"; });
    ASSERT_NE(bolt, reader.Blocks().end());
    EXPECT_TRUE(bolt->base.IsEqualExact({1, 1, 0}));
    ASSERT_EQ(bolt->polylines.size(), 1u);
    EXPECT_EQ(bolt->polylines[0].Size(), 200);
    EXPECT_EQ(FindLayer(reader, "INSERT"), nullptr);
    ASSERT_EQ(reader.Errors().size(), 1u);
    EXPECT_NE(ToNarrow(reader.Errors()[0]).find(": INSERT BLOCK NOT IMPLEMENTED"), std::string::npos);
}

TEST(DxfFixtures, Release2000)
{
    DxfReader reader(true);
    ASSERT_TRUE(reader.ReadFile(ToWide(kData + "entities_r2000.dxf")));
    EXPECT_TRUE(reader.UnitsKnown());
    EXPECT_TRUE(reader.IsMetric());  // $INSUNITS 4 although $MEASUREMENT says imperial
    std::vector<Expected> table = CommonEntities();
    const Point e0(2 + 4 * std::cos(0.5) - 0.5 * 2 * std::sin(0.5), 3 + 2 * std::cos(0.5) + 0.5 * 4 * std::sin(0.5), 0);
    const Point e1(2 + 4 * std::cos(4.0) - 0.5 * 2 * std::sin(4.0), 3 + 2 * std::cos(4.0) + 0.5 * 4 * std::sin(4.0), 0);
    table.push_back({"ELLIPSE", 200, e0, e1, false, {}, 0});
    // Mirrored ellipse: the minor axis points the other way.
    table.push_back({"ELLIPSE_MIRRORED", 200, {-5 + 3 * std::cos(1.0), -5 - 1.2 * std::sin(1.0), 0},
                     {-5 + 3 * std::cos(2.5), -5 - 1.2 * std::sin(2.5), 0}, false, {}, 0});
    table.push_back({"LWPOLYLINE", -1, {0, 0, 0}, {0, 0, 0}, false, {}, 0});
    table.push_back({"LWPOLYLINE_MIRRORED", -1, {0, 0, 0}, {-6, 3, 0}, false, {}, 0});
    table.push_back({"SPLINE", 351, {0, 0, 0}, {8, 0, 0}, false, {}, 0});
    table.push_back({"SPLINE_UNCLAMPED", 351, {0, 0, 0}, {6, -1, 0}, false, {}, 0});
    CheckLayers(reader, table);
    for (const Point& p : FindLayer(reader, "SPLINE_UNCLAMPED")->polylines[0].points_)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// ezdxf flattens each entity into world points; ours must run along the same
// curve: every point of either within 0.003 of the other's polyline (both
// sample within 0.001 of the true curve).
TEST(DxfFixtures, EzdxfFlattensTheSameCurves)
{
    ScratchDir dir;
    const std::string script = dir.Write("flatten.py",
                                         "import sys, ezdxf\n"
                                         "from ezdxf import path\n"
                                         "doc = ezdxf.readfile(sys.argv[1])\n"
                                         "for e in doc.modelspace():\n"
                                         "    if e.dxftype() in ('POINT', 'INSERT') or e.dxf.layer == 'SPLINE_UNCLAMPED':\n"
                                         "        continue\n"
                                         "    pts = path.make_path(e).flattening(0.001)\n"
                                         "    print(e.dxf.layer, ' '.join('%r %r' % (p.x, p.y) for p in pts))\n");
    const auto distanceToPolyline = [](const Point& q, const std::vector<Point>& line) {
        double best = 1e300;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Point a(line[i].x, line[i].y, 0), b(line[i + 1].x, line[i + 1].y, 0);
            best = std::min(best, a.DistanceToSegment(b, Point(q.x, q.y, 0)));
        }
        return line.size() == 1 ? q.DistanceXY(line[0]) : best;
    };
    for (const char* file : {"entities_r12.dxf", "entities_r2000.dxf"}) {
        SCOPED_TRACE(file);
        int status = -1;
        const std::string out = RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " +
                                               ShellQuote(kData + file) + " 2>&1",
                                           &status);
        ASSERT_EQ(status, 0) << out;
        DxfReader reader(true);
        ASSERT_TRUE(reader.ReadFile(ToWide(kData + file)));
        std::istringstream lines(out);
        int compared = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string layer;
            fields >> layer;
            SCOPED_TRACE(layer);
            std::vector<Point> theirs;
            for (double x, y; fields >> x >> y;) theirs.emplace_back(x, y, 0);
            const DxfBlock* ours = FindLayer(reader, layer);
            ASSERT_NE(ours, nullptr);
            ASSERT_EQ(ours->polylines.size(), 1u);
            const std::vector<Point>& mine = ours->polylines[0].points_;
            for (const Point& p : mine) EXPECT_LT(distanceToPolyline(p, theirs), 0.003) << p;
            for (const Point& p : theirs) EXPECT_LT(distanceToPolyline(p, mine), 0.003) << p;
            EXPECT_LT(mine.front().DistanceXY(theirs.front()), 1e-9);
            EXPECT_LT(mine.back().DistanceXY(theirs.back()), 1e-9);
            ++compared;
        }
        EXPECT_EQ(compared, std::string(file) == "entities_r12.dxf" ? 6 : 10);
    }
}

// Drawings of LibreCAD's part library (tests/data/dxf/librecad): their arcs,
// circles and ellipses leave out z (group 30), which the format allows for
// 0. Every entity is read, in the counts ezdxf gives, and nothing is
// reported.
TEST(DxfFixtures, LibreCadDrawingsWithoutElevation)
{
    struct Case {
        const char* file;
        int polylines;  // ezdxf's LINE, ARC, CIRCLE and ELLIPSE of the model space
        int points;
    };
    const Case cases[] = {
        {"kin148.dxf", 1 + 2, 0},
        {"Valve-Rectifier.dxf", 19 + 21, 0},
        {"Bathroom-toilet-V.dxf", 6 + 2 + 2, 0},
        {"tux.dxf", 87, 0},  // its header closes before its variables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DxfReader reader(true);
        ASSERT_TRUE(reader.ReadFile(ToWide(kData + "librecad/" + c.file)));
        EXPECT_TRUE(reader.Errors().empty()) << ToNarrow(reader.Errors().front());
        int polylines = 0, points = 0;
        for (const DxfBlock& layer : reader.Layers()) {
            polylines += static_cast<int>(layer.polylines.size());
            points += static_cast<int>(layer.points.size());
            for (const CPolyline& p : layer.polylines)
                for (const Point& q : p.points_) EXPECT_EQ(q.z, 0);
        }
        EXPECT_EQ(polylines, c.polylines);
        EXPECT_EQ(points, c.points);
    }
}

}  // namespace

}  // namespace dxf_fixtures_test
