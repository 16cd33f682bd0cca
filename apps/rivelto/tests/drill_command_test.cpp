// "drill" headless on the feature part (two Ø6 through holes, a Ø3 blind
// hole, a dome and a pocket): the lists are played by the scripted UI host.
// The holes it finds and their kinds, the drills and the operations the job
// gets (order, names, locations, depths), the refusals, Cancel in either
// list changing nothing, every hole off, and the drills' settings kept in
// the preferences' "drills" for the next run; the program of a drilling job
// read back by rs274 changes tool for every drill.
#include "support/app_fixture.h"
#include "support/compact_json.h"
#include "support/feature_part.h"
#include "support/posted_program.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/drill_group.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "commands/command.h"
#include "commands/drill_holes.h"
#include "view_core/scene.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/binary_stl.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace drill_command_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::FeaturePart;
using rivelto::test::Json;

class DrillCommand : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        const std::string path = dir.File("feature.stl");
        part = rivelto::test::WriteFeaturePartStl(path);
        std::vector<CFace> faces;
        ASSERT_TRUE(ReadBinaryStl(ToWide(path), faces, kStlTriangleLimit).ok);
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, std::move(faces)));
        doc->SetGeometry(model);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(-42, -32, 0), Point(42, 32, 28)));
        SetDisplayMM(app->GetPreferences(), true);
    }

    std::vector<std::shared_ptr<rvOpDrilling>> Drillings() const
    {
        std::vector<std::shared_ptr<rvOpDrilling>> ops;
        for (const auto& op : job->GetSetup(0)->GetOperations())
            if (auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op)) ops.push_back(drilling);
        return ops;
    }
    const json_value& Drills() { return app->GetPreferences().MarkDirty().Get("drills"); }

    // "drill" as the lists were answered, giving three drillings; the job
    // calculated and its program written through a configuration that puts
    // the tool's text in parentheses (rs274 reads it back as a comment),
    // then read by rs274 to its end.
    void DrillAndReadBack(rivelto::test::Rs274Run& run)
    {
        ASSERT_TRUE(app->ExecuteCommand("drill"));
        ASSERT_EQ(Drillings().size(), 3u);
        std::wstring error;
        ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
        const rivelto::test::PostedProgram posted = rivelto::test::PostJobSetup("rs274_generic_mm.con", *job, 0);
        ASSERT_TRUE(posted.ok) << posted.error;
        run = rivelto::test::RunRs274(posted.text);
        ASSERT_TRUE(rivelto::test::RunsCleanly(run));
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    FeaturePart part;
};

TEST_F(DrillCommand, IsRegisteredForAThreeAxisJobOnAMeshExclusive)
{
    CCAMCommand* command = app->FindCommand("drill");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), 9);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(DrillCommand, FindsTheThreeHolesAndDrillsThemAtTheirDepths)
{
    std::vector<hole> listed;
    BoundingBox markers;
    ui.AnswerHoleList([&](std::vector<hole>& holes) {
        listed = holes;
        markers = rv::scene::Get()->GetBounds();
        return true;
    });
    std::vector<drill_group> offered;
    ui.AnswerDrillList([&](std::vector<drill_group>& groups) {
        offered = groups;
        groups[1].breakThru = 1.5;
        groups[1].toolNumber = 4;
        groups[0].diameter = 10.0;  // the spot drill: wide enough for its depth
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("drill"));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    // The holes and their kinds.
    ASSERT_EQ(listed.size(), part.holes.size());
    for (const rivelto::test::FeatureHole& expected : part.holes) {
        SCOPED_TRACE(expected.x);
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const hole& h) {
            return std::abs(h.p.x - expected.x) < 0.01 && std::abs(h.p.y - expected.y) < 0.01;
        });
        ASSERT_NE(found, listed.end());
        EXPECT_NEAR(found->diameter, expected.diameter, 0.05);
        EXPECT_EQ(found->type, expected.bottomZ == 0 ? HoleType::Through : HoleType::Blind);
        EXPECT_NEAR(found->zmin, expected.bottomZ, 0.01);
        EXPECT_NEAR(found->zmax, part.thickness, 0.01);
    }
    // While the list is open the holes' markers reach from the lowest
    // bottom to 20 above the tops; afterwards they are gone.
    ASSERT_TRUE(markers.IsValid());
    EXPECT_NEAR(markers.min.z, 0.0, 0.01);
    EXPECT_NEAR(markers.max.z, part.thickness + 20.0, 0.01);
    EXPECT_NEAR(markers.min.x, 12.0 - 0.95 * 3.0, 0.1);
    EXPECT_NEAR(markers.max.x, 34.0 + 0.95 * 1.5, 0.1);
    rv::scene::Get()->TakeSnapshot();
    EXPECT_FALSE(rv::scene::Get()->GetBounds().IsValid());
    const std::vector<UiCall> shown = ui.CallsOf(UiCallKind::DrillList);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].choices, (std::vector<std::wstring>{L"Spot Drill", L"6.000", L"3.000"}));

    // Spot drill, then the drills from the largest.
    const auto ops = Drillings();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0]->GetName(), L"Spot Drill");
    EXPECT_EQ(ops[1]->GetName(), L"6.000 Drill");
    EXPECT_EQ(ops[2]->GetName(), L"3.000 Drill");
    EXPECT_EQ(ops[0]->GetLocations().size(), 3u);
    EXPECT_EQ(ops[1]->CopyTool()->GetToolNumber(), 4);
    for (const DrillLocation& at : ops[1]->GetLocations()) EXPECT_NEAR(at.z, -1.5, 1e-6);
    ASSERT_EQ(ops[2]->GetLocations().size(), 1u);
    EXPECT_NEAR(ops[2]->GetLocations()[0].p.x, 34.0, 0.01);
    EXPECT_NEAR(ops[2]->GetLocations()[0].z, 6.0, 0.01);
    // The 118° spot drill of Ø10 stops where it is as wide as each hole.
    for (const DrillLocation& at : ops[0]->GetLocations()) {
        const double width = at.p.x > 30 ? 3.0 : 6.0;
        EXPECT_NEAR(at.z, part.thickness - width / 2 * std::tan((90 - 59) * M_PI / 180), 0.02);
    }
}

TEST_F(DrillCommand, RefusesAnEditAndAPartThatIsNoMesh)
{
    json_value params = json_value::MakeObject();
    params["UUID"].SetString("OP1234");
    struct Case {
        const char* what;
        bool noGeometry;
        const json_value* params;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"an edit", false, &params, L"Error|Drill edit not supported"},
        {"no part", true, nullptr, L"Error|No valid geometry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        if (c.noGeometry) doc->SetGeometry(nullptr);
        EXPECT_FALSE(c.params ? app->ExecuteCommand("drill", *c.params) : app->ExecuteCommand("drill"));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::HoleList).empty());
        EXPECT_TRUE(Drillings().empty());
    }
}

TEST_F(DrillCommand, APartWithoutHolesIsToldSoAndNothingIsAdded)
{
    auto box = std::make_shared<CPolygonModel2>();
    box->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
    doc->SetGeometry(box);
    EXPECT_TRUE(app->ExecuteCommand("drill"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No holes were detected"});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::HoleList).empty());
    EXPECT_TRUE(Drillings().empty());
}

TEST_F(DrillCommand, CancelInEitherListChangesNothing)
{
    struct Case {
        const char* what;
        bool holeListOk;
    };
    for (const Case& c : {Case{"hole list", false}, Case{"drill list", true}}) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        const std::string before = Json(job->ToJSON());
        ui.AnswerHoleList([&](std::vector<hole>& holes) {
            holes[0].enabled = false;
            return c.holeListOk;
        });
        if (c.holeListOk) {
            ui.AnswerDrillList([](std::vector<drill_group>& groups) {
                groups[1].toolNumber = 9;
                return false;
            });
        }
        EXPECT_FALSE(app->ExecuteCommand("drill"));
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_EQ(Json(job->ToJSON()), before);
        EXPECT_FALSE(Drills().IsDefined());
        EXPECT_EQ(ui.CallsOf(UiCallKind::DrillList).size(), c.holeListOk ? 1u : 0u);
    }
}

TEST_F(DrillCommand, EveryHoleOffGivesOkAndNothing)
{
    ui.AnswerHoleList([](std::vector<hole>& holes) {
        for (hole& h : holes) h.enabled = false;
        return true;
    });
    std::size_t drills = 0;
    bool anyHoles = true;
    ui.AnswerDrillList([&](std::vector<drill_group>& groups) {
        drills = groups.size();
        anyHoles = std::any_of(groups.begin(), groups.end(), [](const drill_group& g) { return !g.holes.empty(); });
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("drill"));
    EXPECT_EQ(drills, 2u);
    EXPECT_FALSE(anyHoles);
    EXPECT_TRUE(Drillings().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(DrillCommand, ADisabledDrillAndOneWithItsHolesOffGetNoOperation)
{
    ui.AnswerHoleList([](std::vector<hole>& holes) {
        // The blind hole off: its drill is left empty.
        for (hole& h : holes) h.enabled = h.diameter > 4;
        return true;
    });
    ui.AnswerDrillList([](std::vector<drill_group>& groups) {
        groups[0].enabled = false;  // no spot drilling
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("drill"));
    const auto ops = Drillings();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]->GetName(), L"6.000 Drill");
    EXPECT_EQ(ops[0]->GetLocations().size(), 2u);
}

TEST_F(DrillCommand, TheDrillsSettingsAreRecalledOnTheNextRun)
{
    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    ui.AnswerDrillList([](std::vector<drill_group>& groups) {
        groups[0].diameter = 10.0;
        groups[0].toolNumber = 2;
        groups[0].rpm = 9000;
        groups[1].toolNumber = 5;
        groups[1].breakThru = 0.75;
        groups[2].plungeRate = 40.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("drill"));
    EXPECT_TRUE(Drills().HasMember("0.1000 mm-spot"));
    EXPECT_TRUE(Drills().HasMember("6.0000 mm"));
    EXPECT_TRUE(Drills().HasMember("3.0000 mm"));

    std::vector<drill_group> recalled;
    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    ui.AnswerDrillList([&](std::vector<drill_group>& groups) {
        recalled = groups;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("drill"));
    ASSERT_EQ(recalled.size(), 3u);
    EXPECT_EQ(recalled[0].toolNumber, 2);
    EXPECT_EQ(recalled[0].rpm, 9000);
    EXPECT_EQ(recalled[1].toolNumber, 5);
    EXPECT_EQ(recalled[1].breakThru, 0.75);
    EXPECT_EQ(recalled[2].plungeRate, 40.0);
}

// The drills as the list first offers them, untouched but the spot drill's
// size: the program, read by rs274, selects and changes a tool of its own
// for the spot drill and each drill (a control that skips a change to the
// tool it holds would otherwise drill every hole with the spot drill).
TEST_F(DrillCommand, TheProgramChangesToolForEveryDrill)
{
    using rivelto::test::Rs274Call;
    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    std::vector<int> offered;
    ui.AnswerDrillList([&](std::vector<drill_group>& groups) {
        for (const drill_group& group : groups) offered.push_back(group.toolNumber);
        groups[0].diameter = 10.0;
        return true;
    });
    rivelto::test::Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(DrillAndReadBack(run));
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3}));
    std::vector<int> selected, changed;
    for (const Rs274Call& call : run.Calls(Rs274Call::Kind::SelectTool))
        selected.push_back(static_cast<int>(call.value));
    for (const Rs274Call& call : run.Calls(Rs274Call::Kind::ChangeTool))
        changed.push_back(static_cast<int>(call.value));
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 3})) << run.transcript;
    EXPECT_EQ(changed, (std::vector<int>{1, 2, 3}));
}

// The drill list shows each drill by the diameter the user set (the spot
// drill Ø10 at 118°, the 6 mm drill given a 118° point, the 3 mm drill
// flat); the program, read back by rs274, names the same diameter in the
// comment of each tool change, a pointed drill with its point's half angle,
// and never the 0.0254 mm of its tip.
TEST_F(DrillCommand, EachToolChangeCommentNamesTheDiameterTheDrillListShows)
{
    ui.AnswerHoleList([](std::vector<hole>&) { return true; });
    ui.AnswerDrillList([&](std::vector<drill_group>& groups) {
        groups[0].diameter = 10.0;
        groups[1].tipAngle = 118.0;
        return true;
    });
    rivelto::test::Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(DrillAndReadBack(run));
    std::vector<std::string> tools;
    for (const std::string& comment : run.Comments())
        if (comment.rfind("Tool ", 0) == 0) tools.push_back(comment.substr(0, comment.find(", Length=")));
    EXPECT_EQ(tools, (std::vector<std::string>{"Tool 1: End Mill Diameter=10.000 mm, Taper=59.0 deg",
                                               "Tool 2: End Mill Diameter=6.000 mm, Taper=59.0 deg",
                                               "Tool 3: End Mill Diameter=3.000 mm"}))
        << run.transcript.substr(0, 800);
}

TEST_F(DrillCommand, BothListsFollowTheDisplayUnit)
{
    struct Case {
        bool mm;
        const wchar_t* unit;
        std::vector<std::wstring> rows;
    };
    for (const Case& c : {Case{true, L"mm", {L"Spot Drill", L"6.000", L"3.000"}},
                          Case{false, L"in", {L"Spot Drill", L"0.236", L"0.118"}}}) {
        SCOPED_TRACE(c.unit);
        ui.ClearCalls();
        SetDisplayMM(app->GetPreferences(), c.mm);
        ui.AnswerHoleList([](std::vector<hole>&) { return true; });
        ui.AnswerDrillList([](std::vector<drill_group>&) { return false; });
        EXPECT_FALSE(app->ExecuteCommand("drill"));
        ASSERT_EQ(ui.CallsOf(UiCallKind::HoleList).size(), 1u);
        EXPECT_EQ(ui.CallsOf(UiCallKind::HoleList)[0].initial, c.unit);
        ASSERT_EQ(ui.CallsOf(UiCallKind::DrillList).size(), 1u);
        EXPECT_EQ(ui.CallsOf(UiCallKind::DrillList)[0].initial, c.unit);
        EXPECT_EQ(ui.CallsOf(UiCallKind::DrillList)[0].choices, c.rows);
    }
}

TEST_F(DrillCommand, TheDropsGiveTheSameHolesOnOneThreadAndOnThePool)
{
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
    ASSERT_NE(model, nullptr);
    std::vector<hole> found;
    for (const auto& object : model->GetObjectList()) FindHoles(object, found, 0.0, kHoleSearchTolerance);
    ASSERT_GT(found.size(), part.holes.size()) << "the dome's rim is a round loop too, and no bore";
    const auto geometry =
        model->BuildCLGeometry(kHoleClCellSize, kHoleClTolerance, kHoleClTolerance, std::make_shared<rv::progress>());
    ASSERT_NE(geometry, nullptr);
    struct Case {
        const char* what;
        int threads;
    };
    std::vector<std::vector<hole>> results;
    for (const Case& c : {Case{"one thread", 1}, Case{"the pool", 0}, Case{"three threads", 3}}) {
        SCOPED_TRACE(c.what);
        std::vector<hole> holes = found;
        ClassifyHoles(holes, *geometry, 0.0, c.threads);
        EXPECT_EQ(holes.size(), part.holes.size());
        results.push_back(std::move(holes));
    }
    for (std::size_t r = 1; r < results.size(); ++r) {
        ASSERT_EQ(results[r].size(), results[0].size());
        for (std::size_t i = 0; i < results[0].size(); ++i) {
            EXPECT_EQ(results[r][i].zmin, results[0][i].zmin);
            EXPECT_EQ(results[r][i].zmax, results[0][i].zmax);
            EXPECT_EQ(results[r][i].type, results[0][i].type);
        }
    }
}

}  // namespace

}  // namespace drill_command_test
