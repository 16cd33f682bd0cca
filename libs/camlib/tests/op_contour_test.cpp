// The contour operation's own parameters: its defaults, the lengths its
// setters keep and the side step it does not have. What it shares with the
// other 2-D operations is in op_2d_kinds_test.cpp.
#include "camlib/op_contour.h"

#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace op_contour_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ContourOp, DefaultsOfANewOperation)
{
    rvOpContour op;
    EXPECT_TRUE(op.GetFeedrate().IsInch());
    EXPECT_EQ(op.GetFeedrate().GetValue(), 1.0);
    EXPECT_TRUE(op.GetPlungerate().IsInch());
    EXPECT_EQ(op.GetPlungerate().GetValue(), 1.0);
    EXPECT_TRUE(op.GetTolerance().IsInch());
    EXPECT_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_FALSE(op.GetStepdown().IsSet()) << "no stepdown: one lap per outline";
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_EQ(op.GetEntryAngle(), 0.0);
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultOperationTool()));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_TRUE(op.GetContours()->empty());
    EXPECT_EQ(op.GetName(), L"Contour");
}

TEST(ContourOp, HasNoSideStep)
{
    rvOpContour op;
    op.MarkClean();
    op.SetStepoverMM(2.0);
    op.SetStepover(Dimension::Inch(0.1));
    EXPECT_TRUE(op.GetStepover().IsInch());
    EXPECT_EQ(op.GetStepover().GetValue(), 0.0) << "zero inches, whatever it was given";
    EXPECT_FALSE(op.IsDirty()) << "nothing changed";
}

TEST(ContourOp, StepdownIsStoredAsGiven)
{
    // The calculation, not the setter, refuses a stepdown it cannot cut
    // with: a dialog may pass through a value the user is still typing.
    for (const Dimension& value : {Dimension::Inch(0.05), Dimension::MM(1.5), Dimension::MM(0.0),
                                   Dimension::MM(-1.5), Dimension::MM(kNaN), Dimension()}) {
        SCOPED_TRACE(value.GetValue());
        rvOpContour op;
        op.SetStepdownMM(3.0);
        op.SetStepdown(value);
        const Dimension back = op.GetStepdown();
        EXPECT_EQ(back.GetUnits(), value.GetUnits());
        EXPECT_EQ(back.IsSet(), value.IsSet());
        if (std::isnan(value.GetValue()))
            EXPECT_TRUE(std::isnan(back.GetValue()));
        else
            EXPECT_EQ(back.GetValue(), value.GetValue());
    }
    rvOpContour op;
    op.SetFeedrate(Dimension::Inch(40.0));
    EXPECT_TRUE(op.GetFeedrate().IsInch()) << "rates keep their unit";
    op.SetEntryAngle(7.5);
    EXPECT_EQ(op.GetEntryAngle(), 7.5);
}

}  // namespace

}  // namespace op_contour_test
