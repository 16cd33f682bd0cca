// "feature_recognition": refused without a part and for a relief, run by
// name on a polygon model it leaves the document, its job and undo stack
// alone and raises no document event; and the welding under it, which
// counts corners by 0.001 mm cells.
#include "support/app_fixture.h"
#include "support/setup_job.h"
#include "support/small_relief.h"
#include "support/stl_fixtures.h"

#include "commands/command.h"
#include "commands/command_registry.h"
#include "commands/mesh_welding.h"
#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace feature_recognition_test {

namespace {

using rivelto::test::BoxFaces;

// Counts every document event while it lives.
struct EventCounter : CEventWatcher {
    // The four handlers add to one counter, so a single comparison with zero rules out all of
    // these events at once.
    void OnFileLoaded() override { ++events; }
    void OnGeometryChanged() override { ++events; }
    void OnStockChanged(std::shared_ptr<CStock>) override { ++events; }
    void OnDocumentModified(CRiveltoDoc*) override { ++events; }
    int events = 0;
};

// Each inner list becomes one object, even when it has no faces: {{}} gives a model with one empty
// object, not a model without objects.
std::shared_ptr<CPolygonModel2> ModelOf(const std::vector<std::vector<CFace>>& objects)
{
    auto model = std::make_shared<CPolygonModel2>();
    for (const std::vector<CFace>& faces : objects)
        model->AddObject(std::make_shared<rvPolygonObject>(rvPolygonObject::kPlain, faces));
    return model;
}

// The job as text, taken by value, so that two calls can show a change made inside the same job
// object.
std::string JobText(CJob& job)
{
    std::string text;
    job.ToJSON().ToCompactString(text);
    return text;
}

class FeatureRecognition : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        // Start() has to come first, since the document is fetched from the app; doc is a plain
        // pointer that the fixture does not own.
        Start();
        doc = app->GetDocument();
        rivelto::test::GiveSetupJob(*doc);
    }
    CRiveltoDoc* doc = nullptr;
};

TEST_F(FeatureRecognition, RegisteredExclusiveForEveryState)
{
    CCAMCommand* command = FindCommand("feature_recognition");
    ASSERT_NE(command, nullptr);
    // 31 is binary 11111: the five lowest state bits are all set.
    EXPECT_EQ(command->GetStateMask(), 31);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(FeatureRecognition, RefusesWithoutAPolygonModelAndDoesNotRedraw)
{
    struct Case {
        const char* why;
        std::shared_ptr<CGeometry> geometry;
        std::wstring message;
    };
    // A missing geometry and a polygon model without objects must give the same message; only a
    // geometry of another kind gets the second one.
    const Case cases[] = {
        {"no geometry", nullptr, L"Error|No file loaded."},
        {"an empty polygon model", std::make_shared<CPolygonModel2>(), L"Error|No file loaded."},
        {"a relief", rivelto::test::MakeSmallRelief(), L"Error|Geometry is not a PolygonModel."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        doc->SetGeometry(c.geometry);
        // All cases share one app, so calls and steps left by SetGeometry or the case before are
        // dropped here, and the checks below see only the command.
        ui.ClearCalls();
        window.steps.clear();
        EXPECT_FALSE(app->ExecuteCommand("feature_recognition"));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(std::count(window.steps.begin(), window.steps.end(), L"RequestRedraw"), 0);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(FeatureRecognition, OnAPolygonModelRedrawsAndChangesNothing)
{
    doc->SetGeometry(ModelOf({BoxFaces(Point(-10, -10, -23), Point(10, 10, 1)),
                              BoxFaces(Point(20, 0, -23), Point(30, 5, -3))}));
    // Setting the geometry may itself leave traces, so both are cleared: a modified flag or undo
    // step found later then comes from the command.
    doc->ClearModified();
    doc->ClearUndo();
    // Holding the pointer keeps the old job alive, so a replacement could not reuse its address
    // and pass the comparison below.
    const std::shared_ptr<CJob> job = doc->GetJob();
    const std::string before = JobText(*job);
    const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
    std::string geometryBefore;
    geometry->ToJSON(1.0).ToCompactString(geometryBefore);
    window.steps.clear();
    ui.ClearCalls();

    // Created only after the geometry is set, so the events of the preparation are not counted.
    EventCounter counter;
    json_value params = json_value::MakeObject();
    params["UUID"].SetString("ignored");
    EXPECT_TRUE(app->ExecuteCommand("feature_recognition", params));

    EXPECT_EQ(counter.events, 0);
    EXPECT_EQ(std::count(window.steps.begin(), window.steps.end(), L"RequestRedraw"), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // The pointer shows that the job was not swapped, the text that it was not edited in place;
    // the geometry is checked in the same two ways.
    EXPECT_EQ(doc->GetJob(), job);
    EXPECT_EQ(JobText(*job), before);
    EXPECT_EQ(doc->GetGeometry(), geometry);
    std::string geometryAfter;
    geometry->ToJSON(1.0).ToCompactString(geometryAfter);
    EXPECT_EQ(geometryAfter, geometryBefore);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// A triangle with corners given in mm.
CFace Triangle(const Point& a, const Point& b, const Point& c)
{
    // The last argument stays the same whatever the corner order, so reversing the corners changes
    // nothing else in the face.
    return CFace(a, b, c, Point(0, 0, 1));
}

TEST(MeshWelding, CornersWeldByTheThousandthMillimetreCell)
{
    const Point a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), d(10, 10, 0);
    struct Case {
        const char* why;
        std::vector<std::vector<CFace>> objects;
        std::size_t vertices;
    };
    // Counts are for the whole model, not per object: two triangles bring six corners, and sharing
    // b and c leaves four. What decides is the nearest cell, not the distance: x = 10.0004 is
    // 10000.4 cells and falls to 10000 like b, while 10.0006 rounds to 10001 and stays apart
    // although it is less than a cell away.
    const Case cases[] = {
        {"a box: 12 triangles on 8 corners", {BoxFaces(Point(0, 0, 0), Point(3, 2, 1))}, 8},
        {"two triangles sharing an edge", {{Triangle(a, b, c), Triangle(b, d, c)}}, 4},
        {"the same edge in two objects", {{Triangle(a, b, c)}, {Triangle(b, d, c)}}, 4},
        {"a corner 0.0004 mm off welds", {{Triangle(a, b, c), Triangle(b + Point(0.0004, 0, 0), d, c)}}, 4},
        {"a corner 0.0006 mm off crosses the cell's edge",
         {{Triangle(a, b, c), Triangle(b + Point(0.0006, 0, 0), d, c)}}, 5},
        {"a corner 0.002 mm off stays apart", {{Triangle(a, b, c), Triangle(b, d, c + Point(0, 0, 0.002))}}, 5},
        {"an empty object", {{}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WeldModelCorners(*ModelOf(c.objects)).size(), c.vertices);
    }
}

TEST(MeshWelding, VerticesAreWholeCellsWhateverTheTriangleOrder)
{
    const Point p(1.23449, -7.0001, 2.5);
    // The z lies on the half-cell mark, but as a float -0.0005 is slightly larger in magnitude, so
    // it rounds to -0.001; y is 0.49 cells and rounds to 0.
    const Point q(4.0, 0.00049, -0.0005);
    const Point r(-3.9996, 2.0, 1.0);
    const std::vector<Point> forward = WeldModelCorners(*ModelOf({{Triangle(p, q, r)}}));
    const std::vector<Point> backward = WeldModelCorners(*ModelOf({{Triangle(r, q, p)}}));
    // Stops the test here on a wrong count, before the loop indexes the list.
    ASSERT_EQ(forward.size(), 3u);
    // The float corners rounded to the nearest 0.001 mm cell.
    const std::vector<Point> expected = {Point(1.234, -7.0, 2.5), Point(4.0, 0.0, -0.001), Point(-4.0, 2.0, 1.0)};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(forward[i].x, expected[i].x, 1e-12);
        EXPECT_NEAR(forward[i].y, expected[i].y, 1e-12);
        EXPECT_NEAR(forward[i].z, expected[i].z, 1e-12);
        // Vertices are listed in the order the corners are first met, so the reversed triangle
        // gives the same points back to front: forward[0] matches backward[2].
        EXPECT_EQ(forward[i], backward[2 - i]);
    }
}

}  // namespace

}  // namespace feature_recognition_test
