// "definestock2" with a scripted stock dialog: the dialog opens on the
// stock's sizes and margins around the part; OK builds the block from the
// sizes and the left, front and bottom margins and sets it as one undo step
// that restores the old stock; a block beyond the machine's travel is a
// question whose No reopens the dialog on the unchanged stock; Cancel
// changes nothing; the part's holding tabs follow the job's stock either
// way; a quick-flip job is handed to "QuickFlip", whose Stock Dimensions
// refuses a block smaller than the part where it is typed.
#include "support/app_fixture.h"
#include "support/job_text.h"
#include "support/setup_job.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "commands/command_registry.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/stock_fields.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/support_tab.h"

#include <gtest/gtest.h>

#include <memory>

namespace define_stock_command_test {

namespace {

using rivelto::test::kSetupPart;
using rivelto::test::kSetupStock;

// Box corners are sums of a few millimetre values.
constexpr double kTolerance = 1e-9;

void ExpectBox(const BoundingBox& box, const Point& min, const Point& max)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], min[axis], kTolerance) << "min, axis " << axis;
        EXPECT_NEAR(box.max[axis], max[axis], kTolerance) << "max, axis " << axis;
    }
}

class DefineStock : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        model = rivelto::test::GiveSetupJob(*doc, true);
        job = doc->GetJob();
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        op->MarkClean();
        // A machine of 200 × 300 × 100 mm of travel.
        CMachine machine("stock command test machine");
        machine.SetTravel(200, 300, 100).SetName("Small");
        ASSERT_TRUE(app->SaveMachineDefinition(machine));
        app->SetMachineDefinitionUuid(machine.uuid);
    }

    BoundingBox Stock() const { return job->GetStock()->GetBounds(); }
    double TabReach() const { return model->GetSupport(0).GetBounds().max.x; }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(DefineStock, RegisteredExclusiveForEveryState)
{
    CCAMCommand* command = FindCommand("definestock2");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), 31);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(DefineStock, TheDialogOpensOnTheStockAroundThePartAndOKSetsTheBlockAsOneUndoStep)
{
    StockValues shown;
    ui.AnswerStock([&](StockValues& values) {
        shown = values;
        // X size 120, then a top margin of 2: the dialog's arithmetic.
        ApplyStockSize(values, StockAxis::X, 120);
        ApplyStockMargin(values, StockSide::Top, 2);
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("definestock2"));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    EXPECT_EQ(shown.stockSizeX, 104.0);
    EXPECT_EQ(shown.stockSizeY, 84.0);
    EXPECT_EQ(shown.stockSizeZ, 24.0);
    EXPECT_EQ(shown.marginLeft, 2.0);
    EXPECT_EQ(shown.marginBottom, 3.0);
    EXPECT_EQ(shown.marginTop, 1.0);
    EXPECT_EQ(shown.geometrySizeX, 100.0);
    EXPECT_EQ(shown.geometrySizeZ, 20.0) << "the part without its tab";
    EXPECT_FALSE(shown.fixedStock);
    EXPECT_TRUE(shown.displayMM);

    // Low corner: the part's less the left (10), front (2) and bottom (3)
    // margins; size 120 × 84 × 25.
    ExpectBox(Stock(), Point(0, 18, -23), Point(120, 102, 2));
    EXPECT_EQ(job->GetProgramZero(), Point(0, 18, 2)) << "the zero follows the stock by its codes";
    EXPECT_TRUE(op->IsDirty());
    EXPECT_NEAR(TabReach(), 120.0, 1e-6) << "the tab reaches the new stock's side";
    EXPECT_EQ(ui.CallsOf(UiCallKind::YesNo).size(), 0u) << "the block fits the machine";
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox)[0].text, L"Rebuilding Geometry Supports");
    EXPECT_GE(window.steps.size(), 1u);
    EXPECT_EQ(window.steps.back(), L"RequestRedraw");

    ASSERT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->Undo());
    ExpectBox(Stock(), kSetupStock.min, kSetupStock.max);
    EXPECT_FALSE(doc->CanUndo()) << "one undo step";
}

TEST_F(DefineStock, ABlockBeyondTheMachineIsAQuestionWhoseNoReopensTheUnchangedStock)
{
    std::vector<StockValues> shown;
    const auto wide = [&](StockValues& values) {
        shown.push_back(values);
        ApplyStockSize(values, StockAxis::X, 250);  // the machine travels 200 in X
        ApplyStockSize(values, StockAxis::Y, 90);
        return true;
    };
    ui.AnswerStock(wide);
    ui.AnswerYesNo(false);
    ui.AnswerStock(wide);
    ui.AnswerYesNo(true);
    EXPECT_TRUE(app->ExecuteCommand("definestock2"));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].stockSizeX, 104.0) << "the rejected edits are gone";
    EXPECT_EQ(shown[1].stockSizeY, 84.0);
    EXPECT_EQ(shown[1].marginLeft, 2.0);
    const auto questions = ui.CallsOf(UiCallKind::YesNo);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].caption, L"Warning");
    EXPECT_EQ(questions[0].text, L"The stock is larger than your machine.  Continue?");
    ExpectBox(Stock(), Point(-65, 15, -23), Point(185, 105, 1));
    EXPECT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->CanUndo()) << "the No pushed nothing";
    ExpectBox(Stock(), kSetupStock.min, kSetupStock.max);
}

TEST_F(DefineStock, CancelChangesNothingButTheTabsAreStillMadeToReachTheStock)
{
    // A tab built against a wider box than the stock.
    model->RebuildSupports(BoundingBox(Point(0, 0, -30), Point(150, 150, 10)));
    ASSERT_NEAR(TabReach(), 150.0, 1e-6);
    ui.AnswerStock([](StockValues& values) {
        ApplyStockSize(values, StockAxis::X, 150);
        return false;
    });
    EXPECT_TRUE(app->ExecuteCommand("definestock2")) << "Cancel is a done result";
    EXPECT_TRUE(ui.ScriptErrors().empty());
    ExpectBox(Stock(), kSetupStock.min, kSetupStock.max);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(op->IsDirty());
    EXPECT_NEAR(TabReach(), kSetupStock.max.x, 1e-6);
}

TEST_F(DefineStock, AQuickFlipJobIsHandedToItsOwnCommandWithoutTheDialog)
{
    job->CreateQuickFlipSetups();
    EXPECT_TRUE(app->ExecuteCommand("definestock2"));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::StockDialog).empty());
    ASSERT_EQ(app->QueuedCommands().size(), 1u);
    EXPECT_EQ(app->QueuedCommands()[0].name, "QuickFlip");
    EXPECT_FALSE(app->QueuedCommands()[0].params.IsDefined());
}

// Define Stock on a quick-flip job opens the quick flip's "Stock
// Dimensions": a size smaller than the part's (100 × 80 × 20) is refused
// there, on the field where it was typed, and the dialog stays open; the
// Quick Flip Setup, which has no such field, never shows. A block of the
// part's own size passes there, and Quick Flip Setup then says once why
// neither the facing nor the edges can be cut, before any tool or length;
// with both unticked the block is taken as it is. Each refusal leaves the
// job as it was.
TEST_F(DefineStock, OnAQuickFlipTheBlockIsRefusedWhereItIsTypedAndANoLargerOneOnceForItsCause)
{
    const auto tool = MakeFlatTool(1, 6, 20, 6, 50, 2);
    ui.AnswerYesNo(true);  // the facing goes
    ui.AnswerFlipStock([](FlipStockValues& values) {
        values.stockSize = values.geometrySize + Point(10, 10, 10);
        return true;
    });
    ui.AnswerFlipOperations([&tool](FlipOpValues& values, const ToolChoiceServices&) {
        values.facingTool = tool;
        values.edgeTool = tool;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    ASSERT_TRUE(job->IsQuickFlip());
    const auto defineStock = [this] {
        ASSERT_TRUE(app->ExecuteCommand("definestock2"));
        app->ProcessCommandQueue();
    };

    struct Case {
        const char* why;
        Point size;
        const wchar_t* told;
    };
    const Case cases[] = {
        {"a height narrower than the part", Point(110, 79.9, 30),
         L"Error|Stock Height must not be less than '80.000 mm': the stock would be narrower than the part"},
        {"a width narrower than the part", Point(99, 90, 30),
         L"Error|Stock Width must not be less than '100.000 mm': the stock would be narrower than the part"},
        {"a thickness below the part's height", Point(110, 90, 19.5),
         L"Error|Stock Thickness must not be less than '20.000 mm': the stock would be thinner than the part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        const std::string before = rivelto::test::JobText(doc);
        ui.AnswerFlipStock([&c](FlipStockValues& values) {
            values.stockSize = c.size;
            return true;
        });
        ui.AnswerFlipStock([](FlipStockValues&) { return false; });  // then Cancel
        ASSERT_NO_FATAL_FAILURE(defineStock());
        EXPECT_TRUE(ui.ScriptErrors().empty()) << "the dialog asked again after the refusal";
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.told});
        EXPECT_TRUE(ui.CallsOf(UiCallKind::FlipOperations).empty());
        EXPECT_EQ(rivelto::test::JobText(doc), before);
    }

    // The part's own size: told once, naming the cause; then with both
    // cuts unticked and the part on the block's bottom it is taken.
    const auto ownSize = [this] {
        ui.ClearCalls();
        ui.AnswerFlipStock([](FlipStockValues& values) {
            values.stockSize = values.geometrySize;
            return true;
        });
    };
    const std::string before = rivelto::test::JobText(doc);
    ownSize();
    ui.AnswerFlipOperations([](FlipOpValues& values, const ToolChoiceServices&) {
        values.facingTool = nullptr;
        values.edgeTool = nullptr;
        return true;
    });
    ui.AnswerFlipOperations([](FlipOpValues&, const ToolChoiceServices&) { return false; });
    ASSERT_NO_FATAL_FAILURE(defineStock());
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{
                                 L"Error|The stock, 100.000 mm × 80.000 mm × 20.000 mm, is no larger than the part, "
                                 L"100.000 mm × 80.000 mm × 20.000 mm: it leaves nothing to face off its top or to "
                                 L"cut off its edges. Give a larger stock in Stock Dimensions, or untick Face Top of "
                                 L"Stock and Cut Reference Edges"});
    EXPECT_EQ(rivelto::test::JobText(doc), before);

    ownSize();
    ui.AnswerFlipOperations([](FlipOpValues& values, const ToolChoiceServices&) {
        values.faceTop = false;
        values.cutEdges = false;
        values.bottomOffset = 0;
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(defineStock());
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
    for (const std::wstring& message : ui.Messages()) EXPECT_EQ(message.rfind(L"Error|", 0), std::wstring::npos);
    ExpectBox(job->GetSetup(1)->GetStock()->GetBounds(), kSetupPart.min, kSetupPart.max);
}

TEST_F(DefineStock, WithoutAPartTheRunFailsWithoutTheDialog)
{
    struct Case {
        std::shared_ptr<CGeometry> geometry;
        const wchar_t* message;
    };
    const Case cases[] = {
        {nullptr, L"Error|No valid geometry."},
        {std::make_shared<CPolygonModel2>(), L"Error|No file loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.message)));
        ui.ClearCalls();
        doc->SetGeometry(c.geometry);
        EXPECT_FALSE(app->ExecuteCommand("definestock2"));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0], c.message);
        EXPECT_TRUE(ui.CallsOf(UiCallKind::StockDialog).empty());
    }
    ExpectBox(Stock(), kSetupStock.min, kSetupStock.max);
}

}  // namespace

}  // namespace define_stock_command_test
