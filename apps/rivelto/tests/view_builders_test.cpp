// Shape builders of the view: rectangles, box edges, cube, cones, discs,
// arrows, hatching, and the program-zero marker with its maximum-depth
// rectangle.
#include "view_core/program_zero_marker.h"
#include "view_core/render_state.h"
#include "view_core/scene2.h"
#include "view_core/shape_builders.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rv/coordinate_frame.h"

#include <glm/vec4.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace view_builders_test {

namespace {

// Half the length of the cross product of the two edges leaving p1. It is never negative, so it
// says nothing about the order of the corners, and a face with two equal corners gives 0, which
// the count of zero-area faces in ConesAndDiscs relies on.
double Area(const CFace& f)
{
    return (Point(f.p2) - Point(f.p1)).Cross(Point(f.p3) - Point(f.p1)).Length() / 2.0;
}

// The cube test uses this as a direction too: with the cube centred on the origin, the mean of a
// face's corners is the vector from the cube's centre out to that face.
Point Centroid(const CFace& f)
{
    return (Point(f.p1) + Point(f.p2) + Point(f.p3)) / 3.0;
}

TEST(ShapeBuilders, Rectangles)
{
    std::vector<CFace> faces;
    AddRectangleTriangles(Point(0, 0, 2), Point(4, 3, 2), faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_NEAR(Area(faces[0]) + Area(faces[1]), 12.0, 1e-9);
    for (const CFace& f : faces) EXPECT_TRUE(Point(f.normal) == Point(0, 0, 1));

    std::vector<CPolylinef> lines;
    AddRectangleOutline(Point(0, 0, 2), Point(4, 3, 2), lines);
    ASSERT_EQ(lines.size(), 1u);
    // Four corners plus the first one repeated to close the loop, so index 2 is the corner
    // opposite the start and index 4 is the start again.
    EXPECT_EQ(lines[0].Size(), 5);
    EXPECT_TRUE(Point(lines[0][2]) == Point(4, 3, 2));
    EXPECT_TRUE(Point(lines[0][4]) == Point(0, 0, 2));

    lines.clear();
    AddRectangleWithCross(Point(0, 0, 2), Point(4, 3, 2), lines);
    // The outline comes first, then the two middle lines: x = (0 + 4) / 2 = 2 from edge to edge,
    // and y = (0 + 3) / 2 = 1.5.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Point(lines[1][0]) == Point(2, 0, 2));
    EXPECT_TRUE(Point(lines[1][1]) == Point(2, 3, 2));
    EXPECT_TRUE(Point(lines[2][0]) == Point(0, 1.5, 2));
    EXPECT_TRUE(Point(lines[2][1]) == Point(4, 1.5, 2));

    lines.clear();
    AddBoxWireframe(Point(0, 0, 0), Point(1, 2, 3), lines);
    // Two closed rectangles, the top at z = 3 before the bottom at z = 0, and then the four
    // upright edges of two points each.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].Size(), 5);
    EXPECT_TRUE(Point(lines[0][0]) == Point(0, 0, 3));
    EXPECT_TRUE(Point(lines[1][0]) == Point(0, 0, 0));
    for (int i = 2; i < 6; ++i) EXPECT_EQ(lines[i].Size(), 2);
}

TEST(ShapeBuilders, CubeFacesPointInwards)
{
    std::vector<CFace> faces;
    AddCubeTriangles(Point(0, 0, 0), 2.0, faces);
    ASSERT_EQ(faces.size(), 12u);
    for (const CFace& f : faces) {
        for (int i = 0; i < 3; ++i) {
            // Exact comparison is fine here: half of the edge length 2.0 is 1, which a float holds
            // without rounding.
            EXPECT_EQ(std::abs(f.Vertex(i).x), 1.0f);
            EXPECT_EQ(std::abs(f.Vertex(i).y), 1.0f);
            EXPECT_EQ(std::abs(f.Vertex(i).z), 1.0f);
        }
        // The centroid points outwards from the cube's centre, so a negative dot product means
        // that the normal points inwards.
        EXPECT_LT(Centroid(f).Dot(Point(f.normal)), 0.0);
        EXPECT_TRUE(f.CheckOrder());
    }
}

TEST(ShapeBuilders, ConesAndDiscs)
{
    struct Case {
        const char* what;
        double rs, re;
        int segments;
        // With n segments: 2n side faces and n for each of the two caps, so 32 for n = 8 and 48
        // for n = 12.
        std::size_t faces;
        int zeroAreaFaces;
    } cases[] = {
        {"cylinder", 2.0, 2.0, 8, 2 * 8 + 8 + 8, 0},
        {"pointed cone: the tip cap has no area", 2.0, 0.0, 12, 2 * 12 + 12 + 12, 12 + 12},  // and half the side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CFace> faces;
        AddConeTriangles(Point(1, 1, 0), Point(1, 1, 10), c.rs, c.re, c.segments, faces);
        ASSERT_EQ(faces.size(), c.faces);
        int zero = 0;
        for (const CFace& f : faces) {
            // At the tip all the end circle's points fall together. That flattens the 12 cap faces
            // and the one triangle in each side pair that has two corners there, 24 in all.
            if (Area(f) < 1e-9) ++zero;
            for (int i = 0; i < 3; ++i) {
                const Point v(f.Vertex(i));
                const double r = std::hypot(v.x - 1, v.y - 1);
                // A corner is either a cap's centre on the axis through (1, 1) or lies on the
                // start or end circle. For the pointed cone the end radius 0 is the axis itself.
                EXPECT_TRUE(std::abs(r) < 1e-5 || std::abs(r - c.rs) < 1e-5 || std::abs(r - c.re) < 1e-5);
            }
        }
        EXPECT_EQ(zero, c.zeroAreaFaces);
    }

    std::vector<CFace> disc;
    // The direction is deliberately not of unit length: (0, 0, 3) must still give faces with the
    // normal (0, 0, 1).
    AddDiscTriangles(Point(0, 0, 5), Point(0, 0, 3), 4.0, 16, disc);
    ASSERT_EQ(disc.size(), 16u);
    for (const CFace& f : disc) {
        EXPECT_TRUE(Point(f.normal) == Point(0, 0, 1));
        // Each face is a triangle with two sides of 4 and the angle 2π/16 between them. The first
        // 16.0 is the radius squared, the second the number of segments; the area is 8 · sin
        // 22.5°, about 3.06.
        EXPECT_NEAR(Area(f), 0.5 * 16.0 * std::sin(2.0 * M_PI / 16.0), 1e-5);
        EXPECT_EQ(f.p1.z, 5.0f);
    }
}

TEST(ShapeBuilders, RoundShapesWithoutAnAxisAreLeftOut)
{
    std::vector<CFace> faces;
    // Equal end points, or a zero normal, give no direction to build a circle around. All three
    // builders append to the same vector, so the one check at the end covers them together.
    AddConeTriangles(Point(1, 2, 3), Point(1, 2, 3), 1.0, 1.0, 8, faces);
    AddDiscTriangles(Point(1, 2, 3), Point(0, 0, 0), 1.0, 8, faces);
    AddArrowTriangles(Point(1, 2, 3), Point(1, 2, 3), 1.0, faces);
    EXPECT_TRUE(faces.empty());
}

TEST(ShapeBuilders, AnArrowsHeadStartsAtFourFifths)
{
    std::vector<CFace> faces;
    AddArrowTriangles(Point(0, 0, 0), Point(20, 0, 0), 1.0, faces);
    // Shaft and head: 2 × 60 side faces and 2 × 60 cap faces each.
    ASSERT_EQ(faces.size(), 4u * 120u);
    double widest = 0.0;
    for (const CFace& f : faces) {
        for (int i = 0; i < 3; ++i) {
            const Point v(f.Vertex(i));
            const double r = std::hypot(v.y, v.z);
            // 1.5 lies between the radius 1.0 passed in and the head's 2.0, so only corners on the
            // rim of the head's base get through. They must sit at 4/5 of the length: 0.8 · 20 =
            // 16.
            if (r > 1.5) {
                EXPECT_NEAR(v.x, 16.0, 1e-5);  // only the head's base is wider than the shaft
            }
            widest = std::max(widest, r);
            EXPECT_GE(v.x, -1e-6);
            EXPECT_LE(v.x, 20.0 + 1e-5);
        }
    }
    // This also proves that the check inside the loop ran: without a corner beyond 1.5 it would
    // have passed unnoticed.
    EXPECT_NEAR(widest, 2.0, 1e-5);
}

TEST(ShapeBuilders, HatchedPolygons)
{
    struct Case {
        const char* what;
        CPolylinef polygon;
        double spacing;
        std::size_t lines;  // the outline and the hatch lines
    } cases[] = {
        {"no points", CPolylinef(), 2.54, 0},
        // Turned 45°, the square's y range is 0.1·√2 wide, between two multiples of the spacing.
        {"small: outline only", CPolylinef(Pointf(1, 0.3, 0), Pointf(1.1, 0.3, 0), Pointf(1.1, 0.4, 0), Pointf(1, 0.4, 0)),
         2.54, 1},
        // y from −10/√2·… : the turned square spans −7.07..7.07 in y, multiples of 2.54 from −5.08 to 5.08.
        {"a 10 mm square about the origin", CPolylinef(Pointf(-5, -5, 2), Pointf(5, -5, 2), Pointf(5, 5, 2), Pointf(-5, 5, 2)),
         2.54, 1 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CPolylinef> lines;
        AddHatchedPolygon(c.polygon, c.spacing, lines);
        // In the large square a corner lies 10/√2 = 7.07 from the middle line. Multiples of 2.54
        // from −2 to 2 fit inside, giving five lines; the third multiple, 7.62, is already
        // outside.
        ASSERT_EQ(lines.size(), c.lines);
        // Without points there is no outline to look at. The small square leaves after the outline
        // check, as it has no hatch lines, so the fixed values 2.0 and 5.0 in the loop below
        // concern the large square alone.
        if (lines.empty()) continue;
        EXPECT_EQ(lines[0].Size(), c.polygon.Size() + 1) << "the outline is closed";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const Point a(lines[i][0]);
            const Point b(lines[i][1]);
            EXPECT_NEAR(std::abs(b.x - a.x), std::abs(b.y - a.y), 1e-4) << "45 degrees";
            EXPECT_NEAR(a.z, 2.0, 1e-6);
            // Both ends on the square's edge.
            EXPECT_NEAR(std::max(std::abs(a.x), std::abs(a.y)), 5.0, 1e-4);
            EXPECT_NEAR(std::max(std::abs(b.x), std::abs(b.y)), 5.0, 1e-4);
            if (i > 1) {
                // Successive lines are a spacing apart (distance of parallel lines x − y = const).
                const double d0 = (Point(lines[i - 1][0]).x - Point(lines[i - 1][0]).y) / std::sqrt(2.0);
                const double d1 = (a.x - a.y) / std::sqrt(2.0);
                EXPECT_NEAR(std::abs(d1 - d0), c.spacing, 1e-4);
            }
        }
    }
}

// ------------------------------------------------------------------ program zero

struct MarkerCase : ::testing::Test {
    // The switch is set through a free function and outlives the fixture. TearDown runs even after
    // a failed ASSERT, so later tests find it off again.
    void SetUp() override { SetShowFullProgramZero(true); }
    void TearDown() override { SetShowFullProgramZero(false); }

    // The kinds of the objects of ids.
    std::vector<scene2::object::Kind> Kinds(const std::vector<int>& ids)
    {
        std::vector<scene2::object::Kind> kinds;
        for (const int id : ids) {
            scene2::object o;
            // ASSERT_TRUE would not compile here, since it returns without a value and this method
            // returns a vector. A failed lookup still adds an entry, which keeps the kinds in step
            // with the ids.
            EXPECT_TRUE(scene.Inspect(id, o));
            kinds.push_back(o.kind);
        }
        return kinds;
    }

    // GoogleTest builds a new fixture for each test, so the scene and the set-up start afresh
    // every time.
    scene2::scene scene;
    cam_setup setup{L"Top Setup"};
};

TEST_F(MarkerCase, FullAndSmallForms)
{
    using K = scene2::object::Kind;
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(40, 30, 10));
    struct Row {
        const char* what;
        bool full;
        bool interacting;
        K firstKind;
    } rows[] = {
        {"full", true, false, K::Mesh},
        {"full, but the view is being dragged", true, true, K::Polylines},
        {"small", false, false, K::Polylines},
    };
    // Only the axes change their kind, and they are meshes just when the full form is on and the
    // view is not being dragged. Letters and rectangle stay polylines in every row.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetShowFullProgramZero(r.full);
        std::vector<int> ids;
        AddProgramZeroMarker(scene, stock.get(), setup, r.interacting, ids, nullptr);
        // Three axes, eight letter strokes (X 2, Y 3, Z 3), the rectangle.
        ASSERT_EQ(ids.size(), 3u + 8u + 1u);
        const auto kinds = Kinds(ids);
        // The order of the ids is part of what is tested: axes at 0 to 2, strokes at 3 to 10, the
        // rectangle last. The tests below rely on it when they take ids.back() or start at 3.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(kinds[i], r.firstKind);
        for (std::size_t i = 3; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], K::Polylines);
        // The scene is shared by the rows, so each one takes its objects out again.
        scene.RemoveAll(ids);
    }
}

TEST_F(MarkerCase, TheMaximumDepthRectangleLiesOnTheDeepestCut)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(40, 30, 10));
    // The stock's top is at z = 10, so a depth of 6 puts the deepest cut at z = 4; the rectangle
    // is expected 0.0025 above that.
    setup.SetMaxDepth(6.0);
    std::vector<int> ids;
    AddProgramZeroMarker(scene, stock.get(), setup, false, ids, nullptr);
    scene2::object rect;
    ASSERT_TRUE(scene.Inspect(ids.back(), rect));
    // The starts count points, not floats: a closed outline of five points, then two lines of two
    // points starting at 5 and 7. Each point takes three floats, so point n begins at data[3 * n].
    ASSERT_EQ(rect.starts, (std::vector<int>{0, 5, 7}));
    for (std::size_t i = 2; i < rect.data.size(); i += 3) EXPECT_NEAR(rect.data[i], 4.0025, 1e-6);
    EXPECT_NEAR(rect.data[6], 40.0, 1e-6);  // the outline's second point: (40, 0)
    EXPECT_EQ(rect.color.r, 1.0f);

    std::vector<int> none;
    // A null stock is accepted: the axes and letters are still added, 11 objects in all.
    AddProgramZeroMarker(scene, nullptr, setup, false, none, nullptr);
    EXPECT_EQ(none.size(), 3u + 8u) << "no stock, no rectangle";
}

TEST_F(MarkerCase, ATurnedSetUpsRectangleIsPlacedAsItsFramePlacesPoints)
{
    // A frame turned 30 degrees about X: its matrix is not symmetric, so a
    // transposed placement would show the rectangle tilted the other way.
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(40, 30, 10));
    setup.SetFrame(CoordinateFrame::FromAngleX(30.0, Point(5, 6, 7)));
    setup.SetMaxDepth(3.0);
    std::vector<int> ids;
    AddProgramZeroMarker(scene, stock.get(), setup, false, ids, nullptr);
    scene2::object rect;
    ASSERT_TRUE(scene.Inspect(ids.back(), rect));
    const RigidTransform t = setup.GetFrame().GetTransform();
    for (std::size_t i = 0; i + 2 < rect.data.size(); i += 3) {
        const Point local(rect.data[i], rect.data[i + 1], rect.data[i + 2]);
        // The vertices are stored in the set-up's own coordinates and the object's matrix moves
        // them into the world. The fourth component 1 lets the frame's origin (5, 6, 7) take part.
        const glm::vec4 w = rect.matrix * glm::vec4(rect.data[i], rect.data[i + 1], rect.data[i + 2], 1.0f);
        // Float matrix and vertices against the double transform.
        EXPECT_LT((Point(w.x, w.y, w.z) - t.Apply(local)).Length(), 1e-4);
    }
    // And the rectangle's corners lie within the stock's footprint turned back.
    const BoundingBox inFrame = stock->GetBoundsIn(t);
    EXPECT_NEAR(rect.data[0], inFrame.min.x, 1e-4);
    EXPECT_NEAR(rect.data[1], inFrame.min.y, 1e-4);
}

TEST_F(MarkerCase, LettersFaceTheCamera)
{
    // A fake view whose up is world +Z and right world +X: the letters lie
    // in the x-z plane.
    struct SideView : rvGL::RenderState {
        void SetDepthTest(bool) override {}
        void SetLighting(bool) override {}
        void SetDefaultState() override {}
        void GetViewAxes(Point& up, Point& right) override
        {
            // The axes are 0.5 long, not 1, just as ViewCamera hands out axes of length 1/zoom;
            // this is what a zoom of 2 would give.
            up = Point(0, 0, 0.5);
            right = Point(0.5, 0, 0);
        }
    } view;
    std::vector<int> ids;
    AddProgramZeroMarker(scene, nullptr, setup, false, ids, &view);
    // The three axes are skipped, and without a stock no rectangle follows, so every remaining id
    // is a letter stroke.
    for (std::size_t i = 3; i < ids.size(); ++i) {
        scene2::object stroke;
        ASSERT_TRUE(scene.Inspect(ids[i], stroke));
        ASSERT_EQ(stroke.data.size(), 6u);
        EXPECT_FLOAT_EQ(stroke.data[1], stroke.data[4]) << "no depth along y";
        // Had the axes' length of 0.5 been carried into the letters, a stroke of 1.25 mm would
        // measure only 0.625. A length above 1 shows that just the directions are used.
        const double length = std::hypot(stroke.data[3] - stroke.data[0], stroke.data[5] - stroke.data[2]);
        EXPECT_GT(length, 1.0);  // strokes of the 1.25 mm letter box
    }
}

}  // namespace

}  // namespace view_builders_test
