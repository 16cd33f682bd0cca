// "SmoothBitmap" with the smoothing dialog played by the relief hooks and
// the scripted UI host: a mesh is refused with its message and no dialog; a
// cancelled dialog changes nothing; a complete run smooths the relief under
// the progress dialog "Smooth Relief", marks every operation and leaves one
// undo step that puts the grid back bit for bit; a run cancelled in the
// progress dialog keeps the partly smoothed grid (exactly the iterations
// run), reports itself cancelled and is undone in one step too.
#include "support/app_fixture.h"
#include "support/setup_job.h"
#include "support/small_relief.h"

#include "camlib/op_face.h"
#include "commands/command_registry.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/relief_operation.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace smooth_bitmap_command_test {

namespace {

using rivelto::test::MakeSmallRelief;
using rivelto::test::SameHeights;

class SmoothBitmap : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        command = FindCommand("SmoothBitmap");
        ASSERT_NE(command, nullptr);
    }
    void TearDown() override { SetReliefHooks({}); }

    // The relief as the document's geometry, one clean operation in the job.
    void GiveRelief()
    {
        relief = MakeSmallRelief();
        before = relief->GetGrid();
        doc->SetGeometry(relief);
        op = std::make_shared<rvOpFace>();
        doc->GetJob()->AddOperation(op);
        op->MarkClean();
    }
    // The dialog answers level, or Cancel for nothing; each showing records
    // the level it opened with. refresh plays the view's redraw requests.
    void AnswerDialog(std::optional<int> level, std::function<void()> refresh = nullptr)
    {
        ReliefHooks hooks;
        hooks.editSmoothing = [this, level](int shown) {
            opened.push_back(shown);
            return level;
        };
        hooks.refreshView = std::move(refresh);
        SetReliefHooks(std::move(hooks));
    }
    Result Run() { return command->Invoke(ui, app.get(), doc, json_value()); }
    std::vector<UiCall> ProgressDialogs() const { return ui.CallsOf(UiCallKind::ProgressDialog); }

    CRiveltoDoc* doc = nullptr;
    CCAMCommand* command = nullptr;
    std::shared_ptr<rvReliefModel> relief;
    std::shared_ptr<ReliefGrid> before;
    std::shared_ptr<CMachineOp> op;
    std::vector<int> opened;
};

TEST_F(SmoothBitmap, RegisteredExclusiveForReliefsInEveryJob)
{
    EXPECT_EQ(command->GetStateMask(), 23);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(SmoothBitmap, AMeshIsRefusedWithoutTheDialog)
{
    rivelto::test::GiveSetupJob(*doc);
    AnswerDialog(50);
    const Result result = Run();
    EXPECT_TRUE(result.IsError());
    EXPECT_EQ(result.message, "Geometry is not bitmap or relief");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ProgressDialogs().empty());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(SmoothBitmap, ACancelledDialogChangesNothing)
{
    GiveRelief();
    AnswerDialog(std::nullopt);
    const Result result = Run();
    EXPECT_EQ(result.status, Result::kCancelled);
    EXPECT_EQ(opened, std::vector<int>{50});
    EXPECT_EQ(relief->GetGrid(), before) << "the very grid object is still the relief's";
    EXPECT_TRUE(ProgressDialogs().empty());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(op->IsDirty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SmoothBitmap, ACompleteRunSmoothsAndIsUndoneInOneStep)
{
    GiveRelief();
    std::atomic<int> redraws{0};
    AnswerDialog(70, [&] { ++redraws; });
    const Result result = Run();
    EXPECT_TRUE(result.IsOk()) << result.message;
    EXPECT_EQ(opened, std::vector<int>{50});
    const auto progress = ProgressDialogs();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].caption, L"Smooth Relief");
    EXPECT_GE(redraws.load(), 500) << "the view follows every iteration";
    EXPECT_TRUE(op->IsDirty());

    // The same smoothing applied directly: the command ran 500 iterations
    // at the level chosen.
    auto expected = MakeSmallRelief();
    rvRopSmoothRelief direct(70, 500);
    std::shared_ptr<undo::rvUndo> ignored;
    ASSERT_EQ(direct.ApplyWithProgress(*expected, ignored, MakeProgress()), ReliefApplyResult::Done);
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *expected->GetGrid()));
    EXPECT_FALSE(SameHeights(*relief->GetGrid(), *before));

    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *before));
    EXPECT_FALSE(doc->CanUndo()) << "one undo step";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SmoothBitmap, CancelledInTheProgressDialogKeepsThePartlySmoothedGridAndOneUndo)
{
    constexpr int kRun = 37;
    GiveRelief();
    std::atomic<int> redraws{0};
    // At the redraw of the 37th iteration the user presses Cancel; the
    // worker waits until the GUI thread has passed the press on (two
    // deferred calls: the dialog's cancel is read between them).
    AnswerDialog(50, [&] {
        if (++redraws != kRun) return;
        ui.PressCancel();
        std::atomic<bool> passed{false};
        ui.CallAfter([] {});
        ui.CallAfter([&passed] { passed = true; });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!passed && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const Result result = Run();
    EXPECT_EQ(result.status, Result::kCancelled) << "a cancelled run is not reported as done";
    EXPECT_TRUE(op->IsDirty());

    auto expected = MakeSmallRelief();
    rvRopSmoothRelief direct(50, kRun);
    std::shared_ptr<undo::rvUndo> ignored;
    ASSERT_EQ(direct.ApplyWithProgress(*expected, ignored, MakeProgress()), ReliefApplyResult::Done);
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *expected->GetGrid())) << "the grid after the iterations that ran";
    EXPECT_FALSE(SameHeights(*relief->GetGrid(), *before));

    ASSERT_TRUE(doc->CanUndo()) << "the undo step is pushed as for a complete run";
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *before));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace smooth_bitmap_command_test
