// The parallel finish as an operation: defaults, accessors and the
// needs-recalculation flag, cloning, the output of its moves and its place
// in the registry.
#include "camlib/op_parallel_finish.h"

#include "camlib/machine_op_registry.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/translate.h"
#include "support/parallel_finish_fixtures.h"
#include "support/recording_output.h"
#include "support/scoped_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace parallel_finish_op_test {

namespace {

using namespace camlib::test;

// A translator that marks the two titles, installed for one test.
std::wstring MarkTitles(const char* text)
{
    // The first title is the operation's default name and the second the progress message during
    // output, so a test can tell which of the two went through translation.
    if (std::strcmp(text, "Parallel Finish") == 0) return L"Finition parall\u00e8le";
    if (std::strcmp(text, "Finish Pass") == 0) return L"Passe de finition";
    // Other text comes back unchanged, widened one char at a time. That is correct for ASCII only;
    // multi-byte characters would be split.
    return std::wstring(text, text + std::strlen(text));
}

using rv::test::ScopedTranslator;

// The same range serves both axes, so Square(0, 5) runs from (0, 0) to (5, 5) and Square(-5, 5) is
// centred on the origin. The result has one outer contour at height 0 and no islands.
MachineRegion::Polylines Square(float x0, float x1)
{
    const CPolylinef square(Pointf(x0, x0, 0), Pointf(x1, x0, 0), Pointf(x1, x1, 0), Pointf(x0, x1, 0));
    return MachineRegion::Polylines(std::vector<CPolylinef>{square});
}

// An operation that has moves: calculated over the cylinder boss.
std::shared_ptr<rvOpParallelFinish> Calculated()
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(Ball6());
    op->SetStepover(Dimension::MM(3.0));
    op->SetTolerance(Dimension::MM(0.1));
    // The moves stay in the operation for a later Output call. A failed calculation is reported
    // but the operation is still returned, since a function with a return value can't use ASSERT;
    // callers that index the moves check their count first.
    const FinishRun run = CalculateInSetup(CylinderBoss(), op);
    EXPECT_TRUE(run.ok) << run.message;
    return op;
}

TEST(ParallelFinishOp, DefaultsOfANewOperation)
{
    rvOpParallelFinish op;
    EXPECT_TRUE(op.GetFeedrate() == Dimension::Inch(1.0));
    EXPECT_TRUE(op.GetPlungerate() == Dimension::Inch(1.0));
    EXPECT_TRUE(op.GetTolerance() == Dimension::Inch(0.001));
    EXPECT_TRUE(op.GetStepover() == Dimension::Inch(0.1));
    // The unit is checked apart from the value, because it is what makes ToJSON convert a new
    // operation's stepover from inches.
    EXPECT_TRUE(op.GetStepover().IsInch());
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_EQ(op.GetDirection(), 0);
    EXPECT_EQ(op.GetMaxAngle(), -1.0);
    EXPECT_FALSE(op.GetLimitSurfaceAngle());
    EXPECT_FALSE(op.GetDontMachineTop());
    ASSERT_NE(op.GetTool(), nullptr);
    // Compared by content against a freshly made default tool, as each operation may hold its own
    // object.
    EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultOperationTool()));
    EXPECT_FALSE(op.GetMachineRegion().HasContours());
    // The box is filled by a calculation, so it is not valid before the first one; Clone later
    // carries it along.
    EXPECT_FALSE(op.GetCalculationBox().IsValid());

    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    EXPECT_STREQ(op.GetTypeName(), "parallelfinish");
    EXPECT_STREQ(op.GetDefaultsKey(), "parallelFinishDefaults");
    EXPECT_EQ(op.GetName(), L"Parallel Finish");
}

TEST(ParallelFinishOp, WhichSettersMarkForRecalculation)
{
    // The flag separates settings that shape the path from those that do not. Tool, tolerance,
    // stepover, angles, direction, top and region call for new moves. Rates, spindle speed, name
    // and the enabled and shown flags leave the existing moves valid, so changing them must not
    // cost a recalculation. Two rows are easy to get wrong: a null tool marks the operation
    // although the tool is kept, and clearing the toolpath does not mark it.
    struct Case {
        const char* name;
        std::function<void(rvOpParallelFinish&)> set;
        bool marks;
    } const cases[] = {
        {"tool", [](rvOpParallelFinish& op) { op.SetTool(Ball6()); }, true},
        {"null tool", [](rvOpParallelFinish& op) { op.SetTool(nullptr); }, true},
        {"tolerance", [](rvOpParallelFinish& op) { op.SetTolerance(Dimension::MM(0.05)); }, true},
        {"stepover", [](rvOpParallelFinish& op) { op.SetStepover(Dimension::MM(1.0)); }, true},
        {"maximum angle", [](rvOpParallelFinish& op) { op.SetMaxAngle(45.0); }, true},
        {"angle limit", [](rvOpParallelFinish& op) { op.SetLimitSurfaceAngle(true); }, true},
        {"direction", [](rvOpParallelFinish& op) { op.SetDirection(1); }, true},
        {"top", [](rvOpParallelFinish& op) { op.SetDontMachineTop(true); }, true},
        {"region", [](rvOpParallelFinish& op) { op.SetMachineRegion(Square(0, 5)); }, true},
        {"region cleared", [](rvOpParallelFinish& op) { op.ClearMachineRegion(); }, true},
        {"feed rate", [](rvOpParallelFinish& op) { op.SetFeedrateMM(900.0); }, false},
        {"plunge rate", [](rvOpParallelFinish& op) { op.SetPlungerateMM(200.0); }, false},
        {"spindle speed", [](rvOpParallelFinish& op) { op.SetRPM(12000); }, false},
        {"enabled", [](rvOpParallelFinish& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpParallelFinish& op) { op.SetVisible(false); }, false},
        {"name", [](rvOpParallelFinish& op) { op.SetName(L"Top"); }, false},
        {"toolpath cleared", [](rvOpParallelFinish& op) { op.ClearToolpath(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpParallelFinish op;
        // A new operation starts out marked. Without this call the rows expecting a mark would
        // pass whatever the setter did, and the others would fail.
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
    }
}

TEST(ParallelFinishOp, SettersStoreWhatTheyAreGiven)
{
    rvOpParallelFinish op;
    // The stepover, angle and direction setters do not check their input, so code that uses these
    // values can meet a negative stepover or an angle of 120. Limits for angle and direction are
    // applied in the JSON form instead.
    op.SetStepover(Dimension::MM(-2.0));
    EXPECT_EQ(op.GetStepover().GetMM(), -2.0);
    for (const double angle : {-5.0, 120.0, 35.5}) {
        op.SetMaxAngle(angle);
        EXPECT_EQ(op.GetMaxAngle(), angle);
    }
    op.SetDirection(3);
    EXPECT_EQ(op.GetDirection(), 3);
    // Tolerance is the exception: anything below 0.001 mm is raised to it. NaN must land there
    // too, and since every ordering comparison with NaN is false, a plain "less than the minimum"
    // test would let it through.
    for (const double mm : {0.0001, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(mm);
        op.SetTolerance(Dimension::MM(mm));
        EXPECT_EQ(op.GetTolerance().GetMM(), 0.001);
    }
    // 0.002 inch is 0.0508 mm, well above the minimum, so the value is stored untouched and not
    // converted.
    op.SetTolerance(Dimension::Inch(0.002));
    EXPECT_TRUE(op.GetTolerance() == Dimension::Inch(0.002)) << "kept in its own unit";
}

TEST(ParallelFinishOp, ToolBringsItsSpeedAndANullToolIsIgnored)
{
    rvOpParallelFinish op;
    auto tool = Ball6();
    // The speed must be on the tool before SetTool, which takes it over at that moment.
    tool->SetRPM(18000);
    op.SetTool(tool);
    EXPECT_EQ(op.GetTool(), tool) << "the same tool object";
    EXPECT_EQ(op.GetRPM(), 18000);
    // A speed different from the tool's 18000 shows that the null call below changes nothing: had
    // it applied the old tool again, the speed would be back at 18000.
    op.SetRPM(9000);
    op.SetTool(nullptr);
    EXPECT_EQ(op.GetTool(), tool);
    EXPECT_EQ(op.GetRPM(), 9000);
}

TEST(ParallelFinishOp, RegionIsCopiedWhole)
{
    rvOpParallelFinish op;
    MachineRegion::Polylines region = Square(0, 5);
    // The island from 1 to 2 lies inside the outer square from 0 to 5, so the region is a
    // plausible one and both lists have something to copy.
    region.islands.push_back(Square(1, 2).outers[0]);
    EXPECT_TRUE(op.SetMachineRegion(region));
    // Emptying the caller's region after the call proves that the operation holds its own copy;
    // had it kept a reference, both counts below would drop to 0.
    region.Clear();
    EXPECT_EQ(op.GetMachineRegion().outers.size(), 1u);
    EXPECT_EQ(op.GetMachineRegion().islands.size(), 1u);
    op.ClearMachineRegion();
    EXPECT_TRUE(op.GetMachineRegion().outers.empty());
    EXPECT_TRUE(op.GetMachineRegion().islands.empty());
}

TEST(ParallelFinishOp, CloneKeepsIdAndParametersHasNoMovesAndIsMarked)
{
    // Starting from a calculated operation matters: only then does it have moves that the copy
    // must lack and a valid box that the copy must take over.
    const std::shared_ptr<rvOpParallelFinish> op = Calculated();
    op->SetName(L"Dome");
    op->SetMaxAngle(40.0);
    op->SetLimitSurfaceAngle(true);
    op->SetDontMachineTop(true);
    op->SetDirection(2);
    op->SetMachineRegion(Square(-5, 5));
    op->SetEnabled(false);
    // Comes after the setters, several of which mark the operation. The original is then clean, so
    // a mark on the copy can only come from Clone itself.
    op->MarkClean();

    const std::shared_ptr<CMachineOp> copy = op->Clone();
    auto* finish = dynamic_cast<rvOpParallelFinish*>(copy.get());
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->GetId(), op->GetId());
    EXPECT_EQ(finish->GetName(), L"Dome");
    EXPECT_EQ(finish->GetTool(), op->GetTool()) << "the tool is shared";
    EXPECT_TRUE(finish->GetStepover() == op->GetStepover());
    EXPECT_TRUE(finish->GetTolerance() == op->GetTolerance());
    EXPECT_EQ(finish->GetMaxAngle(), 40.0);
    EXPECT_TRUE(finish->GetLimitSurfaceAngle());
    EXPECT_TRUE(finish->GetDontMachineTop());
    EXPECT_EQ(finish->GetDirection(), 2);
    EXPECT_FALSE(finish->IsEnabled());
    EXPECT_EQ(finish->GetMachineRegion().outers.size(), 1u);
    EXPECT_TRUE(finish->GetCalculationBox().IsValid()) << "the box of the last calculation comes along";
    EXPECT_TRUE(finish->IsDirty()) << "a copy without moves must be calculated";
    EXPECT_FALSE(op->IsDirty()) << "the original keeps its mark";

    // The copy took over the disabled state, and a disabled operation writes nothing at all.
    // Without enabling it, the output would be empty and would not show that the title is still
    // sent when there are no moves.
    finish->SetEnabled(true);
    RecordingOutput out;
    ASSERT_TRUE(finish->Output(&out, MakeProgress()));
    EXPECT_EQ(out.calls.size(), 1u) << "only the title: the moves stay with the original";
}

TEST(ParallelFinishOp, OutputSendsTheCommentThenEveryMove)
{
    // Stays installed until the end of the test, so it covers the calculation as well as the
    // output.
    const ScopedTranslator translator(MarkTitles);
    const std::shared_ptr<rvOpParallelFinish> op = Calculated();
    EXPECT_EQ(op->GetName(), L"Finition parall\u00e8le");
    auto progress = MakeProgress();
    RecordingOutput out;
    ASSERT_TRUE(op->Output(&out, progress));
    // Guards the fixed positions read below. The sequence is the title, a rapid move in XY, a
    // plunge to the first point, then the cutting moves and at the end a retract.
    ASSERT_GT(out.calls.size(), 4u);
    EXPECT_EQ(out.calls[0], CommentCall("Parallel Finish")) << "the comment is not translated";
    EXPECT_EQ(out.calls[1].kind, OutputCall::Kind::RapidXY);
    EXPECT_EQ(out.calls[2].kind, OutputCall::Kind::Plunge);
    EXPECT_EQ(out.calls.back().kind, OutputCall::Kind::Retract);
    // The message is translated because it is shown to the user, whereas the comment goes into the
    // output and keeps its English text under any language.
    EXPECT_EQ(progress->GetMessage(), L"Passe de finition");
    EXPECT_EQ(progress->GetProgress(), 1.0);
}

TEST(ParallelFinishOp, DisabledOrHiddenWritesNothing)
{
    struct Case {
        const char* name;
        bool enabled, shown;
    } const cases[] = {{"disabled", false, true}, {"hidden", true, false}, {"both", false, false}};
    const std::shared_ptr<rvOpParallelFinish> op = Calculated();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set in every case, since one operation is reused and a flag left over
        // from the case before would otherwise decide the result.
        op->SetEnabled(c.enabled);
        op->SetVisible(c.shown);
        auto progress = MakeProgress();
        RecordingOutput out;
        // Writing nothing counts as success, not as a failure or a cancellation, and progress
        // still ends at 1.0 so that a skipped operation does not leave it unfinished.
        EXPECT_TRUE(op->Output(&out, progress));
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(progress->GetProgress(), 1.0);
    }
}

TEST(ParallelFinishOp, CancelledOutputStopsAfterTheMoveBeingWritten)
{
    const std::shared_ptr<rvOpParallelFinish> op = Calculated();
    // Cancels the tree when the second move arrives.
    struct CancellingOutput : RecordingOutput {
        std::shared_ptr<rv::progress> progress;
        void Plunge(double z) override
        {
            // Recorded before cancelling, so the interrupted move is still counted: the title is
            // call 1, the rapid call 2 and this plunge call 3.
            RecordingOutput::Plunge(z);
            progress->Cancel();
        }
    } out;
    // The same progress object must go to the output and to Output below; cancelling a different
    // one would not be noticed by the loop that writes the moves.
    out.progress = MakeProgress();
    // False tells the caller that the output is incomplete. What was already sent stays sent;
    // there is no rollback and no closing retract.
    EXPECT_FALSE(op->Output(&out, out.progress));
    ASSERT_EQ(out.calls.size(), 3u) << "comment, rapid, plunge";
    EXPECT_EQ(out.calls[2].kind, OutputCall::Kind::Plunge);
}

TEST(ParallelFinishOp, RegisteredUnderParallelFinish)
{
    const std::shared_ptr<CMachineOp> op = CreateMachineOp("parallelfinish");
    ASSERT_NE(dynamic_cast<rvOpParallelFinish*>(op.get()), nullptr);
    EXPECT_NE(AsMachineOp3D(op), nullptr) << "a surface operation";
    // An unknown key gives a null pointer, so callers must check the result before using it.
    EXPECT_EQ(CreateMachineOp("ParallelFinish"), nullptr) << "keys are case-sensitive";
    // Each creation gets an id of its own, while reading from JSON below keeps the id that was
    // written.
    EXPECT_NE(CreateMachineOp("parallelfinish")->GetId(), op->GetId());

    const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(op->ToJSON());
    ASSERT_NE(dynamic_cast<rvOpParallelFinish*>(back.get()), nullptr);
    EXPECT_STREQ(back->GetTypeName(), "parallelfinish");
    EXPECT_EQ(back->GetId(), op->GetId());
}

}  // namespace

}  // namespace parallel_finish_op_test
