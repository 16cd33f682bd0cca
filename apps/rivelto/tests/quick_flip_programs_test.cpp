// The programs of a quick-flip job, read back by LinuxCNC's rs274: the top
// face and the reference edges of the block cut from the top, then the
// turned block squared again from below. On two blocks, with the distance
// around the geometry the quick flip sets and with a larger one: the top
// program faces at the depth asked below the block's top (Z 0 there) and
// runs the edge cutter with its inner edge exactly the edge distance inside
// the block's sides, centred on zero; the bottom program counts from the
// front left corner of the block those cuts leave, with Z 0 on the faced
// face: its own squaring runs its margin inside that block, centred on it,
// down from the turned block's top.
#include "commands/inspect_toolpath.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "dialog_logic/post_list.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/operation_reach.h"
#include "support/quick_flip_answers.h"
#include "support/recording_platform.h"
#include "support/rs274_runner.h"
#include "support/step_fixtures.h"
#include "support/stl_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quick_flip_programs_test {

namespace {

using rivelto::test::AnswerQuickFlip;
using rivelto::test::ExpectFlipReaches;
using rivelto::test::OperationReach;
using rivelto::test::ReachByOperation;
using rivelto::test::Rs274Run;

const std::vector<std::string> kTitles = {"Facing", "Stock Edge Prep"};

struct BlockCase {
    const char* why;
    Point part;          // the part's size; its lowest corner at (7, 11, -10)
    Point block;         // the block chosen in "Stock Dimensions"
    double facingDepth;  // the values of "Quick Flip Setup"
    double edgeDistance;
    double edgeDepth;
    double edgeDiameterInch;  // the edge tool: a flat end mill, number 102
    double around;            // the distance around the geometry when calculated
    double bottomMargin;      // the second side's own squaring: its margin and depth
    double bottomDepth;
};

class QuickFlipPrograms : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        base = std::make_unique<rivelto::test::ScopedBaseFolder>(dir.Path(), std::vector<std::string>{
                                                                                  "rs274_generic_mm.con"});
        out = dir.Path() + "/out/";
        std::filesystem::create_directory(out);
        Start();
        SetDisplayMM(app->GetPreferences(), true);
    }
    void TearDown() override
    {
        SetInspectWindowOpener(nullptr);
        base.reset();
    }

    // Runs "QuickFlip" on the document's part with the block and the values
    // of "Quick Flip Setup" given, the question answered Yes.
    void MakeQuickFlip(const Point& block, double facingDepth, double edgeDistance, double edgeDepth,
                       const std::shared_ptr<CTool>& facingTool, const std::shared_ptr<CTool>& edgeTool)
    {
        AnswerQuickFlip(ui, *app->GetDocument()->GetJob(),
                        {.block = block,
                         .facingTool = facingTool,
                         .edgeTool = edgeTool,
                         .facingDepth = facingDepth,
                         .edgeDistance = edgeDistance,
                         .edgeDepth = edgeDepth});
        ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
        ASSERT_TRUE(app->GetDocument()->GetJob()->IsQuickFlip());
    }

    // Calculates the job and saves both programs through the one
    // configuration, as "<program>.nc".
    void WritePrograms(const std::string (&programs)[2])
    {
        SetInspectWindowOpener([&](CCMDInspectToolpath& command) {
            ui.CallAfter([&] {
                PostList list(ui, app->GetPreferences());
                list.Scan(ToWide(base->Posts()));
                ASSERT_EQ(list.GetPosts().size(), 1u);
                for (const std::string& program : programs) ui.AnswerFileOfKind(ToWide(program), 0);
                command.InspectWriteGcode(command.GetDocument(), command.GetJob());
                if (command.IsDialogOpen()) command.InspectDone();
            });
        });
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        ASSERT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().front());
        ASSERT_TRUE(ui.ScriptErrors().empty()) << ui.ScriptErrors().front();
    }

    std::unique_ptr<rivelto::test::ScopedBaseFolder> base;
    std::string out;
};

TEST_F(QuickFlipPrograms, EdgesCutInsideTheBlockAndTheSecondSideCountsFromTheBlockTheyLeave)
{
    const BlockCase cases[] = {
        {"120 x 70 x 16 with the quick flip's own 5 mm around, #102 of 1/8 in", Point(100, 50, 10),
         Point(120, 70, 16), 2.0, 2.0, 8.0, 0.125, 5.0, 1.0, 3.0},
        {"100 x 80 x 30, a wider cutter and 12 mm around the geometry", Point(70, 60, 20), Point(100, 80, 30), 1.5,
         3.5, 10.0, 0.25, 12.0, 2.0, 4.0},
    };
    // The generic configuration writes three decimals; rs274 reads them
    // back with four: an edge is off by at most 0.00055.
    constexpr double kEdge = 0.001;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.why);
        CRiveltoDoc& doc = *app->GetDocument();
        auto model = std::make_shared<CPolygonModel2>();
        const Point low(7, 11, -10);
        model->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(low, low + c.part)));
        doc.SetGeometry(model);
        doc.GetJob()->CreateTopSetup();

        const auto facingTool = rivelto::test::FlatMillMM(1, 12);
        const auto edgeTool = MakeFlatTool(102, c.edgeDiameterInch, 0.5, c.edgeDiameterInch, 1.25, 2);
        ASSERT_NO_FATAL_FAILURE(
            MakeQuickFlip(c.block, c.facingDepth, c.edgeDistance, c.edgeDepth, facingTool, edgeTool));
        const std::shared_ptr<CJob> job = doc.GetJob();
        job->SetMachineMargin(c.around);
        // The second side squared again with the same cutter.
        auto squaring = std::make_shared<rvOpStockEdgePrep>();
        squaring->SetTool(edgeTool);
        squaring->SetMargins(c.bottomMargin, c.bottomMargin);
        squaring->SetMaxDepth(c.bottomDepth);
        job->GetSetup(1)->AddOperation(squaring);

        // The calculation offers to widen the distance around the geometry
        // to the largest tool: refused, it stays as set.
        if (std::max(facingTool->GetDiameterMM(), edgeTool->GetDiameterMM()) > c.around) ui.AnswerYesNo(false);
        const std::string programs[2] = {out + "top", out + "bottom"};
        ASSERT_NO_FATAL_FAILURE(WritePrograms(programs));
        EXPECT_EQ(job->GetMachineMargin(), c.around);

        rivelto::test::Rs274Options options;
        options.tools = {1, 102};
        const double r = edgeTool->GetDiameterMM() / 2.0;

        // Top: Z 0 on the block's top, X and Y 0 at its centre.
        const Rs274Run top = rivelto::test::RunRs274File(programs[0] + ".nc", options);
        ASSERT_TRUE(rivelto::test::RunsCleanly(top));
        const auto topCuts = ReachByOperation(top, kTitles);
        ASSERT_EQ(topCuts.size(), 2u);
        ASSERT_EQ(topCuts[0].title, "Facing");
        ASSERT_EQ(topCuts[1].title, "Stock Edge Prep");
        const OperationReach& faced = topCuts[0];
        const OperationReach& edges = topCuts[1];
        // The block the top's cuts leave, turned over about X: its front
        // left corner was the back left one of the cuts, and its bottom is
        // the faced face. Every number comes from the top program.
        const double width = (edges.maxX - r) - (edges.minX + r);
        const double depth = (edges.maxY - r) - (edges.minY + r);
        const double height = c.block.z + faced.minZ;
        const Rs274Run bottom = rivelto::test::RunRs274File(programs[1] + ".nc", options);
        ASSERT_TRUE(rivelto::test::RunsCleanly(bottom));
        const auto bottomCuts = ReachByOperation(bottom, kTitles);
        ASSERT_EQ(bottomCuts.size(), 1u);
        const OperationReach& squared = bottomCuts[0];
        // Faced the depth asked below the block's top, the cutter's inner
        // edge the edge distance inside each side; the second side squared
        // with the same cutter.
        ExpectFlipReaches(faced, edges, squared,
                          {.facedZ = -c.facingDepth,
                           .edgeZ = -c.edgeDepth,
                           .edgeHalfX = c.block.x / 2 - c.edgeDistance,
                           .edgeHalfY = c.block.y / 2 - c.edgeDistance,
                           .edgeRadius = r,
                           .blockX = width,
                           .blockY = depth,
                           .squareMargin = c.bottomMargin,
                           .squareZ = height - c.bottomDepth,
                           .squareRadius = r},
                          kEdge);
        EXPECT_NEAR((squared.minX + squared.maxX) / 2, width / 2, kEdge) << "centred on the block";
        EXPECT_NEAR((squared.minY + squared.maxY) / 2, depth / 2, kEdge) << "centred on the block";
        EXPECT_GT(squared.feeds, 4);

        ui.ClearCalls();
        SetInspectWindowOpener(nullptr);
        for (const std::string& program : programs) std::filesystem::remove(program + ".nc");
    }
}

// Replace Geometry on a quick-flip job: a new part, far from the old one,
// opened in its place with the job kept. The block keeps its size and cuts
// and is laid around the new part, so the bottom program's roughing runs
// over the new part as the turned block holds it.
TEST_F(QuickFlipPrograms, ANewPartInPlaceOfTheOldIsRoughedFromBelowWhereTheTurnedBlockHoldsIt)
{
    CRiveltoDoc& doc = *app->GetDocument();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(7, 11, -10), Point(107, 61, 0))));
    doc.SetGeometry(model);
    doc.GetJob()->CreateTopSetup();
    const auto tool = rivelto::test::FlatMillMM(1, 6);
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(120, 70, 16), 2.0, 2.0, 8.0, tool, tool));

    const std::string part = dir.Write(
        "new.stl", rivelto::test::BinaryStl(rivelto::test::BoxFaces(Point(150, 100, 0), Point(190, 120, 6))));
    json_value params;
    params["filename"].SetString(part);
    params["units"].SetString("mm");
    params["no_orient"].SetBool(true);
    params["replace"].SetBool(true);
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", params));
    ui.RunPendingCalls();
    const std::shared_ptr<CJob> job = doc.GetJob();
    ASSERT_TRUE(job->IsQuickFlip());

    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(tool);
    rough->SetStepdown(Dimension::MM(3));
    rough->SetStepover(Dimension::MM(3));
    // Rates the configuration writes as they are (its whole millimetres per
    // minute would refuse the default 1 inch per minute).
    rough->SetFeedrate(Dimension::MM(800));
    rough->SetPlungerate(Dimension::MM(200));
    job->AddOperation(rough);
    const double around = job->GetMachineMargin();
    // The calculation offers to widen the distance around the geometry to
    // the tool: refused.
    ui.AnswerYesNo(false);
    const std::string programs[2] = {out + "top", out + "bottom"};
    ASSERT_NO_FATAL_FAILURE(WritePrograms(programs));

    // Worked out by hand: the 120 x 70 x 16 block centred on the new part
    // (150, 100, 0) to (190, 120, 6) across, 2 mm under it: (110, 75, -2) to
    // (230, 145, 14); cut 2 mm in at the sides and 2 mm off the top:
    // (112, 77, -2) to (228, 143, 12). Turned over about X, the bottom zero
    // is its corner (112, 143, 12): X = x - 112, Y = 143 - y, Z = 12 - z.
    // The part lies at X 38..78, Y 23..43, Z 6..12.
    const BoundingBox seen(Point(38, 23, 6), Point(78, 43, 12));
    rivelto::test::Rs274Options options;
    options.tools = {1};
    const Rs274Run bottom = rivelto::test::RunRs274File(programs[1] + ".nc", options);
    ASSERT_TRUE(rivelto::test::RunsCleanly(bottom));
    const auto cuts = ReachByOperation(bottom, {"Parallel Rough"});
    ASSERT_EQ(cuts.size(), 1u) << bottom.transcript;
    const OperationReach& roughed = cuts[0];
    ASSERT_GT(roughed.feeds, 4);
    // The roughing goes round the part: its reach covers the part and keeps
    // within the distance around it and the cutter's radius (the generic
    // configuration's three decimals, read back with four, within 0.001).
    const double reach = around + tool->GetDiameterMM() / 2.0 + 0.001;
    EXPECT_LE(roughed.minX, seen.min.x);
    EXPECT_GE(roughed.minX, seen.min.x - reach);
    EXPECT_GE(roughed.maxX, seen.max.x);
    EXPECT_LE(roughed.maxX, seen.max.x + reach);
    EXPECT_LE(roughed.minY, seen.min.y);
    EXPECT_GE(roughed.minY, seen.min.y - reach);
    EXPECT_GE(roughed.maxY, seen.max.y);
    EXPECT_LE(roughed.maxY, seen.max.y + reach);
    // Nothing under the turned block's bottom, on the table.
    EXPECT_GE(roughed.minZ, -0.001);

    SetInspectWindowOpener(nullptr);
}

// Replace Geometry with occt-misc's screw over a quick-flip job made for a
// block of 100 x 60 x 40: the screw stands 42.3 high as the file has it,
// more than the 36 the cut block holds above its bottom's 2 mm; the
// orientation lays it down (42.3 x 20 x 19.8), and the cut block of 96 x 56
// holds it. The job stays two-sided with its block's preparation, nothing is
// said, the window keeps the job's file, changes and undo, and the job is
// changed; one undo step gives back the part and the job as they were.
TEST_F(QuickFlipPrograms, AStepPartThatFitsOnceOrientedKeepsTheQuickFlipAndOneUndoGivesTheOldJobBack)
{
    CRiveltoDoc& doc = *app->GetDocument();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(-44.5, -23, 0), Point(44.5, 23, 36))));
    doc.SetGeometry(model);
    doc.GetJob()->CreateTopSetup();
    const auto tool = rivelto::test::FlatMillMM(1, 6);
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(100, 60, 40), 2.0, 2.0, 8.0, tool, tool));
    const std::shared_ptr<CJob> job = doc.GetJob();
    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(tool);
    job->AddOperation(rough);
    const std::vector<std::shared_ptr<CMachineOp>> firstOps = job->GetSetup(0)->GetOperations();
    const std::vector<std::shared_ptr<CMachineOp>> secondOps = job->GetSetup(1)->GetOperations();
    ASSERT_EQ(firstOps.size(), 3u) << "facing, edges, roughing";
    const BoundingBox block = job->GetStock()->GetBounds();
    const Point zero = job->GetProgramZero();
    doc.ClearModified();
    ui.ClearCalls();
    std::vector<std::wstring>& warnings = camlib::test::InstalledRecordingPlatform().messages;
    warnings.clear();

    ui.AnswerFile(ToWide(std::string(rivelto::test::kStepSamples) + "screw.step"));
    ASSERT_TRUE(app->ExecuteCommand("ReplaceGeometry"));
    app->ProcessCommandQueue();  // the loader, then the orientation (OK on its first guess)
    ui.RunPendingCalls();
    ASSERT_TRUE(ui.ScriptErrors().empty()) << ui.ScriptErrors().front();
    ASSERT_EQ(ui.CallsOf(UiCallKind::OrientDialog).size(), 1u);
    const BoundingBox screw = doc.GetGeometry()->GetBoundsFiltered(true);
    EXPECT_NEAR(screw.Size().z, 19.843, 5e-4) << "laid down";
    EXPECT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().front());
    EXPECT_TRUE(warnings.empty()) << ToNarrow(warnings.front());
    EXPECT_TRUE(job->IsQuickFlip());
    EXPECT_EQ(job->GetSetupCount(), 2u);
    EXPECT_EQ(job->GetSetup(0)->GetOperations(), firstOps);
    // The block around the laid-down screw, its size kept.
    const BoundingBox around = job->GetStock()->GetBounds();
    EXPECT_NEAR(around.Size().x, 100, 1e-9);
    EXPECT_NEAR(around.Size().y, 60, 1e-9);
    EXPECT_NEAR(around.min.z, screw.min.z - 2.0, 1e-9);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.CanUndo());
    EXPECT_EQ(std::count(window.steps.begin(), window.steps.end(), L"OnGeometryReplaced"), 1)
        << "the window keeps the job's file, changes and undo";

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.GetGeometry(), model);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    EXPECT_EQ(job->GetSetup(0)->GetOperations(), firstOps);
    EXPECT_EQ(job->GetSetup(1)->GetOperations(), secondOps);
    EXPECT_EQ(job->GetStock()->GetBounds(), block);
    EXPECT_EQ(job->GetProgramZero(), zero);
}

}  // namespace

}  // namespace quick_flip_programs_test
