// "show_clnet" puts the cutter-location net of a 6.35 mm flat end mill over
// the part within the stock into the view: one green line object per net
// line and one red object of cubes at the bends. A second run replaces the
// first net; without a part it fails with "No file loaded." and leaves no
// net behind.
#include "app/application.h"
#include "commands/command.h"

#include "rivelto/document.h"
#include "rv/json_value.h"
#include "view_core/scene.h"

#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/setup_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace show_clnet_command_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::GiveSetupJob;
using rivelto::test::kSetupStock;

struct SceneCount {
    int lineObjects = 0;
    int cubeObjects = 0;
    int other = 0;
};

SceneCount CountScene()
{
    SceneCount count;
    for (const auto& object : rv::scene::Get()->TakeSnapshot()) {
        const bool green = object->color.r == 0.0f && object->color.g == 1.0f && object->color.b == 0.0f;
        const bool red = object->color.r == 1.0f && object->color.g == 0.0f && object->color.b == 0.0f;
        if (green && object->lines.size() == 1 && object->triangles.empty()) ++count.lineObjects;
        else if (red && object->lines.empty()) ++count.cubeObjects;
        else ++count.other;
    }
    return count;
}

Result RunShowClNet(CRivelto& app)
{
    CCAMCommand* command = app.FindCommand("SHOW_CLNET");
    EXPECT_NE(command, nullptr);
    if (!command) return Result::Error("missing");
    return command->Invoke(app.Ui(), &app, app.GetDocument(), json_value());
}

// The command outlives the application, and the net it shows stays in the
// process's scene until it runs again: each test takes its net out, as a
// run without a part does, for the tests after it.
class ShowClNet : public AppFixture {
protected:
    void TearDown() override
    {
        if (!app) return;
        app->GetDocument()->SetGeometry(nullptr);
        RunShowClNet(*app);
    }
};

TEST_F(ShowClNet, ShowsOneLineObjectPerNetLineAndOneCubeObjectAndASecondRunReplacesTheFirst)
{
    CRivelto& app = Start();
    ASSERT_EQ(CountScene().lineObjects, 0) << "no net before the first run";
    GiveSetupJob(*app.GetDocument());

    // The net's spacing is the chord that the end mill's 3.175 mm radius
    // cuts at a depth of 0.0254 / sqrt(2) mm: 2 sqrt(2 r h - h^2), about
    // 0.674 mm. x lines: floor(0.5 + 84 / spacing) + 2, y lines:
    // floor(0.5 + 104 / spacing) + 1, over the stock's 104 x 84 mm.
    const double h = 0.0254 / std::sqrt(2.0);
    const double spacing = 2.0 * std::sqrt(2.0 * 3.175 * h - h * h);
    const int xLines = static_cast<int>(std::floor(0.5 + (kSetupStock.max.y - kSetupStock.min.y) / spacing)) + 2;
    const int yLines = static_cast<int>(std::floor(0.5 + (kSetupStock.max.x - kSetupStock.min.x) / spacing)) + 1;

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        window.steps.clear();
        const Result result = RunShowClNet(app);
        EXPECT_TRUE(result.IsOk()) << result.message;
        const SceneCount count = CountScene();
        EXPECT_EQ(count.lineObjects, xLines + yLines);
        EXPECT_EQ(count.cubeObjects, 1);
        EXPECT_EQ(count.other, 0);
        EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"RequestRedraw", L"RequestRedraw"}));
    }

    // The lines rest on the part's top (z 0) or drop to the stock's floor
    // (z -23); the box's feet are concave bends, so there are cubes, each a
    // multiple of 12 triangles, at the floor.
    int cubes = 0;
    for (const auto& object : rv::scene::Get()->TakeSnapshot()) {
        for (const CPolylinef& line : object->lines)
            for (const Pointf& p : line.points_) {
                EXPECT_GE(p.z, kSetupStock.min.z - 1e-3);
                EXPECT_LE(p.z, 1e-3);
            }
        if (!object->triangles.empty()) {
            EXPECT_EQ(object->triangles.size() % 12, 0u);
            cubes += static_cast<int>(object->triangles.size() / 12);
        }
    }
    EXPECT_GT(cubes, 0);
}

TEST_F(ShowClNet, AFlatPartFillingTheStockHasNoBendsAndStillGivesOneEmptyCubeObject)
{
    CRivelto& app = Start();
    // A 40 x 30 box with the stock on the same footprint: the cutter rests
    // on the flat top everywhere.
    rivelto::test::SetUpFacingJob(app.GetDocumentPtr());
    ASSERT_TRUE(RunShowClNet(app).IsOk());
    const SceneCount count = CountScene();
    EXPECT_GT(count.lineObjects, 0);
    EXPECT_EQ(count.cubeObjects, 1);
    for (const auto& object : rv::scene::Get()->TakeSnapshot()) {
        if (object->lines.empty()) {
            EXPECT_TRUE(object->triangles.empty()) << "no bend, no cube";
        }
    }
}

TEST_F(ShowClNet, WithoutAPartFailsWithNoFileLoadedAndRemovesTheNetShown)
{
    CRivelto& app = Start();
    GiveSetupJob(*app.GetDocument());
    ASSERT_TRUE(RunShowClNet(app).IsOk());
    ASSERT_GT(CountScene().lineObjects, 0);

    app.GetDocument()->SetGeometry(nullptr);
    const Result result = RunShowClNet(app);
    EXPECT_EQ(result.status, Result::kFailed);
    EXPECT_EQ(result.message, "No file loaded.");
    const SceneCount count = CountScene();
    EXPECT_EQ(count.lineObjects + count.cubeObjects + count.other, 0);
}

}  // namespace

}  // namespace show_clnet_command_test
