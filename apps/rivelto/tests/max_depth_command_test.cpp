// "setmaxdepth" with a scripted maximum-depth dialog, and the same
// command's watch on the job's stock: every stock the job broadcasts (the
// stock command's OK and its undo) becomes the maximum depth of every
// set-up, unless the user typed a depth the stock still holds, and except
// in a quick-flip job, whose depths the quick-flip command placed; the
// dialog shows the depth in the display unit, its buttons take half or all
// of the stock's height, OK gives the depth to every set-up, and OK or
// Cancel marks every operation.
#include "support/app_fixture.h"
#include "support/setup_job.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "commands/command_registry.h"
#include "dialog_logic/field_text.h"
#include "dialog_logic/max_depth_values.h"
#include "dialog_logic/stock_fields.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace max_depth_command_test {

namespace {

using rivelto::test::kSetupStock;

// The setup job's stock is 24 mm high (z -23 to 1).
constexpr double kStockHeight = 24.0;
// Depths that are sums and halves of whole millimetres.
constexpr double kExact = 1e-9;
// Half the last digit the dialog shows (3 decimals) in inches, in mm.
constexpr double kHalfShownInchDigit = 0.0005 * 25.4;

json_value FileParams(const std::wstring& path)
{
    json_value params;
    params["filename"].SetString(ToNarrow(path));
    return params;
}

class SetMaxDepth : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        rivelto::test::GiveSetupJob(*doc);
        job = doc->GetJob();
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        op->MarkClean();
    }

    // Every set-up's maximum depth, in set-up order.
    std::vector<double> Depths() const
    {
        std::vector<double> depths;
        for (const auto& setup : job->GetSetups()) depths.push_back(setup->GetMaxDepth());
        return depths;
    }
    void ExpectDepths(double depth) const
    {
        const std::vector<double> depths = Depths();
        ASSERT_FALSE(depths.empty());
        for (double d : depths) EXPECT_NEAR(d, depth, kExact);
    }
    // "definestock2" answered with a Z size.
    void SetStockHeight(double height)
    {
        ui.AnswerStock([height](StockValues& values) {
            ApplyStockSize(values, StockAxis::Z, height);
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("definestock2"));
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(SetMaxDepth, RegisteredExclusiveForEveryState)
{
    CCAMCommand* command = FindCommand("setmaxdepth");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), 31);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(SetMaxDepth, EveryNewStockIsTheDepthOfEverySetupAndItsUndoGivesTheOldHeightBack)
{
    for (const bool twoSided : {false, true}) {
        SCOPED_TRACE(twoSided ? "two-sided job" : "3-axis job");
        if (twoSided) job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(kSetupStock.min, kSetupStock.max));
        ASSERT_EQ(job->GetSetupCount(), twoSided ? 2u : 1u);
        ExpectDepths(kStockHeight);

        SetStockHeight(40.0);
        EXPECT_NEAR(job->GetStock()->GetBounds().Size().z, 40.0, kExact);
        ExpectDepths(40.0);

        // A depth the user typed lasts until the next stock change: the
        // undo brings the old stock's height, not the typed depth.
        job->SetMaxDepth(7.5);
        ASSERT_TRUE(doc->Undo());
        ExpectDepths(kStockHeight);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// A depth the user typed is theirs: a stock change keeps it while the stock
// is that deep (a margin added on top), and one that leaves the stock less
// deep makes the depth the stock's height and says so, in the display
// unit; undoing that stock change gives the typed depth back.
TEST_F(SetMaxDepth, ADepthTheUserTypedStaysThroughAStockChangeWhileTheStockIsThatDeep)
{
    struct Case {
        const char* why;
        bool mm;
        double typedMM;
        const wchar_t* told;  // when the stock is made 10 mm high
    };
    const Case cases[] = {
        {"in millimetres", true, 15.0,
         L"Warning|The Max Depth you set, 15.000 mm, is deeper than the new stock: it is now 10.000 mm."},
        {"in inches", false, 15.0,
         L"Warning|The Max Depth you set, 0.5906 in, is deeper than the new stock: it is now 0.3937 in."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        job->SetStock(MakeRectStock(kSetupStock.min, kSetupStock.max));
        SetDisplayMM(app->GetPreferences(), c.mm);
        const double typed = c.typedMM;
        ui.AnswerMaxDepth([typed, mm = c.mm](MaxDepthValues& v) {
            v.depth = mm ? typed : typed / 25.4;
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("setmaxdepth"));
        ExpectDepths(c.typedMM);

        // A 1 mm margin on top: the stock is deeper, the depth stays.
        ui.AnswerStock([](StockValues& values) {
            ApplyStockMargin(values, StockSide::Top, StockMargin(values, StockSide::Top) + 1.0);
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("definestock2"));
        EXPECT_NEAR(job->GetStock()->GetBounds().Size().z, kStockHeight + 1.0, kExact);
        ExpectDepths(c.typedMM);
        EXPECT_TRUE(ui.Messages().empty());

        // A stock less deep than the depth: its height, and a word.
        SetStockHeight(10.0);
        ExpectDepths(10.0);
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.told});

        ASSERT_TRUE(doc->Undo());
        ExpectDepths(c.typedMM);
        ASSERT_TRUE(doc->Undo());
        EXPECT_NEAR(job->GetStock()->GetBounds().Size().z, kStockHeight, kExact);
        ExpectDepths(c.typedMM);
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// Undo gives back the job as it was before the stock change, its depth
// included, and says nothing of a depth typed since: the message of each
// step matches the depth it leaves.
TEST_F(SetMaxDepth, UndoingAStockChangeGivesBackTheDepthBeforeItWithoutAWord)
{
    job->SetStock(MakeRectStock(kSetupStock.min, kSetupStock.max));
    const auto type = [this](double depth) {
        ui.AnswerMaxDepth([depth](MaxDepthValues& v) {
            v.depth = depth;
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("setmaxdepth"));
    };
    ASSERT_NO_FATAL_FAILURE(type(15.0));
    SetStockHeight(40.0);
    ExpectDepths(15.0);
    ASSERT_NO_FATAL_FAILURE(type(35.0));
    ExpectDepths(35.0);
    EXPECT_TRUE(ui.Messages().empty());

    ASSERT_TRUE(doc->Undo());
    EXPECT_NEAR(job->GetStock()->GetBounds().Size().z, kStockHeight, kExact);
    ExpectDepths(15.0);
    EXPECT_TRUE(job->IsMaxDepthChosen());
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{});
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SetMaxDepth, AQuickFlipJobKeepsItsSetupDepthsThroughAStockChangeAndItsUndo)
{
    // An undo of an earlier stock change in a quick-flip job: the first
    // set-up must keep stopping above the bottom offset, and the depths
    // follow the block the job is laid out on, not the stock's height.
    const auto undo = CRiveltoDoc::MakeStockUndo(doc->shared_from_this(),
                                                 MakeRectStock(Point(0, 0, -30), Point(120, 100, 2)));
    job->CreateQuickFlipSetups();
    job->GetSetup(0)->SetMaxDepth(26.0);
    job->GetSetup(1)->SetMaxDepth(28.0);

    // The first set-up stops 32 - 26 = 6 mm above the block's bottom on
    // every block; the second cuts through its own, this job facing nothing
    // and cutting no edges: 40 deep on the 40 mm block, 24 on the setup
    // job's 24 mm block given back.
    job->SetStock(MakeRectStock(Point(0, 0, -40), Point(120, 100, 0)));
    EXPECT_EQ(Depths(), (std::vector<double>{34.0, 40.0}));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Depths(), (std::vector<double>{kStockHeight - 6.0, kStockHeight}));
}

TEST_F(SetMaxDepth, AJobOpenedFromItsFileKeepsTheDepthsItWasSavedWith)
{
    // Installing the read job tells the watchers of its stock; the depths
    // read with it must survive that.
    for (const bool twoSided : {false, true}) {
        SCOPED_TRACE(twoSided ? "two-sided job" : "3-axis job");
        if (twoSided) job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(kSetupStock.min, kSetupStock.max));
        job->SetMaxDepth(10.0);
        const std::wstring path = ToWide(dir.File(twoSided ? "two.rvf" : "three.rvf"));
        ASSERT_TRUE(SaveJobFile(doc, path));
        job->SetMaxDepth(3.0);
        ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", FileParams(path)));
        job = doc->GetJob();
        ASSERT_EQ(job->GetSetupCount(), twoSided ? 2u : 1u);
        ExpectDepths(10.0);
    }
}

TEST_F(SetMaxDepth, TheDialogShowsTheDepthInTheDisplayUnitAndOKGivesItToEverySetup)
{
    using Answer = std::function<bool(MaxDepthValues&)>;
    struct Case {
        const char* why;
        bool mm;
        double depthMM;  // the job's depth as the dialog opens
        Answer answer;
        const wchar_t* shown;  // the field's text
        const wchar_t* label;
        double expectedMM;
        double tolerance;
    };
    const auto unchanged = [](MaxDepthValues&) { return true; };
    const Case cases[] = {
        {"OK without edits in mm", true, 17.25, unchanged, L"17.25", L"(mm)", 17.25, kExact},
        {"a typed depth in mm", true, 17.25,
         [](MaxDepthValues& v) {
             v.depth = 10;
             return true;
         },
         L"17.25", L"(mm)", 10.0, kExact},
        {"the middle of the stock", true, 17.25,
         [](MaxDepthValues& v) {
             UseMiddleOfStock(v);
             return true;
         },
         L"17.25", L"(mm)", kStockHeight / 2, kExact},
        {"the bottom of the stock", true, 17.25,
         [](MaxDepthValues& v) {
             UseBottomOfStock(v);
             return true;
         },
         L"17.25", L"(mm)", kStockHeight, kExact},
        // 17.25 / 25.4 = 0.67913... shows as 0.679.
        {"OK without edits in inches", false, 17.25, unchanged, L"0.679", L"(Inches)", 17.25, kHalfShownInchDigit},
        {"a typed depth in inches", false, 17.25,
         [](MaxDepthValues& v) {
             v.depth = 0.5;
             return true;
         },
         L"0.679", L"(Inches)", 12.7, kExact},
        {"the bottom of the stock in inches", false, 17.25,
         [](MaxDepthValues& v) {
             UseBottomOfStock(v);
             return true;
         },
         L"0.679", L"(Inches)", kStockHeight, kExact},
        {"a whole number of millimetres in inches", false, 25.4, unchanged, L"1", L"(Inches)", 25.4, kExact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(kSetupStock.min, kSetupStock.max));
        job->SetMaxDepth(c.depthMM);
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        op->MarkClean();
        SetDisplayMM(app->GetPreferences(), c.mm);
        ui.AnswerMaxDepth(c.answer);

        EXPECT_TRUE(app->ExecuteCommand("setmaxdepth"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const auto shown = ui.CallsOf(UiCallKind::MaxDepth);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.shown);
        EXPECT_EQ(shown[0].initial, c.label);
        ASSERT_EQ(Depths().size(), 2u);
        for (double depth : Depths()) EXPECT_NEAR(depth, c.expectedMM, c.tolerance);
        EXPECT_TRUE(op->IsDirty());
        EXPECT_TRUE(job->GetSetup(1)->GetOperations().front()->IsDirty()) << "the bottom set-up's copy";
        EXPECT_EQ(window.steps.back(), L"RequestRedraw");
    }
}

TEST_F(SetMaxDepth, CancelKeepsTheDepthButStillMarksEveryOperationAndEndsDone)
{
    job->SetMaxDepth(9.0);
    op->MarkClean();
    ui.AnswerMaxDepth([](MaxDepthValues& v) {
        v.depth = 3.0;
        return false;
    });
    EXPECT_TRUE(app->ExecuteCommand("setmaxdepth")) << "done, not cancelled";
    EXPECT_TRUE(ui.ScriptErrors().empty());
    ExpectDepths(9.0);
    EXPECT_TRUE(op->IsDirty());
}

TEST_F(SetMaxDepth, WithoutAPartTheRunFailsWithoutTheDialog)
{
    for (const auto& geometry :
         {std::shared_ptr<CGeometry>(), std::shared_ptr<CGeometry>(std::make_shared<CPolygonModel2>())}) {
        ui.ClearCalls();
        doc->SetGeometry(geometry);
        EXPECT_FALSE(app->ExecuteCommand("setmaxdepth"));
        EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|No file loaded."}));
        EXPECT_TRUE(ui.CallsOf(UiCallKind::MaxDepth).empty());
    }
    ExpectDepths(kStockHeight);
    EXPECT_FALSE(op->IsDirty());
}

// The dialog's arithmetic alone.
TEST(MaxDepthValues, TheStockAndDepthInTheDisplayUnitAndBack)
{
    const BoundingBox stock(Point(0, 0, -25.4), Point(50.8, 50.8, 25.4));
    MaxDepthValues inch = MakeMaxDepthValues(0, stock, 12.7);
    EXPECT_DOUBLE_EQ(inch.depth, 0.5);
    EXPECT_DOUBLE_EQ(inch.stock.min.z, -1.0);
    EXPECT_DOUBLE_EQ(inch.stock.max.z, 1.0);
    EXPECT_DOUBLE_EQ(MaxDepthMM(inch), 12.7);
    UseMiddleOfStock(inch);
    EXPECT_DOUBLE_EQ(inch.depth, 1.0);
    UseBottomOfStock(inch);
    EXPECT_DOUBLE_EQ(inch.depth, 2.0);
    EXPECT_DOUBLE_EQ(MaxDepthMM(inch), 50.8);

    const MaxDepthValues mm = MakeMaxDepthValues(1, stock, 12.7);
    EXPECT_DOUBLE_EQ(mm.depth, 12.7);
    EXPECT_DOUBLE_EQ(mm.stock.max.x, 50.8);
    EXPECT_DOUBLE_EQ(MaxDepthMM(mm), 12.7);

    struct Case {
        double depth;
        const char* text;
    };
    // The field shows at most 3 decimals (the dialog's validator).
    const Case texts[] = {{40, "40"}, {0.5906, "0.591"}, {12.5, "12.5"}, {0.0004, "0"}, {1.2004, "1.2"}};
    for (const Case& c : texts) EXPECT_EQ(FormatTrimmed(c.depth, 3), c.text) << c.depth;

    // A depth left as the dialog opened on it comes back exactly in
    // millimetres, whatever the inch conversion there and back gives.
    for (const double depthMM : {27.22118, 17.25, 0.1}) {
        SCOPED_TRACE(depthMM);
        EXPECT_EQ(MaxDepthMM(MakeMaxDepthValues(0, stock, depthMM)), depthMM);
    }
}

}  // namespace

}  // namespace max_depth_command_test
