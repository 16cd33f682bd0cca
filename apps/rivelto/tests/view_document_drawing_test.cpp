// The document mirrored into the buffer-object scene: the geometry rebuilt
// only when its change stamp moves (identity and count), the work area, the
// job's objects every frame, a job without a stock, a relief's surface
// (two triangles per grid cell), and the document's bounds before a render
// controller exists.
#include "view_core/document_drawing.h"
#include "view_core/scene2.h"

#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/relief_model.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/polyline.h"

#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace view_document_drawing_test {

namespace {

using rivelto::test::SquareHolePlate;

struct Mirror : ::testing::Test {
    scene2::scene scene;
    DocumentMirror mirror{scene};
    CMachine machine;  // 406.4 x 406.4 mm of travel
};

TEST_F(Mirror, APolygonModelGetsMeshesEdgesAndTheWorkArea)
{
    const auto model = SquareHolePlate().Model();
    mirror.DrawGeometry(model, machine);
    // The plate's mesh and its edge loops; the work area's plate and outline.
    ASSERT_EQ(mirror.GeometryIds().size(), 2u);
    ASSERT_EQ(mirror.WorkAreaIds().size(), 2u);
    EXPECT_EQ(scene.Count(), 4);

    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mirror.GeometryIds()[0], o));
    EXPECT_EQ(o.kind, scene2::object::Kind::Mesh);
    EXPECT_EQ(o.color.r, color_gold.r);
    EXPECT_EQ(o.VertexCount(), 3 * static_cast<int>(SquareHolePlate().Triangles().size()));
    ASSERT_TRUE(scene.Inspect(mirror.GeometryIds()[1], o));
    EXPECT_EQ(o.kind, scene2::object::Kind::Polylines);

    // The work area: the machine's travel centred under the plate at its
    // bottom, translucent.
    ASSERT_TRUE(scene.Inspect(mirror.WorkAreaIds()[0], o));
    EXPECT_TRUE(o.IsTransparent());
    EXPECT_TRUE(o.GetBounds() == BoundingBox(Point(50 - 203.2, 30 - 203.2, 0), Point(50 + 203.2, 30 + 203.2, 0)));
}

TEST_F(Mirror, AnUnchangedGeometryIsNotMirroredAgain)
{
    const auto model = SquareHolePlate().Model();
    mirror.DrawGeometry(model, machine);
    const std::vector<int> first = mirror.GeometryIds();
    mirror.DrawGeometry(model, machine);
    EXPECT_EQ(mirror.GeometryIds(), first);
    EXPECT_EQ(scene.Count(), 4);

    // Another machine does not resize the work area until the geometry changes.
    CMachine small;
    small.SetTravelXY(100, 100);
    const std::vector<int> area = mirror.WorkAreaIds();
    mirror.DrawGeometry(model, small);
    EXPECT_EQ(mirror.WorkAreaIds(), area);

    // An edit moves the count: everything is replaced, the work area too.
    model->Translate(Point(5, 0, 0));
    mirror.DrawGeometry(model, small);
    EXPECT_NE(mirror.GeometryIds(), first);
    EXPECT_NE(mirror.WorkAreaIds(), area);
    EXPECT_EQ(scene.Count(), 4);
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mirror.WorkAreaIds()[0], o));
    EXPECT_NEAR(o.GetBounds().Size().x, 100.0, 1e-5);
}

TEST_F(Mirror, AnotherGeometryAtTheSameAddressWithTheSameCountIsMirrored)
{
    // The cache is keyed by the change stamp's identity: a model made where
    // a freed one lay, with an equal count, is still a different geometry.
    alignas(CPolygonModel2) unsigned char storage[sizeof(CPolygonModel2)];
    auto* first = new (storage) CPolygonModel2();
    first->AddObject(std::make_shared<rvPolygonObject>(rvPolygonObject::kPlain, SquareHolePlate().Triangles()));
    const int count = first->GetChangeCount().GetCount();
    mirror.DrawGeometry(std::shared_ptr<CGeometry>(first, [](CGeometry*) {}), machine);
    first->~CPolygonModel2();

    auto* second = new (storage) CPolygonModel2();
    second->AddObject(std::make_shared<rvPolygonObject>(
        rvPolygonObject::kPlain, SquareHolePlate{.width = 30, .holeX0 = 5, .holeX1 = 10}.Triangles()));
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    ASSERT_EQ(second->GetChangeCount().GetCount(), count);
    mirror.DrawGeometry(std::shared_ptr<CGeometry>(second, [](CGeometry*) {}), machine);
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mirror.GeometryIds()[0], o));
    EXPECT_NEAR(o.GetBounds().Size().x, 30.0, 1e-5) << "the second plate is shown";
    mirror.DrawGeometry(nullptr, machine);
    second->~CPolygonModel2();
}

TEST_F(Mirror, AnObjectWithoutEdgeLoopsGetsAMeshOnly)
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(std::make_shared<rvPolygonObject>(rvPolygonObject::kPlain, SquareHolePlate().Triangles()));
    mirror.DrawGeometry(model, machine);
    EXPECT_EQ(mirror.GeometryIds().size(), 1u);
}

TEST_F(Mirror, NoGeometryClearsTheMirror)
{
    mirror.DrawGeometry(SquareHolePlate().Model(), machine);
    mirror.DrawGeometry(nullptr, machine);
    EXPECT_TRUE(mirror.GeometryIds().empty());
    EXPECT_TRUE(mirror.WorkAreaIds().empty());
    EXPECT_EQ(scene.Count(), 0);
    mirror.DrawJob(std::shared_ptr<CJob>(), nullptr, false);
    EXPECT_EQ(scene.Count(), 0);
}

TEST_F(Mirror, TheJobIsRebuiltEveryFrame)
{
    auto job = std::make_shared<CJob>();
    job->MachineBoundary().push_back(CPolyline());
    job->MachineBoundary()[0].Add(Point(0, 0, 0));
    job->MachineBoundary()[0].Add(Point(10, 0, 0));
    job->MachineBoundary()[0].Add(Point(10, 10, 0));
    mirror.DrawJob(job, nullptr, false);
    // One set-up: marker (3 + 8) and rectangle; boundary; exclusions; stock box.
    ASSERT_EQ(mirror.JobIds().size(), 12u + 3u);
    const std::vector<int> first = mirror.JobIds();
    mirror.DrawJob(job, nullptr, false);
    EXPECT_EQ(scene.Count(), 15);
    EXPECT_NE(mirror.JobIds(), first);

    // The boundary lies closed on the stock's top (the 20 mm default cube);
    // the job's own outline is unchanged.
    scene2::object boundary;
    ASSERT_TRUE(scene.Inspect(mirror.JobIds()[12], boundary));
    EXPECT_EQ(boundary.color.b, color_magenta.b);
    ASSERT_EQ(boundary.VertexCount(), 4);
    for (std::size_t i = 2; i < boundary.data.size(); i += 3) EXPECT_EQ(boundary.data[i], 20.0f);
    EXPECT_EQ(job->MachineBoundary()[0].Size(), 3);
    EXPECT_EQ(job->MachineBoundary()[0][0].z, 0.0);

    job->CreateTwoSidedSetups();
    mirror.DrawJob(job, nullptr, false);
    EXPECT_EQ(mirror.JobIds().size(), 2u * 12u + 3u) << "two markers, two rectangles";
}

TEST_F(Mirror, AJobWithoutAStockShowsItsMarkersAndOutlines)
{
    auto setup = std::make_shared<cam_setup>(L"Top Setup");
    JobPicture job;
    job.setups = {setup};
    job.boundary.emplace_back();
    job.boundary[0].Add(Point(0, 0, 3));
    job.boundary[0].Add(Point(5, 0, 3));
    job.boundary[0].Add(Point(5, 5, 3));
    job.exclusions = job.boundary;
    mirror.DrawJob(job, nullptr, false);
    // Marker without rectangle; boundary; exclusions; no stock box.
    ASSERT_EQ(mirror.JobIds().size(), 11u + 2u);
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mirror.JobIds()[11], o));
    for (std::size_t i = 2; i < o.data.size(); i += 3) EXPECT_EQ(o.data[i], 3.0f) << "outlines keep their z";
}

// A relief of nx × ny grid points with height(ix, iy) above base, read from
// its job-file form (which takes any grid size, one point wide included).
std::shared_ptr<rvReliefModel> GridRelief(int nx, int ny, double dx, double dy, const Point& base,
                                          double (*height)(int, int))
{
    std::string heights;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) heights += (heights.empty() ? "" : ", ") + std::to_string(height(ix, iy));
    const std::string text = R"({"image": {"w": 1, "h": 1, "data": "AAAA"}, "relief": {"w": )" + std::to_string(nx) +
                             R"(, "h": )" + std::to_string(ny) + R"(, "data": [)" + heights +
                             R"(]}, "startPoint": {"x": )" + std::to_string(base.x) + R"(, "y": )" +
                             std::to_string(base.y) + R"(, "z": )" + std::to_string(base.z) + R"(}, "dx": )" +
                             std::to_string(dx) + R"(, "dy": )" + std::to_string(dy) + "}";
    auto relief = std::make_shared<rvReliefModel>();
    json_value node;
    EXPECT_TRUE(node.Parse(text));
    EXPECT_TRUE(relief->SerializeData(node, json_archive_read));
    return relief;
}

// A saddle with a ridge: no two neighbouring cells share a slope.
double Saddle(int ix, int iy)
{
    return 0.5 * ix * iy - 0.25 * ix * ix + (ix == 1 ? 2.0 : 0.0);
}

TEST(ReliefSurface, TwoTrianglesPerCellAtTheGridsWorldPointsFacingUp)
{
    struct Case {
        const char* why;
        int nx, ny;
        std::size_t faces;
    } cases[] = {
        {"one cell", 2, 2, 2},
        {"rows and columns differ", 4, 3, 12},
        {"one point wide: no cell", 1, 4, 0},
        {"one point high: no cell", 5, 1, 0},
    };
    const Point base(-3, 7, 1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto relief = GridRelief(c.nx, c.ny, 0.5, 0.25, base, Saddle);
        std::vector<CFace> faces(1);  // faces already there stay first
        ReliefToTriangles(*relief, faces);
        ASSERT_EQ(faces.size(), 1 + c.faces);
        std::size_t f = 1;
        for (int iy = 0; iy + 1 < c.ny; ++iy)
            for (int ix = 0; ix + 1 < c.nx; ++ix) {
                const Point a = relief->GetPoint(ix, iy), b = relief->GetPoint(ix + 1, iy);
                const Point cc = relief->GetPoint(ix + 1, iy + 1), d = relief->GetPoint(ix, iy + 1);
                const Point corners[2][3] = {{a, b, d}, {cc, d, b}};
                const Point normals[2] = {(b - a).Cross(d - a), (d - cc).Cross(b - cc)};
                for (int t = 0; t < 2; ++t, ++f) {
                    const CFace& face = faces[f];
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_FLOAT_EQ(face.Vertex(k).x, static_cast<float>(corners[t][k].x)) << ix << ", " << iy;
                        EXPECT_FLOAT_EQ(face.Vertex(k).y, static_cast<float>(corners[t][k].y)) << ix << ", " << iy;
                        EXPECT_FLOAT_EQ(face.Vertex(k).z, static_cast<float>(corners[t][k].z)) << ix << ", " << iy;
                    }
                    EXPECT_FLOAT_EQ(face.normal.x, static_cast<float>(normals[t].x));
                    EXPECT_FLOAT_EQ(face.normal.y, static_cast<float>(normals[t].y));
                    EXPECT_FLOAT_EQ(face.normal.z, static_cast<float>(normals[t].z));
                    EXPECT_GT(face.normal.z, 0.0f) << "lit from above: the surface faces up";
                    EXPECT_TRUE(face.CheckOrder()) << "the winding agrees with the normal";
                }
            }
    }
}

TEST_F(Mirror, AReliefGetsOneGoldMeshOfItsSurfaceAndTheWorkArea)
{
    const auto relief = GridRelief(6, 5, 2.0, 2.0, Point(10, 20, 0), Saddle);
    mirror.DrawGeometry(relief, machine);
    ASSERT_EQ(mirror.GeometryIds().size(), 1u);
    EXPECT_EQ(mirror.WorkAreaIds().size(), 2u);
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mirror.GeometryIds()[0], o));
    EXPECT_EQ(o.kind, scene2::object::Kind::Mesh);
    EXPECT_EQ(o.color.r, color_gold.r);
    EXPECT_EQ(o.color.b, color_gold.b);
    EXPECT_EQ(o.VertexCount(), 3 * 2 * 5 * 4);
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    EXPECT_TRUE(o.GetBounds() == BoundingBox(min, max));

    // A new height is shown at the next frame.
    relief->SetCellHeight(3, 2, 9.0);
    mirror.DrawGeometry(relief, machine);
    ASSERT_EQ(mirror.GeometryIds().size(), 1u);
    ASSERT_TRUE(scene.Inspect(mirror.GeometryIds()[0], o));
    EXPECT_FLOAT_EQ(static_cast<float>(o.GetBounds().max.z), 9.0f);
}

TEST(DocumentBounds, StockRetractSceneAndGeometry)
{
    scene2::scene scene;
    CRiveltoDoc doc;
    doc.SetGeometry(SquareHolePlate().Model());
    doc.GetJob()->SetStock(MakeRectStock(Point(-5, -5, 0), Point(105, 65, 12)));
    doc.GetJob()->SetRetractHeight(4.0);
    scene.AddPolyline(CPolylinef(Pointf(-50, 0, 0), Pointf(0, 0, 0)), color_red);  // lines have a box here
    const BoundingBox box = GetDocumentBounds(doc, scene);
    EXPECT_TRUE(box == BoundingBox(Point(-50, -5, 0), Point(105, 65, 16)));
}

}  // namespace

}  // namespace view_document_drawing_test
