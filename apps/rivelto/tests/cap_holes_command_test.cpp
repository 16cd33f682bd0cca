// "capholes" and "removecaps" headless, the hole list played by the scripted
// UI host, on plates written by the test: 40 × 40 × 10 (x, y −20..20,
// z 0..10) with round features made of 64-gons — through holes (with or
// without their wall), blind holes, round bosses. Which holes are listed and
// how, which caps are made, what the operations and the view are left with,
// and that the caps come away again without a trace.
#include "support/admesh_report.h"
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/round_feature_plate.h"
#include "support/scratch_dir.h"
#include "support/small_relief.h"
#include "support/stl_fixtures.h"

#include "app/preferences.h"
#include "camlib/hole.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "commands/command.h"
#include "commands/hole_caps.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "view_core/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cap_holes_command_test {

namespace {

using namespace rivelto::test;

// Writes the triangles to path as a binary STL and returns what admesh prints about it, stderr
// included. The stream is a temporary, destroyed at the end of its statement, so the file is
// complete and closed before admesh opens it. A failed run fails the test but still returns the
// report.
std::string Admesh(const std::string& path, const std::vector<CFace>& faces)
{
    std::ofstream(path, std::ios::binary) << rivelto::test::BinaryStl(faces);
    int status = -1;
    const std::string report = rv::test::RunCommand("admesh " + rv::test::ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    return report;
}

// The distinct heights (to 1e-4 mm) of an object's triangle corners.
std::set<double> Heights(const rvPolygonObject& object)
{
    // Rounding merges corners that differ by float noise, which would otherwise be separate
    // entries in the set, and lets the result be compared exactly with literals such as 7.0.
    std::set<double> heights;
    for (int i = 0; i < object.TriangleCount(); ++i)
        for (int k = 0; k < 3; ++k) heights.insert(std::round(object.GetTriangle(i).Vertex(k).z * 1e4) / 1e4);
    return heights;
}

// Runs the commands on the application's own document, with a stock a little larger than the plate
// and one drilling operation in the job. That operation is the probe: it is marked clean before a
// command and its dirty flag is read afterwards.
class CapHolesCommand : public AppFixture {
protected:
    void SetUp() override
    {
        // The application has to be started first; the document and the job below are taken from
        // it.
        Start();
        doc = app->GetDocument();
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(-22, -22, -1), Point(22, 22, 12)));
        drilling = std::make_shared<rvOpDrilling>();
        job->AddOperation(drilling);
    }

    // Puts a plate with the given features into the document. The returned model is the one the
    // document holds, so caps added by a command show up in it. Marking the operation clean comes
    // after SetGeometry, so that a dirty flag seen later comes from the command under test.
    std::shared_ptr<CPolygonModel2> LoadPlate(const std::vector<Round>& rounds)
    {
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, PlateFaces(rounds)));
        doc->SetGeometry(model);
        drilling->MarkClean();
        return model;
    }

    // The whole job as JSON text. Two of these are compared as strings to show that a cancelled
    // list, or caps made and removed again, leave the job exactly as it was.
    std::string JobText()
    {
        json_value json;
        EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
        return Json(json);
    }

    // Every triangle of the model, caps included.
    static std::vector<CFace> ModelFaces(const CPolygonModel2& model)
    {
        std::vector<CFace> faces;
        for (const auto& object : model.GetObjectList())
            for (int i = 0; i < object->TriangleCount(); ++i) faces.push_back(object->GetTriangle(i));
        return faces;
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<rvOpDrilling> drilling;
};

TEST_F(CapHolesCommand, BothAreRegisteredForEveryJobOnAMeshExclusive)
{
    for (const char* name : {"capholes", "removecaps"}) {
        SCOPED_TRACE(name);
        CCAMCommand* command = app->FindCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), 15);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

// The features, what the list offers, what the user does there and the caps
// that result.
TEST_F(CapHolesCommand, HolesAreListedByKindAndTheChosenOnesCapped)
{
    // One expected row of the list. A feature may give two rows: the counterbore is a blind hole
    // from 5 to 10 and a through hole from 0 to 5.
    struct Listed {
        double x, y, diameter;
        HoleType type;
        double zmin, zmax;
    };
    // How the scripted user leaves the list: the first three set the enabled flags and accept,
    // Cancel makes the list return false.
    enum class User { AcceptAll, AcceptNone, AcceptFirst, Cancel };
    struct Case {
        const char* what;
        std::vector<Round> rounds;
        User user;
        std::vector<Listed> listed;
        std::set<double> capHeights;  // empty: no cap object
        // A rim of 64 corners takes 64 - 2 = 62 triangles and a hole has two rims, so one hole
        // gives 124. The counterbore gives 248 from four rims but just three heights, since both
        // of its holes have a rim at 5.
        int capTriangles;
        // Whether the drilling operation must be dirty afterwards. Accepting is enough, even with
        // no hole listed or none enabled; cancelling must leave it clean.
        bool invalidated;
    };
    const Round through{RoundKind::Through, 0, 0, 10};
    // The last figure is the depth from the top face: 3 in a plate 10 thick puts the hole's floor
    // at 7, the zmin expected below.
    const Round blind{RoundKind::Blind, 8, 8, 6, 3};
    const Round smallThrough{RoundKind::Through, -10, -10, 6};
    const Case cases[] = {
        {"through", {through}, User::AcceptAll, {{0, 0, 10, HoleType::Through, 0, 10}}, {0.0, 10.0}, 124, true},
        {"through without wall",
         {{RoundKind::ThroughNoWall, 0, 0, 10}},
         User::AcceptAll,
         {{0, 0, 10, HoleType::Through, 0, 10}},
         {0.0, 10.0},
         124,
         true},
        {"blind", {blind}, User::AcceptAll, {{8, 8, 6, HoleType::Blind, 7, 10}}, {7.0, 10.0}, 124, true},
        {"boss", {{RoundKind::Boss, 0, 0, 10, 5}}, User::AcceptAll, {}, {}, 0, true},
        // The test cutters are 0.95 and 1.05 × the diameter: the counterbore
        // (Ø10 over Ø9.2) stops the narrow one at its step.
        {"counterbore",
         {{RoundKind::Counterbore, 0, 0, 10, 5, 9.2}},
         User::AcceptAll,
         {{0, 0, 10, HoleType::Blind, 5, 10}, {0, 0, 9.2, HoleType::Through, 0, 5}},
         {0.0, 5.0, 10.0},
         248,
         true},
        {"two enabled",
         {smallThrough, blind},
         User::AcceptAll,
         {{-10, -10, 6, HoleType::Through, 0, 10}, {8, 8, 6, HoleType::Blind, 7, 10}},
         {0.0, 7.0, 10.0},
         248,
         true},
        {"only the first enabled",
         {smallThrough, blind},
         User::AcceptFirst,
         {{-10, -10, 6, HoleType::Through, 0, 10}, {8, 8, 6, HoleType::Blind, 7, 10}},
         {0.0, 10.0},
         124,
         true},
        {"none enabled",
         {smallThrough, blind},
         User::AcceptNone,
         {{-10, -10, 6, HoleType::Through, 0, 10}, {8, 8, 6, HoleType::Blind, 7, 10}},
         {},
         0,
         true},
        {"cancel",
         {smallThrough, blind},
         User::Cancel,
         {{-10, -10, 6, HoleType::Through, 0, 10}, {8, 8, 6, HoleType::Blind, 7, 10}},
         {},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the calls of the case before, so that the single list call expected below
        // belongs to this one.
        ui.ClearCalls();
        const std::shared_ptr<CPolygonModel2> model = LoadPlate(c.rounds);
        const std::string before = JobText();

        std::vector<hole> listed;
        BoundingBox markers;
        std::vector<std::shared_ptr<rv::real_object>> drawn;
        // The holes and the scene are copied inside the answer because the markers exist just
        // while the list is open; once the command returns they must be gone.
        ui.AnswerHoleList([&](std::vector<hole>& holes) {
            listed = holes;
            markers = rv::scene::Get()->GetBounds();
            drawn = rv::scene::Get()->TakeSnapshot();
            // Flags are written for each hole, off as well as on, so the outcome doesn't depend on
            // how they came in. AcceptFirst keeps index 0, which in its case is the through hole
            // at (-10, -10).
            for (std::size_t i = 0; i < holes.size(); ++i)
                holes[i].enabled = c.user == User::AcceptAll || (c.user == User::AcceptFirst && i == 0);
            return c.user != User::Cancel;
        });
        // The command succeeds in each of these cases, a cancelled list and a list without rows
        // included, and shows no message.
        EXPECT_TRUE(app->ExecuteCommand("capholes"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(ui.Messages().empty());

        // The list, every hole on at first.
        ASSERT_EQ(listed.size(), c.listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            SCOPED_TRACE(i);
            const Listed& e = c.listed[i];
            EXPECT_NEAR(listed[i].p.x, e.x, 1e-3);
            EXPECT_NEAR(listed[i].p.y, e.y, 1e-3);
            EXPECT_NEAR(listed[i].diameter, e.diameter, 0.01);
            EXPECT_EQ(listed[i].type, e.type);
            EXPECT_NEAR(listed[i].zmin, e.zmin, 1e-3);
            EXPECT_NEAR(listed[i].zmax, e.zmax, 1e-3);
            EXPECT_TRUE(listed[i].enabled);
        }
        const std::vector<UiCall> shown = ui.CallsOf(UiCallKind::HoleList);
        // The boss case also expects one list call, with no rows. A plain box behaves differently:
        // it gets a message and no list, as the refusals test below shows.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].choices, std::vector<std::wstring>(c.listed.size(), L"X"));

        // Markers while the list was open: a white line per hole through
        // the stock and the part (z -1 to 12) and grey see-through
        // cylinders from each hole's bottom to 20 above its top; none
        // afterwards.
        ASSERT_EQ(drawn.size(), c.listed.empty() ? 1u : 2u);
        // The first object holds the lines, and is there with none in it when no hole is listed.
        // The second, with the cylinders, exists only when there are holes.
        EXPECT_EQ(drawn[0]->lines.size(), c.listed.size());
        for (const CPolylinef& line : drawn[0]->lines) {
            ASSERT_EQ(line.Size(), 2);
            // Taking the larger and the smaller z accepts a line drawn in either direction.
            EXPECT_NEAR(std::max(line[0].z, line[1].z), 12.0, 1e-4);
            EXPECT_NEAR(std::min(line[0].z, line[1].z), -1.0, 1e-4);
        }
        if (!c.listed.empty()) {
            EXPECT_FLOAT_EQ(drawn[1]->color.a, 0.35f);
            // 100 sides of two triangles and two lids of 100 per hole
            EXPECT_EQ(drawn[1]->triangles.size(), 400 * c.listed.size());
            // The scene's bounds must start at the lowest hole bottom although the lines reach
            // down to -1, so the lines don't count towards them. For the blind hole alone the
            // range is 7 to 30.
            double lowest = kPlateThickness;
            for (const Listed& e : c.listed) lowest = std::min(lowest, e.zmin);
            ASSERT_TRUE(markers.IsValid());
            EXPECT_NEAR(markers.min.z, lowest, 1e-3);
            EXPECT_NEAR(markers.max.z, kPlateThickness + 20.0, 1e-3);
        }
        // Releases the markers this test still holds before the scene is asked whether anything is
        // left in it.
        drawn.clear();
        rv::scene::Get()->TakeSnapshot();
        EXPECT_FALSE(rv::scene::Get()->GetBounds().IsValid());

        // The caps: one object of kind 5 after the part, or none.
        if (c.capHeights.empty()) {
            EXPECT_EQ(model->GetObjectCount(), 1);
        } else {
            ASSERT_EQ(model->GetObjectCount(), 2);
            const rvPolygonObject& cap = *model->GetObject(1);
            EXPECT_EQ(cap.GetKind(), rvPolygonObject::kCap);
            EXPECT_EQ(Heights(cap), c.capHeights);
            EXPECT_EQ(cap.TriangleCount(), c.capTriangles);  // 62 per 64-gon rim
            // Cap triangles must face up wherever they lie: the cap at z 0 is held to the same
            // normal as the one at z 10.
            for (int i = 0; i < cap.TriangleCount(); ++i) {
                const CFace& f = cap.GetTriangle(i);
                EXPECT_TRUE(f.CheckOrder()) << i;
                EXPECT_NEAR(f.Normal().z, 1.0, 1e-6) << i;
            }
        }
        EXPECT_EQ(drilling->IsDirty(), c.invalidated);
        if (c.user == User::Cancel) {
            EXPECT_EQ(JobText(), before);
        }
    }
}

// The list is cancelled in both rounds, so the plate loaded once at the start stays uncapped and
// serves for millimetres and inches alike.
TEST_F(CapHolesCommand, TheListShowsMillimetresWhateverTheDisplayUnit)
{
    LoadPlate({{RoundKind::Through, 0, 0, 10}});
    for (const bool displayMM : {true, false}) {
        SCOPED_TRACE(displayMM);
        ui.ClearCalls();
        SetDisplayMM(app->GetPreferences(), displayMM);
        ui.AnswerHoleList([](std::vector<hole>&) { return false; });
        EXPECT_TRUE(app->ExecuteCommand("capholes"));
        const std::vector<UiCall> shown = ui.CallsOf(UiCallKind::HoleList);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].initial, L"mm");
    }
}

TEST_F(CapHolesCommand, RefusalsAndAPartWithoutHoles)
{
    // The geometry is loaded by a function that runs right before the command. The expected result
    // and message are separate because they don't go together: a part without holes gives an error
    // message, yet the command returns true, while the wrong kind of geometry or an empty mesh
    // makes it return false.
    struct Case {
        const char* what;
        std::function<void()> load;
        const char* command;
        bool result;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"caps on a relief", [&] { doc->SetGeometry(rivelto::test::MakeSmallRelief()); }, "capholes", false,
         L"Error|Cap Holes requires a polygon model"},
        {"caps without holes",
         [&] {
             auto box = std::make_shared<CPolygonModel2>();
             box->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
             doc->SetGeometry(box);
         },
         "capholes", true, L"Error|No holes were detected"},
        {"removing from a relief", [&] { doc->SetGeometry(rivelto::test::MakeSmallRelief()); }, "removecaps", false,
         L"Error|No file loaded."},
        {"removing from an empty mesh", [&] { doc->SetGeometry(std::make_shared<CPolygonModel2>()); }, "removecaps",
         false, L"Error|No file loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        c.load();
        EXPECT_EQ(app->ExecuteCommand(c.command), c.result);
        // Compares the whole vector, so a second message would fail the case too.
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::HoleList).empty());
    }
}

TEST_F(CapHolesCommand, RemoveCapsTakesEveryCapAwayNeighboursIncluded)
{
    struct Case {
        const char* what;
        std::vector<int> kinds;  // of the model's objects, in order
        std::vector<int> left;
    };
    // Neighbouring caps are the hard case for removal by index: in {0, 5, 5}, taking out index 1
    // moves the last cap into its place, and a loop that then stepped on to index 2 would leave it
    // behind.
    const Case cases[] = {
        {"two caps next to each other", {0, 5, 5}, {0}},
        {"caps first, between and last", {5, 0, 5, 5, 4, 5}, {0, 4}},
        {"no cap", {0, 4}, {0, 4}},
    };
    // The same box serves for each object, since the commands are to tell caps from parts by their
    // kind and not by their shape.
    const std::vector<CFace> box = rivelto::test::BoxFaces(Point(0, 0, 0), Point(10, 10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = std::make_shared<CPolygonModel2>();
        for (const int kind : c.kinds) model->AddObject(std::make_shared<rvPolygonObject>(kind, box));
        doc->SetGeometry(model);
        drilling->MarkClean();
        EXPECT_TRUE(app->ExecuteCommand("removecaps"));
        std::vector<int> left;
        for (const auto& object : model->GetObjectList()) left.push_back(object->GetKind());
        EXPECT_EQ(left, c.left);
        // Expected in each case, even where there was no cap to remove.
        EXPECT_TRUE(drilling->IsDirty());
    }
}

// Caps then their removal, without undo: the job's text comes back byte for
// byte, and no undo entry was made.
TEST_F(CapHolesCommand, CapsThenRemoveCapsGiveTheJobBack)
{
    LoadPlate({{RoundKind::Through, -10, -10, 6}, {RoundKind::Blind, 8, 8, 6, 3}});
    const std::string before = JobText();
    // Loading the plate may have set the flag; clearing it here ties the check after the command
    // to the caps. The same is done again before removecaps.
    doc->ClearModified();
    // Accepts the list untouched. As the holes come in enabled, both get capped.
    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    ASSERT_TRUE(app->ExecuteCommand("capholes"));
    const std::string capped = JobText();
    EXPECT_NE(capped, before);
    EXPECT_TRUE(doc->IsModified()) << "the caps are saved with the part: the user is asked before they are lost";
    EXPECT_NE(capped.find("\"type\":5"), std::string::npos);
    // The caps are kept in the job file with their kind.
    std::string bytes;
    std::wstring error;
    // Writes the job to memory and reads it into a second document, so what is checked next comes
    // from the saved bytes and not from the model still open here.
    ASSERT_TRUE(WriteJobBytes(doc, bytes, error));
    CRiveltoDoc reopened;
    ASSERT_TRUE(ReadJobBytes(&reopened, bytes, error));
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(reopened.GetGeometry());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetObjectCount(), 2);
    EXPECT_EQ(model->GetObject(1)->GetKind(), rvPolygonObject::kCap);
    // Two holes with two rims of 62 triangles each, the same count as before saving.
    EXPECT_EQ(model->GetObject(1)->TriangleCount(), 248);

    doc->ClearModified();
    ASSERT_TRUE(app->ExecuteCommand("removecaps"));
    EXPECT_EQ(JobText(), before);
    // Neither command may leave an undo entry, although both mark the document as modified.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
}

// A plate whose through hole has lost its wall is open: admesh has to add
// facets to close it. Capped, it is one closed part as it is, with the
// plate's whole volume.
TEST_F(CapHolesCommand, CapsCloseAPlateWhoseHoleHasNoWall)
{
    const std::shared_ptr<CPolygonModel2> model = LoadPlate({{RoundKind::ThroughNoWall, 0, 0, 10}});
    // The plate goes to admesh before the cap command runs, as a control: it shows that the hole
    // really leaves the mesh open, without which the zeros expected after capping would prove
    // little.
    const std::string open = Admesh(dir.File("open.stl"), ModelFaces(*model));
    EXPECT_GT(AdmeshFigure(open, "Facets added"), 0) << open;

    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    ASSERT_TRUE(app->ExecuteCommand("capholes"));
    ASSERT_EQ(model->GetObjectCount(), 2);
    const std::string capped = Admesh(dir.File("capped.stl"), ModelFaces(*model));
    EXPECT_EQ(AdmeshFigure(capped, "Number of parts"), 1) << capped;
    EXPECT_EQ(AdmeshFigure(capped, "Edges fixed"), 0) << capped;
    EXPECT_EQ(AdmeshFigure(capped, "Facets added"), 0) << capped;
    // 40 × 40 × 10 is 16000 mm³, the plate as if it had no hole; 16 is a thousandth of that.
    EXPECT_NEAR(AdmeshFigure(capped, "Volume"), 16000.0, 16.0) << capped;
}

// The caps of holes given directly: one outline each, every other hole
// left alone.
TEST(HoleCaps, OnlyEnabledHolesWithOutlinesAreCapped)
{
    // Outline of a unit square at height z, from x to x + 1 and y 0 to 1. It has four points, the
    // first not repeated at the end, and so fills with 4 - 2 = 2 triangles.
    auto square = [](double x, double z) {
        CPolylinef outline;
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the bare braces after it have no type of their own.
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            outline.Add(Pointf(Point(x + dx, dy, z)));
        return outline;
    };
    hole a, b, c;
    // The enabled flag is left as constructed, and the cases rely on it being on.
    a.profiles = {square(0, 5)};
    b.profiles = {square(3, 2), square(3, 4)};
    b.enabled = false;
    // c has no outline.
    struct Case {
        const char* what;
        std::vector<hole> holes;
        int triangles;  // 0: no object
    };
    // A copy, so that b stays disabled for the cases that need it so.
    hole bOn = b;
    bOn.enabled = true;
    // In "one outline", a gives 2 triangles, b is off and c has nothing to fill. In the last case
    // a gives 2 and the two outlines of bOn 2 each, 6 together.
    const Case cases[] = {
        {"none", {}, 0},
        {"disabled and bare only", {b, c}, 0},
        {"one outline", {a, b, c}, 2},
        {"two outlines each capped", {a, bOn}, 6},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        const std::shared_ptr<rvPolygonObject> cap = MakeHoleCaps(cs.holes);
        // With nothing to cap the result is a null pointer, not an object without triangles, so
        // callers have to test for it before adding it to a model.
        if (cs.triangles == 0) {
            EXPECT_EQ(cap, nullptr);
            continue;
        }
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->GetKind(), rvPolygonObject::kCap);
        EXPECT_EQ(cap->TriangleCount(), cs.triangles);
    }
}

}  // namespace

}  // namespace cap_holes_command_test
