// The pocket operation's own parameters: its defaults and the lengths its
// setters keep. What it shares with the other 2-D operations is in
// op_2d_kinds_test.cpp.
#include "camlib/op_pocket.h"

#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace op_pocket_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PocketOp, DefaultsOfANewOperation)
{
    rvOpPocket op;
    EXPECT_TRUE(op.GetFeedrate().IsInch());
    EXPECT_EQ(op.GetFeedrate().GetValue(), 1.0);
    EXPECT_TRUE(op.GetPlungerate().IsInch());
    EXPECT_EQ(op.GetPlungerate().GetValue(), 1.0);
    EXPECT_TRUE(op.GetTolerance().IsInch());
    EXPECT_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_TRUE(op.GetStepover().IsInch());
    EXPECT_EQ(op.GetStepover().GetValue(), 0.1);
    EXPECT_FALSE(op.GetStepdown().IsSet()) << "no stepdown: one level per ring";
    EXPECT_EQ(op.GetRPM(), 1000) << "the operation's speed, not the default tool's";
    EXPECT_EQ(op.GetEntryAngle(), 0.0);
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultOperationTool()));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.GetContours()->empty());
    EXPECT_EQ(op.GetName(), L"Pocket");
}

TEST(PocketOp, LengthSettersStoreWhatTheyAreGiven)
{
    // The calculation, not the setters, refuses lengths it cannot cut with:
    // a dialog may pass through a value the user is still typing.
    struct Case {
        const char* name;
        Dimension value;
    } const cases[] = {
        {"inches stay inches", Dimension::Inch(0.05)},
        {"millimetres", Dimension::MM(1.5)},
        {"zero", Dimension::MM(0.0)},
        {"negative", Dimension::MM(-1.5)},
        {"not a number", Dimension::MM(kNaN)},
        {"unset", Dimension()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpPocket op;
        op.SetStepdown(c.value);
        op.SetStepover(c.value);
        for (const Dimension& back : {op.GetStepdown(), op.GetStepover()}) {
            EXPECT_EQ(back.GetUnits(), c.value.GetUnits());
            EXPECT_EQ(back.IsSet(), c.value.IsSet());
            if (std::isnan(c.value.GetValue()))
                EXPECT_TRUE(std::isnan(back.GetValue()));
            else
                EXPECT_EQ(back.GetValue(), c.value.GetValue());
        }
    }
    rvOpPocket op;
    op.SetStepoverMM(2.0);
    EXPECT_TRUE(op.GetStepover().IsMM());
    EXPECT_EQ(op.GetStepover().GetValue(), 2.0);
    op.SetFeedrate(Dimension::Inch(40.0));
    EXPECT_TRUE(op.GetFeedrate().IsInch()) << "rates keep their unit too";
    op.SetEntryAngle(7.5);
    EXPECT_EQ(op.GetEntryAngle(), 7.5);
}

}  // namespace

}  // namespace op_pocket_test
