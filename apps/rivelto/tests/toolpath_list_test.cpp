// The side panel's toolpath list as data: rows across the set-ups, the way
// back from a row to its operation, the tick, and the reorder by drag and
// drop; the calculation and the G-code follow the tick and the new order.
#include "panel_logic/toolpath_rows.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"

#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "output/post_output.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/setup_3axis.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolpath_list_test {

namespace {

using rivelto::test::Rs274Call;

// Names the operation in place and hands the same pointer back, so the call can stand inside
// AddOperation; no copy is made.
std::shared_ptr<CMachineOp> Named(std::shared_ptr<CMachineOp> op, const wchar_t* name)
{
    op->SetName(name);
    return op;
}

// A two-sided job whose set-ups each hold A, B and C (the bottom ones the
// clones), on a 40 × 30 × 12 mm stock.
std::shared_ptr<CJob> TwoSidedJobABC()
{
    // Both set-ups are created before the operations are added, and the tests below count on three
    // operations in each: rows 0 to 2 on top, rows 3 to 5 at the bottom.
    auto job = MakeJob();
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    job->AddOperation(Named(std::make_shared<rvOpFace>(), L"A"));
    job->AddOperation(Named(std::make_shared<rvOpStockEdgePrep>(), L"B"));
    job->AddOperation(Named(std::make_shared<rvOpFace>(), L"C"));
    // Clears whatever the building above marked as changed, so that IsModified in a test answers
    // for the tested action alone.
    job->ClearModified();
    return job;
}

// The names of the set-up's operations in order, as "ABC".
std::wstring Order(const CJob& job, unsigned setup)
{
    // The names are simply joined, which tells orders apart because each is a single letter.
    std::wstring names;
    for (const auto& op : job.GetSetup(setup)->GetOperations()) names += op->GetName();
    return names;
}

TEST(ToolpathList, RowsWalkTheSetUpsInTheJobsOrder)
{
    auto job = TwoSidedJobABC();
    // The bottom set-up's B is row 3 + 1 = 4, the one row expected without its tick below; row 1,
    // the top set-up's B, must keep its own.
    job->GetSetup(1)->GetOperation(1)->SetEnabled(false);

    const std::vector<ToolpathRow> rows = ToolpathRows(*job);
    const wchar_t* texts[] = {L" [Top Setup]   A",    L" [Top Setup]   B",    L" [Top Setup]   C",
                              L" [Bottom Setup]   A", L" [Bottom Setup]   B", L" [Bottom Setup]   C"};
    // Stops the test on a wrong count, since the loop indexes texts by row and a seventh row would
    // read past the array.
    ASSERT_EQ(rows.size(), std::size(texts));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text, texts[i]);
        EXPECT_EQ(rows[i].enabled, i != 4);
        const int row = static_cast<int>(i);
        // With three operations a set-up, row 4 belongs to set-up 1 and is 4 % 3 = 1 within it.
        const unsigned setup = i < 3 ? 0 : 1;
        EXPECT_EQ(FindSetupByRow(*job, row), job->GetSetup(setup));
        EXPECT_EQ(RowWithinSetup(*job, row), row % 3);
        EXPECT_EQ(FindOperationByRow(*job, row), job->GetSetup(setup)->GetOperation(i % 3))
            << "the bottom rows are the clones, not the top set-up's objects";
    }
    // The nearest row numbers outside 0 to 5 on either side, and one far beyond.
    for (int none : {-1, 6, 100}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(FindOperationByRow(*job, none), nullptr);
        EXPECT_EQ(FindSetupByRow(*job, none), nullptr);
        EXPECT_EQ(RowWithinSetup(*job, none), -1);
    }
}

TEST(ToolpathList, TheButtonSaysWhetherAnythingNeedsCalculating)
{
    auto job = MakeJob();
    EXPECT_TRUE(ToolpathRows(*job).empty());
    EXPECT_FALSE(AnyToolpathDirty(*job));
    EXPECT_EQ(CalculateButtonLabel(false), L"Show Toolpaths");
    EXPECT_EQ(CalculateButtonLabel(true), L"Calculate Toolpaths");

    job = TwoSidedJobABC();
    EXPECT_TRUE(AnyToolpathDirty(*job)) << "new operations are not calculated";
    // MarkClean takes the place of a calculation, so no part is needed. It has to reach both
    // set-ups: one operation left dirty is enough to make the whole job count as dirty.
    for (const auto& setup : job->GetSetups())
        for (const auto& op : setup->GetOperations()) op->MarkClean();
    EXPECT_FALSE(AnyToolpathDirty(*job));
    // A parameter change of the bottom set-up's last clone alone.
    job->GetSetup(1)->GetOperation(2)->SetTolerance(Dimension::MM(0.05));
    // The changed operation is the very last row, so a search that ended at the first set-up or at
    // the first clean operation would miss it.
    EXPECT_TRUE(AnyToolpathDirty(*job));
}

TEST(ToolpathList, ATickSetsTheOperationsFlagOnceAndCountsAsAChange)
{
    auto job = TwoSidedJobABC();
    // The result says whether the flag changed. This call comes before the real change so that the
    // job can be seen to stay unmodified after a tick that alters nothing.
    EXPECT_FALSE(SetRowEnabled(*job, 1, true)) << "already enabled";
    EXPECT_FALSE(job->IsModified());
    EXPECT_TRUE(SetRowEnabled(*job, 1, false));
    EXPECT_FALSE(job->GetSetup(0)->GetOperation(1)->IsEnabled());
    EXPECT_TRUE(job->GetSetup(1)->GetOperation(1)->IsEnabled()) << "the bottom row is its own operation";
    EXPECT_TRUE(job->IsModified()) << "the flag is saved with the job";
    // Row 6 is one past the last; the answer is the same false as for a flag already set.
    EXPECT_FALSE(SetRowEnabled(*job, 6, false)) << "no such row";
    EXPECT_FALSE(ToolpathRows(*job)[1].enabled);
}

TEST(ToolpathList, DropPositionIsTheRowOrTheGapAfterIt)
{
    // Rows 20 pixels high; row 2 spans y 40 to 59 and its middle is 50.
    struct Case {
        // hit is the row under the pointer, or -1, and dragged the row being moved. The position
        // counts gaps: n means before row n, so after row 2 is 3.
        int hit, y, dragged;
        int position;
        const char* why;
    };
    const Case cases[] = {
        {-1, 500, 0, -1, "over no row"},
        {2, 45, 0, 2, "upper half: before the row"},
        {2, 50, 0, 2, "the middle itself: before the row"},
        {2, 51, 0, 3, "lower half: after the row"},
        {2, 59, 2, 2, "lower half of the dragged row: the dragged row"},
        {2, 41, 2, 2, "upper half of the dragged row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Row top 40 and height 20 put the middle at 40 + 10 = 50. Only a y beyond it gives the
        // next gap: 51 gives 3, 50 still gives 2. On the dragged row itself both halves give that
        // row.
        EXPECT_EQ(DropPosition(c.hit, 40, 20, c.y, c.dragged), c.position);
    }
    // 17 / 2 is 8 in whole numbers, so y 9 lies below the middle and gives 0 + 1 = 1, while y 8 is
    // the middle itself and gives 0.
    EXPECT_EQ(DropPosition(0, 0, 17, 9, 1), 1) << "odd height: the middle truncated to 8";
    EXPECT_EQ(DropPosition(0, 0, 17, 8, 1), 0);
}

TEST(ToolpathList, ReleaseMovesUnlessTheRowWasDroppedOnItself)
{
    struct Case {
        int dragged, target, count;
        DropAction action;
    };
    // With four rows the last is 3, and targets 3 and 4 both leave it last. A single row is its
    // own last row, so 0 on 0 is LastOnLast and not Same. Target -1 still counts as a Move here;
    // MoveToolpath is what refuses it.
    const Case cases[] = {
        {3, 3, 4, DropAction::LastOnLast}, {3, 4, 4, DropAction::LastOnLast}, {3, 1, 4, DropAction::Move},
        {1, 1, 4, DropAction::Same},       {1, 3, 4, DropAction::Move},       {1, -1, 4, DropAction::Move},
        {0, 0, 1, DropAction::LastOnLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dragged << " -> " << c.target << " of " << c.count);
        EXPECT_EQ(ReleaseAction(c.dragged, c.target, c.count), c.action);
    }
}

TEST(ToolpathList, AMoveStaysWithinTheDraggedOperationsSetUp)
{
    // Rows 0-2 are the top set-up's A, B, C; rows 3-5 the bottom's.
    struct Case {
        // to is a gap counted before the dragged row is taken out: 0 to 2 puts A in front of C,
        // giving BAC. Gap 3 is both the end of the top set-up and the front of the bottom one, and
        // the dragged row's set-up decides which: from 0 it is the end, from 5 the front.
        int from, to;
        bool moved;
        const wchar_t* top;
        const wchar_t* bottom;
        const char* why;
    };
    const Case cases[] = {
        {0, 2, true, L"BAC", L"ABC", "A below B"},
        {0, 3, true, L"BCA", L"ABC", "A to the end of its set-up"},
        {2, 0, true, L"CAB", L"ABC", "C to the front"},
        {3, 5, true, L"ABC", L"BAC", "the bottom set-up alone"},
        {5, 3, true, L"ABC", L"CAB", "up within the bottom set-up"},
        {0, 0, false, L"ABC", L"ABC", "onto itself"},
        {0, 1, false, L"ABC", L"ABC", "the gap after itself is its own place"},
        {0, 4, false, L"ABC", L"ABC", "into the bottom set-up"},
        {3, 2, false, L"ABC", L"ABC", "up into the top set-up"},
        {1, -1, false, L"ABC", L"ABC", "dropped on no row"},
        {6, 0, false, L"ABC", L"ABC", "a row without an operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new job for each case, because a move changes both the order and the modified flag.
        auto job = TwoSidedJobABC();
        EXPECT_EQ(MoveToolpath(*job, c.from, c.to), c.moved);
        EXPECT_EQ(Order(*job, 0), c.top);
        EXPECT_EQ(Order(*job, 1), c.bottom);
        EXPECT_EQ(job->IsModified(), c.moved) << "the new order is saved with the job";
    }
}

// ------------------------------------------------------------ calculation and output

std::shared_ptr<CTool> FlatTool(int number)
{
    // The number is what identifies the operation later: ToolsOfProgram reads it back from the
    // program.
    std::shared_ptr<CTool> tool = MakeFlatTool(number, 6.0, 20.0, 6.0, 50.0, 2);
    tool->SetUnits(1);
    return tool;
}

// A 30 × 20 × 10 mm box on a 40 × 30 × 12 mm stock, faced with tool 1, then
// its stock edges squared with tool 2.
struct FacedBox {
    // The part and the job declared at the end of the struct already exist here, as member
    // initialisers run before the constructor's body.
    FacedBox()
    {
        part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(5, 5, 0), Point(35, 25, 10))));
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        job->SetMaxDepth(12);
        job->SetRetractHeight(5.0);
        auto face = std::make_shared<rvOpFace>();
        // A copy of the operation's own parameters, so what is not set here keeps its default; the
        // changes count only once SetParameters hands them back.
        FacingParameters facing = face->GetParameters();
        facing.tool = FlatTool(1);
        // The stock's top is at 12 and the box's at 10, so 2 mm of facing in steps of 1 ends on
        // the box's top.
        facing.maxDepth = 2.0;
        facing.stepdown = 1.0;
        face->SetParameters(facing);
        auto edges = std::make_shared<rvOpStockEdgePrep>();
        edges->SetTool(FlatTool(2));
        job->AddOperation(face);
        job->AddOperation(edges);
    }

    // The top set-up's program through the generic millimetre configuration,
    // read by rs274: the tool numbers it selects, in order.
    std::vector<int> ToolsOfProgram()
    {
        CPostOutput writer(Dimension::MM(0.01));
        // The configuration is loaded before the output is opened, and the text is fetched only
        // after Close.
        EXPECT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")));
        EXPECT_TRUE(writer.OpenMemory());
        auto setup = std::dynamic_pointer_cast<C3AxisSetup>(job->GetSetup(0));
        EXPECT_TRUE(setup->Output(writer, job->GetRetractHeight(), true, false, *MakeProgress()));
        EXPECT_TRUE(writer.Close());
        const rivelto::test::Rs274Run run = rivelto::test::RunRs274(writer.GetText());
        // EXPECT and not ASSERT throughout, since a fatal assertion returns without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(rivelto::test::RunsCleanly(run)) << writer.GetText();
        std::vector<int> tools;
        for (const Rs274Call& call : run.Calls(Rs274Call::Kind::SelectTool))
            tools.push_back(static_cast<int>(call.value));
        return tools;
    }

    bool Calculate()
    {
        std::wstring error;
        // A failure is reported here with the job's own message; the returned flag lets the
        // calling test stop as well.
        const bool ok = job->Calculate(part, MakeProgress(), error);
        EXPECT_TRUE(ok) << ToNarrow(error);
        return ok;
    }

    std::shared_ptr<CPolygonModel2> part = std::make_shared<CPolygonModel2>();
    std::shared_ptr<CJob> job = MakeJob();
};

TEST(ToolpathList, AnUntickedRowIsLeftOutOfTheNextCalculationAndTheProgram)
{
    FacedBox box;
    ASSERT_TRUE(SetRowEnabled(*box.job, 0, false));
    ASSERT_TRUE(box.Calculate());
    const auto face = FindOperationByRow(*box.job, 0);
    const auto edges = FindOperationByRow(*box.job, 1);
    // The skipped operation stays dirty, which is why the second calculation below still has it to
    // make.
    EXPECT_TRUE(face->IsDirty()) << "not calculated";
    EXPECT_FALSE(edges->IsDirty());
    EXPECT_EQ(box.ToolsOfProgram(), std::vector<int>{2});
    // Starts as true, so the check for false passes only if the stored flag was really read.
    bool saved = true;
    EXPECT_TRUE(box.job->ToJSON().Get("TOOLPATHS").At(0).Get("enabled").GetBool(saved, false));
    EXPECT_FALSE(saved) << "the job keeps the unticked flag";

    // Ticked again: the next calculation makes it, the program has both.
    ASSERT_TRUE(SetRowEnabled(*box.job, 0, true));
    ASSERT_TRUE(box.Calculate());
    EXPECT_FALSE(face->IsDirty());
    EXPECT_EQ(box.ToolsOfProgram(), (std::vector<int>{1, 2}));
}

TEST(ToolpathList, TheProgramFollowsTheNewOrder)
{
    FacedBox box;
    ASSERT_TRUE(box.Calculate());
    EXPECT_EQ(box.ToolsOfProgram(), (std::vector<int>{1, 2}));
    // Row 0 dropped on the lower half of row 1: after it.
    ASSERT_TRUE(MoveToolpath(*box.job, 0, DropPosition(1, 20, 20, 35, 0)));
    // Row 1 spans y 20 to 39 with its middle at 30, so y 35 gave gap 2 and the facing moved behind
    // the stock edges.
    EXPECT_FALSE(AnyToolpathDirty(*box.job)) << "a new order needs no recalculation";
    EXPECT_EQ(box.ToolsOfProgram(), (std::vector<int>{2, 1}));
    // The operations keep their default names here, so the expected text is built from whichever
    // is now first. That holds in either order; the type name checked next shows that it is the
    // stock-edge operation.
    EXPECT_EQ(ToolpathRows(*box.job)[0].text, L" [Top Setup]   " + FindOperationByRow(*box.job, 0)->GetName());
    EXPECT_EQ(FindOperationByRow(*box.job, 0)->GetTypeName(), std::string("stockEdgePrep"));
}

}  // namespace

}  // namespace toolpath_list_test
