/*
 * Exercises an operation through a small test subclass: its id, dirty flag, tolerance, tool,
 * cloning and output. The state tests clear the dirty flag first and then call one or more
 * setters, so the flag afterwards shows whether those calls invalidate the toolpath. The output
 * tests give the operation moves by hand, run it into a recording sink and compare the recorded
 * calls in order, with the progress node serving both as a result to check and as the way to
 * cancel.
 */
#include "camlib/machine_op.h"

#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "support/recording_output.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace machine_op_test {

namespace {

using namespace camlib::test;

// Accepts exactly 64 lowercase hexadecimal digits, the form of a generated id. Uppercase digits
// fail, so a change of letter case in the generator would show up here.
bool IsOperationId(const std::string& id)
{
    if (id.size() != 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The speed is set on the tool itself, so a test can see whether an operation takes it over from
// there. The shared pointer lets tests compare identity rather than contents.
std::shared_ptr<CTool> Tool(double diameterInch, int rpm)
{
    auto tool = MakeFlatTool(7, diameterInch, 0.5, diameterInch, 2.0, 2);
    tool->SetRPM(rpm);
    return tool;
}

TEST(MachineOp, NewOperationHasAnIdNoNameAndNeedsCalculating)
{
    TestOperation a, b;
    EXPECT_TRUE(IsOperationId(a.GetId())) << a.GetId();
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_TRUE(a.IsDirty());
    EXPECT_EQ(a.GetName(), L"Test Operation");
    a.SetName(L"Pocket \u00e9 1");
    EXPECT_EQ(a.GetName(), L"Pocket \u00e9 1");
    EXPECT_TRUE(a.IsDirty());
    // The flag starts out set, so it has to be cleared before the next rename can prove anything.
    a.MarkClean();
    EXPECT_FALSE(a.IsDirty());
    a.SetName(L"Other");  // a name does not change the toolpath
    EXPECT_FALSE(a.IsDirty());
}

TEST(MachineOp, ShortIdsAreReplaced)
{
    // The boundary lies between five and six characters. An id of six or more is kept as given,
    // even when it is not 64 characters long.
    struct Case {
        const char* name;
        std::string id;
        bool kept;
    } const cases[] = {
        {"empty", "", false},
        {"3 characters", "abc", false},
        {"5 characters", "abcde", false},
        {"6 characters", "abcdef", true},
        {"full id", std::string(64, 'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestOperation op;
        const std::string before = op.GetId();
        op.SetId(c.id);
        if (c.kept) {
            EXPECT_EQ(op.GetId(), c.id);
        } else {
            // A refused id leads to a freshly generated one: neither the short text nor the
            // previous id survives.
            EXPECT_TRUE(IsOperationId(op.GetId()));
            EXPECT_NE(op.GetId(), before);
        }
    }
    TestOperation op;
    const std::string before = op.GetId();
    op.NewId();
    EXPECT_TRUE(IsOperationId(op.GetId()));
    EXPECT_NE(op.GetId(), before);
}

TEST(MachineOp, ToleranceIsRaisedToTheMinimum)
{
    // NaN compares false with everything, so a plain "less than the minimum" test would let it
    // through; the case below demands that it becomes the minimum too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Dimension set;
        // Units are 1 for millimetres and 0 for inches. A raised tolerance comes back in
        // millimetres whatever it was given in, while an accepted one keeps its own units: 0.001
        // in is 0.0254 mm, well above the minimum of 0.001 mm.
        int units;     // expected units
        double value;  // expected value in those units
    } const cases[] = {
        {"0.0005 mm", Dimension(1, 0.0005), 1, 0.001},
        {"0.0001 mm", Dimension(1, 0.0001), 1, 0.001},
        {"1e-5 in is 0.000254 mm", Dimension(0, 1e-5), 1, 0.001},
        {"zero", Dimension(1, 0.0), 1, 0.001},
        {"negative", Dimension(0, -0.01), 1, 0.001},
        {"not a number", Dimension(1, nan), 1, 0.001},
        {"unset", Dimension(), 1, 0.001},
        {"exactly the minimum", Dimension(1, 0.001), 1, 0.001},
        {"0.01 mm kept", Dimension(1, 0.01), 1, 0.01},
        {"0.001 in kept in inches", Dimension(0, 0.001), 0, 0.001},
    };
    EXPECT_EQ(GetMinimumTolerance(), 0.001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestOperation op;
        op.MarkClean();
        op.SetTolerance(c.set);
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(op.GetTolerance().GetUnits(), c.units);
        EXPECT_EQ(op.GetTolerance().GetValue(), c.value);
    }
}

TEST(MachineOp, ToolRatesAndSpeed)
{
    TestOperation op;
    op.MarkClean();
    const auto tool = Tool(0.25, 18000);
    op.SetTool(tool);
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(op.GetTool(), tool);  // the same object
    EXPECT_EQ(op.CopyTool(), tool);
    // Assigning the tool also brought its speed into the operation, with no call to SetRPM.
    EXPECT_EQ(op.GetRPM(), 18000);

    op.MarkClean();
    op.SetTool(nullptr);  // keeps the tool, still marks the operation
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(op.GetTool(), tool);

    op.MarkClean();
    op.SetRPM(9000);
    op.SetFeedrateMM(1200.0);
    op.SetPlungerateMM(300.0);
    op.SetEnabled(false);
    op.SetVisible(false);
    EXPECT_FALSE(op.IsDirty()) << "rates, speed and flags do not change the toolpath";
    EXPECT_EQ(op.GetRPM(), 9000);
    EXPECT_TRUE(op.GetFeedrate().IsMM());
    EXPECT_EQ(op.GetFeedrate().GetValue(), 1200.0);
    EXPECT_TRUE(op.GetPlungerate().IsMM());
    EXPECT_EQ(op.GetPlungerate().GetValue(), 300.0);
}

TEST(MachineOp, CloneKeepsIdParametersAndToolButNotTheMoves)
{
    TestOperation op;
    op.SetName(L"Finish");
    op.SetTool(Tool(0.125, 12000));
    op.SetDepth(3.5);
    op.SetMoves({std::make_shared<CRetractMove>()});
    op.MarkClean();

    // The copy comes back as a pointer to the base class, so the cast checks that the derived
    // type, and with it the depth, was preserved.
    const std::shared_ptr<CMachineOp> clone = op.Clone();
    auto* copy = dynamic_cast<TestOperation*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), op.GetId());
    EXPECT_EQ(copy->GetName(), L"Finish");
    EXPECT_EQ(copy->GetDepth(), 3.5);
    EXPECT_EQ(copy->GetTool(), op.GetTool());
    // The clean flag is copied although the moves are not, so a clean clone can have an empty move
    // list.
    EXPECT_FALSE(copy->IsDirty());
    EXPECT_TRUE(copy->Moves().empty());
    EXPECT_EQ(op.Moves().size(), 1u);
}

// Each of the three moves yields one sink call, which together with the title makes the four calls
// expected below. Every call of this helper builds new move objects.
CMachineOp::MoveList ThreeMoves()
{
    return {std::make_shared<CXYRapidMove>(Pointf(1, 2, 0)), std::make_shared<CPlungeMove>(-1.0),
            std::make_shared<CMultiLinearMove>(Pointf(5, 2, -1))};
}

TEST(MachineOp, OutputSendsTitleAndMovesOnlyWhenEnabledAndShown)
{
    struct Case {
        const char* name;
        bool enabled;
        bool visible;
        bool sent;
    } const cases[] = {
        {"enabled and shown", true, true, true},
        {"disabled", false, true, false},
        {"hidden", true, false, false},
        {"disabled and hidden", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestOperation op;
        op.SetMoves(ThreeMoves());
        op.SetEnabled(c.enabled);
        op.SetVisible(c.visible);
        RecordingOutput out;
        const auto progress = MakeProgress();
        EXPECT_TRUE(op.Output(&out, progress));
        // Progress reaches 1.0 and the result is true even when nothing is sent, so a skipped
        // operation counts as completed.
        EXPECT_EQ(progress->GetProgress(), 1.0);
        if (c.sent) {
            const std::vector<OutputCall> expected = {CommentCall("Test Op"), RapidXYCall(Point(1, 2, 0)),
                                                      PlungeCall(-1.0), FeedCall(Point(5, 2, -1))};
            EXPECT_EQ(out.calls, expected);
            EXPECT_EQ(progress->GetMessage(), L"Test Pass");
        } else {
            EXPECT_TRUE(out.calls.empty());
        }
    }
}

TEST(MachineOp, OutputWithoutProgressNode)
{
    TestOperation op;
    op.SetMoves(ThreeMoves());
    RecordingOutput out;
    EXPECT_TRUE(op.Output(&out, nullptr));
    EXPECT_EQ(out.calls.size(), 4u);
}

TEST(MachineOp, UncalculatedOperationSendsOnlyItsTitle)
{
    TestOperation op;
    RecordingOutput out;
    EXPECT_TRUE(op.Output(&out, MakeProgress()));
    EXPECT_EQ(out.calls, std::vector<OutputCall>{CommentCall("Test Op")});
}

// Cancels the progress tree when the sink receives its plunge.
class CancellingOutput : public RecordingOutput {
public:
    // Must be the same node that is passed to Output, and must be set before the first plunge
    // arrives, because Plunge dereferences it unchecked.
    std::shared_ptr<rv::progress> progress;
    void Plunge(double z) override
    {
        // Recording comes first, so the plunge that triggers the cancel is itself among the
        // recorded calls.
        RecordingOutput::Plunge(z);
        progress->Cancel();
    }
};

TEST(MachineOp, CancelStopsAfterTheMoveWhoseStepSawIt)
{
    TestOperation op;
    op.SetMoves(ThreeMoves());
    CancellingOutput out;
    out.progress = MakeProgress();
    EXPECT_FALSE(op.Output(&out, out.progress));
    // Title, rapid and the plunge that cancelled; the feed never came.
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls.back(), PlungeCall(-1.0));
}

}  // namespace

}  // namespace machine_op_test
