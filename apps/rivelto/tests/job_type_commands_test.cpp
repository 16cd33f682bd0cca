// "SetJobType" and "QuickFlip" with a scripted UI: the job type chosen per
// button, with the stock reset to the part's box and program zero at its
// front left top corner; no dialog for a relief or a flat drawing; a
// question before toolpaths are dropped, naming each once, whose No changes
// nothing, and none for a job without toolpaths. The
// quick flip of a 90 × 70 × 20 part from a 100 × 80 × 30 block: both
// set-ups' blocks, zeros and depths, the facing and edge operations, and
// the second run opening on them; an unticked group leaving the block
// alone; every value the command cannot use refused in its dialog, with
// the job left as it was byte for byte.
#include "support/app_fixture.h"
#include "support/small_relief.h"
#include "support/job_text.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/op_contour.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "commands/command_registry.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/toolpath_fields.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/relief_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace job_type_commands_test {

namespace {

// The part: 90 × 70 × 20 from (10, 20, -20).
const BoundingBox kPart(Point(10, 20, -20), Point(100, 90, 0));
// Corners are sums of a few millimetre values.
constexpr double kTolerance = 1e-9;

// Compares corner by corner within kTolerance, because the expected corners are computed from
// several lengths and exact equality could fail on rounding. The messages give the axis as 0, 1 or
// 2 for x, y or z.
void ExpectBox(const BoundingBox& box, const Point& min, const Point& max)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], min[axis], kTolerance) << "min, axis " << axis;
        EXPECT_NEAR(box.max[axis], max[axis], kTolerance) << "max, axis " << axis;
    }
}

// Builds the part as one closed box of triangles. The flat flag marks it as a 2D drawing without
// changing the triangles, so a flat model still has the 20 mm height that the depth checks expect.
std::shared_ptr<CPolygonModel2> BoxModel(bool flat)
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(kPart.min, kPart.max)));
    model->Set2D(flat);
    return model;
}

class JobTypeCommands : public rivelto::test::AppFixture {
protected:
    // Start comes first because the preferences and the document are read from the application.
    // Millimetre display is set explicitly, since the expected messages contain texts such as
    // '30.000 mm' and the quick flip defaults depend on the display unit.
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
    }

    // The part, a stock 5 beyond it everywhere, and a facing toolpath.
    void GivePart(std::shared_ptr<CGeometry> geometry)
    {
        doc->SetGeometry(std::move(geometry));
        // The job is read from the document after the geometry is set, and the tests then inspect
        // it through this pointer. Call GivePart before using it, as it is null until then.
        job = doc->GetJob();
        // The stock runs from (5, 15, -25) to (105, 95, 5), which is 100 × 80 × 30. It is
        // deliberately larger than the part, so a stock reset to the part's box shows up in the
        // checks.
        job->SetStock(MakeRectStock(kPart.min - Point(5, 5, 5), kPart.max + Point(5, 5, 5)));
        job->AddOperation(std::make_shared<rvOpFace>());
    }

    // Sums over the set-ups, so an operation held by both sides of a flip job counts twice.
    int Operations() const
    {
        int count = 0;
        for (const auto& setup : job->GetSetups()) count += static_cast<int>(setup->GetOperations().size());
        return count;
    }

    // A plain pointer taken from the application in SetUp; the fixture does not delete it.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
};

// Both commands must be registered under these exact names. A mask of 15 has the four lowest bits
// set, and the commands must not report themselves as concurrent.
TEST_F(JobTypeCommands, RegisteredExclusiveWithMask15)
{
    for (const char* name : {"SetJobType", "QuickFlip"}) {
        SCOPED_TRACE(name);
        CCAMCommand* command = FindCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), 15);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

TEST_F(JobTypeCommands, EachWayOfChoosingGivesItsSetupsOnTheBareGeometryBox)
{
    using Choice = UiHost::JobTypeChoice;
    struct Case {
        const char* why;
        bool relief;
        bool flat;
        // The optional separates "no dialog expected" from a scripted button. When it is empty no
        // answer is queued, and the call count below must be zero.
        std::optional<Choice> button;  // nothing: no dialog may show
        int jobType;
        unsigned setups;
    } cases[] = {
        {"a relief: 3-axis, no dialog", true, false, std::nullopt, CJob::kThreeAxis, 1},
        {"a flat drawing: 3-axis, no dialog", false, true, std::nullopt, CJob::kThreeAxis, 1},
        {"3-axis button", false, false, Choice::ThreeAxis, CJob::kThreeAxis, 1},
        {"flip button", false, false, Choice::Flip, CJob::kTwoSided, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All cases share one scripted UI. Without clearing it, the flip case would count the job
        // type dialog of the case before it as well and find two instead of one.
        ui.ClearCalls();
        // The cast gives both branches of the conditional one type, which the language requires;
        // the polygon model then converts to the base pointer.
        GivePart(c.relief ? std::shared_ptr<CGeometry>(rivelto::test::MakeSmallRelief()) : BoxModel(c.flat));
        // Taken from the geometry before the command runs, and not from kPart, because the relief
        // has bounds of its own.
        const BoundingBox part = doc->GetGeometry()->GetBoundsFiltered(true);
        if (c.button) ui.AnswerJobType(*c.button);
        ui.AnswerYesNo(true);  // the toolpath is dropped
        EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_EQ(ui.CallsOf(UiCallKind::JobType).size(), c.button ? 1u : 0u);
        EXPECT_EQ(job->GetJobType(), c.jobType);
        ASSERT_EQ(job->GetSetupCount(), c.setups);
        EXPECT_EQ(Operations(), 0);
        // Checked on every set-up, so for the flip case both sides must have the part's box as
        // stock and the part's height as depth, 20 for the box model.
        for (const auto& setup : job->GetSetups()) {
            ExpectBox(setup->GetStock()->GetBounds(), part.min, part.max);
            EXPECT_NEAR(setup->GetMaxDepth(), part.Size().z, kTolerance);
        }
        // Starting at -1 makes a code that is left unwritten fail the checks. The expected 0, 0, 1
        // belongs with the point checked below: lowest x, lowest y and highest z, which is (10,
        // 20, 0) for the box model.
        int x = -1, y = -1, z = -1;
        job->GetProgramZeroCodes(x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(z, 1);
        EXPECT_EQ(job->GetProgramZero(), Point(part.min.x, part.min.y, part.max.z));
        EXPECT_NE(std::find(window.steps.begin(), window.steps.end(), L"RebuildMenus"), window.steps.end());
    }
}

// Two answers are scripted, the flip button and then No to the deletion. The refusal makes the
// command return false, and the type, the toolpath and the stock must all be as they were.
TEST_F(JobTypeCommands, NoToTheQuestionKeepsTheToolpathsAndTheJob)
{
    GivePart(BoxModel(false));
    // A copy by value, so it still holds the old corners if the command changes the stock.
    const BoundingBox stock = job->GetStock()->GetBounds();
    ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
    ui.AnswerYesNo(false);
    EXPECT_FALSE(app->ExecuteCommand("SetJobType"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    ASSERT_EQ(ui.CallsOf(UiCallKind::YesNo).size(), 1u);
    // The whole text is compared. "Face" is the name an rvOpFace has when none is set, as GivePart
    // sets none.
    EXPECT_EQ(ui.CallsOf(UiCallKind::YesNo)[0].text,
              L"All existing toolpaths and setup will be deleted: \"Face\".  Continue?");
    EXPECT_EQ(job->GetJobType(), CJob::kThreeAxis);
    EXPECT_EQ(Operations(), 1);
    ExpectBox(job->GetStock()->GetBounds(), stock.min, stock.max);
}

// A job without toolpaths has none to lose: neither "SetJobType" nor
// "QuickFlip" asks, and both convert it.
TEST_F(JobTypeCommands, AJobWithoutToolpathsIsNotAskedWhetherToLoseThem)
{
    GivePart(BoxModel(false));
    // Removes the facing that GivePart added, which would otherwise bring up the question in the
    // first command.
    job->ClearOperations();
    ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
    EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
    EXPECT_TRUE(job->IsTwoSided());
    ui.AnswerFlipStock([](FlipStockValues& values) {
        values.stockSize = Point(100, 80, 30);
        return true;
    });
    // Both tools are supplied because facing and edge cutting are ticked by default, and accepting
    // the dialog with facing ticked and no facing tool is refused.
    ui.AnswerFlipOperations([](FlipOpValues& values, const ToolChoiceServices&) {
        values.facingTool = MakeFlatTool(1, 12, 20, 12, 50, 2);
        values.edgeTool = MakeFlatTool(2, 6, 20, 6, 50, 2);
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(job->IsQuickFlip());
    EXPECT_TRUE(ui.ScriptErrors().empty());
    // The calls are not cleared between the two commands, so this covers both of them.
    EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
}

// The new stock is the part's box, 20 high: a depth the user typed stays
// while it fits, and one deeper is replaced by the stock's height and named
// once, in the words of every other edit that replaces a typed depth.
TEST_F(JobTypeCommands, ATypedDepthStaysWhileItFitsAndIsNamedWhenReplaced)
{
    using Choice = UiHost::JobTypeChoice;
    // The user's block, 5 mm beyond the part everywhere, which the part's
    // box replaces, is named with it and its zero.
    const std::wstring block =
        L"Warning|The programs are now laid out on the part's own box, 90.000 mm × 70.000 mm × 20.000 mm, not on your "
        L"block of 100.000 mm × 80.000 mm × 30.000 mm: program zero is at the front left corner of the stock, Z 0 at "
        L"its top, the part's top. Give your block in Stock Dimensions before you cut from it.";
    // Appended to the block warning, so the user gets one message and not two. The typed 28 fitted
    // the old stock of 30 but exceeds the new one of 20.
    const std::wstring replaced =
        L"\nThe Max Depth you set, 28.000 mm, is deeper than the new stock: it is now 20.000 mm.";
    struct Case {
        const char* why;
        Choice button;
        // The depth the user typed, compared with the 20 mm height of the new stock: 15 fits and
        // stays, 28 does not and becomes 20.
        double typed;
        double depth;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"3-axis, 15 fits", Choice::ThreeAxis, 15.0, 15.0, {block}},
        {"flip, 15 fits", Choice::Flip, 15.0, 15.0, {block}},
        {"3-axis, 28 replaced", Choice::ThreeAxis, 28.0, 20.0, {block + replaced}},
        {"flip, 28 replaced", Choice::Flip, 28.0, 20.0, {block + replaced}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Gives each case the 30 mm stock again, since the case before it left a stock only 20
        // high.
        GivePart(BoxModel(false));
        job->ChooseMaxDepth(c.typed);
        ASSERT_TRUE(job->IsMaxDepthChosen());
        ui.ClearCalls();
        ui.AnswerJobType(c.button);
        ui.AnswerYesNo(true);
        EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        for (const auto& setup : job->GetSetups()) EXPECT_NEAR(setup->GetMaxDepth(), c.depth, kTolerance);
        // A depth that was kept still counts as the user's choice; a replaced one no longer does.
        // Comparing the doubles exactly is sound here because both come from the table.
        EXPECT_EQ(job->IsMaxDepthChosen(), c.typed == c.depth);
        EXPECT_EQ(ui.Messages(), c.messages);
    }
}

// Cancelling the job type dialog returns true, unlike No to the deletion question, which returns
// false. Choosing quick flip there does not run it at once: SetJobType succeeds with one command
// queued and leaves the job alone.
TEST_F(JobTypeCommands, CancelChangesNothingAndQuickFlipIsQueued)
{
    GivePart(BoxModel(false));
    ui.AnswerJobType(UiHost::JobTypeChoice::Cancelled);
    EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
    EXPECT_EQ(Operations(), 1);
    // Checked before the second run, so the one queued command found later must come from the
    // quick flip choice.
    EXPECT_EQ(app->QueuedCount(), 0);
    ui.AnswerJobType(UiHost::JobTypeChoice::QuickFlip);
    EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    ASSERT_EQ(app->QueuedCount(), 1);
    EXPECT_EQ(app->QueuedCommands()[0].name, "QuickFlip");
    EXPECT_EQ(Operations(), 1) << "QuickFlip asks before anything is dropped";
}

// Three inputs in turn: no geometry at all, a model without objects, and a model whose one object
// has no triangles. The first two count as no file; the third has its own message.
TEST_F(JobTypeCommands, NoPartOrAModelWithoutTrianglesIsAnError)
{
    EXPECT_FALSE(app->ExecuteCommand("SetJobType"));
    doc->SetGeometry(std::make_shared<CPolygonModel2>());
    EXPECT_FALSE(app->ExecuteCommand("SetJobType"));
    auto hollow = std::make_shared<CPolygonModel2>();
    hollow->AddObject(MakePolygonObject(0, {}));
    doc->SetGeometry(hollow);
    // Cleared so that the RebuildMenus step found below was recorded by this last run, which shows
    // the menus are rebuilt even when the command fails.
    window.steps.clear();
    EXPECT_FALSE(app->ExecuteCommand("SetJobType"));
    EXPECT_TRUE(ui.ScriptErrors().empty()) << "no dialog";
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|No file loaded.", L"Error|No file loaded.",
                                                        L"Error|Polygon Geometry is empty."}));
    EXPECT_NE(std::find(window.steps.begin(), window.steps.end(), L"RebuildMenus"), window.steps.end());
}

class QuickFlip : public JobTypeCommands {
protected:
    void SetUp() override
    {
        // The base set-up must run first, because GivePart works on the document it fetches.
        JobTypeCommands::SetUp();
        GivePart(BoxModel(false));
    }

    // The flip dialogs answered: the block 100 × 80 × 30, the second
    // dialog's values edited by `edit` and both tools chosen.
    void Answer(std::function<void(FlipOpValues&)> edit = [](FlipOpValues&) {})
    {
        // Runs later, when the command opens the dialog. It first keeps a copy of the values the
        // dialog opened with, so a test can check the defaults apart from what was typed.
        ui.AnswerFlipStock([this](FlipStockValues& values) {
            shownStock = values;
            values.stockSize = Point(100, 80, 30);
            return true;
        });
        // The edit is captured by value because this function outlives the call to Answer, whose
        // parameter is gone by then.
        ui.AnswerFlipOperations([this, edit](FlipOpValues& values, const ToolChoiceServices&) {
            shownOps = values;
            values.facingTool = facingTool;
            values.edgeTool = edgeTool;
            // Runs last so that a test can override what was set above; the "no facing tool" case
            // relies on this to clear the tool again.
            edit(values);
            return true;
        });
    }

    // Kept by the fixture so that tests can compare its UUID with those of the tools the
    // operations hold and the dialog offers.
    std::shared_ptr<CTool> facingTool = MakeFlatTool(1, 12, 20, 12, 50, 2);
    std::shared_ptr<CTool> edgeTool = MakeFlatTool(2, 6, 20, 6, 50, 2);
    FlipStockValues shownStock;
    FlipOpValues shownOps;
};

TEST_F(QuickFlip, AFlipOfA90By70By20PartFromA100By80By30Block)
{
    ui.AnswerYesNo(true);
    Answer();
    EXPECT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(shownStock.geometrySize, Point(90, 70, 20));
    EXPECT_EQ(shownStock.stockSize, Point(100, 80, 30)) << "the stock as carried over";
    // The default edge depth in millimetre display. No tool is offered yet, since this job has
    // never been through the quick flip.
    EXPECT_EQ(shownOps.edgeDepth, 8.0);
    EXPECT_FALSE(shownOps.facingTool);

    EXPECT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);
    // The 100 × 80 block is centred on the 90 × 70 part, 5 beyond it on each side. Its bottom lies
    // the default offset of 2 below the part, at -20 - 2 = -22, and its top 30 higher, at 8.
    ExpectBox(top->GetStock()->GetBounds(), Point(5, 15, -22), Point(105, 95, 8));
    // The block as the first side leaves it: 2 removed from each edge, so x runs from 5 + 2 = 7 to
    // 105 - 2 = 103, and 2 faced off the top, 8 - 2 = 6. The bottom has not been cut and stays at
    // -22.
    ExpectBox(bottom->GetStock()->GetBounds(), Point(7, 17, -22), Point(103, 93, 6));
    // Zero of the top set-up is the centre of the block's top face: x (5 + 105) / 2 = 55, y (15 +
    // 95) / 2 = 55, z 8.
    EXPECT_EQ(top->GetFrame().GetOrigin(), Point(55, 55, 8));
    // Zero of the turned side is a corner of the reduced block, at its lowest x, highest y and
    // highest z. After the turn y and z run the other way, which puts the whole block at positive
    // coordinates, 96 × 76 × 28.
    EXPECT_EQ(bottom->GetFrame().GetOrigin(), Point(7, 93, 6));
    // Turned over about X, seen from its frame: the block lies at z 0 to 28.
    ExpectBox(bottom->GetStock()->GetBoundsIn(bottom->GetFrame().GetTransform()), Point(0, 0, 0), Point(96, 76, 28));
    // Equal to the distance from the block's top at 8 down to the part's underside at -20.
    EXPECT_NEAR(top->GetMaxDepth(), 28, kTolerance);
    // The full height of the faced block, from -22 to 6.
    EXPECT_NEAR(bottom->GetMaxDepth(), 28, kTolerance);

    // The order matters: the top is faced first and the edges are cut after it. The casts below
    // fail if the two are swapped.
    const auto ops = top->GetOperations();
    ASSERT_EQ(ops.size(), 2u);
    const auto face = std::dynamic_pointer_cast<rvOpFace>(ops[0]);
    const auto edges = std::dynamic_pointer_cast<rvOpStockEdgePrep>(ops[1]);
    ASSERT_TRUE(face && edges);
    EXPECT_EQ(face->GetParameters().maxDepth, 2.0);
    EXPECT_EQ(face->CopyTool()->GetUuid(), facingTool->GetUuid());
    EXPECT_TRUE(face->IsEnabled());
    EXPECT_EQ(edges->GetParameters().maxDepth, 8.0);
    // The distance removed from the edges is stored per axis as a margin, 2 in both x and y.
    EXPECT_NEAR(edges->GetParameters().xMargin, 2, kTolerance);
    EXPECT_NEAR(edges->GetParameters().yMargin, 2, kTolerance);
    EXPECT_EQ(edges->CopyTool()->GetUuid(), edgeTool->GetUuid());
    // The block is prepared from the top side only, so the turned side starts without operations.
    EXPECT_TRUE(bottom->GetOperations().empty());
    EXPECT_EQ(job->GetMachineMargin(), 5.0);
    EXPECT_FALSE(job->GetMachineWholeStock());

    // Run again: it asks nothing and opens on what it placed.
    ui.ClearCalls();
    Answer();
    EXPECT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    // A job that is already a quick flip is edited and not converted, so there is no question
    // about losing toolpaths.
    EXPECT_EQ(ui.CallsOf(UiCallKind::YesNo).size(), 0u);
    EXPECT_EQ(shownStock.stockSize, Point(100, 80, 30));
    // The same 2 as before, which fits the placed block: the part's underside at -20 less the
    // block's bottom at -22.
    EXPECT_NEAR(shownOps.bottomOffset, 2, kTolerance);
    EXPECT_NEAR(shownOps.facingDepth, 2, kTolerance);
    EXPECT_NEAR(shownOps.edgeDistance, 2, kTolerance);
    EXPECT_EQ(shownOps.edgeDepth, 8.0);
    EXPECT_TRUE(shownOps.faceTop && shownOps.cutEdges);
    ASSERT_TRUE(shownOps.facingTool && shownOps.edgeTool);
    EXPECT_EQ(shownOps.facingTool->GetUuid(), facingTool->GetUuid());
    EXPECT_EQ(shownOps.edgeTool->GetUuid(), edgeTool->GetUuid());
    // Read through the set-up fetched before the second run. Adding the operations again would
    // give four.
    EXPECT_EQ(top->GetOperations().size(), 2u) << "the same operations, updated";
}

// Made a 3-axis job, a quick-flip job loses every toolpath of both
// set-ups: the question names each once, the preparation of the block and a
// Contour of both sides by their names, one only the Bottom Setup holds with
// that set-up's. No keeps them all; Yes converts.
TEST_F(QuickFlip, TheQuestionNamesEveryToolpathOfBothSetupsOnce)
{
    ui.AnswerYesNo(true);
    Answer();
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    auto contour = std::make_shared<rvOpContour>();
    contour->SetName(L"Contour 1");
    // Added through the job, this goes to both set-ups; the one below is added to the bottom
    // set-up alone.
    job->AddOperation(contour);
    auto squaring = std::make_shared<rvOpFace>();
    squaring->SetName(L"Square the turned block");
    job->GetSetup(1)->AddOperation(squaring);
    // Face, Stock Edge Prep and the contour on top make three; the contour and the squaring on the
    // bottom make two. The question still lists four names, because the contour is named once.
    ASSERT_EQ(Operations(), 5);

    const std::wstring question = L"All existing toolpaths and setup will be deleted: \"Face\", \"Stock Edge Prep\", "
                                  L"\"Contour 1\", \"Square the turned block (Bottom Setup)\".  Continue?";
    // No comes first because it must leave the job intact for the second pass; after Yes there
    // would be nothing left to ask about.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ui.ClearCalls();
        ui.AnswerJobType(UiHost::JobTypeChoice::ThreeAxis);
        ui.AnswerYesNo(yes);
        EXPECT_EQ(app->ExecuteCommand("SetJobType"), yes);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ASSERT_EQ(ui.CallsOf(UiCallKind::YesNo).size(), 1u);
        EXPECT_EQ(ui.CallsOf(UiCallKind::YesNo)[0].text, question);
        EXPECT_EQ(job->IsQuickFlip(), !yes);
        EXPECT_EQ(Operations(), yes ? 0 : 5);
    }
}

// Edits both preparation cuts through their own toolpath commands, found by id. The edit must
// reach the existing operations and must not copy them to the other side, although a flip job can
// hold an operation in both set-ups.
TEST_F(QuickFlip, EditingThePreparationCutsChangesThemInTheTopSetUpOnly)
{
    ui.AnswerYesNo(true);
    Answer();
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);
    const auto face = std::dynamic_pointer_cast<rvOpFace>(top->GetOperations()[0]);
    const auto edges = std::dynamic_pointer_cast<rvOpStockEdgePrep>(top->GetOperations()[1]);
    ASSERT_TRUE(face && edges);

    ui.AnswerFacingDialog([](FacingDialogValues& values, const ToolChoiceServices&) {
        values.parameters.maxDepth = 1.5;
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("facing_toolpath", rivelto::test::WithId(face->GetId())));
    ui.AnswerStockPrepDialog([](StockPrepDialogValues& values, const ToolChoiceServices&) {
        values.parameters.maxDepth = 6.0;
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("StockPrepToolpath", rivelto::test::WithId(edges->GetId())));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    EXPECT_EQ(face->GetParameters().maxDepth, 1.5);
    EXPECT_EQ(edges->GetParameters().maxDepth, 6.0);
    // Compares the pointers in order, so replacing an operation with a new one or reordering the
    // two would fail even with the right depths.
    EXPECT_EQ(top->GetOperations(), (std::vector<std::shared_ptr<CMachineOp>>{face, edges}));
    EXPECT_TRUE(bottom->GetOperations().empty()) << "the turned block is not faced or edged again";
}

TEST_F(QuickFlip, ADeletedFacingComesBackDisabledWithItsOwnToolAndData)
{
    ui.AnswerYesNo(true);
    Answer();
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    const auto top = job->GetSetup(0);
    const auto face = top->GetOperations()[0];
    // From here the top set-up has only the edge cut, and the next run must offer facing unticked
    // to match.
    ASSERT_TRUE(job->RemoveOperation(face));

    // The user leaves the facing unticked and picks no facing tool.
    ui.AnswerFlipStock([](FlipStockValues&) { return true; });
    ui.AnswerFlipOperations([&](FlipOpValues& values, const ToolChoiceServices&) {
        shownOps = values;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_FALSE(shownOps.faceTop);
    EXPECT_FALSE(shownOps.facingTool);
    EXPECT_TRUE(shownOps.cutEdges);
    // The edge cut kept its place at index 0, so the facing made again is at index 1 and is
    // disabled.
    const auto ops = top->GetOperations();
    ASSERT_EQ(ops.size(), 2u);
    const auto made = std::dynamic_pointer_cast<rvOpFace>(ops[1]);
    ASSERT_TRUE(made) << "a new facing after the edges";
    EXPECT_FALSE(made->IsEnabled());
    ASSERT_TRUE(made->CopyTool()) << "the operation's own default tool";
    // The tool of the deleted facing must not return, since the user chose none this time.
    EXPECT_NE(made->CopyTool()->GetUuid(), facingTool->GetUuid());
}

// The unit is switched before the command runs, because the defaults follow it. The values stay in
// millimetres and are round in inches: 2.032 is 0.08 in and 9.525 is 0.375 in, where millimetre
// display gives 2 and 8.
TEST_F(QuickFlip, InchDisplayOpensOnInchDefaults)
{
    SetDisplayMM(app->GetPreferences(), false);
    ui.AnswerYesNo(true);
    Answer();
    EXPECT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_FALSE(shownStock.displayMM);
    EXPECT_NEAR(shownOps.bottomOffset, 2.032, kTolerance);
    EXPECT_NEAR(shownOps.edgeDepth, 9.525, kTolerance);
}

// Stops the command at its three exits in turn: the question, the stock dialog and the operations
// dialog. The job's text is compared at the end, so a change left by one of the three runs would
// show.
TEST_F(QuickFlip, NoOrCancelInEitherDialogLeavesTheJobAsItWas)
{
    const std::string before = rivelto::test::JobText(doc);
    ui.AnswerYesNo(false);
    EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
    EXPECT_FALSE(job->IsQuickFlip());
    EXPECT_EQ(Operations(), 1);

    ui.AnswerYesNo(true);
    ui.AnswerFlipStock([](FlipStockValues&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
    // The question comes up again because the cancelled run before it converted nothing.
    ui.AnswerYesNo(true);
    ui.AnswerFlipStock([](FlipStockValues&) { return true; });
    ui.AnswerFlipOperations([](FlipOpValues&, const ToolChoiceServices&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_FALSE(job->IsQuickFlip()) << "converted only once both dialogs were accepted";
    EXPECT_EQ(Operations(), 1) << "the toolpath is kept";
    EXPECT_EQ(rivelto::test::JobText(doc), before);
}

TEST_F(QuickFlip, EveryRefusedValueIsRefusedInTheDialogAndTheJobStaysAsItWas)
{
    // The part 90 × 70 × 20 in a block of 100 × 80 × 30 (facing 2 by default).
    struct Case {
        const char* why;
        std::function<void(FlipOpValues&)> edit;
        // The complete message. Several values break more than one rule, yet just one message is
        // expected: an offset of 201 is also above the limit of 8, but the range is what gets
        // reported.
        std::wstring message;
    } cases[] = {
        {"facing through the block", [](FlipOpValues& v) { v.facingDepth = 30; },
         L"Error|Facing Depth must be less than the stock thickness of '30.000 mm'"},
        {"edges meeting", [](FlipOpValues& v) { v.edgeDistance = 45; },
         L"Error|Distance to Remove must be less than half the stock's narrower side of '80.000 mm'"},
        {"the part out of the faced top", [](FlipOpValues& v) { v.bottomOffset = 9; },
         L"Error|Offset from Stock Bottom must not be more than '8.000 mm': the part would stand out of the top "
         L"of the stock"},
        {"facing into the part",
         [](FlipOpValues& v) {
             // The limit depends on the facing depth: block 30 less part 20 less facing 5 leaves
             // 5, so an offset of 6 is refused. With the default facing of 2 the limit is 8, which
             // is why the case above needs 9.
             v.bottomOffset = 6;
             v.facingDepth = 5;
         },
         L"Error|Offset from Stock Bottom must not be more than '5.000 mm': the part would stand out of the top "
         L"of the stock"},
        {"an offset out of range", [](FlipOpValues& v) { v.bottomOffset = 201; },
         L"Error|Offset from Stock Bottom must be between '0.000' and '200.000'"},
        {"no facing tool", [](FlipOpValues& v) { v.facingTool = nullptr; }, L"Error|No facing tool selected"},
    };
    // The new job comes first, as the second pass converts it. The same messages hold for both
    // because the converted job opens on the same block, offset and cuts as the defaults.
    for (bool quickFlipJob : {false, true}) {
        if (quickFlipJob) {
            ui.AnswerYesNo(true);
            Answer();
            ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(quickFlipJob ? "editing a quick-flip job: " : "a new job: ") + c.why);
            ui.ClearCalls();
            const std::string before = rivelto::test::JobText(doc);
            // Scripted for the new job alone; on a quick flip job the question does not appear and
            // the answer would be left over.
            if (!quickFlipJob) ui.AnswerYesNo(true);
            // Accepts the dialog with one bad value. The refusal reopens it, and the second answer
            // queued below then cancels.
            Answer(c.edit);
            // Told in the dialog, which stays open; the user then cancels.
            ui.AnswerFlipOperations([](FlipOpValues&, const ToolChoiceServices&) { return false; });
            EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
            EXPECT_TRUE(ui.ScriptErrors().empty()) << "the dialog asked again after the refusal";
            EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
            EXPECT_EQ(job->IsQuickFlip(), quickFlipJob);
            EXPECT_EQ(rivelto::test::JobText(doc), before) << "nothing converted, dropped or placed";
        }
    }
}

// A thickness of 0 is below the smallest allowed 0.001, so the stock dialog reports it and opens
// again. The operations dialog is not scripted, because the command ends before reaching it.
TEST_F(QuickFlip, AStockSizeTheDialogRefusesIsToldThere)
{
    const std::string before = rivelto::test::JobText(doc);
    ui.AnswerYesNo(true);
    ui.AnswerFlipStock([](FlipStockValues& values) {
        values.stockSize = Point(100, 80, 0);
        return true;
    });
    ui.AnswerFlipStock([](FlipStockValues&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Stock Thickness must be between '0.001' and '2000.000'"});
    EXPECT_EQ(rivelto::test::JobText(doc), before);
}

TEST_F(QuickFlip, AnUntickedGroupLeavesTheBlockAndIsOfferedUntickedAgain)
{
    // Facing off (its depth, unused, out of range); the edges cut 2.
    ui.AnswerYesNo(true);
    Answer([](FlipOpValues& v) {
        v.faceTop = false;
        // A value that would be refused if facing were ticked; being unused, it must bring no
        // message.
        v.facingDepth = -2;
    });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_TRUE(ui.Messages().empty());
    // Both set-ups are fetched once and read again after the later runs, so the test also relies
    // on a repeated quick flip updating them in place.
    const auto top = job->GetSetup(0);
    const auto bottom = job->GetSetup(1);
    ExpectBox(top->GetStock()->GetBounds(), Point(5, 15, -22), Point(105, 95, 8));
    ExpectBox(bottom->GetStock()->GetBounds(), Point(7, 17, -22), Point(103, 93, 8));  // the top is not faced
    EXPECT_EQ(bottom->GetFrame().GetOrigin(), Point(7, 93, 8));
    // Without facing the turned block keeps its full height, from -22 to 8.
    EXPECT_NEAR(bottom->GetMaxDepth(), 30, kTolerance);
    const auto face = std::dynamic_pointer_cast<rvOpFace>(top->GetOperations()[0]);
    ASSERT_TRUE(face);
    // The facing is still created when unticked, but disabled, which lets the next run offer the
    // group as the user left it.
    EXPECT_FALSE(face->IsEnabled());
    const double ownDepth = face->GetParameters().maxDepth;
    EXPECT_GE(ownDepth, 0.0) << "the unused length is not given to the operation";

    // Edges off as well: the block keeps its sides.
    Answer([](FlipOpValues& v) { v.cutEdges = false; });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_FALSE(shownOps.faceTop) << "facing is offered as the user left it";
    EXPECT_TRUE(shownOps.cutEdges);
    EXPECT_EQ(shownOps.facingDepth, ownDepth);
    // With no cut enabled the turned side gets the same box as the top one, (5, 15, -22) to (105,
    // 95, 8).
    ExpectBox(bottom->GetStock()->GetBounds(), Point(5, 15, -22), Point(105, 95, 8));

    // Both ticked again: the edge distance and depth they had are offered.
    Answer([](FlipOpValues& v) {
        v.faceTop = true;
        v.cutEdges = true;
        v.facingDepth = 2;
    });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    EXPECT_FALSE(shownOps.cutEdges);
    // The block now has its full sides, so the 2 cannot be worked out from its size; the unticked
    // group must have kept its values.
    EXPECT_NEAR(shownOps.edgeDistance, 2, kTolerance);
    EXPECT_EQ(shownOps.edgeDepth, 8.0);
    // The same box as after a first run with both groups ticked, so switching the groups off and
    // on leaves no trace in the block.
    ExpectBox(bottom->GetStock()->GetBounds(), Point(7, 17, -22), Point(103, 93, 6));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace job_type_commands_test
