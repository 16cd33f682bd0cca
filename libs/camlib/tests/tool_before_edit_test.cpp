// The tool an operation's cutting values were chosen for, kept after its
// tool was edited in the tool library: every kind writes it into its JSON
// while it is set and reads it back (so that saving and reopening a job, or
// undoing an edit, still lets the toolpath's dialog say what changed);
// without it the key is not written, and an object without it clears it.
#include "camlib/machine_op.h"
#include "camlib/machine_op_registry.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tool_before_edit_test {

namespace {

TEST(ToolBeforeEdit, EveryKindKeepsItThroughItsJsonAndClone)
{
    const char* const kinds[] = {"twod",    "pencil",   "stockEdgePrep", "waterline", "parallelfinish", "contour",
                                 "face",    "drilling", "parallelrough", "pocket",    "compositefinish"};
    const std::shared_ptr<CTool> quarter = MakeFlatTool(201, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> half = MakeFlatTool(201, 0.5, 0.75, 0.5, 1.5, 2);
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::shared_ptr<CMachineOp> op = CreateMachineOp(kind);
        ASSERT_TRUE(op);
        op->SetTool(half);
        EXPECT_FALSE(op->ToJSON().HasMember("toolBeforeEdit"));

        op->SetToolBeforeEdit(quarter);
        EXPECT_EQ(op->Clone()->GetToolBeforeEdit(), quarter);
        const json_value written = op->ToJSON();
        ASSERT_TRUE(written.HasMember("toolBeforeEdit"));
        const std::shared_ptr<CMachineOp> back = CreateMachineOp(kind);
        back->FromJSON(written);
        ASSERT_TRUE(back->GetToolBeforeEdit());
        EXPECT_EQ(back->GetToolBeforeEdit()->GetShortName(), L"End 0.250 in, #201");
        EXPECT_EQ(back->CopyTool()->GetShortName(), L"End 0.500 in, #201");

        json_value without = written;
        without.RemoveMember("toolBeforeEdit");
        back->FromJSON(without);
        EXPECT_FALSE(back->GetToolBeforeEdit());
    }
}

}  // namespace

}  // namespace tool_before_edit_test
