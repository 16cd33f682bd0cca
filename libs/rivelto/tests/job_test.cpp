// The job: its set-ups, program zero against the stock, retract heights,
// the settings it hands down to every operation, and its operation list
// kept alike in every set-up.
#include "rivelto/job.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/stock.h"
#include "rivelto/edit_changes.h"
#include "rivelto/setup_3axis.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "support/mesh_soups.h"
#include "support/recording_output.h"
#include "support/recording_setup_fixtures.h"
#include "support/recording_watcher.h"
#include "support/test_operation.h"

namespace job_test {

namespace {

using camlib::test::TestOperation;
using rivelto::test::RecordingWatcher;

// Coordinates computed from the box's corners and halves are exact.
constexpr double kExact = 0.0;
// The frame's axes are normalised from the given ones.
constexpr double kAxis = 1e-12;

std::shared_ptr<CJob> JobOnStock(int jobType)
{
    auto job = MakeJob();
    if (jobType == CJob::kTwoSided) job->CreateTwoSidedSetups();
    if (jobType == CJob::kQuickFlip) job->CreateQuickFlipSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, 20)));
    return job;
}

void ExpectPoint(const Point& actual, const Point& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CJob, StartsAsAThreeAxisJobWithOneTopSetup)
{
    auto job = MakeJob();
    ASSERT_EQ(job->GetSetupCount(), 1u);
    EXPECT_EQ(job->GetSetupName(0), L"Top Setup");
    EXPECT_EQ(job->GetSetupName(1), L"");
    EXPECT_EQ(job->GetSetup(1), nullptr);
    EXPECT_TRUE(job->IsThreeAxis());
    EXPECT_EQ(job->GetJobName(), L"3-Axis Job");
    EXPECT_EQ(job->GetMaxDepth(), 12.7);
    EXPECT_EQ(job->GetTolerance(), 0.025);
    EXPECT_EQ(job->GetMachineMargin(), 8.0);
    EXPECT_FALSE(job->GetMachineWholeStock());
    EXPECT_EQ(job->GetRetractHeightSetting(), -1.0);
    int x = -1, y = -1, z = -1;
    job->GetProgramZeroCodes(x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(job->IsModified());
    EXPECT_NE(job->GetStock(), nullptr);
}

TEST(CJob, SetUpCreationKeepsTheDepthAndHandsTheStockToBothSidesOfATwoSidedJob)
{
    auto job = JobOnStock(CJob::kThreeAxis);
    job->SetMaxDepth(-7.5);  // stored as its absolute value
    const std::shared_ptr<CStock> stock = job->GetStock();

    job->CreateTwoSidedSetups();
    ASSERT_EQ(job->GetSetupCount(), 2u);
    EXPECT_TRUE(job->IsTwoSided());
    EXPECT_EQ(job->GetJobName(), L"Two-Side Milling Job");
    EXPECT_EQ(job->GetSetupName(1), L"Bottom Setup");
    for (const auto& setup : job->GetSetups()) {
        EXPECT_EQ(setup->GetMaxDepth(), 7.5);
        EXPECT_EQ(setup->GetStock(), stock);
    }
    const CoordinateFrame bottom = job->GetSetup(1)->GetFrame();
    ExpectPoint(bottom.YAxis(), Point(0, -1, 0), kAxis);
    ExpectPoint(bottom.ZAxis(), Point(0, 0, -1), kAxis);

    job->CreateQuickFlipSetups();
    EXPECT_TRUE(job->IsQuickFlip());
    EXPECT_FALSE(job->IsTwoSided());
    EXPECT_EQ(job->GetSetupCount(), 2u);

    job->CreateTopSetup();
    EXPECT_EQ(job->GetSetupCount(), 1u);
    EXPECT_EQ(job->GetMaxDepth(), 7.5);
    // A new top set-up starts from its own stock.
    EXPECT_NE(job->GetStock(), stock);
}

struct ZeroCase {
    const char* name;
    int x, y, z;
    Point expected;
};

TEST(CJob, PositionCodesPickProgramZeroOnTheStockBox)
{
    const ZeroCase cases[] = {
        {"the default: minimum x and y, the top", 0, 0, 1, Point(0, 0, 20)},
        {"the middle of x and y, the bottom", 2, 2, 0, Point(50, 25, 0)},
        {"the maximum corner", 1, 1, 1, Point(100, 50, 20)},
        {"custom x and y keep the current origin's", 3, 3, 1, Point(7, 8, 20)},
        {"an unknown code is the minimum", 9, -1, 4, Point(0, 0, 0)},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = JobOnStock(CJob::kThreeAxis);
        job->SetZeroPoint(Point(7, 8, 9));
        ASSERT_TRUE(job->SetProgramZero(c.x, c.y, c.z));
        ExpectPoint(job->GetProgramZero(), c.expected, kExact);
        int x = 0, y = 0, z = 0;
        job->GetProgramZeroCodes(x, y, z);
        EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{c.x, c.y, c.z}));
    }
}

TEST(CJob, ZeroPointIsNamedByItsPlaceAndATwoSidedJobSeesItFromBelowTheTurnedStock)
{
    auto job = JobOnStock(CJob::kTwoSided);
    job->SetZeroPoint(Point(10, 5, 20));
    int x = 0, y = 0, z = 0;
    job->GetProgramZeroCodes(x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{3, 3, 1})) << "custom in X and Y, at the stock's top";
    ExpectPoint(job->GetProgramZero(), Point(10, 5, 20), kExact);
    ExpectPoint(job->GetSetup(1)->GetFrame().GetOrigin(), Point(10, 45, 0), kExact);

    // A quick-flip job's bottom frame is the quick-flip command's.
    auto quick = JobOnStock(CJob::kQuickFlip);
    const Point before = quick->GetSetup(1)->GetFrame().GetOrigin();
    quick->SetZeroPoint(Point(10, 5, 20));
    ExpectPoint(quick->GetSetup(1)->GetFrame().GetOrigin(), before, kExact);
}

TEST(CJob, ANewStockMovesProgramZeroByTheStoredCodesAndIsAnnounced)
{
    auto job = JobOnStock(CJob::kThreeAxis);
    ASSERT_TRUE(job->SetProgramZero(2, 2, 1));
    RecordingWatcher watcher;
    const auto stock = MakeRectStock(Point(10, 10, 0), Point(30, 50, 5));
    EXPECT_TRUE(job->SetStock(stock));
    ExpectPoint(job->GetProgramZero(), Point(20, 30, 5), kExact);
    EXPECT_EQ(watcher.events, std::vector<std::string>{"stock changed"});
    EXPECT_EQ(watcher.stocks.front(), stock);

    job->SetStockQuietly(MakeRectStock(Point(0, 0, 0), Point(10, 10, 10)));
    ExpectPoint(job->GetProgramZero(), Point(5, 5, 10), kExact);
    EXPECT_EQ(watcher.events.size(), 1u);
}

// A depth laid out for the stock follows it; one the user chose stays while
// the stock is that deep, and is handed back in the stock change's
// EditChanges, with the depth it became, when the stock is less deep; a
// chosen depth equal to the stock's height is the whole stock. A quick-flip
// job's first set-up is laid out down to the part's bottom, 7.3 mm above
// its block's (JobOnStock's default depth 12.7 in its 20 high block), which
// a chosen depth does not move.
TEST(CJob, AChosenMaxDepthStaysWhileTheStockIsThatDeep)
{
    // 20 - 12.7 and back leave a rounding of the last bit.
    constexpr double kRounding = 1e-12;
    struct Case {
        const char* why;
        int jobType;
        double depth;
        bool choose;
        double height;  // of the new stock
        double first;   // the set-ups' depths after it
        double second;
        std::optional<double> replaced;
    };
    // JobOnStock's stock is 20 high.
    const Case cases[] = {
        {"laid out, the stock deeper", CJob::kThreeAxis, 20, false, 21, 21, 21, std::nullopt},
        {"laid out, the stock less deep", CJob::kThreeAxis, 20, false, 10, 10, 10, std::nullopt},
        {"chosen, the stock deeper", CJob::kThreeAxis, 15, true, 21, 15, 15, std::nullopt},
        {"chosen, the stock as deep", CJob::kTwoSided, 15, true, 15, 15, 15, std::nullopt},
        {"chosen, the stock less deep", CJob::kTwoSided, 15, true, 10, 10, 10, 15.0},
        {"chosen as the whole stock", CJob::kThreeAxis, 20, true, 21, 21, 21, std::nullopt},
        {"chosen in a quick-flip job, the block deeper", CJob::kQuickFlip, 15, true, 21, 15, 15, std::nullopt},
        {"chosen in a quick-flip job, the block less deep", CJob::kQuickFlip, 15, true, 10, 10 - 7.3, 10, 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto job = JobOnStock(c.jobType);
        if (c.choose) job->ChooseMaxDepth(c.depth);
        else job->SetMaxDepth(c.depth);
        EditChanges changes;
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, c.height)), &changes);
        const auto setups = job->GetSetups();
        EXPECT_NEAR(setups.front()->GetMaxDepth(), c.first, kRounding);
        EXPECT_NEAR(setups.back()->GetMaxDepth(), c.second, kRounding);
        EXPECT_EQ(changes.depthReplaced, c.replaced);
        if (c.replaced) EXPECT_EQ(changes.depthNow, job->GetMaxDepth());
        // Once it followed the stock, it follows it on, untold.
        if (c.replaced) {
            EXPECT_FALSE(job->IsMaxDepthChosen());
            const CJob::Depths replaced = job->KeepDepths();
            EditChanges later;
            job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, 12)), &later);
            EXPECT_FALSE(later.depthReplaced);
            EXPECT_NEAR(job->GetMaxDepth(), c.jobType == CJob::kQuickFlip ? 12 - 7.3 : 12.0, kRounding);
            job->RestoreDepths(replaced);
            EXPECT_FALSE(job->IsMaxDepthChosen());
            EXPECT_NEAR(job->GetMaxDepth(), c.first, kRounding);
        }
    }
}

// On a quick flip the depth the block lays out is its height less the 7.3
// mm under the part (JobOnStock's default depth 12.7 in its 20 high block):
// that one is not the user's; the whole block is, and leaves the part where
// it lies in the block.
TEST(CJob, AQuickFlipsOwnDepthIsNotTheUsersButTheWholeBlockIs)
{
    constexpr double kRounding = 1e-12;  // 20 - 12.7 and back
    auto job = JobOnStock(CJob::kQuickFlip);
    job->ChooseMaxDepth(job->GetMaxDepth());
    EXPECT_FALSE(job->IsMaxDepthChosen());
    job->ChooseMaxDepth(20);
    EXPECT_TRUE(job->IsMaxDepthChosen());
    ASSERT_TRUE(job->GetQuickFlipCuts());
    EXPECT_NEAR(job->GetQuickFlipCuts()->below, 7.3, kRounding);
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, 30)));
    EXPECT_EQ(job->GetMaxDepth(), 20.0);
    EXPECT_NEAR(job->GetQuickFlipCuts()->below, 7.3, kRounding);
}

// Through one edit of several stock changes, a chosen depth replaced is told
// once, with the depth the last change left.
TEST(CJob, AChosenDepthReplacedIsToldWithTheDepthTheLastStockChangeLeft)
{
    auto job = JobOnStock(CJob::kThreeAxis);
    job->ChooseMaxDepth(15);
    EditChanges changes;
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, 10)), &changes);
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 50, 8)), &changes);
    EXPECT_EQ(changes.depthReplaced, 15.0);
    EXPECT_EQ(changes.depthNow, 8.0);
    EXPECT_EQ(job->GetMaxDepth(), 8.0);
}

TEST(CJob, EachSetUpRetractsToItsOwnStockTopPlusTheClearance)
{
    auto job = JobOnStock(CJob::kTwoSided);
    job->SetZeroPoint(Point(10, 5, 20));
    job->SetRetractHeight(2.54);
    EXPECT_NEAR(job->GetRetractHeight(), 2.54, 1e-12);  // the stock top is the top zero
    // The bottom set-up's zero lies on the turned stock's top as well.
    EXPECT_NEAR(job->GetRetractHeightAt(job->GetSetup(1)->GetFrame()), 2.54, 1e-12);
    // In a frame at the stock's bottom the top is 20 above.
    EXPECT_NEAR(job->GetRetractHeightAt(CoordinateFrame()), 22.54, 1e-12);
    EXPECT_EQ(job->GetRetractHeightSetting(), 2.54);
}

TEST(CJob, AddingPutsTheOperationInTheTopSetUpAndAFreshCloneInTheBottomOne)
{
    auto job = JobOnStock(CJob::kTwoSided);
    auto op = std::make_shared<TestOperation>();
    EXPECT_TRUE(job->AddOperation(op));
    EXPECT_TRUE(job->IsModified());
    const auto top = job->GetSetup(0)->GetOperations();
    const auto bottom = job->GetSetup(1)->GetOperations();
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(top[0], op);
    EXPECT_NE(bottom[0], op);
    EXPECT_EQ(bottom[0]->GetId(), op->GetId());
    EXPECT_NEAR(op->GetTolerance().GetMM(), 0.025, 1e-12);

    // Added again after an edit: the top keeps the object, the bottom gets
    // a clone of the edited one; modified even so.
    job->ClearModified();
    op->SetDepth(4.0);
    EXPECT_FALSE(job->AddOperation(op));
    EXPECT_TRUE(job->IsModified());
    EXPECT_EQ(job->GetSetup(0)->OperationCount(), 1);
    const auto again = job->GetSetup(1)->GetOperations();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], bottom[0]);
    EXPECT_EQ(std::dynamic_pointer_cast<TestOperation>(again[0])->GetDepth(), 4.0);
    EXPECT_EQ(FindOperationById(job, op->GetId()), op);
    EXPECT_EQ(FindOperationById(job, "MOP-none"), nullptr);
}

TEST(CJob, RemovingAnOperationTakesItsCloneOutOfTheBottomSetUpToo)
{
    auto job = JobOnStock(CJob::kTwoSided);
    auto kept = std::make_shared<TestOperation>();
    auto removed = std::make_shared<TestOperation>();
    job->AddOperation(kept);
    job->AddOperation(removed);
    job->ClearModified();

    EXPECT_TRUE(job->RemoveOperation(removed));
    EXPECT_TRUE(job->IsModified());
    for (const auto& setup : job->GetSetups()) {
        const auto ops = setup->GetOperations();
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0]->GetId(), kept->GetId());
    }

    // Nothing left to remove: not modified again.
    job->ClearModified();
    EXPECT_FALSE(job->RemoveOperation(removed));
    EXPECT_FALSE(job->IsModified());

    // The removed operation is neither calculated nor written for the bottom.
    camlib::test::RecordingOutput out;
    ASSERT_TRUE(job->IndexSetupB(1, &out, *MakeProgress()));
    int toolpaths = 0;
    for (const auto& call : out.calls) toolpaths += call.text == "Test Op" ? 1 : 0;
    EXPECT_EQ(toolpaths, 1);
}

TEST(CJob, ClearingTheOperationsIsAChangeOnlyWhenThereWereAny)
{
    // "Clear All Toolpaths" empties every set-up; closing the program
    // afterwards must offer to save, as after removing one operation.
    auto job = JobOnStock(CJob::kTwoSided);
    job->ClearModified();  // as saved
    job->ClearOperations();
    EXPECT_FALSE(job->IsModified()) << "nothing to clear";

    job->AddOperation(std::make_shared<TestOperation>());
    job->ClearModified();
    job->ClearOperations();
    EXPECT_TRUE(job->IsModified());
    for (const auto& setup : job->GetSetups()) EXPECT_EQ(setup->OperationCount(), 0);
}

TEST(CJob, ToleranceAndMarginsReachEveryOperationOfEverySetUp)
{
    auto job = JobOnStock(CJob::kTwoSided);
    job->AddOperation(std::make_shared<TestOperation>());
    job->AddOperation(std::make_shared<TestOperation>());
    const auto every = [&] {
        std::vector<std::shared_ptr<CMachineOp>> ops;
        for (const auto& setup : job->GetSetups())
            for (const auto& op : setup->GetOperations()) ops.push_back(op);
        return ops;
    };
    const auto markClean = [&] {
        for (const auto& op : every()) op->MarkClean();
    };
    ASSERT_EQ(every().size(), 4u);

    markClean();
    job->SetTolerance(0.05);
    for (const auto& op : every()) {
        EXPECT_NEAR(op->GetTolerance().GetMM(), 0.05, 1e-12);
        EXPECT_TRUE(op->IsDirty());
    }

    markClean();
    job->SetMachineMargin(3.0);
    for (const auto& setup : job->GetSetups()) {
        EXPECT_EQ(setup->GetMachineMargin(), 3.0);
        EXPECT_FALSE(setup->GetMachineEntireStock());
    }
    for (const auto& op : every()) EXPECT_TRUE(op->IsDirty());

    // The same margin again changes nothing.
    markClean();
    job->SetMachineMargin(3.0);
    for (const auto& op : every()) EXPECT_FALSE(op->IsDirty());

    job->SetMachineWholeStock(true);
    EXPECT_EQ(job->GetMachineMargin(), 0.0);
    for (const auto& setup : job->GetSetups()) {
        EXPECT_TRUE(setup->GetMachineEntireStock());
        EXPECT_EQ(setup->GetMachineMargin(), 0.0);
    }
    for (const auto& op : every()) EXPECT_TRUE(op->IsDirty());

    // The geometry alone again: the distance the user set comes back.
    markClean();
    job->SetMachineWholeStock(false);
    EXPECT_EQ(job->GetMachineMargin(), 3.0);
    for (const auto& setup : job->GetSetups()) {
        EXPECT_FALSE(setup->GetMachineEntireStock());
        EXPECT_EQ(setup->GetMachineMargin(), 3.0);
    }
    for (const auto& op : every()) EXPECT_TRUE(op->IsDirty());
}

TEST(CJob, ACalculationNeedsAnOperationEvenADisabledOne)
{
    auto job = JobOnStock(CJob::kThreeAxis);
    std::wstring error;
    EXPECT_FALSE(job->Calculate(nullptr, MakeProgress(), error));
    EXPECT_EQ(error, L"No machine operations enabled");

    auto op = std::make_shared<TestOperation>();
    op->SetEnabled(false);
    job->AddOperation(op);
    error.clear();
    // Past the count, the set-up itself reports that there is no part.
    EXPECT_FALSE(job->Calculate(nullptr, MakeProgress(), error));
    EXPECT_NE(error, L"No machine operations enabled");
}

TEST(CJob, ACancellationDuringTheTopSetUpLeavesTheBottomOneUncalculated)
{
    auto job = JobOnStock(CJob::kTwoSided);
    const std::shared_ptr<rv::progress> root = MakeProgress();
    auto op = std::make_shared<camlib::test::RecordingFlatOp>();
    op->rec.action = [root](const std::shared_ptr<rv::progress>&) { root->Cancel(); };
    job->AddOperation(op);
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(10, 10, 0), Point(90, 40, 15))));

    std::wstring error = L"untouched";
    EXPECT_FALSE(job->Calculate(model, root, error));
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(op->rec.calls.size(), 1u);
    auto clone = std::dynamic_pointer_cast<camlib::test::RecordingFlatOp>(job->GetSetup(1)->GetOperations().at(0));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->rec.calls.empty());
    EXPECT_TRUE(clone->IsDirty());
}

TEST(CJob, CalculatesBothSetUpsOfATwoSidedJob)
{
    auto job = JobOnStock(CJob::kTwoSided);
    job->SetZeroPoint(Point(0, 0, 20));
    auto op = std::make_shared<camlib::test::RecordingFlatOp>();
    job->AddOperation(op);
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(10, 10, 0), Point(90, 40, 15))));
    std::wstring error;
    ASSERT_TRUE(job->Calculate(model, MakeProgress(), error)) << std::string(error.begin(), error.end());
    auto clone = std::dynamic_pointer_cast<camlib::test::RecordingFlatOp>(job->GetSetup(1)->GetOperations().at(0));
    ASSERT_EQ(op->rec.calls.size(), 1u);
    ASSERT_EQ(clone->rec.calls.size(), 1u);
    // Each calculates in its own frame, both from the stock's top; the
    // second's is turned over.
    EXPECT_EQ(op->rec.calls[0].frame.GetOrigin(), Point(0, 0, 20));
    EXPECT_TRUE(op->rec.calls[0].frame.IsIdentity());
    EXPECT_EQ(clone->rec.calls[0].frame.GetOrigin(), Point(0, 50, 0));
    EXPECT_EQ(clone->rec.calls[0].frame.GetMatrix().Row(2), Point(0, 0, -1));
    EXPECT_NEAR(op->rec.calls[0].box.max.z, 0.0, 1e-12);
    EXPECT_NEAR(clone->rec.calls[0].box.max.z, 0.0, 1e-12);
}

TEST(CJob, WritesOnlySetUpsZeroAndOne)
{
    auto job = JobOnStock(CJob::kThreeAxis);
    job->AddOperation(std::make_shared<TestOperation>());
    camlib::test::RecordingOutput out;
    EXPECT_FALSE(job->IndexSetupA(1, &out, MakeProgress()));
    EXPECT_FALSE(job->IndexSetupA(2, &out, MakeProgress()));
    EXPECT_TRUE(out.calls.empty());
    EXPECT_TRUE(job->IndexSetupA(0, &out, MakeProgress()));
    ASSERT_FALSE(out.calls.empty());
    // At the retract height of the first set-up's frame.
    EXPECT_EQ(out.calls.front().kind, camlib::test::OutputCall::Kind::SafeZ);
    EXPECT_EQ(out.calls.front().value, job->GetRetractHeight());
}

TEST(CJob, SummaryNamesTheJobTypeStockZeroAndToolpaths)
{
    auto job = JobOnStock(CJob::kTwoSided);
    json_value summary = job->ToJSON();
    std::string type;
    ASSERT_TRUE(summary.Get("JOB_TYPE").GetString(type, false));
    EXPECT_EQ(type, "flip");
    EXPECT_TRUE(summary.Get("STOCK").IsObject());
    EXPECT_TRUE(summary.Get("SETUP").IsObject());
    EXPECT_TRUE(summary.Get("ZERO").IsObject());
    ASSERT_TRUE(summary.Get("TOOLPATHS").IsArray());
    EXPECT_EQ(summary.Get("TOOLPATHS").Size(), 0);

    job->AddOperation(std::make_shared<TestOperation>());
    summary = job->ToJSON();
    EXPECT_EQ(summary.Get("TOOLPATHS").Size(), 1);
}

TEST(CJob, HatchesExclusionsAtATenthOfAnInch)
{
    EXPECT_NEAR(GetExclusionHatchSpacing(MakeJob()), 2.54, 1e-12);
}

}  // namespace

}  // namespace job_test
