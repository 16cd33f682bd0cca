// The edits of a quick-flip job's part, through their commands: Rotate Z
// 90° makes the job one-sided (the turned part no longer fits the block's
// cut), and its Undo gives every set-up back its programs; a facing both
// set-ups held is not left to cut into the part; a reopened job's depths,
// laid out by the quick flip, are not blamed on the user; Set Geometry Size
// names the block it resizes. The part is 90 × 70 × 20 from the origin,
// with a Contour on its bottom loop in both set-ups; the block 100 × 80 ×
// 30.
#include "support/app_fixture.h"
#include "support/both_sides_toolpaths.h"
#include "support/build_folders.h"
#include "support/inspect_job.h"
#include "support/job_text.h"
#include "support/quick_flip_answers.h"
#include "support/quick_flip_resizes.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "dialog_logic/geometry_transform_values.h"
#include "dialog_logic/max_depth_values.h"
#include "dialog_logic/quick_flip.h"
#include "output/post_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace two_sided_edits_test {

namespace {

const Point kPartLow(0, 0, 0);
const Point kPartHigh(90, 70, 20);
const Point kBlock(100, 80, 30);
constexpr double kContourRadius = 3.0;  // the Contour's Ø6 end mill

// The part's bottom loop, as the contour picker offers it: the Contour
// cuts down beside the whole part.
const PolygonEdge* BottomLoop(const CPolygonModel2& model)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (box.Size().x > 89.9 && box.Size().y > 69.9 && std::fabs(box.max.z - kPartLow.z) < 1e-6) return &edge;
    }
    return nullptr;
}

// Every set-up's picked contours' points, in set-up order.
std::vector<std::vector<Point>> ContourPoints(const CJob& job)
{
    std::vector<std::vector<Point>> all;
    for (const auto& setup : job.GetSetups()) {
        std::vector<Point> points;
        for (const auto& op : setup->GetOperations()) {
            const auto contour = std::dynamic_pointer_cast<rvOpContour>(op);
            if (!contour) continue;
            for (const ContourSelection& picked : *contour->GetContours()) {
                for (int i = 0; i < picked.path.Size(); ++i) points.push_back(Point(picked.path[i]));
            }
        }
        all.push_back(std::move(points));
    }
    return all;
}

class TwoSidedEdits : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        GiveBox();
    }

    // The box as the document's part, in a job laid out afresh for it.
    void GiveBox()
    {
        model = rivelto::test::PartModel(rivelto::test::BoxFaces(kPartLow, kPartHigh));
        doc->SetGeometry(model);
        CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
    }

    // "QuickFlip" on the block, facing 1 mm off its top and cutting its
    // edges 2 mm in, 8 deep.
    void MakeQuickFlip()
    {
        rivelto::test::AnswerQuickFlip(ui, *doc->GetJob(),
                                       {.block = kBlock,
                                        .facingTool = rivelto::test::FlatMillMM(1, 12),
                                        .edgeTool = rivelto::test::FlatMillMM(2, 6),
                                        .facingDepth = 1.0,
                                        .edgeDistance = 2.0,
                                        .edgeDepth = 8.0});
        ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
        ASSERT_TRUE(doc->GetJob()->IsQuickFlip());
        ASSERT_EQ(doc->GetJob()->GetSetupCount(), 2u);
    }

    // Saves the job as `name` in the test's folder and opens that file
    // again.
    void SaveAndReopen(const char* name)
    {
        const std::wstring path = ToWide(dir.File(name));
        ASSERT_TRUE(SaveJobFile(doc, path));
        json_value params;
        params["filename"].SetString(ToNarrow(path));
        ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", params));
    }

    // A Contour outside the bottom loop, added as the contour command
    // does: to both set-ups.
    void AddContour()
    {
        const PolygonEdge* loop = BottomLoop(*model);
        ASSERT_NE(loop, nullptr);
        auto contour = std::make_shared<rvOpContour>();
        contour->SetTool(rivelto::test::FlatMillMM(3, 2 * kContourRadius));
        contour->SetFeedrate(Dimension::MM(600));
        contour->SetPlungerate(Dimension::MM(200));
        contour->SetTolerance(Dimension::MM(0.25));
        ContourSelection picked(loop->polyline);
        picked.uuid = loop->uuid;
        picked.flip = true;  // outside the part
        contour->AddContour(picked);
        doc->GetJob()->AddOperation(contour);
    }

    // A facing 1 mm deep, added as the facing command does: to both
    // set-ups.
    void AddFacing()
    {
        auto facing = std::make_shared<rvOpFace>();
        facing->SetTool(rivelto::test::FlatMillMM(4, 12));
        facing->SetMaxDepth(1.0);
        facing->SetFeedrate(Dimension::MM(600));
        facing->SetPlungerate(Dimension::MM(200));
        doc->GetJob()->AddOperation(facing);
    }

    // Every set-up's program, calculated and written through the generic
    // millimetre post.
    std::vector<std::string> Programs()
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        std::wstring error;
        EXPECT_TRUE(job->Calculate(doc->GetGeometry(), std::make_shared<rv::progress>(), error)) << ToNarrow(error);
        std::vector<std::string> programs;
        for (unsigned i = 0; i < job->GetSetupCount(); ++i) {
            CPostOutput writer(Dimension::MM(0.01));
            EXPECT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")));
            EXPECT_TRUE(writer.OpenMemory());
            EXPECT_TRUE(job->IndexSetupA(i, &writer, std::make_shared<rv::progress>()));
            EXPECT_TRUE(writer.Close());
            programs.push_back(writer.GetText());
        }
        return programs;
    }

    // The bottom program, read by rs274, in the turned block: the block and
    // the part turned over about X here (X = x - zero.x, Y = zero.y - y,
    // Z = zero.z - z from the bottom set-up's zero). Every move within the
    // block grown by the distance around the geometry and its cutter's
    // radius, none below its bottom, and no cut below the turned part's top
    // nearer its outline than the cutter's radius. The Contour (tool 3) and
    // the facing (tool 4) both cut.
    void ExpectWithinTheTurnedBlockAndOffThePart(const std::string& program) const
    {
        const std::shared_ptr<cam_setup> bottom = doc->GetJob()->GetSetup(1);
        const Point zero = bottom->GetFrame().GetOrigin();
        const auto turned = [&zero](const Point& p) { return Point(p.x - zero.x, zero.y - p.y, zero.z - p.z); };
        BoundingBox block, part;
        const BoundingBox stock = bottom->GetStock()->GetBounds();
        for (const Point& p : {stock.min, stock.max}) block.Extend(turned(p));
        for (const Point& p : {kPartLow, kPartHigh}) part.Extend(turned(p));
        const double margin = doc->GetJob()->GetMachineMargin();
        const std::map<int, double> radius = {{3, kContourRadius}, {4, 6.0}};
        constexpr double kPrinted = 0.002;  // three decimals written, read back

        rivelto::test::Rs274Options options;
        options.tools = {3, 4};
        const rivelto::test::Rs274Run run = rivelto::test::RunRs274(program, options);
        ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << run.Describe();
        double r = 0.0;
        std::map<int, int> cuts;
        int tool = 0;
        for (const rivelto::test::Rs274Call& call : run.calls) {
            if (call.kind == rivelto::test::Rs274Call::Kind::SelectTool) {
                tool = static_cast<int>(call.value);
                ASSERT_EQ(radius.count(tool), 1u) << tool;
                r = radius.at(tool);
            }
            if (call.kind != rivelto::test::Rs274Call::Kind::Traverse &&
                call.kind != rivelto::test::Rs274Call::Kind::Feed)
                continue;
            const Point& at = call.end;
            const double grown = margin + r + kPrinted;
            EXPECT_GE(at.z, block.min.z - kPrinted) << "below the block at " << at.x << ", " << at.y;
            EXPECT_TRUE(at.x >= block.min.x - grown && at.x <= block.max.x + grown && at.y >= block.min.y - grown &&
                        at.y <= block.max.y + grown)
                << "off the block at " << at.x << ", " << at.y << ", " << at.z;
            if (call.kind != rivelto::test::Rs274Call::Kind::Feed || at.z >= block.max.z - kPrinted) continue;
            ++cuts[tool];
            if (at.z >= part.max.z - kPrinted) continue;
            const double dx = std::max({part.min.x - at.x, 0.0, at.x - part.max.x});
            const double dy = std::max({part.min.y - at.y, 0.0, at.y - part.max.y});
            EXPECT_GT(std::hypot(dx, dy), r - kPrinted) << "into the part at " << at.x << ", " << at.y << ", " << at.z;
        }
        EXPECT_GT(cuts[3], 0) << "the Contour cuts the stock under the part, turned over";
        EXPECT_GT(cuts[4], 0) << "the facing faces it";
    }

    void RotateZ(double degrees)
    {
        RotateAngles angles;
        angles.z = degrees;
        ui.AnswerRotateGeometry(angles);
        ASSERT_TRUE(app->ExecuteCommand("RotateGeometry"));
    }

    // The messages the commands showed that speak of the Max Depth.
    std::vector<std::wstring> DepthMessages() const
    {
        std::vector<std::wstring> found;
        for (const std::wstring& message : ui.Messages())
            if (message.find(L"Max Depth") != std::wstring::npos) found.push_back(message);
        return found;
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
};

// Rotate Z 90° turns the part across the block, which no longer holds it:
// the job becomes one-sided. The facing both set-ups held was laid out for
// the block's top, which is now the part's: it goes, and nothing of the
// program cuts into the part. Undo gives both set-ups their contours on
// the part again and their very programs.
TEST_F(TwoSidedEdits, RotateMakesTheJobOneSidedWithoutCuttingThePartAndUndoGivesEveryProgramBack)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    ASSERT_NO_FATAL_FAILURE(AddContour());
    ASSERT_NO_FATAL_FAILURE(AddFacing());
    const std::vector<std::vector<Point>> contoursBefore = ContourPoints(*doc->GetJob());
    ASSERT_EQ(contoursBefore.size(), 2u);
    ASSERT_FALSE(contoursBefore[1].empty());
    const std::vector<std::string> before = Programs();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ExpectWithinTheTurnedBlockAndOffThePart(before[1]));

    ASSERT_NO_FATAL_FAILURE(RotateZ(90));
    const std::shared_ptr<CJob> job = doc->GetJob();
    ASSERT_EQ(job->GetSetupCount(), 1u);
    for (const auto& op : job->GetSetup(0)->GetOperations())
        EXPECT_EQ(std::dynamic_pointer_cast<rvOpFace>(op), nullptr) << ToNarrow(op->GetName());

    // The turned part spans (10, -10) to (80, 80) up to z 20. No cut below
    // its top may enter its outline; the Contour runs one radius outside.
    const std::vector<std::string> turned = Programs();
    ASSERT_EQ(turned.size(), 1u);
    const rivelto::test::Rs274Run run = rivelto::test::RunRs274(turned[0]);
    ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << run.Describe();
    const Point zero = job->GetProgramZero();
    constexpr double kPrinted = 0.002;  // three decimals written, read back
    int below = 0;
    for (const rivelto::test::Rs274Call& move : run.Moves()) {
        for (const Point& at : {move.start + zero, move.end + zero}) {
            if (at.z >= kPartHigh.z - kPrinted) continue;
            ++below;
            // The cutter's centre at least its radius from the outline,
            // outside it.
            const double dx = std::max({10.0 - at.x, 0.0, at.x - 80.0});
            const double dy = std::max({-10.0 - at.y, 0.0, at.y - 80.0});
            EXPECT_GT(std::hypot(dx, dy), kContourRadius - kPrinted) << at.x << ", " << at.y << ", " << at.z;
        }
    }
    EXPECT_GT(below, 0) << "the Contour cuts down beside the part";

    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(doc->GetJob()->GetSetupCount(), 2u);
    EXPECT_TRUE(doc->GetJob()->IsQuickFlip());
    const std::vector<std::vector<Point>> contoursAfter = ContourPoints(*doc->GetJob());
    ASSERT_EQ(contoursAfter.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "top set-up" : "bottom set-up");
        ASSERT_EQ(contoursAfter[s].size(), contoursBefore[s].size());
        for (std::size_t i = 0; i < contoursBefore[s].size(); ++i)
            EXPECT_LT(contoursAfter[s][i].Distance(contoursBefore[s][i]), 1e-9);
    }
    const std::vector<std::string> after = Programs();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

// Rotate Z 90° and Replace Geometry with a part 98 long both leave the
// block that held the part: the job becomes one-sided. The one warning names
// every toolpath that goes, each once: the quick flip's preparation of the
// block and the facing and edge preparation of both sides by their names,
// and the Bottom Setup's copies of the toolpaths the Top Setup keeps by
// their names and that set-up's. Replace takes out the selections that are
// not on the new part and counts them as the user made them: two loops, and
// two holes that a spot drill and a drill both reach. Undo gives back the
// job as it was, byte for byte. Worked out by hand from the toolpaths
// added.
TEST_F(TwoSidedEdits, AJobMadeOneSidedNamesEveryToolpathItLosesOnceWithTrueCounts)
{
    const std::wstring oneSided = rivelto::test::BothSidesMadeOneSided();
    // The block the job is left on, the part's own box, named in place of
    // the 100 × 80 × 30 block, with the quick flip's zero on it.
    const auto onThePartsBox = [](const std::wstring& size) {
        return L"\nThe programs are now laid out on the part's own box, " + size +
               L", not on your block of 100.000 mm × 80.000 mm × 30.000 mm: program zero is at the centre of the "
               L"stock, Z 0 at its top, the part's top. Give your block in Stock Dimensions before you cut from it.";
    };
    struct Case {
        const char* why;
        std::function<void()> edit;
        std::wstring told;
    };
    const Case cases[] = {
        {"Rotate Z 90°: the part across the block", [this] { RotateZ(90); },
         oneSided + onThePartsBox(L"70.000 mm × 90.000 mm × 20.000 mm")},
        {"Replace Geometry with a part 98 long",
         [this] {
             json_value params;
             params["data"].SetString(
                 rivelto::test::BinaryStl(rivelto::test::BoxFaces(Point(0, 0, 0), Point(98, 20, 5))));
             params["replace"].SetBool(true);
             params["units"].SetString("mm");
             params["no_orient"].SetBool(true);
             ASSERT_TRUE(app->ExecuteCommand("open_stl_file", params));
         },
         oneSided + onThePartsBox(L"98.000 mm × 20.000 mm × 5.000 mm") +
             L"\nSome selections made on the part you replaced are not on the new part and were removed:\n"
             L"2 picked contour(s)\n2 drilling position(s)\nToolpaths to set up again: \"Contour\", \"Pocket\", "
             L"\"Spot Drill\", \"Drill\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GiveBox();
        ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
        const std::shared_ptr<CJob> job = doc->GetJob();
        // The Contour on the part's bottom loop, the Pocket on its top.
        rivelto::test::AddToolpathsOfBothSides(*job, rivelto::test::BoxLoopAt(*model, kPartLow.z),
                                               rivelto::test::BoxLoopAt(*model, kPartHigh.z));
        ASSERT_EQ(job->GetSetup(0)->GetOperations().size(), 8u);
        ASSERT_EQ(job->GetSetup(1)->GetOperations().size(), 6u);
        doc->ClearUndo();
        const std::string before = rivelto::test::JobText(doc);
        ui.ClearCalls();

        ASSERT_NO_FATAL_FAILURE(c.edit());
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.told});
        EXPECT_TRUE(job->IsThreeAxis());
        std::vector<std::wstring> kept;
        for (const auto& op : job->GetSetup(0)->GetOperations()) kept.push_back(op->GetName());
        EXPECT_EQ(kept, (std::vector<std::wstring>{L"Contour", L"Pocket", L"Spot Drill", L"Drill"}));

        ASSERT_TRUE(doc->Undo());
        EXPECT_FALSE(doc->CanUndo()) << "one step";
        EXPECT_TRUE(rivelto::test::JobText(doc) == before) << "the job as it was";
    }
}

// A quick flip saved and opened again: its depths were laid out by the
// quick flip, not typed. Rotate makes the job one-sided and the depth
// follows the part's stock without a word.
TEST_F(TwoSidedEdits, AReopenedQuickFlipsDepthFollowsTheStockWithoutAWord)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    // The first set-up stops above the block's bottom: its depth is not the
    // block's height.
    const std::shared_ptr<CJob> made = doc->GetJob();
    ASSERT_GT(made->GetStock()->GetBounds().Size().z - made->GetMaxDepth(), 0.1);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("flip.rvf"));
    ASSERT_TRUE(doc->GetJob()->IsQuickFlip());
    EXPECT_FALSE(doc->GetJob()->IsMaxDepthChosen());
    ui.ClearCalls();

    ASSERT_NO_FATAL_FAILURE(RotateZ(90));
    ASSERT_EQ(doc->GetJob()->GetSetupCount(), 1u);
    EXPECT_EQ(DepthMessages(), std::vector<std::wstring>{});
    EXPECT_NEAR(doc->GetJob()->GetMaxDepth(), kPartHigh.z, 1e-4);
}

// Set Geometry Size X 120 scales the part by 4/3 and the block with it:
// the message names the block the programs are now laid out for.
TEST_F(TwoSidedEdits, SetGeometrySizeNamesTheBlockItResizes)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    ui.ClearCalls();
    ui.AnswerButton(0);
    ui.AnswerText(L"120");
    ASSERT_TRUE(app->ExecuteCommand("SetGeometrySize"));
    const std::shared_ptr<CJob> job = doc->GetJob();
    ASSERT_TRUE(job->IsQuickFlip());
    const Point block = job->GetStock()->GetBounds().Size();
    EXPECT_NEAR(block.x, 133.333, 1e-3);
    EXPECT_NEAR(block.y, 106.667, 1e-3);
    EXPECT_NEAR(block.z, 40.0, 1e-3);
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{
                                 L"Warning|The stock block was resized with the part: the programs are laid out for "
                                 L"a block of 133.333 mm × 106.667 mm × 40.000 mm."});
}

// A Max Depth typed on the quick flip stays through every Set Geometry Size
// while the block is that deep, and so does the part's place 2 mm above
// the block's bottom (the quick flip's Offset from Stock Bottom); the
// block resized is named, and a typed depth the block is no longer deep
// enough for is named with the depth it became, down to the part's bottom.
// Worked out by hand from the 90 × 70 × 20 part in its 100 × 80 × 30
// block; each size is of X, the part scaled as a whole.
TEST_F(TwoSidedEdits, SetGeometrySizeKeepsATypedDepthAndThePartsPlaceInTheBlock)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    ui.AnswerMaxDepth([](MaxDepthValues& values) {
        values.depth = 25.0;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("setmaxdepth"));
    ASSERT_TRUE(doc->GetJob()->IsMaxDepthChosen());
    // Lengths within this of the worked values: the scale factors are
    // thirds and sevenths, the boxes float corners.
    constexpr double kWorked = 1e-3;
    using rivelto::test::kQuickFlipResizes;
    struct Step {
        bool reopened;  // the job saved and opened again first
        const rivelto::test::QuickFlipResize& resize;
    };
    const Step steps[] = {
        {false, kQuickFlipResizes[0]},
        {false, kQuickFlipResizes[1]},
        // The file holds the typed depth; the part's place is read from
        // the part and the block.
        {true, kQuickFlipResizes[0]},
        {false, kQuickFlipResizes[2]},
    };
    for (const auto& [reopened, step] : steps) {
        SCOPED_TRACE(step.size);
        if (reopened) {
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen("typed.rvf"));
            ASSERT_TRUE(doc->GetJob()->IsMaxDepthChosen());
        }
        ui.ClearCalls();
        ui.AnswerButton(0);
        ui.AnswerText(ToWide(step.size));
        ASSERT_TRUE(app->ExecuteCommand("SetGeometrySize"));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{step.told});
        const std::shared_ptr<CJob> job = doc->GetJob();
        ASSERT_TRUE(job->IsQuickFlip());
        const BoundingBox block = job->GetStock()->GetBounds();
        EXPECT_NEAR(block.Size().x, step.block.x, kWorked);
        EXPECT_NEAR(block.Size().y, step.block.y, kWorked);
        EXPECT_NEAR(block.Size().z, step.block.z, kWorked);
        EXPECT_NEAR(doc->GetGeometry()->GetBoundsFiltered(true).min.z - block.min.z, 2.0, kWorked);
        EXPECT_NEAR(job->GetMaxDepth(), step.depth, kWorked);
        EXPECT_EQ(job->IsMaxDepthChosen(), step.typed);
        // The second set-up keeps the typed depth too, or cuts its whole
        // block once the depth is the quick flip's again.
        EXPECT_NEAR(job->GetSetup(1)->GetMaxDepth(),
                    step.typed ? step.depth : job->GetSetup(1)->GetStock()->GetBounds().Size().z, kWorked);
    }
}

// Define Stock on the quick flip hands the job to the quick flip's own
// dialogs. Width 110: the second dialog opens on the 2 mm distance to
// remove the user typed (not half of 110 less the second block's 96), the
// second block is 110 less 2 on each side, and the one message names both
// blocks; it is one undo step. Width 92: 2 mm off each side leaves 88 for a
// part 90 wide, which the dialog refuses naming its own field, and the job
// stays as it was. Undo gives back the job file's text as it was before the
// first change, byte for byte.
TEST_F(TwoSidedEdits, DefineStockOnAQuickFlipKeepsTheDistanceTypedAndIsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    doc->ClearUndo();
    const std::string before = rivelto::test::JobText(doc);
    struct Step {
        double width;
        const wchar_t* told;  // the one message
        double block;         // the first block's width after it
        double second;        // the second block's
    };
    const Step steps[] = {
        {110,
         L"Warning|The Quick Flip block is now 110.000 mm × 80.000 mm × 30.000 mm; the block held for the Bottom "
         L"Setup, once faced and cut at its edges, 106.000 mm × 76.000 mm × 29.000 mm.",
         110, 106},
        {92,
         L"Error|Distance to Remove must not be more than '1.000 mm': the block held for the Bottom Setup would be "
         L"narrower than the part",
         110, 106},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        ui.ClearCalls();
        ASSERT_TRUE(app->ExecuteCommand("definestock2"));
        ASSERT_EQ(app->QueuedCount(), 1);
        double opened = -1.0;
        ui.AnswerFlipStock([&step](FlipStockValues& values) {
            values.stockSize.x = step.width;
            return true;
        });
        ui.AnswerFlipOperations([&opened](FlipOpValues& values, const ToolChoiceServices&) {
            opened = values.edgeDistance;
            return true;
        });
        app->ProcessCommandQueue();
        EXPECT_DOUBLE_EQ(opened, 2.0) << "the distance to remove as typed";
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{step.told});
        const std::shared_ptr<CJob> job = doc->GetJob();
        EXPECT_NEAR(job->GetSetup(0)->GetStock()->GetBounds().Size().x, step.block, 1e-9);
        EXPECT_NEAR(job->GetSetup(1)->GetStock()->GetBounds().Size().x, step.second, 1e-9);
        EXPECT_TRUE(doc->CanUndo());
    }
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->CanUndo()) << "one step";
    EXPECT_TRUE(rivelto::test::JobText(doc) == before) << "the job as it was, byte for byte";
    EXPECT_NEAR(doc->GetJob()->GetSetup(1)->GetStock()->GetBounds().Size().x, 96, 1e-9);
}

// The quick flip run again on its job gives the block its facing back when
// the user removed it, and sets its margin of 5 mm; its Undo takes that
// facing out again and gives back the margin the user had set, 3 mm.
TEST_F(TwoSidedEdits, UndoOfAQuickFlipChangeTakesOutThePreparationItAddedAndGivesTheMarginBack)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc->GetJob();
    const auto facings = [&job] {
        int count = 0;
        for (const auto& op : job->GetSetup(0)->GetOperations())
            count += std::dynamic_pointer_cast<rvOpFace>(op) != nullptr;
        return count;
    };
    for (const auto& op : job->GetSetup(0)->GetOperations())
        if (std::dynamic_pointer_cast<rvOpFace>(op)) job->RemoveOperation(op);
    ASSERT_EQ(facings(), 0);
    job->SetMachineMargin(3.0);
    doc->ClearUndo();

    // The facing ticked again with its tool; the rest as the job has it.
    ui.AnswerFlipStock([](FlipStockValues&) { return true; });
    ui.AnswerFlipOperations([](FlipOpValues& values, const ToolChoiceServices&) {
        values.faceTop = true;
        values.facingDepth = 1.0;
        values.facingTool = rivelto::test::FlatMillMM(1, 12);
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(facings(), 1);
    EXPECT_EQ(job->GetMachineMargin(), 5.0);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(facings(), 0);
    EXPECT_EQ(job->GetMachineMargin(), 3.0);
    EXPECT_TRUE(job->IsQuickFlip());
}

}  // namespace

}  // namespace two_sided_edits_test
