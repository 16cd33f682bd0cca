// The stock-edge preparation's own parameters: its defaults, its parameter
// block, the setters of its own and the cutting data it takes from a tool.
// What it shares with the other 2-D operations is in op_2d_kinds_test.cpp.
#include "camlib/op_stock_edge_prep.h"

#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace op_stock_edge_prep_test {

namespace {

// NaN compares unequal to itself, so the row that stores it has to check with std::isnan instead
// of ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(StockEdgePrepOp, DefaultsOfANewOperation)
{
    rvOpStockEdgePrep op;
    // The block is read once and the getters are checked against the same numbers further down, so
    // a getter that drifted from its field in the block would show.
    const StockPrepParameters p = op.GetParameters();
    EXPECT_EQ(p.feedrate, 1000.0);
    EXPECT_EQ(p.plungerate, 300.0);
    EXPECT_EQ(p.tolerance, 0.025);
    EXPECT_EQ(p.rpm, 10000);
    EXPECT_EQ(p.entryAngle, 0.0);
    EXPECT_EQ(p.stepover, 3.0);
    EXPECT_EQ(p.stepdown, 2.0);
    EXPECT_EQ(p.maxDepth, 2.0);
    EXPECT_EQ(p.xMargin, 2.0);
    EXPECT_EQ(p.yMargin, 2.0);
    ASSERT_NE(p.tool, nullptr);
    // Compared by content with a newly made default tool; the next check compares pointers, as the
    // block hands out the operation's own tool and not a copy.
    EXPECT_TRUE(p.tool->IsSame(*MakeDefaultOperationTool()));
    EXPECT_EQ(op.GetTool(), p.tool);
    EXPECT_EQ(op.GetRPM(), 10000) << "the block's speed, not the default tool's";
    // A new operation starts dirty, which is why the tests that watch this flag call MarkClean()
    // first.
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.GetContours()->empty());
    EXPECT_EQ(op.GetOutline().Size(), 0);
    EXPECT_EQ(op.GetName(), L"Stock Edge Prep");
    // The getters hand out millimetre lengths and rates.
    EXPECT_TRUE(op.GetStepdown().IsMM());
    EXPECT_EQ(op.GetStepdown().GetValue(), 2.0);
    EXPECT_TRUE(op.GetStepover().IsMM());
    EXPECT_EQ(op.GetStepover().GetValue(), 3.0);
    EXPECT_EQ(op.GetFeedrate().GetMM(), 1000.0);
    EXPECT_EQ(op.GetPlungerate().GetMM(), 300.0);
    EXPECT_EQ(op.GetTolerance().GetMM(), 0.025);
}

// The setters store what they are given without checking it: negative, zero and NaN values all
// arrive in the block. They differ in when they mark the operation dirty. SetMaxDepth does so only
// for a new value, while SetMargins and SetParameters do so even when nothing changes. The rows
// for unchanged values rely on the defaults of 2.0.
TEST(StockEdgePrepOp, SettersOfItsOwn)
{
    struct Case {
        const char* name;
        std::function<void(rvOpStockEdgePrep&)> set;
        // Whether the setter is expected to leave a clean operation dirty.
        bool marks;
        // A predicate and not a plain number, because the rows need different checks: two margins
        // at once, a small slack for 0.1 inch becoming 2.54 mm, and a test for NaN.
        std::function<bool(const StockPrepParameters&)> stored;
    } const cases[] = {
        {"another maximum depth", [](rvOpStockEdgePrep& op) { op.SetMaxDepth(3.5); }, true,
         [](const StockPrepParameters& p) { return p.maxDepth == 3.5; }},
        {"the same maximum depth", [](rvOpStockEdgePrep& op) { op.SetMaxDepth(2.0); }, false,
         [](const StockPrepParameters& p) { return p.maxDepth == 2.0; }},
        {"a negative maximum depth is stored", [](rvOpStockEdgePrep& op) { op.SetMaxDepth(-1.0); }, true,
         [](const StockPrepParameters& p) { return p.maxDepth == -1.0; }},
        {"margins", [](rvOpStockEdgePrep& op) { op.SetMargins(4.0, 1.5); }, true,
         [](const StockPrepParameters& p) { return p.xMargin == 4.0 && p.yMargin == 1.5; }},
        {"the same margins", [](rvOpStockEdgePrep& op) { op.SetMargins(2.0, 2.0); }, true,
         [](const StockPrepParameters& p) { return p.xMargin == 2.0 && p.yMargin == 2.0; }},
        {"stepdown in inches, stored in mm", [](rvOpStockEdgePrep& op) { op.SetStepdown(Dimension::Inch(0.1)); }, true,
         [](const StockPrepParameters& p) { return std::fabs(p.stepdown - 2.54) < 1e-12; }},
        {"stepdown 0 is stored", [](rvOpStockEdgePrep& op) { op.SetStepdownMM(0.0); }, true,
         [](const StockPrepParameters& p) { return p.stepdown == 0.0; }},
        {"stepdown not a number is stored", [](rvOpStockEdgePrep& op) { op.SetStepdownMM(kNaN); }, true,
         [](const StockPrepParameters& p) { return std::isnan(p.stepdown); }},
        {"stepover", [](rvOpStockEdgePrep& op) { op.SetStepoverMM(-2.0); }, true,
         [](const StockPrepParameters& p) { return p.stepover == -2.0; }},
        {"entry angle", [](rvOpStockEdgePrep& op) { op.SetEntryAngle(15.0); }, true,
         [](const StockPrepParameters& p) { return p.entryAngle == 15.0; }},
        {"whole block", [](rvOpStockEdgePrep& op) { op.SetParameters(op.GetParameters()); }, true,
         [](const StockPrepParameters& p) { return p.maxDepth == 2.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpStockEdgePrep op;
        op.MarkClean();
        c.set(op);
        EXPECT_EQ(op.IsDirty(), c.marks);
        EXPECT_TRUE(c.stored(op.GetParameters()));
    }
}

TEST(StockEdgePrepOp, BlockIsReplacedWholeToolIncluded)
{
    rvOpStockEdgePrep op;
    StockPrepParameters p;
    p.feedrate = 800.0;
    p.maxDepth = 0.75;
    p.xMargin = 3.0;
    p.entryAngle = 15.0;
    p.rpm = 14000;
    // Set explicitly because a default block carries no tool, as the end of this test shows.
    p.tool = MakeDefaultCutoutTool();
    op.SetParameters(p);
    const StockPrepParameters back = op.GetParameters();
    EXPECT_EQ(back.feedrate, 800.0);
    EXPECT_EQ(back.maxDepth, 0.75);
    EXPECT_EQ(back.xMargin, 3.0);
    EXPECT_EQ(op.GetEntryAngle(), 15.0);
    EXPECT_EQ(op.GetRPM(), 14000);
    // The same pointer, so the operation shares the caller's tool.
    EXPECT_EQ(op.GetTool(), p.tool);

    // A block without a tool leaves the operation without one.
    op.SetParameters(StockPrepParameters());
    // After this GetTool() returns null, which a newly made operation does not do; code that uses
    // the tool has to allow for it.
    EXPECT_EQ(op.GetTool(), nullptr);
}

TEST(StockEdgePrepOp, CutParametersComeFromTheToolOnTheMachineInTheMaterial)
{
    const CMachine machine;
    const CMaterial material;
    {
        SCOPED_TRACE("no tool: nothing changes");
        rvOpStockEdgePrep op;
        op.MarkClean();
        // An explicit null does not mean the operation's own tool, although it has one here. That
        // is what the call without a third argument is for, used further down.
        op.ApplyCutParameters(machine, material, nullptr);
        EXPECT_FALSE(op.IsDirty());
        EXPECT_EQ(op.GetStepover().GetMM(), 3.0);
        EXPECT_EQ(op.GetRPM(), 10000);
    }
    auto own = MakeFlatTool(7, 0.25, 0.75, 0.25, 2.0, 3);
    // With automatic data off, the numbers stored in the tool are used as they are. They are given
    // in inches and expected in millimetres: 0.1 gives 2.54, 0.05 gives 1.27, 40 gives 1016 and 10
    // gives 254.
    own->SetAutomaticParameters(false);
    own->SetStepover(Dimension::Inch(0.1));
    own->SetDepthPerPass(Dimension::Inch(0.05));
    own->SetFeedrate(Dimension::Inch(40.0));
    own->SetPlungerate(Dimension::Inch(10.0));
    own->SetRPM(16000);
    {
        SCOPED_TRACE("a tool with its own data");
        rvOpStockEdgePrep op;
        op.ApplyCutParameters(machine, material, own);
        // The tool passed in also becomes the operation's tool, in place of the default one.
        EXPECT_EQ(op.GetTool(), own);
        EXPECT_NEAR(op.GetStepover().GetMM(), 2.54, 1e-12);
        EXPECT_NEAR(op.GetStepdown().GetMM(), 1.27, 1e-12);
        EXPECT_NEAR(op.GetFeedrate().GetMM(), 1016.0, 1e-9);
        EXPECT_NEAR(op.GetPlungerate().GetMM(), 254.0, 1e-9);
        EXPECT_EQ(op.GetRPM(), 16000);
        EXPECT_TRUE(op.IsDirty());
    }
    {
        SCOPED_TRACE("the operation's own tool");
        rvOpStockEdgePrep op;
        op.SetTool(own);
        // A speed unlike the tool's 16000, so that the 16000 expected below must come from
        // ApplyCutParameters and not from SetTool.
        op.SetRPM(1000);
        op.ApplyCutParameters(machine, material);
        EXPECT_EQ(op.GetTool(), own);
        EXPECT_NEAR(op.GetStepdown().GetMM(), 1.27, 1e-12);
        EXPECT_EQ(op.GetRPM(), 16000);
    }
    {
        SCOPED_TRACE("a tool that asks for automatic data: the heavy cut");
        auto tool = MakeFlatTool(8, 0.25, 0.75, 0.25, 2.0, 2);
        tool->SetRPM(24000);
        // The expected numbers come from the library's own heavy cut, so this block checks which
        // cut is chosen and that it is carried over, not whether its figures are right.
        const CutParameters heavy = GetCutParametersHeavy(machine, material, tool, false);
        // If the computed speed happened to equal the tool's 24000, the speed check at the end
        // could not tell which of the two was used.
        ASSERT_NE(heavy.rpm, 24000.0) << "the fixture must tell the computed speed from the tool's";
        rvOpStockEdgePrep op;
        op.ApplyCutParameters(machine, material, tool);
        // Worked out here and not taken from the heavy cut: 0.25 inch is 6.35 mm, and half of it
        // is 3.175 mm.
        EXPECT_NEAR(op.GetStepover().GetMM(), 0.5 * 6.35, 1e-12);
        EXPECT_EQ(op.GetStepdown().GetMM(), heavy.stepdown);
        EXPECT_EQ(op.GetFeedrate().GetMM(), heavy.feedrate);
        EXPECT_EQ(op.GetPlungerate().GetMM(), heavy.plungerate);
        // The computed speed can have a fraction, which the cast drops: 12345.9 would become
        // 12345. Rounding to nearest in the operation would fail here for such a value.
        EXPECT_EQ(op.GetRPM(), static_cast<int>(heavy.rpm));
    }
}

}  // namespace

}  // namespace op_stock_edge_prep_test
